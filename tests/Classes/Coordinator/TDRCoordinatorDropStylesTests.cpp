// What the note-styles table drags onto a board, and notes that come from no canvas: a style
// dropped on a note dresses that note alone; a style dropped on the board makes one note centred
// on the pointer, linked to the selection as the keys say, as one "Create Styled Note" step.
#include "Classes/Coordinator/DropTestSupport.h"
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Platform/UndoManager.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

const Color styleFill = Color::deviceRGB(0.2, 0.8, 0.3);

NoteStyle largeGreenStyle()
{
    NoteStyle style;
    style.setName(QStringLiteral("Large green"));
    style.setAttributes(NoteStyle::Attributes{.fontSize = 24.0, .fillColor = styleFill});
    return style;
}

// What another document's styles table writes when its first style is dragged out of it.
std::unique_ptr<QMimeData> styleDrag(const NoteStyle& style = largeGreenStyle())
{
    DropBoard table;
    table.store().setNoteStyles({style});
    auto data = std::make_unique<QMimeData>();
    EXPECT_TRUE(table.coordinator->writeStyle(0, *data));
    return data;
}

// Text notes 0 … count - 1 in a row, 100 wide, 200 apart, at y 100.
DataStore::Notes notesInARowForStyles(int count)
{
    DataStore::Notes notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(placedNote(Kind::text, i, QRectF(50 + 200 * i, 100, 100, 40)));
    return notes;
}

struct StyleDropBoard : DropBoard {
    using DropBoard::DropBoard;

    // A drop as the canvas hands it over, from `source` (none: another program).
    bool drop(const QMimeData& data, const QObject* source, QPointF at, qint64 inside = -1,
              Qt::KeyboardModifiers keys = {})
    {
        TDRDropInfo info;
        info.mimeData = &data;
        info.source = source;
        info.modifiers = keys;
        return coordinator->acceptDrop(*canvas, info, at, canvas->dropPositionOffset(), inside, -1);
    }
    IndexSet ids(std::initializer_list<qint64> indexes) const
    {
        IndexSet set;
        for (qint64 index : indexes)
            set.insert(note(size_t(index)).uniqueID());
        return set;
    }
};

} // namespace

TEST(TDRCoordinatorDropStyles, AStyleDroppedOnANoteDressesThatNoteAlone)
{
    StyleDropBoard board(notesInARowForStyles(2));
    board.canvas->selectNoteIndexes(IndexSet(0), false);
    board.coordinator->setDraggedNoteIndexes(IndexSet(0));
    const std::unique_ptr<QMimeData> data = styleDrag();
    QObject table;
    ASSERT_TRUE(board.drop(*data, &table, QPointF(300, 120), 1));

    ASSERT_EQ(board.store().notes().size(), 2u);
    EXPECT_EQ(board.note(1).fontSize(), 24.0);
    EXPECT_EQ(board.note(1).fillColor(), styleFill);
    EXPECT_EQ(board.note(0).fontSize(), 12.0);
    EXPECT_NE(board.note(0).fillColor(), styleFill);
    EXPECT_EQ(board.coordinator->draggedNoteIndexes(), IndexSet(0)) << "no common ending";
    EXPECT_EQ(board.canvas->editedNoteIndex(), -1);
    board.undo->undo();
    EXPECT_EQ(board.note(1).fontSize(), 12.0);
    EXPECT_FALSE(board.undo->canUndo()) << "one step";

    // Over the empty board the same drag makes a note of its own.
    ASSERT_TRUE(board.drop(*data, &table, QPointF(600, 400)));
    EXPECT_EQ(board.store().notes().size(), 3u);
    EXPECT_TRUE(board.coordinator->draggedNoteIndexes().isEmpty());

    // A style that cannot be read, dropped on a note: the sample note it also offers is taken.
    StyleDropBoard other(notesInARowForStyles(2));
    QMimeData unreadable;
    putData(unreadable, PasteboardType::TDRNoteStyle(), "not a style");
    putData(unreadable, PasteboardType::TDRNotes(), *Pasteboard::reading(*data).data(PasteboardType::TDRNotes()));
    ASSERT_TRUE(other.drop(unreadable, &table, QPointF(300, 120), 1));
    EXPECT_EQ(other.store().notes().size(), 3u);
    EXPECT_EQ(other.note(1).fontSize(), 12.0);
}

