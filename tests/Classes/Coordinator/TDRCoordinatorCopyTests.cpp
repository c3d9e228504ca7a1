// Copy and cut of notes: what the clipboard holds afterwards, in which order, and what cut removes.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/RTF/RTFDWriter.h"
#include "Platform/FileWrapper.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Standard = StandardPasteboardType;

// Places a text note with known words, so that a test can recognise it again in the clipboard's
// contents.
std::shared_ptr<TDRNote> textAt(qint64 id, const QRectF& rect, const QString& text)
{
    auto note = placedNote(Kind::text, id, rect);
    note->setString(text);
    return note;
}

// A board with a real canvas, because copying depends on the canvas's own selection and measured
// note rectangles. The size of 1200 by 900 leaves room for all the notes the tests place, the
// rightmost ending at x = 700.
struct CopyBoard : RealCanvasBoard {
    explicit CopyBoard(DataStore::Notes notes) : RealCanvasBoard(std::move(notes)) { canvas->resize(1200, 900); }

    void select(const IndexSet& indexes) { canvas->selectNoteIndexes(indexes); }
    // Reads the types from the general pasteboard each time, so a list taken after a copy shows
    // that copy.
    static QStringList clipboardTypes() { return Pasteboard::general().types(); }
};

// The clipboard set to a marker that a refused command must leave alone.
void markClipboard()
{
    // The clipboard takes ownership of the mime data, so it must be allocated here and not
    // deleted.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("left alone"));
    QGuiApplication::clipboard()->setMimeData(data);
}

// Shape 0 (sticky) with notes 1 and 2 on it; note 3 loose, connected to 1 with a label.
DataStore::Notes boardWithStickyShape()
{
    // The shape covers 0 to 400 across and 0 to 300 down. Notes 1 and 2 lie wholly inside it,
    // while note 3 starts at x = 600 and stays outside. Index and id are the same number for each
    // note here.
    auto shape = placedNote(Kind::shape, 0, QRectF(0, 0, 400, 300));
    shape->setStickyShape(true);
    return {shape, textAt(1, QRectF(20, 20, 100, 40), QStringLiteral("one")),
            textAt(2, QRectF(200, 100, 100, 40), QStringLiteral("two")),
            textAt(3, QRectF(600, 100, 100, 40), QStringLiteral("three"))};
}

// Compares whole type lists, so a missing type, an extra one or a changed order all fail. The tiff
// and png types are expected only when the picture is selected alone.
TEST(TDRCoordinatorCopy, TypesAreDeclaredInOrderForTextImageAndMixedSelections)
{
    auto picture = placedNote(Kind::image, 1, QRectF(300, 100, 40, 40));
    CopyBoard board({textAt(0, QRectF(50, 100, 100, 40), QStringLiteral("words")), picture});
    const QString internal = PasteboardType::TDRInternal(), legacy = PasteboardType::TDRInternalV1();
    struct Case {
        IndexSet selection;
        QStringList types;
    };
    const Case cases[] = {
        {IndexSet(0), {internal, Standard::string, Standard::rtf, Standard::rtfd, "text/html", legacy}},
        // The picture stands in the rich text as an attachment, so text types come too.
        {IndexSet(1),
         {internal, Standard::string, Standard::rtf, Standard::rtfd, Standard::tiff, Standard::png, "text/html",
          legacy}},
        {IndexSet::fromRange(0, 1), {internal, Standard::string, Standard::rtf, Standard::rtfd, "text/html", legacy}},
    };
    // The order of the cases matters: the checks after the loop read what the last copy, the mixed
    // one, left on the clipboard.
    for (const Case& c : cases) {
        board.select(c.selection);
        board.coordinator->copy();
        EXPECT_EQ(CopyBoard::clipboardTypes(), c.types) << c.selection.count();
    }
    // Other programs find plain text, HTML, RTF and, for the lone picture, PNG.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The mime data is dereferenced in the next checks, so a null pointer has to stop the test
    // here.
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("text/plain") && data->hasFormat("text/html") && data->hasFormat("text/rtf"));
    EXPECT_FALSE(data->hasFormat("image/png")); // the mixed copy came last
    // The picture is copied alone once more, because the mixed copy that came before offers no
    // PNG.
    board.select(IndexSet(1));
    board.coordinator->copy();
    // An image that can't be decoded comes back null, so this proves that the bytes are a readable
    // picture and not merely that the type was declared.
    EXPECT_FALSE(QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png")).isNull());
    // RTF and HTML have no place for the picture's file, nor for the character standing for it.
    EXPECT_FALSE(Pasteboard::general().data(Standard::rtf)->contains("\\u-4 "));
    // U+FFFC is the character that stands for an attachment in rich text. RTF writes code units as
    // signed 16-bit numbers, so 0xFFFC, or 65532, becomes 65532 - 65536 = -4, which is the
    // sequence looked for in the RTF above.
    EXPECT_FALSE(Pasteboard::general().string("text/html")->contains(QChar(0xFFFC)));
}

