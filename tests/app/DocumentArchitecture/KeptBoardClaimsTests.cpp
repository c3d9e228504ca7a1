// The file a board's changes are kept in, in the Autosave folder: a new one
// never takes a name something already stands at, and one that another program
// replaces, even between the look and the write, leaves that node alone, with
// nothing beside it tying it to the board.
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/Document.h"
#include "Platform/UndoManager.h"

#include "app/AppTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;

namespace {

// A document of plain bytes that autosaves. Once armed, the first time its
// changes are to be written to the Autosave folder another program puts a FIFO
// where they go: after the document has looked at the place, before the writer
// does.
class RacedKeptFileDocument final : public Document {
public:
    bool readFromData(const QByteArray& data, const QString&, std::optional<Error>*) override
    {
        bytes = data;
        return true;
    }
    std::optional<QByteArray> dataOfType(const QString&, std::optional<Error>*) override { return bytes; }
    void makeWindowControllers() override { }
    bool documentAutosavesInPlace() const override { return true; }
    DataMaker dataMakerOfType(const QString& typeName) override
    {
        if (armed && !autosavedContentsPath().isEmpty()) {
            armed = false;
            replacedPath = autosavedContentsPath();
            EXPECT_TRUE(tdrtest::makeFIFO(replacedPath)) << replacedPath.toStdString();
        }
        return Document::dataMakerOfType(typeName);
    }

    void edit(const QByteArray& newBytes)
    {
        bytes = newBytes;
        undoManager()->setGroupsByEvent(false);
        undoManager()->registerUndo(this, [] {});
    }

    QByteArray bytes;
    bool armed = false;
    QString replacedPath;
};

bool isFIFO(const QString& path)
{
    return tdrtest::nodeAt(path).kind == S_IFIFO;
}

} // namespace

// Whether the changes are an untitled board's or those its own file, changed by
// another program, could not take: kept under a new name, once more, by the
// same call; the FIFO is left as it is and no tie to the board stays beside it
// (the next launch would take it for the board's kept changes, and save
// whatever stood there over the board).
TEST(KeptBoardClaims, ANodePutInPlaceBeforeTheWriteSendsTheChangesToANewName)
{
    for (const bool keptChangesOfABoard : {false, true}) {
        SCOPED_TRACE(keptChangesOfABoard ? "kept changes of a board" : "untitled board");
        tdrtest::AppTestEnvironment app;
        const QTemporaryDir folder;
        const QString board = QDir(folder.path()).filePath(QStringLiteral("board.tand"));
        auto document = std::make_shared<RacedKeptFileDocument>();
        if (keptChangesOfABoard) {
            tdrtest::writeFile(board, "earlier");
            ASSERT_TRUE(document->readFromFile(board, nullptr));
        }
        document->edit("the user's");
        if (keptChangesOfABoard)
            tdrtest::writeFile(board, "another program's");
        document->armed = true;

        bool kept = false;
        tdrtest::captureStdout([&] { kept = document->autosaveDocumentAndWait(nullptr); });

        EXPECT_TRUE(kept);
        ASSERT_FALSE(document->replacedPath.isEmpty());
        EXPECT_TRUE(isFIFO(document->replacedPath));
        const QString tieBesideIt = document->replacedPath + QStringLiteral(".board");
        EXPECT_EQ(tdrtest::nodeAt(tieBesideIt), tdrtest::FileNode{}) << tieBesideIt.toStdString();
        const QString keptAnew = document->autosavedContentsPath();
        // Not read where the FIFO is: that would wait for a writer.
        ASSERT_NE(keptAnew, document->replacedPath);
        ASSERT_EQ(tdrtest::nodeAt(keptAnew).kind, unsigned(S_IFREG));
        EXPECT_EQ(QFileInfo(keptAnew).absolutePath(), *AutosavedContents::folder());
        EXPECT_EQ(tdrtest::readFile(keptAnew), QByteArray("the user's"));
        EXPECT_EQ(AutosavedContents::readBoardFileTie(keptAnew),
            keptChangesOfABoard ? std::optional<QString>(board) : std::nullopt);
        EXPECT_FALSE(document->hasUnautosavedChanges());
        if (keptChangesOfABoard)
            EXPECT_EQ(tdrtest::readFile(board), QByteArray("another program's"));
        document->close();
        ::unlink(QFile::encodeName(document->replacedPath).constData());
    }
}