TEST(TDRCoordinatorDropStyles, TheKeysHeldChooseHowTheStyledNoteIsLinkedToTheSelection)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        bool linked;
        bool selectedPointToIt; // each selected note draws an arrow to the new note
        bool itPointsToSelected; // the new note draws an arrow to each selected note
    };
    const Qt::KeyboardModifiers command = Qt::ControlModifier, option = Qt::AltModifier, shift = Qt::ShiftModifier;
    const Case cases[] = {
        {Qt::NoModifier, false, false, false},
        {command, true, false, false},
        {option, true, true, false},
        {option | command, true, false, true},
        {command | shift, true, true, true},
        {shift, false, false, false},
        {option | shift, false, false, false},
        {option | command | shift, false, false, false},
        // Keys other than these three play no part.
        {command | Qt::MetaModifier, true, false, false},
    };
    const std::unique_ptr<QMimeData> data = styleDrag();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.keys));
        // 0 and 1 are selected; 0 is already joined to 2.
        StyleDropBoard board(notesInARowForStyles(3));
        board.store().noteAt(0)->setConnectedNoteIDs(IndexSet(2));
        board.store().noteAt(2)->setConnectedNoteIDs(IndexSet(0));
        board.canvas->selectNoteIndexes(IndexSet::fromRange(0, 1), false);
        QObject table;
        ASSERT_TRUE(board.drop(*data, &table, QPointF(600, 400), -1, c.keys));

        ASSERT_EQ(board.store().notes().size(), 4u);
        const TDRNote& made = board.note(3);
        const qint64 madeID = made.uniqueID();
        EXPECT_FALSE(board.ids({0, 1, 2}).contains(madeID));
        EXPECT_EQ(made.fontSize(), 24.0);
        EXPECT_EQ(made.connectedNoteIDs(), c.linked ? board.ids({0, 1}) : IndexSet());
        EXPECT_EQ(made.pointsToNoteIDs(), c.itPointsToSelected ? board.ids({0, 1}) : IndexSet());
        IndexSet zeroJoined = board.ids({2});
        if (c.linked)
            zeroJoined.insert(madeID);
        EXPECT_EQ(board.note(0).connectedNoteIDs(), zeroJoined);
        EXPECT_EQ(board.note(1).connectedNoteIDs(), c.linked ? IndexSet(madeID) : IndexSet());
        EXPECT_EQ(board.note(0).pointsToNoteIDs(), c.selectedPointToIt ? IndexSet(madeID) : IndexSet());
        EXPECT_EQ(board.note(1).pointsToNoteIDs(), c.selectedPointToIt ? IndexSet(madeID) : IndexSet());
        EXPECT_TRUE(board.note(2).pointsToNoteIDs().isEmpty());
        // Opened for typing, and the whole drop is one step.
        EXPECT_EQ(board.canvas->editedNoteIndex(), 3);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Create Styled Note"));
        board.undo->undo();
        EXPECT_EQ(board.store().notes().size(), 3u);
        EXPECT_EQ(board.note(0).connectedNoteIDs(), board.ids({2}));
        EXPECT_TRUE(board.note(1).connectedNoteIDs().isEmpty());
        EXPECT_TRUE(board.note(0).pointsToNoteIDs().isEmpty());
    }
}

// A note from the styles table or another program is centred on the pointer: its laid-out frame
// has the pointer at its middle.
TEST(TDRCoordinatorDropStyles, ANoteFromNoCanvasIsCentredOnThePointer)
{
    DropBoard other(notesInARowForStyles(1));
    other.store().noteAt(0)->setString(QStringLiteral("From elsewhere"));
    QMimeData fromAnotherProgram;
    ASSERT_TRUE(other.coordinator->writeNotesWithIndexes(*other.canvas, IndexSet(0), 0, fromAnotherProgram,
                                                         QPointF(60, 110)));
    const std::unique_ptr<QMimeData> fromTable = styleDrag();
    QObject table;
    const struct {
        const char* name;
        const QMimeData* data;
        const QObject* source;
    } drops[] = {{"the styles table", fromTable.get(), &table}, {"another program", &fromAnotherProgram, nullptr}};
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        StyleDropBoard board(notesInARowForStyles(1));
        const QPointF pointer(500, 300);
        ASSERT_TRUE(board.drop(*d.data, d.source, pointer));
        ASSERT_EQ(board.store().notes().size(), 2u);
        const QRectF frame = board.canvas->rectOfNote(1);
        EXPECT_EQ(board.note(1).width(), board.canvas->defaultNoteWidth()) << "raised to the board's width";
        EXPECT_NEAR(frame.center().x(), pointer.x(), 0.5);
        // Within the rounding of a position to whole points.
        EXPECT_NEAR(frame.center().y(), pointer.y(), 0.5) << "frame " << frame.y() << " + " << frame.height();
    }
}
