// A board read on a thread of its own: its window shows at once with the reading's progress and
// the file's name, then the board as a board read before its window shows it; closed meanwhile,
// the reading stops and nothing follows; a file that cannot be read says why and its window goes.
#include "DocumentArchitecture/DocumentController.h"

#include "Document/ORLMainDocument.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

struct BackgroundOpening {
    int doneCount = 0;
    std::shared_ptr<Document> document;
    std::optional<Error> error;

    DocumentController::OpeningDone done()
    {
        return [this](const std::shared_ptr<Document>& opened, const std::optional<Error>& failure) {
            ++doneCount;
            document = opened;
            error = failure;
        };
    }
};

} // namespace

TEST(DocumentReadingInBackground, TheWindowShowsTheProgressThenTheBoardAsReadBeforeItsWindow)
{
    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    const QString path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                QStringLiteral("b.tand"));
    const QString inForeground = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                        QStringLiteral("f.tand"));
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
    EXPECT_EQ(opening.doneCount, 0);
    const QPointer<ORLReadingProgressView> progress = controller->readingProgressView();
    ASSERT_NE(progress.data(), nullptr);
    EXPECT_TRUE(progress->nameLabel()->text().contains(QStringLiteral("b.tand")));
    EXPECT_EQ(controller->windowIfLoaded()->centralWidget(), progress.data());
    EXPECT_FALSE(controller->isShowingBoard());
    EXPECT_FALSE(controller->respondsToAction(QStringLiteral("selectAll:")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.doneCount > 0; }, 20000));
    EXPECT_EQ(opening.doneCount, 1);
    EXPECT_EQ(opening.document, document);
    EXPECT_FALSE(opening.error);
    EXPECT_FALSE(document->isBeingRead());
    EXPECT_TRUE(controller->isShowingBoard());
    // The board's views in the progress's place (which goes once the event loop lets it).
    EXPECT_NE(controller->windowIfLoaded()->centralWidget(), progress.data());
    EXPECT_NE(controller->windowIfLoaded()->centralWidget(), nullptr);
    EXPECT_EQ(document->filePath(), path);
    EXPECT_FALSE(document->isDocumentEdited());
    auto* referenceMain = dynamic_cast<ORLMainDocument*>(reference.get());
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
    EXPECT_FALSE(document->isBeingRead());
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
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.doneCount > 0; }, 20000));
    EXPECT_EQ(opening.document, nullptr);
    EXPECT_TRUE(opening.error);
    EXPECT_TRUE(app.controller.documents().empty());
    // Nothing there at all is said at once, with no window.
    BackgroundOpening missing;
    EXPECT_EQ(app.controller.beginOpeningDocumentWithContentsOfFile(folder.filePath(QStringLiteral("none.tand")),
                                                                    missing.done()),
              nullptr);
    EXPECT_EQ(missing.doneCount, 1);
    EXPECT_TRUE(missing.error);
    EXPECT_TRUE(app.controller.documents().empty());
}