// A file whose changes an earlier autosave kept is then replaced by another
// program, and the board's next autosave finds it so: the node stays, the tie
// beside it goes with the claim.
TEST(KeptBoardClaims, ChangesMovedAwayFromAReplacedFileLeaveNoTieBesideIt)
{
    tdrtest::AppTestEnvironment app;
    const QTemporaryDir folder;
    const QString board = QDir(folder.path()).filePath(QStringLiteral("board.tand"));
    tdrtest::writeFile(board, "earlier");
    auto document = std::make_shared<RacedKeptFileDocument>();
    ASSERT_TRUE(document->readFromFile(board, nullptr));
    document->edit("first");
    tdrtest::writeFile(board, "another program's");
    tdrtest::captureStdout([&] { ASSERT_TRUE(document->autosaveDocumentAndWait(nullptr)); });
    const QString first = document->autosavedContentsPath();
    ASSERT_EQ(AutosavedContents::readBoardFileTie(first), std::optional<QString>(board));
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(QDir().mkdir(first));

    document->edit("second");
    tdrtest::captureStdout([&] {
        document->autosaveDocument();
        document->finishRunningSave();
    });

    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_EQ(tdrtest::nodeAt(first + QStringLiteral(".board")), tdrtest::FileNode{});
    EXPECT_EQ(tdrtest::nodeAt(first + QStringLiteral(".lock")), tdrtest::FileNode{});
    const QString second = document->autosavedContentsPath();
    ASSERT_NE(second, first);
    ASSERT_EQ(tdrtest::nodeAt(second).kind, unsigned(S_IFREG));
    EXPECT_EQ(tdrtest::readFile(second), QByteArray("second"));
    EXPECT_EQ(AutosavedContents::readBoardFileTie(second), std::optional<QString>(board));
    document->close();
    QDir().rmdir(first);
}

// The name an untitled board's changes would take (its identifier's) is already
// something's: a link to nothing, a link to a board elsewhere, a FIFO, a kept
// board of an earlier run. Its changes go to a file of their own in the
// Autosave folder; what stood there is as it was, and nothing is written where
// a link leads.
TEST(KeptBoardClaims, AnUntitledBoardsChangesNeverTakeANameSomethingStandsAt)
{
    const QTemporaryDir elsewhere;
    const QString linkedBoard = QDir(elsewhere.path()).filePath(QStringLiteral("linked.tand"));
    const QString nowhere = QDir(elsewhere.path()).filePath(QStringLiteral("nowhere.tand"));
    const struct {
        const char* name;
        bool (*put)(const QString& path, const QString& linkedBoard, const QString& nowhere);
    } occupants[] = {
        {"a link to nothing",
            [](const QString& path, const QString&, const QString& nowhere) {
                return QFile::link(nowhere, path);
            }},
        {"a link to a board elsewhere",
            [](const QString& path, const QString& linkedBoard, const QString&) {
                tdrtest::writeFile(linkedBoard, "linked board");
                return QFile::link(linkedBoard, path);
            }},
        {"a FIFO",
            [](const QString& path, const QString&, const QString&) { return tdrtest::makeFIFO(path); }},
        {"a kept board of an earlier run",
            [](const QString& path, const QString&, const QString&) {
                tdrtest::writeFile(path, "earlier run");
                return true;
            }},
    };
    for (const auto& occupant : occupants) {
        SCOPED_TRACE(occupant.name);
        tdrtest::AppTestEnvironment app;
        QFile::remove(linkedBoard);
        const std::shared_ptr<Document> untitled = app.controller.openUntitledDocumentAndDisplay(false);
        auto* document = dynamic_cast<ORLMainDocument*>(untitled.get());
        ASSERT_NE(document, nullptr);
        document->undoManager()->closeEventGroup();
        ASSERT_TRUE(document->uniqueIdentifier().has_value());
        const QString where = *AutosavedContents::folder();
        ASSERT_TRUE(QDir().mkpath(where));
        const QString taken = QDir(where).filePath(*document->uniqueIdentifier() + QStringLiteral(".tand"));
        ASSERT_TRUE(occupant.put(taken, linkedBoard, nowhere));
        const tdrtest::FileNode before = tdrtest::nodeAt(taken);
        const QString linkTarget = QFileInfo(taken).symLinkTarget();
        tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("untitled work"));

        bool kept = false;
        tdrtest::captureStdout([&] { kept = document->autosaveDocumentAndWait(nullptr); });

        EXPECT_TRUE(kept);
        const QString keptIn = document->autosavedContentsPath();
        EXPECT_NE(keptIn, taken);
        EXPECT_EQ(QFileInfo(keptIn).absolutePath(), where);
        EXPECT_EQ(tdrtest::nodeAt(keptIn).kind, unsigned(S_IFREG));
        EXPECT_EQ(tdrtest::noteTextsInFile(keptIn), QStringList{"untitled work"});
        EXPECT_EQ(tdrtest::nodeAt(taken), before);
        EXPECT_EQ(QFileInfo(taken).symLinkTarget(), linkTarget);
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        if (QFileInfo::exists(linkedBoard))
            EXPECT_EQ(tdrtest::readFile(linkedBoard), QByteArray("linked board"));
        app.controller.closeAllDocuments();
        if (before.kind == S_IFIFO)
            ::unlink(QFile::encodeName(taken).constData());
    }
}
