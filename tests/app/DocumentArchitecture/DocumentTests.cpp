#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "DocumentArchitecture/DocumentController.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// A document of plain bytes: what it reads it keeps, and it writes what it holds.
class BytesDocument final : public Document {
public:
    bool readFromData(const QByteArray& data, const QString&, std::optional<Error>*) override
    {
        bytes = data;
        return true;
    }
    std::optional<QByteArray> dataOfType(const QString&, std::optional<Error>*) override { return bytes; }
    void makeWindowControllers() override {}

    QByteArray bytes;
};

} // namespace

TEST(Document, AFileThatCannotBeOpenedGivesTheSystemsReason)
{
    BytesDocument document;
    std::optional<Error> error;
    EXPECT_FALSE(document.readFromFile(QStringLiteral("/nonexistent/board.tand"), &error));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription, QStringLiteral("The file “board.tand” could not be opened."));
    EXPECT_TRUE(error->localizedFailureReason.has_value());
    EXPECT_FALSE(error->localizedFailureReason->isEmpty());
    EXPECT_TRUE(document.filePath().isEmpty());
}

TEST(Document, AFailedSaveLeavesTheEarlierFileWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    tdrtest::writeFile(path, "earlier");
    BytesDocument document;
    ASSERT_TRUE(document.readFromFile(path, nullptr));
    EXPECT_EQ(document.filePath(), path);
    EXPECT_EQ(document.displayName(), QStringLiteral("board.tand"));

    // A process that may not write files past 3 bytes cannot save the new bytes.
    const std::optional<QByteArray> outcome = tdrtest::runInChildProcess([&] {
        tdrtest::limitFileSizeOfThisProcess(3);
        document.bytes = "later and longer";
        std::optional<Error> error;
        if (document.writeToFile(path, &error))
            return QByteArray("written");
        return (error->localizedDescription.value_or(QString()) + QLatin1Char('|')
                + error->localizedFailureReason.value_or(QString()))
            .toUtf8();
    });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, QByteArray("The document “board.tand” could not be saved.|File too large"));
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("earlier"));
}

TEST(Document, TheEditedStateFollowsTheUndoManagerUntilASave)
{
    QTemporaryDir folder;
    auto document = std::make_shared<BytesDocument>();
    EXPECT_EQ(document->displayName(), QStringLiteral("Untitled"));
    document->setUntitledNumber(3);
    EXPECT_EQ(document->displayName(), QStringLiteral("Untitled 3"));
    document->undoManager()->setGroupsByEvent(false);
    document->undoManager()->registerUndo(document.get(), [] {});
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->writeToFile(folder.filePath(QStringLiteral("saved.tand")), nullptr));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->displayName(), QStringLiteral("saved.tand"));
}
