// Saving a document: where each part of a save runs, autosaves of boards with and without a file,
// saves that fail, and reverting to the file.
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/SaveJob.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <unistd.h>

using namespace tdr;

namespace {

// A document of plain bytes that autosaves, noting on which thread each part of a save ran.
class ThreadNotingDocument final : public Document {
public:
    bool readFromData(const QByteArray& data, const QString&, std::optional<Error>*) override
    {
        bytes = data;
        return true;
    }
    std::optional<QByteArray> dataOfType(const QString&, std::optional<Error>*) override { return bytes; }
    void makeWindowControllers() override {}
    DataMaker dataMakerOfType(const QString&) override
    {
        snapshotThreads.push_back(QThread::currentThread());
        return [taken = bytes, threads = writerThreads](std::optional<Error>*) {
            const std::lock_guard lock(threads->mutex);
            threads->list.push_back(QThread::currentThread());
            return std::optional<QByteArray>(taken);
        };
    }
    bool canAsynchronouslyWriteToFile(const QString&, const QString&, SaveOperation) const override { return true; }
    bool documentAutosavesInPlace() const override { return true; }

    // One user action: a step of its own.
    void edit(const QByteArray& newBytes)
    {
        bytes = newBytes;
        undoManager()->setGroupsByEvent(false);
        undoManager()->registerUndo(this, [] {});
    }

    struct Threads {
        std::mutex mutex;
        std::vector<QThread*> list;
    };
    QByteArray bytes;
    std::vector<QThread*> snapshotThreads;
    std::shared_ptr<Threads> writerThreads = std::make_shared<Threads>();
};

// A save's writer handing the bytes on in pieces of up to `piece` bytes; false (giving up) after
// `giveUpAfter` bytes when that is set.
Document::DataWriter bytesInPieces(QByteArray bytes, qsizetype piece = 7, qsizetype giveUpAfter = -1)
{
    return [bytes, piece, giveUpAfter](const Document::ByteSink& sink, std::optional<Error>*) {
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            if (giveUpAfter >= 0 && at >= giveUpAfter)
                return false;
            if (!sink(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at))))
                return false;
        }
        return true;
    };
}

class DocumentSavingTest : public ::testing::Test {
protected:
    ORLMainDocument* open(const QString& path) { return tdrtest::openBoardFile(app.controller, path); }
    // Opened as the user opens it, its window shown.
    ORLMainDocument* openShown(const QString& path)
    {
        std::shared_ptr<Document> opened;
        tdrtest::captureStdout([&] { opened = app.controller.openDocumentWithContentsOfFile(path, true); });
        return dynamic_cast<ORLMainDocument*>(opened.get());
    }
    ORLMainDocument* openUntitled()
    {
        const std::shared_ptr<Document> document = app.controller.openUntitledDocumentAndDisplay(false);
        document->undoManager()->closeEventGroup();
        return dynamic_cast<ORLMainDocument*>(document.get());
    }
    // A plain document read from a file of "earlier", then edited.
    std::shared_ptr<ThreadNotingDocument> editedPlainDocument(const QString& path, const QByteArray& edited)
    {
        tdrtest::writeFile(path, "earlier");
        auto document = std::make_shared<ThreadNotingDocument>();
        EXPECT_TRUE(document->readFromFile(path, nullptr));
        document->edit(edited);
        return document;
    }
    static void autosaveAndFinish(Document& document)
    {
        tdrtest::captureStdout([&] {
            document.autosaveDocument();
            document.finishRunningSave();
        });
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
};

} // namespace