TEST(TDRCoordinatorCopy, TextAndRichTextComeFromTheNotesWithTheSeparatorBetween)
{
    CopyBoard board({textAt(0, QRectF(50, 100, 100, 40), QStringLiteral("first")),
                     textAt(1, QRectF(50, 200, 100, 40), QStringLiteral("second"))});
    board.select(IndexSet::fromRange(0, 1));
    board.coordinator->copy();
    const Pasteboard pasteboard = Pasteboard::general();
    const std::optional<QString> plain = pasteboard.string(Standard::string);
    ASSERT_TRUE(plain);
    // The separator is three line breaks, placed between the notes only: there is none before the
    // first or after the last.
    EXPECT_EQ(*plain, QStringLiteral("first\n\n\nsecond"));
    const std::optional<QByteArray> rtfd = pasteboard.data(Standard::rtfd);
    ASSERT_TRUE(rtfd);
    // The RTFD data is a whole package in serialised form. It has to be unpacked before its text
    // file can be looked up by name.
    const std::optional<FileWrapper> package = FileWrapper::fromSerializedRepresentation(*rtfd);
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->fileWrapper(QString::fromLatin1(RTFDWriter::textFileName)));
    EXPECT_TRUE(pasteboard.data(Standard::rtf)->startsWith("{\\rtf1"));
}

// The labels go with the notes they join: one naming a note left behind stays (a paste would drop
// it), so copying a few notes of a large board costs their labels, not the board's.
TEST(TDRCoordinatorCopy, TheItemCarriesTheLabelsAmongTheNotesTheCanvasAndHalfTheNotesRectangle)
{
    CopyBoard board(boardWithStickyShape());
    // Labels name notes by unique ID while selections use indexes, so the indexes are translated
    // by the store before the labels are built.
    const IndexSet pair = board.store().uniqueIDsOfNotes(IndexSet::fromRange(1, 2));
    const IndexSet other = board.store().uniqueIDsOfNotes(IndexSet::fromRange(2, 3));
    // Makes sure that both indexes gave an ID. A label that had lost one of its notes would no
    // longer test the case of a note left behind.
    ASSERT_EQ(other.count(), 2);
    // The first label joins notes 2 and 3, and only 2 is copied. The second joins 1 and 2, which
    // both are.
    board.store().setLabels({Label(QStringLiteral("not copied"), other), Label(QStringLiteral("copied"), pair)});
    // Only note 1 is selected, yet notes 1 and 2 are passed to the copy. Finding two notes on the
    // clipboard shows that the argument decides, not the selection.
    board.select(IndexSet(1));
    board.coordinator->copyNotes(IndexSet::fromRange(1, 2), QSizeF(7, 9));

    const Pasteboard pasteboard = Pasteboard::general();
    const TDRNotesTransportItem item =
        TDRNotesTransportItem::fromJSONData(*pasteboard.data(PasteboardType::TDRInternal()));
    ASSERT_EQ(item.notes.size(), 2u);
    EXPECT_EQ(item.notes[0]->string(), QStringLiteral("one"));
    ASSERT_EQ(item.labels.size(), 1u);
    EXPECT_EQ(item.labels[0].string(), QStringLiteral("copied"));
    EXPECT_EQ(item.thoughtGroupViewID, board.canvas->id());
    // The notes reach from x = 20 to x = 300 as placed, which is 280 across and 140 when halved.
    // The exact size is asked of the canvas, since it lays the notes out itself.
    const QSizeF half = board.canvas->rectForNotes(IndexSet::fromRange(1, 2)).size() / 2;
    // Guards the comparison that follows: if the canvas returned an empty rectangle, two zero
    // sizes could match and prove nothing.
    EXPECT_GT(half.width(), 130);
    EXPECT_EQ(item.centerOffset, half);
    EXPECT_EQ(item.mouseOffset, QSizeF(7, 9));

    // The older form says the same.
    const std::optional<QVariantMap> dictionary =
        TDRNotesTransportItem::unarchivedDict(*pasteboard.data(PasteboardType::TDRInternalV1()));
    // The older form is unpacked in two stages, first the archive and then the item, and the first
    // can come back without a value.
    ASSERT_TRUE(dictionary);
    const TDRNotesTransportItem legacy = TDRNotesTransportItem::fromDict(*dictionary);
    ASSERT_EQ(legacy.notes.size(), 2u);
    EXPECT_EQ(legacy.notes[1]->string(), QStringLiteral("two"));
    ASSERT_EQ(legacy.labels.size(), 1u);
    EXPECT_EQ(legacy.labels[0].string(), QStringLiteral("copied"));
    EXPECT_EQ(legacy.thoughtGroupViewID, board.canvas->id());
    EXPECT_EQ(legacy.mouseOffset, QSizeF(7, 9));

    // Later edits never reach the clipboard.
    board.store().noteAt(1)->setString(QStringLiteral("changed"));
    EXPECT_EQ(TDRNotesTransportItem::fromJSONData(*Pasteboard::general().data(PasteboardType::TDRInternal()))
                  .notes[0]
                  ->string(),
              QStringLiteral("one"));
}

