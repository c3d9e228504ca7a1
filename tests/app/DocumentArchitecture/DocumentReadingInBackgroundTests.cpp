// A board read on a thread of its own: its window shows at once with the reading's progress and
// the file's name, then the board as a board read before its window shows it; closed meanwhile,
// the reading stops and nothing follows; a file that cannot be read says why and its window goes.
// A launch shows its boards' windows at once and names what it refused once every reading ends.
#include "DocumentArchitecture/DocumentController.h"

#include "Application/ORLApplication.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/XMLElement.h"
#include "MainWindow/ORLMainWindowController.h"
#include "MainWindow/ORLReadingProgressView.h"
#include "app/AppTestSupport.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace tdr;

namespace {

// Opens boards through DocumentController with background reading switched on, and runs the Qt
// event loop from the test itself so that a reading can hand back its result. A test first checks
// the state right after the opening call, before events have been processed, and then waits for
// the outcome or ends the reading early. BackgroundOpening records what the opening callback
// delivers, while the launch tests count calls of the launch-finished handler instead.
// AppTestEnvironment gathers the errors and alerts raised on the way, so a test can also assert
// that nothing was said.
struct BackgroundOpening {
    // Counted rather than flagged, so that a result delivered twice shows as 2 and fails the
    // comparison with 1.
    int doneCount = 0;
    std::shared_ptr<Document> document;
    std::optional<Error> error;

    // The callback captures this object by address, so the BackgroundOpening has to stay in place
    // and outlive any reading that may still report to it.
    DocumentController::OpeningDone done()
    {
        return [this](const std::shared_ptr<Document>& opened, const std::optional<Error>& failure) {
            ++doneCount;
            document = opened;
            error = failure;
        };
    }
};

// Names of the files in the autosave folder, hidden ones included. Without such a folder the list
// is empty, so lists taken before and after a step still compare. File contents are not looked at.
QStringList autosavedFiles()
{
    const std::optional<QString> folder = AutosavedContents::folder();
    return folder ? QDir(*folder).entryList(QDir::Files | QDir::Hidden) : QStringList();
}

// The Note element is never closed, so the closing Notes tag does not match and the XML is
// malformed. The file exists and opens, which makes the failure one of parsing rather than of
// finding the file.
const QByteArray unreadableBoard = "<TandrelDocument Version=\"1.2\"><Notes><Note ID=\"1\"></Notes>";

} // namespace