TEST_F(DocumentSavingTest, AnAutosaveTakesItsSnapshotOnTheMainThreadAndWritesElsewhere)
{
    const QString path = folder.filePath(QStringLiteral("plain.tand"));
    tdrtest::writeFile(path, "earlier");
    auto document = std::make_shared<ThreadNotingDocument>();
    ASSERT_TRUE(document->readFromFile(path, nullptr));
    EXPECT_FALSE(document->isAutosaveScheduled());

    document->edit("later");
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->hasUnautosavedChanges());
    EXPECT_TRUE(document->isAutosaveScheduled());

    document->autosaveDocument();
    EXPECT_FALSE(document->isAutosaveScheduled());
    EXPECT_TRUE(document->hasUnfinishedSave());
    document->finishRunningSave();
    EXPECT_FALSE(document->hasUnfinishedSave());
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("later"));
    EXPECT_FALSE(document->isDocumentEdited());
    ASSERT_EQ(document->snapshotThreads.size(), 1u);
    EXPECT_EQ(document->snapshotThreads.front(), QThread::currentThread());
    ASSERT_EQ(document->writerThreads->list.size(), 1u);
    EXPECT_NE(document->writerThreads->list.front(), QThread::currentThread());

    // A save the user asks for answers with its result, so it runs where it is asked.
    document->edit("latest");
    ASSERT_TRUE(document->saveDocument());
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("latest"));
    EXPECT_EQ(document->writerThreads->list.back(), QThread::currentThread());
}

// Save and Save As from the menu keep the window free: the snapshot is taken at once, the bytes
// are made and written on the pool, and the document takes the result when the write ends.
TEST_F(DocumentSavingTest, TheMenusSaveWritesElsewhereAndTakesItsResultLater)
{
    const QString path = folder.filePath(QStringLiteral("plain.tand"));
    const std::shared_ptr<ThreadNotingDocument> document = editedPlainDocument(path, "from the menu");
    document->performAction(QStringLiteral("saveDocument:"), CommandSender{});
    ASSERT_EQ(document->snapshotThreads.size(), 1u);
    EXPECT_EQ(document->snapshotThreads.front(), QThread::currentThread());
    EXPECT_TRUE(document->hasUnfinishedSave());
    EXPECT_TRUE(document->isDocumentEdited()) << "saved only once the write is taken";
    // Quitting and closing wait for it; here, the document takes it when it comes back.
    QTRY_VERIFY(!document->hasUnfinishedSave());
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("from the menu"));
    EXPECT_FALSE(document->isDocumentEdited());
    ASSERT_EQ(document->writerThreads->list.size(), 1u);
    EXPECT_NE(document->writerThreads->list.front(), QThread::currentThread());

    const QString chosen = folder.filePath(QStringLiteral("chosen.tand"));
    Document::setSavePanel([&](const Document&) { return std::optional<QString>(chosen); });
    document->edit("saved as");
    document->performAction(QStringLiteral("saveDocumentAs:"), CommandSender{});
    Document::setSavePanel(nullptr);
    document->finishRunningSave();
    EXPECT_EQ(tdrtest::readFile(chosen), QByteArray("saved as"));
    EXPECT_EQ(document->filePath(), chosen);
    EXPECT_NE(document->writerThreads->list.back(), QThread::currentThread());
}

// The file holds the board as the snapshot took it; what came after stays to be saved, and undo
// cannot make the document look saved again.
TEST_F(DocumentSavingTest, ChangesMadeWhileAnAutosaveRunsStayToBeSaved)
{
    const QString path = folder.filePath(QStringLiteral("plain.tand"));
    const std::shared_ptr<ThreadNotingDocument> document = editedPlainDocument(path, "snapshot");
    document->autosaveDocument();
    document->edit("afterwards");
    document->finishRunningSave();
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("snapshot"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->hasUnautosavedChanges());
    EXPECT_TRUE(document->isAutosaveScheduled());

    document->undoManager()->undo();
    EXPECT_TRUE(document->isDocumentEdited());
    // An autosave due while one runs follows it.
    document->edit("again");
    document->autosaveDocument();
    document->autosaveDocument();
    EXPECT_TRUE(document->hasUnfinishedSave());
    document->finishRunningSave();
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("again"));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->writerThreads->list.size(), 2u);
}

