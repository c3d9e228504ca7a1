// The document controller's memory across launches: Open Recent, the last session's windows and
// the untitled boards kept in the autosave folder.
#include "DocumentArchitecture/DocumentController.h"
#include "DocumentArchitecture/DocumentControllerLaunch.h"

#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/LaunchRefusals.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/SettingsFileLock.h"
#include "Platform/StagedSettings.h"
#include "Platform/TDRLocalize.h"
#include "Support/AppLocalize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <functional>

namespace tdr {

namespace {

const QString recentDocumentsKey = QStringLiteral("RecentDocuments");
const QString lastSessionKey = QStringLiteral("LastSessionDocuments");

// A settings file of its own beside the preferences, so the lists never meet a preference key
// ("<program>/Documents.conf" in the user's settings folder). It names the boards the user opens:
// the user's alone. Read afresh at each use, as another launch may have written it.
QString documentSettingsPath()
{
    return userSettingsFolder() + QLatin1Char('/') + QCoreApplication::applicationName()
        + QStringLiteral("/Documents.conf");
}

class DocumentSettings : public StagedSettings {
public:
    DocumentSettings() : StagedSettings(documentSettingsPath(), WrittenFileAccess::ownerOnly) {}
};

QStringList storedList(const QString& key) { return DocumentSettings().settings().value(key).toStringList(); }

// Reads the list, changes it and writes it back with no other launch's change of the file in
// between: each launch would otherwise write the list as it read it, without the other's boards.
void changeList(const QString& key, const std::function<void(QStringList&)>& change)
{
    const SettingsFileLock lock(documentSettingsPath(), WrittenFileAccess::ownerOnly);
    DocumentSettings stored;
    const QStringList before = stored.settings().value(key).toStringList();
    QStringList paths = before;
    change(paths);
    if (paths == before && stored.settings().contains(key))
        return;
    stored.settings().setValue(key, paths);
    stored.writeBack();
}

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// "It could not be found.": the framework's words for a dropped file that is not there.
QString notFoundReason()
{
    QString reason = TDRLocalize::string(QStringLiteral("it could not be found"));
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return reason + QLatin1Char('.');
}

} // namespace

QStringList DocumentController::recentDocumentPaths() const
{
    return storedList(recentDocumentsKey);
}

void DocumentController::noteNewRecentDocumentPath(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString cleaned = cleanAbsolute(path);
    changeList(recentDocumentsKey, [&cleaned](QStringList& paths) {
        paths.removeAll(cleaned);
        paths.prepend(cleaned);
        while (paths.size() > maximumRecentDocumentCount)
            paths.removeLast();
    });
}

void DocumentController::clearRecentDocuments()
{
    // Nothing to clear makes no file.
    if (!DocumentSettings().settings().contains(recentDocumentsKey))
        return;
    const SettingsFileLock lock(documentSettingsPath(), WrittenFileAccess::ownerOnly);
    DocumentSettings stored;
    stored.settings().remove(recentDocumentsKey);
    stored.writeBack();
}

std::shared_ptr<Document> DocumentController::openRecentDocument(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const auto forgetIfGone = [path] {
        if (!QFileInfo::exists(path))
            changeList(recentDocumentsKey, [gone = cleanAbsolute(path)](QStringList& paths) { paths.removeAll(gone); });
    };
    if (m_readsInBackground) {
        return beginOpeningDocumentWithContentsOfFile(
            path, [this, forgetIfGone](const std::shared_ptr<Document>& document, const std::optional<Error>& error) {
                if (error)
                    presentError(*error);
                if (!document)
                    forgetIfGone();
            });
    }
    std::shared_ptr<Document> document = openDocumentWithContentsOfFile(path);
    if (!document)
        forgetIfGone();
    return document;
}

QStringList DocumentController::lastSessionDocumentPaths() const
{
    return storedList(lastSessionKey);
}

void DocumentController::saveSessionState()
{
    // With its last document gone the program ends: the list names what was open before, as a
    // quit's does.
    if (isSessionStateFrozen() || (m_documents.empty() && m_lastDocumentClosed))
        return;
    QStringList paths;
    // Kept changes name their file too; it comes back once.
    for (const std::shared_ptr<Document>& document : m_documents)
        if (!document->filePath().isEmpty() && !paths.contains(document->filePath()))
            paths.append(document->filePath());
    // A board missing at launch stays until it is opened; closed after that, it goes as any other.
    for (const QString& path : std::as_const(paths))
        m_sessionPathsMissingAtLaunch.removeAll(path);
    paths += m_sessionPathsMissingAtLaunch;
    DocumentSettings stored;
    if (stored.settings().value(lastSessionKey).toStringList() != paths)
        stored.settings().setValue(lastSessionKey, paths);
    stored.writeBack();
}

void DocumentController::reopenLastSession() { reopenDocumentsAtLaunch(false, true); }

void DocumentController::reopenDocumentsAtLaunch(bool withAutosavedDocuments, bool withLastSession,
                                                 const QStringList& files)
{
    // Read before anything opens: every board opened would write the list again, naming only the
    // boards open so far.
    const QStringList lastSession = withLastSession ? lastSessionDocumentPaths() : QStringList();
    const bool wasFrozen = m_sessionStateFrozen;
    m_sessionStateFrozen = true;
    const auto launch = std::make_shared<Launch>();
    launch->controller = this;
    if (m_readsInBackground)
        m_launch = launch;
    if (withAutosavedDocuments)
        reopenAutosaved(true, launch->refusals, m_readsInBackground ? launch : nullptr);
    const auto open = [this, &launch](const QString& path) {
        if (m_readsInBackground)
            openAtLaunchInBackground(path, launch);
        else
            openAtLaunch(path, true, launch->refusals);
    };
    for (const QString& path : lastSession) {
        // Asked to end: the list stays as it was, naming the boards not opened yet.
        if (isEnding())
            break;
        // Its disk may not be mounted yet: it stays in the list for a later launch.
        if (!QFileInfo::exists(path)) {
            logger.warning(QStringLiteral("A board of the last session is not opened: there is nothing at %1 now (it "
                                          "stays in the session).")
                               .arg(path));
            m_sessionPathsMissingAtLaunch.append(path);
            continue;
        }
        open(path);
    }
    for (const QString& path : files)
        open(path);
    m_sessionStateFrozen = wasFrozen;
    saveSessionState();
    // Once every board that opens is open (read): none waits for the user to read about another.
    launch->begun = true;
    finishLaunchWhenRead(launch);
}

void DocumentController::openAtLaunch(const QString& path, bool display, LaunchRefusals& refusals)
{
    std::optional<Error> error;
    if (openDocumentWithContentsOfFile(path, display, &error) || !error)
        return;
    refuseAtLaunch(path, *error, refusals);
}

void DocumentController::refuseAtLaunch(const QString& path, Error error, LaunchRefusals& refusals)
{
    // Nothing there (a link to nothing too): said in the words a drop of such a file is said in,
    // beside the reader's own ("It is a folder."), not the system's.
    if (!QFileInfo::exists(path))
        error.localizedFailureReason = notFoundReason();
    logger.error(QStringLiteral("A board could not be opened: %1: %2").arg(path, error.reasonOrDescription()));
    refusals.addBoardFile(path, error);
}

std::vector<std::shared_ptr<Document>> DocumentController::reopenAutosavedDocuments(bool display,
                                                                                   LaunchRefusals* refusals)
{
    LaunchRefusals own;
    std::vector<std::shared_ptr<Document>> reopened = reopenAutosaved(display, refusals ? *refusals : own, nullptr);
    if (!refusals && !own.isEmpty())
        presentError(own.error());
    return reopened;
}

std::vector<std::shared_ptr<Document>> DocumentController::reopenAutosaved(bool display, LaunchRefusals& refused,
                                                                          const std::shared_ptr<Launch>& launch)
{
    std::vector<std::shared_ptr<Document>> reopened;
    for (std::unique_ptr<AutosaveClaim>& claim : AutosavedContents::claimLeftFiles()) {
        // Asked to end: the boards not opened yet are let go untouched, for the next launch.
        if (isEnding())
            break;
        const QString path = claim->path();
        // Changes whose board cannot be told are no untitled board's: opened as one, a save would
        // put them where their board would never see them.
        QString tieRefusal;
        if (const std::optional<QString> boardFile = AutosavedContents::readBoardFileTie(path, &tieRefusal))
            claim->setBoardFileTie(*boardFile);
        if (!tieRefusal.isEmpty()) {
            logger.error(QStringLiteral("Autosaved changes are not opened, their board unknown: ") + path);
            refused.addKeptChanges(path, tieRefusal);
            continue;
        }
        if (launch) {
            reopenAutosavedInBackground(std::move(claim), launch);
            continue;
        }
        std::shared_ptr<Document> document = m_factory();
        if (!document)
            break;
        std::optional<Error> error;
        if (!document->readFromAutosavedContents(std::move(claim), &error)) {
            // Kept for a later version that reads it, never deleted unread.
            QString line = QStringLiteral("An autosaved board could not be read: ") + path;
            if (error && error->localizedFailureReason)
                line += QStringLiteral(": ") + *error->localizedFailureReason;
            logger.error(line);
            refused.addKeptChanges(path, error.value_or(Error()));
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
        if (document->isKeptChangesOfFile() && QFileInfo::exists(document->filePath()))
            openAtLaunch(document->filePath(), display, refused);
    }
    return reopened;
}

void DocumentController::documentFileDidChange(Document& document)
{
    noteNewRecentDocumentPath(document.filePath());
    saveSessionState();
}

} // namespace tdr