TEST(DocumentReadingInBackground, TheWindowShowsTheProgressThenTheBoardAsReadBeforeItsWindow)
{
    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    // Two copies with the same bytes and different names: the notes of both can be compared, and
    // "b.tand" in the progress label can mean just the board read in the background.
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                QStringLiteral("b.tand"));
    const QString inForeground = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                        QStringLiteral("f.tand"));
    // Opened before background reading is switched on, so its notes can serve as the measure for
    // the other copy.
    const std::shared_ptr<Document> reference = app.controller.openDocumentWithContentsOfFile(inForeground, false);
    ASSERT_NE(reference, nullptr);

    app.controller.setReadsInBackground(true);
    BackgroundOpening opening;
    const std::shared_ptr<Document> document = app.controller.beginOpeningDocumentWithContentsOfFile(path,
                                                                                                     opening.done());
    ASSERT_NE(document, nullptr);
    auto* main = dynamic_cast<ORLMainDocument*>(document.get());
    ASSERT_NE(main, nullptr);
    ORLMainWindowController* controller = main->mainWindowController().get();
    ASSERT_NE(controller, nullptr);
    // At once, before any of it is taken: the progress and the file's name, no board.
    EXPECT_TRUE(document->isBeingRead());
    // Events have not been processed since the opening call, so zero here shows that the callback
    // was not run from inside that call.
    EXPECT_EQ(opening.doneCount, 0);
    // A QPointer, because this view is deleted once the board takes its place: it then turns null
    // instead of dangling, and the later comparison stays valid.
    const QPointer<ORLReadingProgressView> progress = controller->readingProgressView();
    ASSERT_NE(progress.data(), nullptr);
    EXPECT_TRUE(progress->nameLabel()->text().contains(QStringLiteral("b.tand")));
    EXPECT_EQ(controller->windowIfLoaded()->centralWidget(), progress.data());
    EXPECT_FALSE(controller->isShowingBoard());
    EXPECT_FALSE(controller->respondsToAction(QStringLiteral("selectAll:")));

    // Processes events between its checks, which a plain sleep would not do, and returns as soon
    // as the callback has run or after 20 seconds at the latest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.doneCount > 0; }, 20000));
    EXPECT_EQ(opening.doneCount, 1);
    // The document returned at the start is the one delivered at the end: it is filled in, not
    // replaced by another object.
    EXPECT_EQ(opening.document, document);
    EXPECT_FALSE(opening.error);
    EXPECT_FALSE(document->isBeingRead());
    EXPECT_TRUE(controller->isShowingBoard());
    // The board's views in the progress's place (which goes once the event loop lets it).
    EXPECT_NE(controller->windowIfLoaded()->centralWidget(), progress.data());
    // Needed beside the check above: while the progress view still awaits deletion, a window with
    // no central widget at all would also differ from it.
    EXPECT_NE(controller->windowIfLoaded()->centralWidget(), nullptr);
    EXPECT_EQ(document->filePath(), path);
    EXPECT_FALSE(document->isDocumentEdited());
    auto* referenceMain = dynamic_cast<ORLMainDocument*>(reference.get());
    // Asserted before the loop, since the loop indexes the reference's notes by this document's
    // count.
    ASSERT_EQ(main->notes().size(), referenceMain->notes().size());
    for (size_t index = 0; index < main->notes().size(); ++index)
        EXPECT_EQ(main->notes()[index]->xmlRepresentation()->xmlData(),
                  referenceMain->notes()[index]->xmlRepresentation()->xmlData())
            << index;
    EXPECT_TRUE(app.errors.empty());
}

TEST(DocumentReadingInBackground, ClosingTheWindowWhileTheBoardIsReadStopsTheReading)
{
    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                QStringLiteral("b.tand"));
    const QByteArray before = tdrtest::readFile(path);
    app.controller.setReadsInBackground(true);
    BackgroundOpening opening;
    const std::shared_ptr<Document> document = app.controller.beginOpeningDocumentWithContentsOfFile(path,
                                                                                                     opening.done());
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->isBeingRead());
    document->close();
    // Already false when close() returns, before the wait for the reading's thread below.
    EXPECT_FALSE(document->isBeingRead());
    // The order matters: once the readings are over, whatever they posted to this thread is in the
    // queue, and processing events then gives a stray callback its chance to run. The other way
    // round, a late one would go unnoticed. The second round handles events posted during the
    // first.
    Document::waitForBackgroundReadings();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(opening.doneCount, 0);
    EXPECT_TRUE(app.controller.documents().empty());
    EXPECT_TRUE(app.errors.empty());
    EXPECT_EQ(tdrtest::readFile(path), before);
}

TEST(DocumentReadingInBackground, AFileThatCannotBeReadSaysWhyAndItsWindowGoes)
{
    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.tand"));
    tdrtest::writeFile(path, "<TandrelDocument Version=\"1.2\"><Notes><Note ID=\"1\"></Notes>");
    app.controller.setReadsInBackground(true);
    BackgroundOpening opening;
    const std::shared_ptr<Document> document = app.controller.beginOpeningDocumentWithContentsOfFile(path,
                                                                                                     opening.done());
    // The file exists, so a document comes back here as for a good board; its contents are refused
    // later, through the callback.
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.doneCount > 0; }, 20000));
    EXPECT_EQ(opening.document, nullptr);
    EXPECT_TRUE(opening.error);
    // The test's own pointer still keeps the document alive, so this checks that the controller
    // has let go of it.
    EXPECT_TRUE(app.controller.documents().empty());
    // Nothing there at all is said at once, with no window.
    BackgroundOpening missing;
    EXPECT_EQ(app.controller.beginOpeningDocumentWithContentsOfFile(folder.filePath(QStringLiteral("none.tand")),
                                                                    missing.done()),
              nullptr);
    // No events were processed in between, so the callback ran before the call returned. A caller
    // must have everything its callback uses ready beforehand.
    EXPECT_EQ(missing.doneCount, 1);
    EXPECT_TRUE(missing.error);
    EXPECT_TRUE(app.controller.documents().empty());
}