// The board's own writer: the state file is rewritten on the main thread, the file holds the
// board, and the window shows it saved.
TEST_F(DocumentSavingTest, AChangedBoardIsAutosavedToItsOwnFile)
{
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    ORLMainDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    std::vector<QThread*> stateWriters;
    document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { stateWriters.push_back(QThread::currentThread()); });
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("kept by the autosave"));
    EXPECT_TRUE(document->isAutosaveScheduled());
    EXPECT_TRUE(document->mainWindowController()->windowIfLoaded()->isWindowModified());

    autosaveAndFinish(*document);
    EXPECT_EQ(stateWriters, std::vector<QThread*>{QThread::currentThread()});
    const std::optional<QStringList> texts = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->contains(QStringLiteral("kept by the autosave")));
    EXPECT_EQ(texts->size(), 5);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->mainWindowController()->windowIfLoaded()->isWindowModified());
    EXPECT_TRUE(app.errors.empty());
    EXPECT_TRUE(document->autosavedContentsPath().isEmpty());
}

// A save killed midway leaves its temporary file beside the board: the next save of the board
// removes it, and nothing else beside it.
TEST_F(DocumentSavingTest, ASaveRemovesWhatAKilledSaveOfTheBoardLeftBesideIt)
{
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                QStringLiteral("board.tand"));
    const QString leftover = path + QStringLiteral(".0a1b2c");
    const QString another = folder.filePath(QStringLiteral("other.tand.0a1b2c"));
    tdrtest::writeFile(leftover, "<TandrelDocument>half written");
    tdrtest::writeFile(another, "another board's");
    ORLMainDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("saved"));
    autosaveAndFinish(*document);
    EXPECT_TRUE(tdrtest::noteTextsInFile(path).value_or(QStringList()).contains(QStringLiteral("saved")));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(another));
}

TEST_F(DocumentSavingTest, AFailedAutosaveIsShownOnceAndLeavesTheFileAndTheChangedState)
{
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const QByteArray before = tdrtest::readFile(path);
    ORLMainDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    document->dataManager()->setInterfaceUISettingsSaver([](TDRDataManager&) {});
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("first"));
    {
        // Smaller than the board: no file of it can be written, by any thread.
        const tdrtest::ScopedFileSizeLimit limit(1024);
        document->autosaveDocument();
        document->finishRunningSave();
        tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("second"));
        document->autosaveDocument();
        document->finishRunningSave();
    }
    EXPECT_EQ(tdrtest::readFile(path), before);
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("The document “board.tand” could not be saved."));
    EXPECT_EQ(app.errors.front().localizedFailureReason,
              QStringLiteral("The file “board.tand” could not be written: file too large."));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"board.tand"});

    // Once a save works again, the changes are in the file.
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("third"));
    autosaveAndFinish(*document);
    EXPECT_FALSE(document->isDocumentEdited());
    const std::optional<QStringList> texts = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->contains(QStringLiteral("first")) && texts->contains(QStringLiteral("third")));
    EXPECT_EQ(app.errors.size(), 1u);
}

