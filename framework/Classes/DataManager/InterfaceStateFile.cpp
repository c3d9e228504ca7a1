#include "Classes/DataManager/InterfaceStateFile.h"

#include "Classes/DataManager/DocumentFileReading.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLDocument.h"
#include "Platform/RegularFileWriting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace tdr {

namespace InterfaceStateFile {

namespace {

namespace Names = InterfaceUISettingsXML;

// The switches written only when on, in the order of the file.
struct Switch {
    const char* name;
    bool isOn;
};

XMLElement inspectorElement(const InterfaceUISettings& settings)
{
    XMLElement inspector(Names::inspector);
    inspector.setAttribute(Names::show, xmlString(settings.showInspector()));
    inspector.addChildElement(Names::collapseNoteFormatOptions, xmlString(settings.collapseNoteFormatOptions()));
    inspector.addChildElement(Names::collapseNoteStyles, xmlString(settings.collapseNoteStyles()));
    inspector.addChildElement(Names::collapseDocumentSettings, xmlString(settings.collapseDocumentSettings()));
    return inspector;
}

// Inside a DeferredSync, the folders whose files wait for its one sync. Only the main thread
// defers: a save running on another thread at the time syncs its state file itself.
std::atomic<int> deferredSyncDepth = 0;
QStringList foldersToSync;

bool defersSync()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return deferredSyncDepth > 0 && application && QThread::currentThread() == application->thread();
}

// An earlier version left the folder and the state files in it open to other users: closed to them
// the first time this run reads or writes a state file there. Once, not at every document opened:
// the folder keeps the state of every board ever opened.
void closeFolderToOthersOnce(const QString& folder)
{
    static std::mutex mutex;
    static QSet<QString> closed;
    const std::lock_guard lock(mutex);
    if (!closed.contains(folder) && PerUserFolders::closeFolderAndFilesToOthers(folder))
        closed.insert(folder);
}

} // namespace

DeferredSync::DeferredSync() { ++deferredSyncDepth; }

DeferredSync::~DeferredSync()
{
    if (--deferredSyncDepth > 0)
        return;
    // syncfs writes out the whole file system of the folder: every state file renamed into it is
    // then on disk, as one sync each would have left it.
    for (const QString& folder : std::exchange(foldersToSync, {})) {
        const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0 || ::syncfs(descriptor) != 0)
            logger.error(QStringLiteral("Could not sync the state folder: ") + qt_error_string(errno));
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

QString fileName(const QUuid& documentID)
{
    // Only hexadecimal digits and hyphens: never a separator, "." or "..".
    return documentID.toString(QUuid::WithoutBraces).toUpper() + QLatin1String(fileExtension);
}

PerUserFileInfo fileInfo(const QUuid& documentID)
{
    const std::optional<QString> folder = PerUserFolders::statesDirectory();
    return PerUserFileInfo::at(folder ? std::optional<QString>(*folder + QLatin1Char('/') + fileName(documentID))
                                      : std::nullopt);
}

std::optional<XMLElement> readRoot(const QUuid& documentID)
{
    const PerUserFileInfo info = fileInfo(documentID);
    if (info.path)
        closeFolderToOthersOnce(QFileInfo(*info.path).path());
    if (!info.path || !info.exists)
        return std::nullopt;
    const std::optional<XMLDocument> document = XMLDocument::fromFile(*info.path, maximumBoardFileBytes);
    if (!document) {
        logger.error(QStringLiteral("Could not load UI state file"));
        return std::nullopt;
    }
    std::optional<XMLElement> root = document->rootElement();
    if (!root) {
        logger.error(QStringLiteral("No root element in UI state file"));
        return std::nullopt;
    }
    if (root->name() != QLatin1String(Names::rootElement)) {
        logger.error(QStringLiteral("No known root element"));
        return std::nullopt;
    }
    return root;
}

XMLDocument document(const InterfaceUISettings& settings, const LiveInterfaceState& live)
{
    XMLElement root(Names::rootElement);
    if (live.windowFrame) {
        XMLElement frame = root.addChildElement(Names::windowFrame, *live.windowFrame);
        if (live.isFullScreen)
            frame.setAttribute(Names::fullScreen, xmlString(true));
        if (live.isMaximized) {
            frame.setAttribute(Names::maximized, xmlString(true));
            if (live.screenName && !live.screenName->isEmpty())
                frame.setAttribute(Names::screen, *live.screenName);
        }
    }
    root.addChild(inspectorElement(settings));
    if (live.scrollPoint)
        root.addChildElement(Names::scrollPoint, xmlString(*live.scrollPoint));
    root.addChildElement(Names::scaleFactor, xmlString(live.scaleFactor));
    if (!live.selection.isEmpty())
        root.addChildElement(Names::selection, xmlString(live.selection));

    const Switch switches[] = {
        {Names::moveMode, live.moveMode},
        {Names::guides, settings.showsPageGuides()},
        {Names::spellCheckEnabled, settings.isContinuousSpellCheckingEnabled()},
        {Names::grammarCheckEnabled, settings.isGrammarCheckingEnabled()},
        {Names::correctionEnabled, settings.isAutomaticSpellingCorrectionEnabled()},
        {Names::smartCopyPaste, settings.isAutomaticInsertAndDeleteEnabled()},
        {Names::smartQuotes, settings.isAutomaticQuoteSubstitutionEnabled()},
        {Names::smartDashes, settings.isAutomaticDashSubstitutionEnabled()},
        {Names::smartInsertAndDelete, settings.isAutomaticInsertAndDeleteEnabled()},
        {Names::substitutions, settings.isAutomaticTextReplacementEnabled()},
        {Names::hideFooter, settings.hideFooter()},
    };
    for (const Switch& entry : switches) {
        if (entry.isOn)
            root.addChildElement(entry.name, xmlString(true));
    }
    return XMLDocument::adoptingRootElement(std::move(root));
}

bool write(const QUuid& documentID, const InterfaceUISettings& settings, const LiveInterfaceState& live)
{
    const QByteArray data = document(settings, live).xmlDataWithPrettyPrint();
    const PerUserFileInfo info = fileInfo(documentID);
    if (!info.path) {
        logger.error(QStringLiteral("Could not obtain state folder url"));
        return false;
    }
    // Made, or closed to other users, before any window's state is written into it.
    const QString folder = QFileInfo(*info.path).path();
    const std::optional<QString> folderFailure =
        PerUserFolders::makeFolderPath(folder, PerUserFolders::FolderAccess::ownerOnly);
    if (folderFailure)
        logger.error(QStringLiteral("Could not create state folder directory: ") + *folderFailure);
    else
        closeFolderToOthersOnce(folder);
    QString failure;
    QString written;
    const bool deferred = defersSync();
    if (!(deferred ? writeDocumentFileWithoutSync(*info.path, data, &failure, &written)
                   : writeDocumentFile(*info.path, data, &failure, WrittenFileAccess::ownerOnly))) {
        // Without its folder the file only finds the folder missing: the folder's failure is why.
        logger.error(QStringLiteral("Could not save UI state (state file exists). Error: ") + folderFailure.value_or(failure));
        return false;
    }
    if (deferred && !foldersToSync.contains(QFileInfo(written).path()))
        foldersToSync.append(QFileInfo(written).path());
    return true;
}

} // namespace InterfaceStateFile

} // namespace tdr
