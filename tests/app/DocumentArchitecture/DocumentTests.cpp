/*
 * Checks how a Document reads, refuses, writes and names its files, using a subclass whose
 * contents are one byte array, so that what fails or passes comes from the base class and not from
 * a board format. Reads and saves go through readFromFile and writeToFile, and failures are
 * compared by the exact description and reason in the Error. Work that could block, or that needs
 * a lowered process limit, runs in a child process that hands its result back as bytes for the
 * parent to compare.
 */
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "Classes/DataManager/DocumentFileReading.h"
#include "DocumentArchitecture/DocumentController.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tdr;

namespace {

// A document of plain bytes: what it reads it keeps, and it writes what it holds.
class BytesDocument final : public Document {
public:
    // Accepts whatever it is given, so a readFromFile that returns false was refused before or
    // outside this method.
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
    // A failed read must not leave the document attached to the path it was asked for.
    EXPECT_TRUE(document.filePath().isEmpty());
}

// A board is read only from a regular file within the board bound: anything else is refused
// with its reason, before any of it is read and without waiting on it (a child process reads,
// ended by an alarm if it waits).
TEST(Document, OnlyARegularFileWithinTheBoardBoundIsRead)
{
    QTemporaryDir folder;
    // Flattens one read attempt into a string, "description|reason", so that it can cross the
    // process boundary and be compared whole. Each call uses a fresh document, so no state carries
    // over from one path to the next.
    const auto failure = [](const QString& path) {
        BytesDocument document;
        std::optional<Error> error;
        if (document.readFromFile(path, &error))
            return QStringLiteral("read");
        return error ? error->localizedDescription.value_or(QString()) + QLatin1Char('|')
                           + error->localizedFailureReason.value_or(QString())
                     : QStringLiteral("no error");
    };
    // Opening a FIFO for reading normally blocks until a writer appears, and here none ever does.
    // The link leads to the same FIFO, so a check that looked at the link alone would miss it.
    const QString fifo = folder.filePath(QStringLiteral("fifo.tand"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("link.tand"));
    ASSERT_TRUE(QFile::link(fifo, link));
    // The last path is a regular file that reports size 0 yet yields text when read, so the size
    // on record cannot be relied on alone.
    const struct {
        QString path;
        QString failure;
    } cases[] = {
        {fifo, QStringLiteral("The file “fifo.tand” could not be opened.|It is not a regular file.")},
        {link, QStringLiteral("The file “link.tand” could not be opened.|It is not a regular file.")},
        {QStringLiteral("/proc/self/status"),
         QStringLiteral("The file “status” could not be opened.|It holds more than the 0 bytes its size says.")},
    };
    const std::optional<QByteArray> outcome = tdrtest::runInChildProcess([&] {
        ::alarm(10);
        QStringList lines;
        for (const auto& [path, expected] : cases)
            lines << failure(path);
        return lines.join(QLatin1Char('\n')).toUtf8();
    });
    // Without a value there is no outcome to dereference below: the child ended before it could
    // hand back its lines.
    ASSERT_TRUE(outcome.has_value()) << "a read waited";
    QStringList expected;
    // Walks the cases in the same order as the child did, so line n of both texts belongs to case
    // n.
    for (const auto& [path, failure] : cases)
        expected << failure;
    EXPECT_EQ(QString::fromUtf8(*outcome), expected.join(QLatin1Char('\n')));

    // Sparse: past the bound on record, no byte written, none read.
    const QString huge = folder.filePath(QStringLiteral("huge.tand"));
    tdrtest::writeFile(huge, "<TandrelDocument>");
    // One byte over the bound, so the size alone is reason enough to refuse.
    ASSERT_TRUE(QFile::resize(huge, maximumBoardFileBytes + 1));
    QString hugeFailure;
    EXPECT_FALSE(tdrtest::fileTouched(huge, [&] { hugeFailure = failure(huge); }));
    EXPECT_EQ(hugeFailure, QStringLiteral("The file “huge.tand” could not be opened.|It is larger than 1 GB."));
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
        // The limit is set inside the child, so the parent can still write files afterwards. The
        // new contents are 16 bytes, well past 3.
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
    EXPECT_EQ(*outcome, QByteArray("The document “board.tand” could not be saved.|The file “board.tand” could not be written: "
                                   "file too large."));
    // The 7 earlier bytes are still there: neither emptied nor cut to the 3 bytes the limit would
    // have let through.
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
    // The action does nothing and the bytes stay the same: registering it is enough to make the
    // document count as edited.
    document->undoManager()->registerUndo(document.get(), [] {});
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->writeToFile(folder.filePath(QStringLiteral("saved.tand")), nullptr));
    EXPECT_FALSE(document->isDocumentEdited());
    // The save also gives the document its file, so the file name replaces "Untitled 3".
    EXPECT_EQ(document->displayName(), QStringLiteral("saved.tand"));
}