// A folder made read-only: the save says why, the file stays as it was, the board stays changed,
// and closing it asks rather than dropping the changes.
TEST_F(DocumentSavingTest, ASaveIntoAReadOnlyFolderIsReportedAndLeavesTheFile)
{
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const QByteArray before = tdrtest::readFile(path);
    ORLMainDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("not written"));
    ASSERT_TRUE(QFile(folder.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    // In a child process: it may give up the superuser's way past file permissions.
    const std::optional<QByteArray> outcome = tdrtest::runInChildProcess([&] {
        if (!tdrtest::dropFileAccessOverrideOfThisThread())
            return QByteArray("skip: the permission override cannot be given up");
        QFile probe(folder.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly))
            return QByteArray("skip: the folder stays writable");
        QStringList report;
        bool saved = true;
        tdrtest::captureStdout([&] { saved = document->saveDocument(); });
        report << (saved ? QStringLiteral("saved") : QStringLiteral("not saved"));
        for (const Error& error : app.errors)
            report << error.localizedDescription.value_or(QString()) + QStringLiteral(" / ")
                          + error.localizedFailureReason.value_or(QString());
        report << (document->isDocumentEdited() ? QStringLiteral("edited") : QStringLiteral("saved state"));
        bool closes = true;
        tdrtest::captureStdout([&] { closes = document->canCloseDocument(); });
        report << (closes ? QStringLiteral("closes") : QStringLiteral("stays"));
        for (const AlertPanelRequest& alert : app.alerts)
            report << alert.title + QStringLiteral(" / ") + alert.buttons.join(QLatin1Char(','));
        return report.join(QLatin1Char('\n')).toUtf8();
    });
    QFile(folder.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(outcome.has_value());
    if (outcome->startsWith("skip: "))
        GTEST_SKIP() << outcome->constData();
    const QStringList lines = QString::fromUtf8(*outcome).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("not saved"));
    EXPECT_EQ(lines.value(1), QStringLiteral("The document “board.tand” could not be saved. / The folder “%1”, which holds "
                                             "“board.tand”, is not writable.")
                                  .arg(QFileInfo(folder.path()).fileName()));
    EXPECT_EQ(lines.value(2), QStringLiteral("edited"));
    // Closing tried again, failed again, and asked: the answer (Cancel) keeps the window.
    EXPECT_EQ(lines.value(3), QStringLiteral("stays"));
    EXPECT_EQ(lines.value(4), QStringLiteral("The document “board.tand” could not be saved. / Save As…,Cancel,Don't Save"));
    EXPECT_EQ(lines.size(), 5) << outcome->constData();
    EXPECT_EQ(tdrtest::readFile(path), before);
}

// A save whose folder is gone, or is a file now, says so in a sentence that names the board.
TEST_F(DocumentSavingTest, ASaveWithoutItsFolderSaysSoNamingTheBoard)
{
    const QString notFolder = folder.filePath(QStringLiteral("file"));
    tdrtest::writeFile(notFolder, "not a folder");
    for (const QString& path : {folder.filePath(QStringLiteral("gone/board.tand")), notFolder + QStringLiteral("/board.tand")}) {
        SCOPED_TRACE(path.toStdString());
        SaveJob job;
        job.path = path;
        job.writeFailureDescription = QStringLiteral("The document could not be saved.");
        job.writer = bytesInPieces(QByteArray("bytes"));
        job.run();
        job.wait();
        EXPECT_FALSE(job.succeeded);
        ASSERT_TRUE(job.error);
        EXPECT_EQ(job.error->localizedFailureReason, QStringLiteral("The folder that should hold “board.tand” is not there."));
    }
}

// Bytes larger than a board may be to be read are never written: the file would not open again,
// and the earlier one stays.
TEST_F(DocumentSavingTest, ABoardTooLargeToOpenAgainIsNotWritten)
{
    const QString path = folder.filePath(QStringLiteral("large.tand"));
    tdrtest::writeFile(path, "before");
    for (const qsizetype size : {qsizetype(64), qsizetype(65)}) {
        SaveJob job;
        job.path = path;
        job.writeFailureDescription = QStringLiteral("The document could not be saved.");
        job.maximumBytes = 64;
        job.writer = bytesInPieces(QByteArray(size, 'x'));
        job.run();
        job.wait();
        if (size == 64) {
            EXPECT_TRUE(job.succeeded);
            EXPECT_EQ(tdrtest::readFile(path), QByteArray(64, 'x'));
            tdrtest::writeFile(path, "before");
            continue;
        }
        EXPECT_FALSE(job.succeeded);
        ASSERT_TRUE(job.error.has_value());
        EXPECT_TRUE(job.error->localizedFailureReason.value_or(QString()).contains(QStringLiteral("64 bytes")))
            << job.error->localizedFailureReason.value_or(QString()).toStdString();
        EXPECT_EQ(tdrtest::readFile(path), QByteArray("before"));
    }
}

