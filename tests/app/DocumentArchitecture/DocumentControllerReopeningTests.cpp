// Closing a document and opening its file again keeps every change.
#include "DocumentArchitecture/DocumentController.h"

#include "app/AppTestSupport.h"
#include "DocumentArchitecture/Document.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

class ReopeningTest : public ::testing::Test {
protected:
    ReopeningTest()
    {
        path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        document = tdrtest::openBoardFile(app.controller, path);
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    QString path;
    ORLMainDocument* document = nullptr;
};

} // namespace

TEST_F(ReopeningTest, ChangesAreSavedBeforeTheFileOpensAgain)
{
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("kept across the reload"));
    // The closed document is gone: a new one may well take its address, so only its lifetime tells.
    const std::weak_ptr<Document> closed = app.controller.documents().front();
    app.controller.closeAndReloadDocument(*document);
    EXPECT_TRUE(closed.expired());
    ASSERT_EQ(app.controller.documents().size(), 1u);
    Document* reopened = app.controller.frontmostDocument();
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->isDocumentEdited());
    EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("kept across the reload")));
    EXPECT_TRUE(app.alerts.empty());
    EXPECT_TRUE(app.errors.empty());
}

TEST_F(ReopeningTest, ASaveThatFailsKeepsTheDocumentOpen)
{
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("not to be lost"));
    // A folder now stands where the file was: no save can replace it, whoever runs the test.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    app.controller.closeAndReloadDocument(*document);
    ASSERT_EQ(app.controller.documents().size(), 1u);
    EXPECT_EQ(app.controller.documents().front().get(), static_cast<Document*>(document));
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts.front().title, QStringLiteral("Project could not be reopened."));
}

TEST_F(ReopeningTest, AFileGoneMeanwhileIsReported)
{
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QFile::remove(path));
    app.controller.closeAndReloadDocument(*document);
    EXPECT_TRUE(app.controller.documents().empty());
    // The reason the file could not be read, as for any file that cannot be opened.
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_TRUE(app.alerts.empty());
}
