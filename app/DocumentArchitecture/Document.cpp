#include "DocumentArchitecture/Document.h"

#include "Classes/DataManager/DocumentFileWriting.h"
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/WindowController.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/PrintInfo.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace tdr {

namespace {

Document::SavePanel& savePanel()
{
    static Document::SavePanel panel;
    return panel;
}

std::optional<QString> runSaveDialog(const Document& document)
{
    QWidget* parent = nullptr;
    if (!document.windowControllers().empty())
        parent = document.windowControllers().front()->windowIfLoaded();
    const QString folder = document.filePath().isEmpty() ? QDir::homePath() : QFileInfo(document.filePath()).absolutePath();
    const QString proposed = QDir(folder).filePath(QFileInfo(document.displayName()).completeBaseName() +
                                                   QStringLiteral(".tand"));
    const QString path = QFileDialog::getSaveFileName(parent, appLocalized("Save As"), proposed,
                                                      appLocalized("Tandrel Board (*.tand)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The board extension on a chosen name that has none.
QString withBoardExtension(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".tand") : path;
}

void setError(std::optional<Error>* slot, Error error)
{
    if (slot)
        *slot = std::move(error);
}

} // namespace

Document::Document() : m_undoManager(std::make_shared<UndoManager>()), m_printInfo(std::make_shared<PrintInfo>(PrintInfo::shared()))
{
    m_undoManager->setChangeCallback([this] { updateWindowTitles(); });
    addAction(QStringLiteral("saveDocument:"), [this](const CommandSender&) { saveDocument(); });
    addAction(QStringLiteral("saveDocumentAs:"), [this](const CommandSender&) { saveDocumentAs(); });
}

Document::~Document()
{
    m_undoManager->setChangeCallback(nullptr);
}

void Document::setFilePath(const QString& path)
{
    m_filePath = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    updateWindowTitles();
}

QString Document::displayName() const
{
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).fileName();
    const QString untitled = appLocalized("Untitled");
    return m_untitledNumber <= 1 ? untitled : untitled + QLatin1Char(' ') + QString::number(m_untitledNumber);
}

void Document::setUntitledNumber(int number)
{
    m_untitledNumber = number;
    updateWindowTitles();
}

bool Document::isDocumentEdited() const { return m_undoManager->isEdited(); }

void Document::setPrintInfo(std::shared_ptr<PrintInfo> printInfo)
{
    if (!printInfo) {
        logger.error(QStringLiteral("A document's print info cannot be none"));
        return;
    }
    m_printInfo = std::move(printInfo);
}

bool Document::readFromFile(const QString& path, std::optional<Error>* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, Error{.domain = QStringLiteral("QFileDevice"),
                              .code = qint64(file.error()),
                              .localizedDescription = appLocalized("The file “%1” could not be opened.")
                                                          .arg(QFileInfo(path).fileName()),
                              .localizedFailureReason = file.errorString()});
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, Error{.domain = QStringLiteral("QFileDevice"),
                              .code = qint64(file.error()),
                              .localizedDescription = appLocalized("The file “%1” could not be read.")
                                                          .arg(QFileInfo(path).fileName()),
                              .localizedFailureReason = file.errorString()});
        return false;
    }
    if (!readFromData(data, boardDocumentType, error))
        return false;
    setFilePath(path);
    return true;
}

bool Document::writeToFile(const QString& path, std::optional<Error>* error)
{
    const std::optional<QByteArray> data = dataOfType(boardDocumentType, error);
    if (!data)
        return false;
    QString reason;
    if (!writeDocumentFile(path, *data, &reason)) {
        setError(error, Error{.domain = QStringLiteral("QFileDevice"),
                              .code = 0,
                              .localizedDescription = appLocalized("The document “%1” could not be saved.")
                                                          .arg(QFileInfo(path).fileName()),
                              .localizedFailureReason = reason});
        return false;
    }
    m_undoManager->markSaved();
    setFilePath(path);
    return true;
}

void Document::addWindowController(std::shared_ptr<WindowController> controller)
{
    if (!controller)
        return;
    controller->setDocument(this);
    m_windowControllers.push_back(std::move(controller));
}

void Document::removeWindowController(WindowController& controller)
{
    const auto found = std::find_if(m_windowControllers.begin(), m_windowControllers.end(),
                                    [&controller](const auto& held) { return held.get() == &controller; });
    if (found == m_windowControllers.end())
        return;
    // Released after the list no longer names it: its teardown may ask the document.
    const std::shared_ptr<WindowController> removed = *found;
    m_windowControllers.erase(found);
    removed->setDocument(nullptr);
}

void Document::showWindows()
{
    for (const std::shared_ptr<WindowController>& controller : m_windowControllers)
        controller->showWindow();
}

void Document::updateWindowTitles()
{
    for (const std::shared_ptr<WindowController>& controller : m_windowControllers)
        controller->synchronizeWindowTitleWithDocumentName();
}

bool Document::saveDocument()
{
    if (m_filePath.isEmpty())
        return saveDocumentAs();
    std::optional<Error> error;
    if (writeToFile(m_filePath, &error))
        return true;
    if (error)
        presentError(*error);
    return false;
}

bool Document::saveDocumentAs()
{
    const std::optional<QString> path = savePanel() ? savePanel()(*this) : runSaveDialog(*this);
    if (!path || path->isEmpty())
        return false;
    std::optional<Error> error;
    if (writeToFile(withBoardExtension(*path), &error))
        return true;
    if (error)
        presentError(*error);
    return false;
}

void Document::setSavePanel(SavePanel panel) { savePanel() = std::move(panel); }

bool Document::canCloseDocument() { return true; }

void Document::close()
{
    const std::shared_ptr<Document> keepAlive = shared_from_this();
    while (!m_windowControllers.empty())
        removeWindowController(*m_windowControllers.back());
    if (m_documentController)
        m_documentController->removeDocument(*this);
}

void Document::presentError(const Error& error) const
{
    if (m_documentController) {
        m_documentController->presentError(error);
        return;
    }
    logger.error(error.localizedDescription.value_or(QString()) + QLatin1Char(' ') +
                 error.localizedRecoverySuggestion.value_or(QString()));
}

} // namespace tdr