// The bytes reach the file as the writer hands them on; a writer that gives up part way leaves
// the earlier file whole and nothing beside it, and says it could not make the bytes.
TEST_F(DocumentSavingTest, BytesWrittenAPieceAtATimeReplaceTheFileOnlyWhenWhole)
{
    const QString path = folder.filePath(QStringLiteral("pieces.tand"));
    QByteArray bytes;
    for (int line = 0; line < 5000; ++line)
        bytes += "<Note ID=\"" + QByteArray::number(line) + "\"/>\n";
    for (const qsizetype giveUpAfter : {qsizetype(0), bytes.size() / 2, qsizetype(-1)}) {
        SCOPED_TRACE(giveUpAfter);
        tdrtest::writeFile(path, "before");
        SaveJob job;
        job.path = path;
        job.writeFailureDescription = QStringLiteral("The document could not be saved.");
        job.writer = bytesInPieces(bytes, 4093, giveUpAfter);
        job.run();
        job.wait();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("pieces.tand")});
        if (giveUpAfter < 0) {
            EXPECT_TRUE(job.succeeded);
            EXPECT_EQ(tdrtest::readFile(path), bytes);
            ASSERT_TRUE(job.writtenStamp);
            EXPECT_EQ(job.writtenStamp->check(path), DocumentFileStamp::Check::unchanged);
            continue;
        }
        EXPECT_FALSE(job.succeeded);
        ASSERT_TRUE(job.error);
        EXPECT_EQ(job.error->localizedFailureReason,
                  QStringLiteral("The board could not be made into the bytes of a file."));
        EXPECT_EQ(tdrtest::readFile(path), QByteArray("before"));
    }
}

// A file another program changed while the bytes were being written is found right before it
// would be replaced: it stays as that program left it, and the writer is kept to write elsewhere.
TEST_F(DocumentSavingTest, AFileChangedWhileTheBytesAreWrittenIsLeftAndTheWriterKept)
{
    const QString path = folder.filePath(QStringLiteral("raced.tand"));
    tdrtest::writeFile(path, "opened");
    const std::optional<DocumentFileStamp> opened = DocumentFileStamp::of(path, QByteArray("opened"));
    ASSERT_TRUE(opened);
    SaveJob job;
    job.path = path;
    job.writeFailureDescription = QStringLiteral("The document could not be saved.");
    job.expectedStamp = std::make_shared<const DocumentFileStamp>(*opened);
    const Document::DataWriter mine = bytesInPieces(QByteArray("mine, in pieces"), 3);
    bool changedMeanwhile = false;
    job.writer = [&](const Document::ByteSink& sink, std::optional<Error>* error) {
        if (!changedMeanwhile) {
            changedMeanwhile = true;
            QSaveFile other(path);
            EXPECT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("theirs");
            EXPECT_TRUE(other.commit());
        }
        return mine(sink, error);
    };
    job.run();
    job.wait();
    EXPECT_FALSE(job.succeeded);
    EXPECT_TRUE(job.fileChangedElsewhere);
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("theirs"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("raced.tand")});
    ASSERT_TRUE(job.unwrittenData);
    QByteArray kept;
    EXPECT_TRUE(job.unwrittenData(
        [&](QByteArrayView bytes) {
            kept.append(bytes);
            return true;
        },
        nullptr));
    EXPECT_EQ(kept, QByteArray("mine, in pieces"));
}