// However the window goes while its board is read (closed, the program quit, or ended with nobody
// to answer), the reading stops, nothing is said, and neither the file nor the "Autosave" folder
// changes: the board, which has nothing of its own yet, neither saves nor answers a command to.
TEST(DocumentReadingInBackground, AWindowGoingWhileItsBoardIsReadLeavesItsFileAsItWas)
{
    const struct {
        const char* name;
        std::function<void(DocumentController&, Document&)> end;
    } endings[] = {
        {"closed", [](DocumentController&, Document& document) { document.close(); }},
        {"quit", [](DocumentController& controller, Document&) {
             EXPECT_TRUE(ORLApplication::closeDocumentsForQuitting(controller));
         }},
        {"ended unattended", [](DocumentController& controller, Document&) {
             EXPECT_TRUE(ORLApplication::closeDocumentsUnattended(controller));
         }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // A new environment and folder for each ending, so that documents, errors and alerts of
        // one pass cannot count in the next.
        tdrtest::AppTestEnvironment app;
        QTemporaryDir folder;
        const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                    QStringLiteral("b.tand"));
        const QByteArray before = tdrtest::readFile(path);
        const QStringList autosavedBefore = autosavedFiles();
        app.controller.setReadsInBackground(true);
        // This way of opening takes no callback, so the document is fetched from the controller's
        // list, where it stands while still being read.
        app.controller.openRecentDocument(path);
        ASSERT_EQ(app.controller.documents().size(), 1u);
        const std::shared_ptr<Document> document = app.controller.documents().front();
        ASSERT_TRUE(document->isBeingRead());
        for (const char* action : {"saveDocument:", "saveDocumentAs:", "revertDocumentToSaved:",
                                   "toggleMainDocumentEditable:", "exportToPDF:"})
            EXPECT_FALSE(document->respondsToAction(QString::fromLatin1(action))) << action;
        // The two answers differ on purpose: a save asked for is refused, while the autosave
        // reports success because there is nothing to keep.
        EXPECT_FALSE(document->saveDocument());
        std::optional<Error> kept;
        EXPECT_TRUE(document->autosaveDocumentAndWait(&kept));
        // The shared pointer taken above keeps the reference valid even after the controller has
        // dropped the document.
        ending.end(app.controller, *document);
        Document::waitForBackgroundReadings();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(app.controller.documents().empty());
        EXPECT_TRUE(app.errors.empty());
        EXPECT_TRUE(app.alerts.empty());
        EXPECT_EQ(tdrtest::readFile(path), before);
        EXPECT_EQ(autosavedFiles(), autosavedBefore);
    }
}

