// The application delegate's menus: the note-style submenus kept in step with the board in
// front, the two guides and the web pages.
#include "Application/ORLAppDelegate.h"

#include "Application/NoteStyleMenus.h"
#include "Categories/ORLWorkspaceAdditions.h"
#include "Classes/Coordinator/TDRCoordinatorConstants.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace tdr {

namespace {

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// The web pages of the Help menu, with the names their alerts give them. With no site of our own
// each names the installed README, so none is ever a dead address; a page of our own replaces its
// README here.
struct WebPage {
    const char* action;
    const char* name;
    const char* installedFile;
};
constexpr WebPage webPages[] = {
    {"goToSupportPage:", "Support", "README.md"},
    {"goToUserForums:", "User Forums", "README.md"},
    {"goToHomePage:", "Home Page", "README.md"},
    {"goToTandrelWebPage:", "Tandrel Overview", "README.md"},
};

bool isDocumentWindow(const QWindow* window)
{
    const DocumentController* controller = DocumentController::shared();
    if (!controller)
        return false;
    for (const std::shared_ptr<Document>& document : controller->documents())
        for (const std::shared_ptr<WindowController>& windowController : document->windowControllers())
            if (const DocumentWindow* loaded = windowController->windowIfLoaded(); loaded && loaded->windowHandle() == window)
                return true;
    return false;
}

} // namespace

// ---- Note-style submenus ---------------------------------------------------------------------------

std::optional<QVariantList> ORLAppDelegate::frontmostDocumentNoteStyles()
{
    const DocumentController* controller = DocumentController::shared();
    const auto* document = controller ? dynamic_cast<const ORLMainDocument*>(controller->currentDocument()) : nullptr;
    if (!document || !document->mainWindowController())
        return std::nullopt;
    return document->noteStyles();
}

void ORLAppDelegate::updateNoteStylesMenu()
{
    const DocumentController* controller = DocumentController::shared();
    const Document* front = controller ? controller->currentDocument() : nullptr;
    if (!front)
        return;
    // Only the board in front: another window's menus are filled when it comes to the front, so
    // bringing one window forward costs the same with one window open or a thousand.
    const std::optional<QVariantList> styles = frontmostDocumentNoteStyles();
    for (const std::shared_ptr<WindowController>& windowController : front->windowControllers())
        if (DocumentWindow* window = windowController->windowIfLoaded())
            updateNoteStyleMenus(*window->menuBar(), styles);
}

void ORLAppDelegate::updateNoteStylesMenuOnceSettled()
{
    if (m_noteStylesMenuUpdatePending || !m_applicationObservations)
        return;
    m_noteStylesMenuUpdatePending = true;
    QTimer::singleShot(0, m_applicationObservations.get(), [this] {
        m_noteStylesMenuUpdatePending = false;
        updateNoteStylesMenu();
    });
}

void ORLAppDelegate::observeForNoteStylesMenu()
{
    m_noteStylesObservation = NotificationCenter::defaultCenter().observe(
        TDRCoordinatorConstants::noteStylesDidChangeNotificationName, nullptr,
        [this](const Notification&) { updateNoteStylesMenu(); });
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    m_applicationObservations = std::make_unique<QObject>();
    // Once the activation settles, not for each window that passes through the front on the way
    // (windows closing one after another hand the focus down the whole stack).
    QObject::connect(application, &QGuiApplication::applicationStateChanged, m_applicationObservations.get(),
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             updateNoteStylesMenuOnceSettled();
                     });
    // A board's window that becomes the focus window is the main one now (a menu or a panel that
    // takes the focus is not).
    QObject::connect(application, &QGuiApplication::focusWindowChanged, m_applicationObservations.get(),
                     [this](QWindow* window) {
                         if (window && isDocumentWindow(window))
                             updateNoteStylesMenuOnceSettled();
                     });
}

// ---- Guides and web pages ----------------------------------------------------------------------------

void ORLAppDelegate::addHelpActions()
{
    addAction(QStringLiteral("showUserGuide:"), [this](const CommandSender&) { showUserGuide(); });
    addAction(QStringLiteral("showQuickStartGuide:"), [this](const CommandSender&) { showQuickStartGuide(); });
    for (const WebPage& page : webPages) {
        const QString action = QString::fromLatin1(page.action);
        addAction(action, [action](const CommandSender&) { showWebPage(action); });
    }
}

QString ORLAppDelegate::resourcesFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tandrel"));
}

namespace {

QString bundledGuidePath(const QString& filename) { return QDir(ORLAppDelegate::resourcesFolder()).filePath(filename); }

void tellGuideNotOpened(const QString& filename)
{
    const QString path = bundledGuidePath(filename);
    const QString reason = QFileInfo(path).isFile()
                               ? appLocalized("No program to show it was found. The guide is the file %1.")
                               : appLocalized("It is not installed: the file %1 is missing.");
    HXRunAlertPanel(appLocalized("“%1” could not be opened.").arg(filename),
                    reason.arg(QDir::toNativeSeparators(path)));
}

// As a guide's: the page by its name, and its address.
void tellWebPageNotOpened(const QString& action)
{
    const QUrl address = ORLAppDelegate::webPageAddress(action);
    QString name;
    for (const WebPage& page : webPages)
        if (action == QLatin1String(page.action))
            name = appLocalized(page.name);
    const bool missing = address.isLocalFile() && !QFileInfo(address.toLocalFile()).isFile();
    const QString reason = missing ? appLocalized("It is not installed: the file %1 is missing.")
                                   : appLocalized("No program to show it was found. Its address is %1.");
    const QString shown = address.isLocalFile() ? QDir::toNativeSeparators(address.toLocalFile())
                                                : address.toDisplayString();
    HXRunAlertPanel(appLocalized("“%1” could not be opened.").arg(name), reason.arg(shown));
}

} // namespace

bool ORLAppDelegate::openBundledPDFGuideWithFilename(const QString& filename)
{
    const QString path = bundledGuidePath(filename);
    if (!QFileInfo(path).isFile())
        return false;
    if (urlOpener())
        return urlOpener()(QUrl::fromLocalFile(path));
    hx::openFileWithDesktop(path, [filename] { tellGuideNotOpened(filename); });
    return true;
}

void ORLAppDelegate::showBundledGuide(const QString& filename)
{
    if (!openBundledPDFGuideWithFilename(filename))
        tellGuideNotOpened(filename);
}

void ORLAppDelegate::showUserGuide() { showBundledGuide(QStringLiteral("Tandrel User Manual.pdf")); }

void ORLAppDelegate::showQuickStartGuide() { showBundledGuide(QStringLiteral("Tandrel Quick Start Guide.pdf")); }

QUrl ORLAppDelegate::webPageAddress(const QString& action)
{
    for (const WebPage& page : webPages)
        if (action == QLatin1String(page.action))
            return QUrl::fromLocalFile(QDir(resourcesFolder()).filePath(QString::fromLatin1(page.installedFile)));
    return {};
}

bool ORLAppDelegate::goToWebPage(const QString& action)
{
    const QUrl address = webPageAddress(action);
    if (address.isEmpty() || (address.isLocalFile() && !QFileInfo(address.toLocalFile()).isFile()))
        return false;
    if (urlOpener())
        return urlOpener()(address);
    hx::openURLWithDesktop(address, [action] { tellWebPageNotOpened(action); });
    return true;
}

void ORLAppDelegate::showWebPage(const QString& action)
{
    if (!goToWebPage(action))
        tellWebPageNotOpened(action);
}

void ORLAppDelegate::setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

} // namespace tdr
