/*
 * Checks that opening a file by path either reports one error and adds no document, or returns the
 * document already open for that file.
 */
#include "DocumentArchitecture/DocumentController.h"

#include "app/AppTestSupport.h"
#include "DocumentArchitecture/Document.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(DocumentController, AMissingFileIsReportedAndOpensNothing)
{
    tdrtest::AppTestEnvironment app;
    EXPECT_EQ(app.controller.openDocumentWithContentsOfFile(QStringLiteral("/nonexistent/board.tand")), nullptr);
    EXPECT_TRUE(app.controller.documents().empty());
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("The file “board.tand” could not be opened."));
}

TEST(DocumentController, AFileAlreadyOpenIsNotOpenedTwice)
{
    tdrtest::AppTestEnvironment app;
    const QString path = tdrtest::fixturePath(QStringLiteral("documents/board.tand"));
    const std::shared_ptr<Document> first = app.controller.openDocumentWithContentsOfFile(path, false);
    // Two failed openings would both give nullptr and compare equal below.
    ASSERT_NE(first, nullptr);
    // The detour through documents/.. reaches the same file by another spelling, so comparing raw
    // path strings would not match.
    const std::shared_ptr<Document> again = app.controller.openDocumentWithContentsOfFile(
        tdrtest::fixturePath(QStringLiteral("documents/../documents/board.tand")), false);
    EXPECT_EQ(again, first);
    EXPECT_EQ(app.controller.documents().size(), 1u);
    EXPECT_EQ(app.controller.documentForFile(path), first.get());
    EXPECT_EQ(app.controller.currentDocument(), first.get());
}