// An untitled board keeps its changes in a file of its own, held by this process, until it is
// saved under a name.
TEST_F(DocumentSavingTest, AnUntitledBoardIsAutosavedToTheAutosaveFolderUntilItHasAName)
{
    ORLMainDocument* document = openUntitled();
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("untitled work"));
    EXPECT_TRUE(document->isAutosaveScheduled());
    autosaveAndFinish(*document);
    const QString copy = document->autosavedContentsPath();
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), *AutosavedContents::folder());
    EXPECT_EQ(QFileInfo(copy).fileName(), *document->uniqueIdentifier() + QStringLiteral(".tand"));
    EXPECT_EQ(tdrtest::noteTextsInFile(copy), QStringList{"untitled work"});
    // Still untitled and unsaved, but nothing is left for the autosave.
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(document->hasUnautosavedChanges());
    EXPECT_FALSE(document->isAutosaveScheduled());
    EXPECT_TRUE(document->filePath().isEmpty());
    // Another launch would not take it while this one holds it.
    EXPECT_TRUE(AutosavedContents::claimLeftFiles().empty());

    const QString chosen = folder.filePath(QStringLiteral("named.tand"));
    Document::setSavePanel([&](const Document&) { return std::optional<QString>(chosen); });
    bool saved = false;
    tdrtest::captureStdout([&] { saved = document->saveDocumentAs(); });
    Document::setSavePanel(nullptr);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".lock")));
    EXPECT_TRUE(document->autosavedContentsPath().isEmpty());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(tdrtest::noteTextsInFile(chosen), QStringList{"untitled work"});
}

TEST_F(DocumentSavingTest, RevertReadsTheFileAgainAndEmptiesTheUndoStack)
{
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    ORLMainDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    const ResponderChain chain = document->mainWindowController()->responderChain();
    ValidatedUserInterfaceItem revert{.action = QStringLiteral("revertDocumentToSaved:")};
    EXPECT_FALSE(chain.validate(revert));

    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("to be dropped"));
    ASSERT_EQ(document->notes().size(), 5u);
    EXPECT_TRUE(chain.validate(revert));

    // Asked first; Cancel keeps the changes.
    tdrtest::captureStdout([&] { chain.sendAction(QStringLiteral("revertDocumentToSaved:")); });
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts.front().title,
              QStringLiteral("Do you want to revert to the most recently saved version of the document “board.tand”?"));
    EXPECT_EQ(app.alerts.front().buttons, (QStringList{"Revert", "Cancel"}));
    EXPECT_EQ(document->notes().size(), 5u);

    app.alertAnswer = NSAlertFirstButtonReturn;
    tdrtest::captureStdout([&] { chain.sendAction(QStringLiteral("revertDocumentToSaved:")); });
    EXPECT_EQ(document->notes().size(), 4u);
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->isAutosaveScheduled());
    EXPECT_EQ(document->mainWindowController()->thoughtGroupView()->allNoteRects().size(), 4u);
    EXPECT_TRUE(app.errors.empty());

    // An untitled board has nothing to go back to.
    ORLMainDocument* untitled = openUntitled();
    tdrtest::addNoteAsTheUserWould(*untitled, QStringLiteral("x"));
    EXPECT_FALSE(untitled->mainWindowController()->responderChain().validate(revert));
}

// A right-to-left board whose recorded stack of two auto-fitted notes (one centred) stands as a
// stack in the file: opening fits both on their shared right edge and lays the stack out, so a
// save without edits writes the stack back. (Recorded members that stand apart in the file are
// fitted as free notes first, and a centred one keeps its centre rather than the stack's edge.)
TEST_F(DocumentSavingTest, OpeningAndSavingAStackedBoardKeepsItsStack)
{
    QByteArray board = tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")));
    ASSERT_TRUE(board.contains("<Stack>3-4</Stack>"));
    board.replace("Position=\"40.0,80.0\"", "Position=\"40.0,60.0\""); // 6 points under the first note
    const QString path = folder.filePath(QStringLiteral("stacked.tand"));
    tdrtest::writeFile(path, board);
    ORLMainDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    const TDRThoughtGroupView* canvas = document->thoughtGroupView();
    EXPECT_EQ(canvas->rectOfNoteAtIndex(1).right(), canvas->rectOfNoteAtIndex(2).right());

    bool saved = false;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    ASSERT_TRUE(saved);
    const QByteArray written = tdrtest::readFile(path);
    EXPECT_TRUE(written.contains("<Stack>3,4</Stack>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<AutoFit>3,4</AutoFit>"));
    EXPECT_TRUE(app.errors.empty());
}

