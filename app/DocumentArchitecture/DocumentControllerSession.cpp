// The document controller's memory across launches: Open Recent, the last session's windows and
// the untitled boards kept in the autosave folder.
#include "DocumentArchitecture/DocumentController.h"

#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/Document.h"
#include "Extensions/SimpleLogger.h"
#include "Support/AppLocalize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tdr {

namespace {

const QString recentDocumentsKey = QStringLiteral("RecentDocuments");
const QString lastSessionKey = QStringLiteral("LastSessionDocuments");

// A settings file of its own beside the preferences, so the lists never meet a preference key.
QSettings documentSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::applicationName(),
                     QStringLiteral("Documents"));
}

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

QStringList DocumentController::recentDocumentPaths() const
{
    return documentSettings().value(recentDocumentsKey).toStringList();
}

void DocumentController::noteNewRecentDocumentPath(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString cleaned = cleanAbsolute(path);
    QStringList paths = recentDocumentPaths();
    paths.removeAll(cleaned);
    paths.prepend(cleaned);
    while (paths.size() > maximumRecentDocumentCount)
        paths.removeLast();
    documentSettings().setValue(recentDocumentsKey, paths);
}

void DocumentController::clearRecentDocuments() { documentSettings().remove(recentDocumentsKey); }

std::shared_ptr<Document> DocumentController::openRecentDocument(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    std::shared_ptr<Document> document = openDocumentWithContentsOfFile(path);
    if (!document && !QFileInfo::exists(path)) {
        QStringList paths = recentDocumentPaths();
        paths.removeAll(cleanAbsolute(path));
        documentSettings().setValue(recentDocumentsKey, paths);
    }
    return document;
}

QStringList DocumentController::lastSessionDocumentPaths() const
{
    return documentSettings().value(lastSessionKey).toStringList();
}

void DocumentController::saveSessionState()
{
    if (isSessionStateFrozen())
        return;
    QStringList paths;
    // Kept changes name their file too; it comes back once.
    for (const std::shared_ptr<Document>& document : m_documents)
        if (!document->filePath().isEmpty() && !paths.contains(document->filePath()))
            paths.append(document->filePath());
    QSettings settings = documentSettings();
    if (settings.value(lastSessionKey).toStringList() != paths)
        settings.setValue(lastSessionKey, paths);
}

void DocumentController::reopenLastSession() { reopenDocumentsAtLaunch(false, true); }

void DocumentController::reopenDocumentsAtLaunch(bool withAutosavedDocuments, bool withLastSession)
{
    // Read before anything opens: every board opened would write the list again, naming only the
    // boards open so far.
    const QStringList lastSession = withLastSession ? lastSessionDocumentPaths() : QStringList();
    const bool wasFrozen = m_sessionStateFrozen;
    m_sessionStateFrozen = true;
    if (withAutosavedDocuments)
        reopenAutosavedDocuments();
    for (const QString& path : lastSession)
        if (QFileInfo(path).isFile())
            openDocumentWithContentsOfFile(path);
    m_sessionStateFrozen = wasFrozen;
    saveSessionState();
}

std::vector<std::shared_ptr<Document>> DocumentController::reopenAutosavedDocuments(bool display)
{
    std::vector<std::shared_ptr<Document>> reopened;
    for (std::unique_ptr<AutosaveClaim>& claim : AutosavedContents::claimLeftFiles()) {
        std::shared_ptr<Document> document = m_factory();
        if (!document)
            break;
        const QString path = claim->path();
        std::optional<Error> error;
        if (!document->readFromAutosavedContents(std::move(claim), &error)) {
            // Kept for a later version that reads it, never deleted unread.
            logger.error(QStringLiteral("An autosaved board could not be read: ") + path);
            continue;
        }
        if (!document->isKeptChangesOfFile())
            document->setUntitledNumber(++m_lastUntitledNumber);
        addDocument(document);
        document->makeWindowControllers();
        if (display)
            document->showWindows();
        reopened.push_back(document);
        // Beside the board as it is on disk, so the user can compare and choose.
        if (document->isKeptChangesOfFile() && QFileInfo(document->filePath()).isFile())
            openDocumentWithContentsOfFile(document->filePath(), display);
    }
    return reopened;
}

void DocumentController::documentFileDidChange(Document& document)
{
    noteNewRecentDocumentPath(document.filePath());
    saveSessionState();
}

} // namespace tdr
