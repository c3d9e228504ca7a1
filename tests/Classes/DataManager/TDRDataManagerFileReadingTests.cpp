// A board's file is read a piece at a time straight into the parser, its notes made on threads of
// their own: what it gives must be what reading the same bytes from memory gives, every byte must
// reach the reader's hook once and in order, and a reading told to stop gives no board.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "DocumentReadingSupport.h"
#include "PerUserFilesTestSupport.h"
#include "Platform/RegularFileReading.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::documentFixture;
using tdrtest::documentWith;

namespace {

// Joins the XML of all notes in the order of the store, one after another. A single comparison
// then covers the content, the number and the order of the notes, which must not depend on which
// thread finished first.
std::string notesAsWritten(const DataStore& store)
{
    std::string elements;
    for (const std::shared_ptr<TDRNote>& note : store.notes())
        elements += note->xmlRepresentation()->xmlData().toStdString() + "\n";
    return elements;
}

// Many notes (more than one batch for the threads that make them), then whatever follows.
QByteArray boardOfManyNotes(int count, const QString& after = QString())
{
    QString notes;
    // Each note is connected to the next and the last one to the first, so with 1000 notes, note
    // 999 points to note 0. Connections thus reach across the batches.
    for (int index = 0; index < count; ++index)
        notes += QStringLiteral(
                     R"(<Note ID="%1" Position="%1.0,5.0" Connections="%2"><Appearance/><String>n%1</String></Note>)")
                     .arg(index)
                     .arg((index + 1) % count);
    // The extra text goes inside Notes, behind the numbered ones. The comment after the root gives
    // the file bytes that hold no board content but must still reach the hook.
    return documentWith(
               QStringLiteral("<Notes>%1%2</Notes>\n<Labels><Label IDs=\"1,2\">l</Label></Labels>").arg(notes, after))
        + "\n\n<!-- after the root -->\n";
}

struct BoardFileReading {
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    // What the hook received since the last reread began, so after a second pass it holds the
    // bytes of that pass alone.
    QByteArray bytesSeen;
    int rereads = 0;
    bool stopped = false;
};

// Leaving out the stop function gives a reading that runs to the end.
BoardFileReading readBoardFile(const QString& path, std::function<bool()> stops = {})
{
    BoardFileReading reading;
    QFile file;
    QString reason;
    const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason);
    EXPECT_TRUE(opened) << reason.toStdString();
    // The expectation above does not end the function, and the optional is dereferenced below, so
    // a file that did not open returns an untouched manager.
    if (!opened)
        return reading;
    TDRDataManager::ReadingControl control;
    control.stops = std::move(stops);
    control.bytesRead = [&reading](const char* bytes, qsizetype size) { reading.bytesSeen.append(bytes, size); };
    control.rereads = [&reading] {
        // A reread starts again at the first byte. Without the clearing, a file read twice would
        // show its bytes twice and never equal its content.
        reading.bytesSeen.clear();
        ++reading.rereads;
    };
    tdrtest::captureStdout([&] {
        TDRDataManager::ReadDocument document = TDRDataManager::readDocumentFile(file, *opened, path, control);
        // Asked before the document is moved into update(), since its state cannot be relied on
        // after the move.
        reading.stopped = document.wasStopped();
        reading.manager->update(std::move(document));
    });
    return reading;
}

} // namespace

TEST(TDRDataManagerFileReading, AFileReadsAsItsBytesAndEveryByteIsSeenOnceInOrder)
{
    QTemporaryDir folder;
    const QString picture = QStringLiteral(R"(<Note ID="9999"><ImageData>AAAA</ImageData><String>p</String></Note>)");
    const struct {
        const char* what;
        QByteArray bytes;
        bool readsAgain; // a note the plain reading cannot hold: read through the tree
    } cases[] = {
        {"board.tand (a picture)", documentFixture(QStringLiteral("board.tand")), true},
        {"pictures.tand", documentFixture(QStringLiteral("pictures.tand")), true},
        {"duplicate-ids.tand", documentFixture(QStringLiteral("duplicate-ids.tand")), false},
        {"many notes", boardOfManyNotes(1000), false},
        {"many notes, a picture last", boardOfManyNotes(1000, picture), true},
        {"broken after the notes", boardOfManyNotes(300).chopped(40), false},
    };
    // The broken case loses its last 40 bytes: the 26 after the root and 14 more from the end of
    // the document itself, behind the notes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString path = folder.filePath(QString::fromLatin1(c.what));
        tdrtest::writeFile(path, c.bytes);
        const BoardFileReading fromFile = readBoardFile(path);
        std::shared_ptr<TDRDataManager> fromBytes;
        tdrtest::captureStdout([&] { fromBytes = tdrtest::readDocument(c.bytes); });
        // Holds for the broken file too: its bytes must all reach the hook although the parse
        // fails.
        EXPECT_EQ(fromFile.bytesSeen, c.bytes);
        // The case states whether a second pass happens, not how many there are.
        EXPECT_EQ(fromFile.rereads > 0, c.readsAgain);
        EXPECT_FALSE(fromFile.stopped);
        EXPECT_EQ(fromFile.manager->documentReadErrorString(), fromBytes->documentReadErrorString());
        EXPECT_EQ(fromFile.manager->documentParseFailure().has_value(), fromBytes->documentParseFailure().has_value());
        EXPECT_EQ(notesAsWritten(*fromFile.manager->dataStore()), notesAsWritten(*fromBytes->dataStore()));
        EXPECT_EQ(fromFile.manager->dataStore()->labels(), fromBytes->dataStore()->labels());
    }
}

TEST(TDRDataManagerFileReading, AReadingToldToStopGivesNoBoard)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.tand"));
    tdrtest::writeFile(path, boardOfManyNotes(5000));
    // The function says yes once it has given that many refusals: with 0 at the first question,
    // with 3 at the fourth, with 40 at the 41st. The board must be large enough for that many
    // questions, or the last case would end unstopped.
    for (const int answersBeforeStop : {0, 3, 40}) {
        SCOPED_TRACE(answersBeforeStop);
        // Atomic because notes are made on several threads, so the function may be asked from more
        // than one of them.
        std::atomic<int> asked{0};
        const BoardFileReading reading = readBoardFile(
            path, [&asked, answersBeforeStop] { return asked++ >= answersBeforeStop; });
        EXPECT_TRUE(reading.stopped);
        // Notes finished before the stop are not handed over either: there is no partial board.
        EXPECT_TRUE(reading.manager->dataStore()->notes().empty());
        EXPECT_TRUE(reading.manager->dataStore()->labels().empty());
    }
}