// The launch's boards show their windows at once, each being read; once every reading has ended,
// one alert names every file refused (one that could not be read, one not there at all), their
// windows gone, and the launch is over.
TEST(DocumentReadingInBackground, ALaunchShowsItsWindowsAtOnceAndNamesTheRefusedOnceEveryReadingHasEnded)
{
    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    const QString board = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                 QStringLiteral("a.tand"));
    const QString broken = folder.filePath(QStringLiteral("broken.tand"));
    tdrtest::writeFile(broken, unreadableBoard);
    const QString missing = folder.filePath(QStringLiteral("missing.tand"));
    app.controller.setReadsInBackground(true);
    int finished = 0;
    bool opened = false;
    // The handler refers to local variables that are destroyed before the environment, which is
    // declared first; hence it is cleared at the end of the test.
    app.controller.setLaunchFinishedHandler([&](bool anyOpened) {
        ++finished;
        opened = anyOpened;
    });
    tdrtest::captureStdout([&] { app.controller.reopenDocumentsAtLaunch(false, false, {board, broken, missing}); });
    // Two documents for three paths: the missing file gets no window, whereas the broken one has
    // its own until its contents are refused.
    ASSERT_EQ(app.controller.documents().size(), 2u);
    for (const std::shared_ptr<Document>& document : app.controller.documents()) {
        EXPECT_TRUE(document->isBeingRead());
        EXPECT_FALSE(document->windowControllers().empty());
    }
    // The missing file is already known to be refused, yet neither the handler nor an error comes
    // before the other readings end.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(app.errors.empty());

    tdrtest::captureStdout([&] { EXPECT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 20000)); });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(opened);
    ASSERT_EQ(app.controller.documents().size(), 1u);
    EXPECT_EQ(app.controller.documents().front()->filePath(), board);
    EXPECT_FALSE(app.controller.documents().front()->isBeingRead());
    // One error for two refused files, so its reason has to name both.
    ASSERT_EQ(app.errors.size(), 1u);
    const QString reason = app.errors.front().localizedFailureReason.value_or(QString());
    EXPECT_TRUE(reason.contains(QStringLiteral("broken.tand"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("missing.tand"))) << reason.toStdString();
    app.controller.setLaunchFinishedHandler(nullptr);
}

// A launch whose last board the user closes while it is read still ends, naming what it refused,
// and says a board was shown; one that refused every board says none was.
TEST(DocumentReadingInBackground, ALaunchEndsWhenItsBoardsAreClosedOrRefusedWhileRead)
{
    const struct {
        const char* name;
        bool withReadableBoard;
        bool opened;
    } launches[] = {
        {"the readable board closed while read", true, true},
        {"every board refused", false, false},
    };
    for (const auto& launch : launches) {
        SCOPED_TRACE(launch.name);
        tdrtest::AppTestEnvironment app;
        QTemporaryDir folder;
        QStringList files;
        if (launch.withReadableBoard)
            files << tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("a.tand"));
        // Added last, so files.back() is the broken board in both cases and files.front() is the
        // readable one when there is one.
        files << folder.filePath(QStringLiteral("broken.tand"));
        tdrtest::writeFile(files.back(), unreadableBoard);
        const QByteArray before = launch.withReadableBoard ? tdrtest::readFile(files.front()) : QByteArray();
        app.controller.setReadsInBackground(true);
        int finished = 0;
        // Starts as the opposite of the expected answer, so the check below passes just when the
        // handler has set it: with true expected it starts as false.
        bool opened = !launch.opened;
        app.controller.setLaunchFinishedHandler([&](bool anyOpened) {
            ++finished;
            opened = anyOpened;
        });
        tdrtest::captureStdout([&] { app.controller.reopenDocumentsAtLaunch(false, false, files); });
        // Two in the first case and one in the second: the broken board counts too, as it is still
        // being read.
        ASSERT_EQ(app.controller.documents().size(), size_t(files.size()));
        if (launch.withReadableBoard)
            app.controller.documents().front()->close();
        tdrtest::captureStdout([&] { EXPECT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 20000)); });
        // The closed board's reading may outlast the launch, so it is waited for before the
        // results are checked.
        Document::waitForBackgroundReadings();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(opened, launch.opened);
        EXPECT_TRUE(app.controller.documents().empty());
        // The single error is for the broken board; closing the readable one is not a refusal and
        // adds none.
        EXPECT_EQ(app.errors.size(), 1u);
        if (launch.withReadableBoard)
            EXPECT_EQ(tdrtest::readFile(files.front()), before);
        app.controller.setLaunchFinishedHandler(nullptr);
    }
}