// Selects the shape alone both times. When sticky it brings notes 1 and 2, making three; note 3
// lies outside the shape and is left behind. When not sticky the shape is the only note copied.
TEST(TDRCoordinatorCopy, AStickyShapeTakesItsNotesAlongAndALooseShapeGoesAlone)
{
    for (const bool sticky : {true, false}) {
        DataStore::Notes notes = boardWithStickyShape();
        // The flag has to be changed before the notes are moved into the board, because the local
        // list is given up in the next step.
        notes[0]->setStickyShape(sticky);
        CopyBoard board(std::move(notes));
        board.select(IndexSet(0));
        board.coordinator->copy();
        const TDRNotesTransportItem item =
            TDRNotesTransportItem::fromJSONData(*Pasteboard::general().data(PasteboardType::TDRInternal()));
        EXPECT_EQ(item.notes.size(), sticky ? 3u : 1u);
    }
}

// Checks three ways in: copy and cut with no selection, and a copy given an empty index set. Each
// has to beep once, which makes three.
TEST(TDRCoordinatorCopy, NothingSelectedBeepsAndLeavesTheClipboardAlone)
{
    CopyBoard board(boardWithStickyShape());
    BeepCounter beeps;
    // The marker gives the clipboard known contents. Without it, data left by an earlier test
    // could hide a write.
    markClipboard();
    board.coordinator->copy();
    board.coordinator->cut();
    board.coordinator->copyNotes(IndexSet(), QSizeF());
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
    EXPECT_EQ(board.store().notes().size(), 4u);
}

// Covers the command without a kept location and then with one. The offset it stores runs from the
// top left corner of the copied notes to the pointer.
TEST(TDRCoordinatorCopy, TheContextualMenusCopyCarriesThePointersOffset)
{
    CopyBoard board(boardWithStickyShape());
    board.select(IndexSet(0));
    BeepCounter beeps;
    // No location kept: the log line, without a beep, and nothing copied.
    const QStringList log = captureLogLines([&] { board.coordinator->copyFromContextualMenu(); });
    EXPECT_EQ(log.filter(QStringLiteral("Contextual menu location has been lost")).size(), 1);
    EXPECT_EQ(beeps.count(), 0);

    // The location has to be set before the command, which takes no point of its own.
    board.coordinator->setContextualMenuLocation(QPointF(150, 80));
    board.coordinator->copyFromContextualMenu();
    const TDRNotesTransportItem item =
        TDRNotesTransportItem::fromJSONData(*Pasteboard::general().data(PasteboardType::TDRInternal()));
    EXPECT_EQ(item.notes.size(), 3u);
    // The corner is that of all three notes the sticky shape brings, not only of the selected one.
    // With the corner at (0, 0) the offset is (150, 80); asking the canvas keeps the test right if
    // layout shifts it.
    const QPointF origin = board.canvas->rectForNotes(IndexSet::fromRange(0, 2)).topLeft();
    EXPECT_EQ(item.mouseOffset, QSizeF(150 - origin.x(), 80 - origin.y()));
    EXPECT_EQ(beeps.count(), 0);
}

// The name follows the number of notes removed, not the number selected: the second case selects
// one shape and still reads "Cut Notes", since two more notes go with it.
TEST(TDRCoordinatorCut, IsOneStepNamedForWhatItRemoved)
{
    struct Case {
        IndexSet selection;
        size_t left;
        QString name;
    };
    // Of four notes, cutting the loose one leaves 3, and cutting the sticky shape with its two
    // notes leaves 1.
    const Case cases[] = {
        {IndexSet(3), 3, QStringLiteral("Cut Note")},
        {IndexSet(0), 1, QStringLiteral("Cut Notes")}, // the shape and its two notes
    };
    for (const Case& c : cases) {
        // A fresh board for each case keeps the undo stack free of earlier cuts, which the last
        // check of the loop depends on.
        CopyBoard board(boardWithStickyShape());
        board.select(c.selection);
        board.coordinator->cut();
        EXPECT_EQ(board.store().notes().size(), c.left);
        EXPECT_TRUE(board.canvas->selectedNoteIndexes().isEmpty());
        EXPECT_EQ(board.undo->undoActionName(), c.name);
        EXPECT_TRUE(Pasteboard::general().data(PasteboardType::TDRInternal()));
        board.undo->undo();
        EXPECT_EQ(board.store().notes().size(), 4u) << c.name.toStdString();
        // With nothing left to undo after a single undo, the removal of several notes must have
        // been registered as one step.
        EXPECT_FALSE(board.undo->canUndo());
    }
}

// A cut on a locked board is refused as a whole: it doesn't fall back to a plain copy, so the
// marker is still on the clipboard afterwards.
TEST(TDRCoordinatorCut, ALockedBoardKeepsItsNotes)
{
    CopyBoard board(boardWithStickyShape());
    board.canvas->setIsEditable(false);
    board.select(IndexSet(3));
    // Counting starts after the board is locked and the note selected, so the one beep belongs to
    // the cut.
    BeepCounter beeps;
    markClipboard();
    board.coordinator->cut();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(board.store().notes().size(), 4u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
}

} // namespace