// Text still being typed in a note is part of what the user saves, and the board counts as saved
// once it is; an autosave leaves the edit open.
TEST_F(DocumentSavingTest, ASaveDuringAnEditWritesTheTypedText)
{
    const QString path = folder.filePath(QStringLiteral("typed.tand"));
    tdrtest::writeFile(path, tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand"))));
    ORLMainDocument* document = openShown(path);
    ASSERT_NE(document, nullptr);
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    QApplication::processEvents();
    canvas.editNote(1, nullptr, true, false);
    ASSERT_EQ(canvas.editedNoteIndex(), 1);
    QTest::keyClicks(canvas.noteEditor(), QStringLiteral("typed"));

    autosaveAndFinish(*document);
    EXPECT_EQ(canvas.editedNoteIndex(), 1) << "an autosave does not end the edit";

    bool saved = false;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    ASSERT_TRUE(saved);
    EXPECT_EQ(canvas.editedNoteIndex(), -1);
    EXPECT_TRUE(tdrtest::readFile(path).contains("typed"));
    // The stored text counted as a change before the save took the board: once the event is over,
    // nothing is left unsaved.
    QApplication::processEvents();
    EXPECT_FALSE(document->isDocumentEdited());
}

// Reverting while a note is being edited throws the typing away: after a deletion the edited index
// names another note once the file is read again, and none of them may take the old editor's text.
TEST_F(DocumentSavingTest, RevertDuringAnEditDropsTheTypingAndLeavesTheSavedBoard)
{
    const QString path = folder.filePath(QStringLiteral("reverted.tand"));
    tdrtest::writeFile(path, tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand"))));
    const QByteArray saved = tdrtest::readFile(path);
    const std::optional<QStringList> savedTexts = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(savedTexts);
    ORLMainDocument* document = openShown(path);
    ASSERT_NE(document, nullptr);
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    QApplication::processEvents();
    document->undoManager()->closeEventGroup();

    // The shape in front goes; "Second & below" is then at index 1 and is edited.
    document->mainWindowController()->coordinator()->removeNotes(IndexSet{0}, true);
    document->undoManager()->closeEventGroup();
    canvas.editNote(1, nullptr, true, false);
    ASSERT_EQ(canvas.editedNoteIndex(), 1);
    QTest::keyClicks(canvas.noteEditor(), QStringLiteral("thrown away"));

    app.alertAnswer = NSAlertFirstButtonReturn;
    bool reverted = false;
    tdrtest::captureStdout([&] { reverted = document->revertDocumentToSaved(); });
    ASSERT_TRUE(reverted);
    EXPECT_EQ(canvas.editedNoteIndex(), -1);

    // Whatever takes the focus later finds no edit to end.
    tdrtest::captureStdout([&] {
        canvas.setFocus();
        canvas.endEditingByTakingFocus();
        QApplication::processEvents();
        document->undoManager()->closeEventGroup();
    });
    QStringList texts;
    for (const std::shared_ptr<TDRNote>& note : document->notes())
        texts << note->string().value_or(QString());
    EXPECT_EQ(texts, *savedTexts);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_FALSE(document->isAutosaveScheduled());
    autosaveAndFinish(*document);
    EXPECT_EQ(tdrtest::readFile(path), saved);
    EXPECT_TRUE(app.errors.empty());
}
