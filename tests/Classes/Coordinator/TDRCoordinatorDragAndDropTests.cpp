// Notes dragged out of a board and dropped on one: what the drag carries, which notes a drop
// moves, copies or links, what a drop at the pointer would do, and each kind of drop.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/PointStrings.h"
#include "Extensions/PropertyList.h"
#include "Platform/Color.h"
#include "Platform/Image.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Operation = TDRCoordinator::DragOperation;

// Text notes 0 … count - 1 in a row, 100 wide, 150 apart, at y 100.
DataStore::Notes rowOfNotes(int count)
{
    // The index doubles as the note's unique ID, so on these boards index sets and ID sets look
    // alike. Note i starts at x 50 + 150 * i, giving 50, 200, 350, 500 and so on with a gap of 50,
    // and the expected positions in the tests are worked out from these numbers.
    DataStore::Notes notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(placedNote(Kind::text, i, QRectF(50 + 150 * i, 100, 100, 40)));
    return notes;
}

std::vector<QPointF> positionsOf(const DataStore& store)
{
    // Positions come back in store order, so entry i of an expected list belongs to the note at
    // index i.
    return valuesOf(store, [](const TDRNote& note) { return note.position(); });
}

// A board on a real canvas with short forms of the three steps of a drag: drag() writes it,
// validate() asks what a drop would do, and drop() carries it out. The coordinator keeps the
// dragged indexes between these steps, so a drag within the board has to be written by drag()
// before validate() or drop() can know which notes it is about.
struct DragBoard : RealCanvasBoard {
    explicit DragBoard(DataStore::Notes notes) : RealCanvasBoard(std::move(notes)) { canvas->resize(1200, 900); }

    TDRThoughtGroupView& view() { return *canvas; }

    // The drag of `indexes` pressed on `pressed`, as the canvas writes it.
    std::unique_ptr<QMimeData> drag(const IndexSet& indexes, qint64 pressed)
    {
        auto data = std::make_unique<QMimeData>();
        // The pointer position is fixed at (60, 110), whichever note is pressed. Tests that drop
        // the notes therefore pass the grip on the pressed note separately, as the offset given to
        // drop(). The result is kept in `written`, because the data object is returned even when
        // the write is refused.
        written = coordinator->writeNotesWithIndexes(view(), indexes, pressed, *data, QPointF(60, 110));
        return data;
    }

    TDRDropInfo info(const QMimeData& data, const QObject* source, Qt::KeyboardModifiers keys = {}) const
    {
        // Only the address of the data is stored, so the data must outlive the returned info. The
        // source tells the kinds of drag apart: this board's canvas for its own notes, another
        // object for a drag from elsewhere in the program, null for one from another process.
        TDRDropInfo info;
        info.mimeData = &data;
        info.modifiers = keys;
        info.source = source;
        return info;
    }

    Operation validate(const QMimeData& data, const QObject* source, qint64 inside, Qt::KeyboardModifiers keys = {})
    {
        // `inside` is the index of the note under the pointer, or -1 over empty board.
        return coordinator->dropOperation(view(), info(data, source, keys), inside);
    }

    bool drop(const QMimeData& data, const QObject* source, QPointF at, QSizeF offset, qint64 inside, qint64 pressed,
              Qt::KeyboardModifiers keys = {})
    {
        // For dropped notes the pressed note's corner lands at `at` less `offset`. `pressed` is
        // the index of the pressed note on this board and is -1 for content that did not start
        // here.
        return coordinator->acceptDrop(view(), info(data, source, keys), at, offset, inside, pressed);
    }

    bool written = false;
};

TDRNotesTransportItem itemOn(const QMimeData& data)
{
    // The optional is dereferenced unchecked, so this may be used only on a drag that was really
    // written: a refused one offers the type but has no data for it.
    return TDRNotesTransportItem::fromJSONData(*Pasteboard::reading(data).data(PasteboardType::TDRNotes()));
}

// ---- Writing the drag ------------------------------------------------------------------------------

TEST(TDRCoordinatorDragSource, TheDragCarriesCopiesOfTheNotesWithThePressedOnesPlace)
{
    DragBoard board(rowOfNotes(10));
    // The three labels cover the cases for a drag of 2, 5 and 9: no end dragged, both ends
    // dragged, and only one end dragged. Just the second can travel with the notes.
    board.store().setLabels({Label(QStringLiteral("between 0 and 1"), IndexSet::fromRange(0, 1)),
                             Label(QStringLiteral("between 2 and 5"), board.store().uniqueIDsOfNotes(IndexSet{2, 5})),
                             Label(QStringLiteral("between 5 and 6"), board.store().uniqueIDsOfNotes(IndexSet{5, 6}))});
    IndexSet dragged(2);
    dragged.insert(5);
    dragged.insert(9);
    const std::unique_ptr<QMimeData> data = board.drag(dragged, 5);
    ASSERT_TRUE(board.written);

    const Pasteboard pasteboard = Pasteboard::reading(*data);
    // Only the first three types and their order are pinned down here; any that follow are not
    // compared.
    EXPECT_EQ(pasteboard.types().mid(0, 3),
              QStringList({PasteboardType::TDRNotes(), PasteboardType::TDRFlat(), PasteboardType::TDRStructured()}));
    const TDRNotesTransportItem item = itemOn(*data);
    ASSERT_EQ(item.notes.size(), 3u);
    // The pressed note is given by its place among the dragged notes, not by its index on the
    // board: in {2, 5, 9}, note 5 has place 1.
    EXPECT_EQ(item.draggedNoteIndex, 1);
    EXPECT_EQ(item.thoughtGroupViewID, board.canvas->id());
    EXPECT_FALSE(item.isDraggingFromStyles);
    EXPECT_EQ(item.style, std::nullopt);
    EXPECT_EQ(item.centerOffset, QSizeF(0, 0));
    EXPECT_EQ(item.mouseOffset, QSizeF(0, 0));
    // The labels among the dragged notes only: a drop keeps no other.
    ASSERT_EQ(item.labels.size(), 1u);
    EXPECT_EQ(item.labels[0].string(), QStringLiteral("between 2 and 5"));
    EXPECT_EQ(item.notes[1]->uniqueID(), 5);
    // Copies keep their board position: note 5 stands at 50 + 150 * 5 = 800.
    EXPECT_EQ(item.notes[1]->position(), QPointF(800, 100));
    // Writing the drag also records it on the coordinator, which is what later validation and
    // drops within the board go by. With no shapes involved, both sets hold the same notes.
    EXPECT_EQ(board.coordinator->draggedNoteIndexes(), dragged);
    EXPECT_EQ(board.coordinator->draggedConnectionsIndexes(), dragged);
}

TEST(TDRCoordinatorDragSource, APressedNoteNotAmongTheDraggedStartsNoDrag)
{
    DragBoard board(rowOfNotes(6));
    // A recognisable earlier value, so the last check in the loop can show that a refused drag
    // leaves the recorded indexes as they were.
    board.coordinator->setDraggedNoteIndexes(IndexSet(4));
    IndexSet dragged(2);
    dragged.insert(5);
    // Index 3 is a note on the board that is not dragged; index 40 lies past the end of the six
    // notes. Both must be refused in the same way.
    for (qint64 pressed : {3, 40}) {
        const std::unique_ptr<QMimeData> data = board.drag(dragged, pressed);
        EXPECT_FALSE(board.written) << pressed;
        const Pasteboard pasteboard = Pasteboard::reading(*data);
        // The types are still declared after a refusal, so a reader must ask for the data, not
        // just for the type, to know whether there is anything to take.
        EXPECT_EQ(pasteboard.types(), QStringList({PasteboardType::TDRNotes(), PasteboardType::TDRFlat(),
                                                   PasteboardType::TDRStructured()}));
        for (const QString& type : pasteboard.types())
            EXPECT_EQ(pasteboard.data(type), std::nullopt) << qPrintable(type);
        EXPECT_EQ(board.coordinator->draggedNoteIndexes(), IndexSet(4));
    }
}

TEST(TDRCoordinatorDragSource, NotesRidingOnADraggedShapeDoNotCountForConnections)
{
    // Shape 0 with notes 1 and 2 on it; note 3 elsewhere.
    DragBoard board({placedNote(Kind::shape, 0, QRectF(0, 300, 400, 200)),
                     placedNote(Kind::text, 1, QRectF(20, 320, 100, 40)),
                     placedNote(Kind::text, 2, QRectF(200, 320, 100, 40)),
                     placedNote(Kind::text, 3, QRectF(600, 100, 100, 40))});
    const IndexSet dragged = IndexSet::fromRange(0, 2);
    // Only the shape is selected, so notes 1 and 2 come along merely because they lie on it. All
    // three are dragged, but only the shape counts for connections.
    board.canvas->selectNoteIndexes(IndexSet(0), false);
    board.coordinator->setupDraggedConnectionsIndexes(dragged, 0);
    EXPECT_EQ(board.coordinator->draggedNoteIndexes(), dragged);
    EXPECT_EQ(board.coordinator->draggedConnectionsIndexes(), IndexSet(0));

    // With note 1 selected as well, it is dragged in its own right and counts again, while note 2
    // still only rides along.
    IndexSet selected(0);
    selected.insert(1);
    board.canvas->selectNoteIndexes(selected, false);
    board.coordinator->setupDraggedConnectionsIndexes(dragged, 0);
    EXPECT_EQ(board.coordinator->draggedConnectionsIndexes(), selected);

    // Note 3 is not in the current selection, yet it counts, because it does not ride on a dragged
    // shape.
    board.coordinator->setupDraggedConnectionsIndexes(IndexSet(3), 3);
    EXPECT_EQ(board.coordinator->draggedConnectionsIndexes(), IndexSet(3));
}

TEST(TDRCoordinatorDragSource, TheFlatListDescribesTheNotesAroundTheirRectangle)
{
    DragBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 100, 40)), placedNote(Kind::text, 1, QRectF(300, 200, 100, 40)),
                     placedNote(Kind::text, 2, QRectF(600, 600, 100, 40))});
    board.store().notes()[0]->setString(QStringLiteral("first"));
    board.store().notes()[1]->setString(QStringLiteral("second"));
    board.store().notes()[1]->setFillColor(Color::rgb(1, 0, 0, 1));
    const IndexSet dragged = IndexSet::fromRange(0, 2); // note 2 has no text: left out
    auto data = std::make_unique<QMimeData>();
    ASSERT_TRUE(board.coordinator->writeNotesWithIndexes(board.view(), dragged, 0, *data, QPointF(110, 60)));
    const std::optional<QVariant> list = propertyList(Pasteboard::reading(*data), PasteboardType::TDRFlat());
    ASSERT_TRUE(list);
    // Positions in the flat list are relative to the top left of the rectangle around all the
    // dragged notes, including note 2, although that note is not listed itself.
    const QPointF origin = board.canvas->rectForNotes(dragged).topLeft();
    const QVariantList notes = list->toMap().value(QStringLiteral("Notes")).toList();
    ASSERT_EQ(notes.size(), 2);
    const QVariantMap first = notes[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("String")).toString(), QStringLiteral("first"));
    EXPECT_FALSE(first.value(QStringLiteral("TextData")).toByteArray().isEmpty());
    EXPECT_EQ(pointFromString(first.value(QStringLiteral("Position")).toString()), QPointF(100, 50) - origin);
    // The fill colour key is present only for the note that was given a colour, so a reader has to
    // allow for its absence.
    EXPECT_FALSE(first.contains(QStringLiteral("FillColor")));
    EXPECT_TRUE(notes[1].toMap().contains(QStringLiteral("FillColor")));
    // The drag offset uses the same origin as the note positions, so the pointer can be placed
    // relative to the listed notes.
    EXPECT_EQ(pointFromString(list->toMap().value(QStringLiteral("DragOffset")).toString()), QPointF(110, 60) - origin);
}

TEST(TDRCoordinatorDragSource, AnUnencodablePictureDropsOnlyTheFlatList)
{
    DragBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 100, 40))});
    // The image holds bytes that no picture decoder accepts, so encoding it for the flat list has
    // to fail.
    board.store().notes()[0]->setImage(Image::fromData("not a picture", QStringLiteral("png")));
    QStringList lines;
    std::unique_ptr<QMimeData> data;
    lines = captureLogLines([&] { data = board.drag(IndexSet(0), 0); });
    // The failure is confined to one format: the write still succeeds, one line is logged, and the
    // full notes remain available for a drop.
    EXPECT_TRUE(board.written);
    EXPECT_EQ(lines.filter(QStringLiteral("Could not get image data")).size(), 1) << qPrintable(lines.join(QLatin1Char(10)));
    const Pasteboard pasteboard = Pasteboard::reading(*data);
    EXPECT_EQ(pasteboard.data(PasteboardType::TDRFlat()), std::nullopt);
    EXPECT_TRUE(pasteboard.data(PasteboardType::TDRNotes()));
}

// ---- Validation -------------------------------------------------------------------------------------

TEST(TDRCoordinatorDropValidation, NotesFromThisBoard)
{
    // Shape 0 (behind note 1), text notes 1 to 4.
    DragBoard board({placedNote(Kind::shape, 0, QRectF(0, 300, 400, 200)),
                     placedNote(Kind::text, 1, QRectF(20, 320, 100, 40)), placedNote(Kind::text, 2, QRectF(600, 50, 100, 40)),
                     placedNote(Kind::text, 3, QRectF(800, 50, 100, 40)), placedNote(Kind::text, 4, QRectF(900, 600, 100, 40))});
    const QObject* self = board.canvas.get();
    // This also records note 2 as the dragged one, which is how validation below can tell a
    // dragged note under the pointer from another one.
    const std::unique_ptr<QMimeData> data = board.drag(IndexSet(2), 2);
    ASSERT_TRUE(board.written);

    struct Case {
        qint64 inside;
        Operation plain;
        Operation withAlt;
        bool highlightCleared;
    };
    // Alt turns a move into a copy but changes neither a link nor a refusal. A shape under a
    // dragged text note is treated like empty board, since the note is to be placed on it rather
    // than linked to it.
    for (const Case& c : {Case{-1, Operation::generic, Operation::copy, false},
                          Case{2, Operation::generic, Operation::copy, true},     // over a dragged note
                          Case{3, Operation::link, Operation::link, false},       // another text note
                          Case{0, Operation::generic, Operation::copy, true},     // a shape, a text note dragged
                          Case{40, Operation::none, Operation::none, false}}) {    // no note there
        for (bool alt : {false, true}) {
            // The highlight is set anew before each call, because a call may clear it and the next
            // check would then see the leftover of the previous one. For -1, cleared and untouched
            // look the same.
            board.view().setDropOnIndex(c.inside);
            EXPECT_EQ(board.validate(*data, self, c.inside, alt ? Qt::AltModifier : Qt::NoModifier),
                      alt ? c.withAlt : c.plain)
                << c.inside << " alt " << alt;
            EXPECT_EQ(board.view().dropOnIndex(), c.highlightCleared ? -1 : c.inside) << c.inside;
        }
    }
    // No note of the drag counting for connections: a shape is a link target.
    board.coordinator->setupDraggedConnectionsIndexes(IndexSet(0), 0);
    board.view().setDropOnIndex(0);
    EXPECT_EQ(board.validate(*data, self, 0), Operation::generic); // over a dragged note
    const std::unique_ptr<QMimeData> shapes = board.drag(IndexSet(4), 4);
    // This has to come after drag(), which fills the connection indexes again. With them empty,
    // the same shape that took note 2 as a plain move above becomes a link target.
    board.coordinator->setDraggedConnectionsIndexes(IndexSet());
    EXPECT_EQ(board.validate(*shapes, self, 0), Operation::link);
}

TEST(TDRCoordinatorDropValidation, NotesFromElsewhereAndOtherContent)
{
    DragBoard board(rowOfNotes(3));
    const std::unique_ptr<QMimeData> notes = board.drag(IndexSet(0), 0);
    // An object that is not this board's canvas makes the drag count as coming from elsewhere in
    // the program, although the data was written by this very board.
    QObject other;

    board.view().setDropOnIndex(1);
    EXPECT_EQ(board.validate(*notes, &other, 1), Operation::link);
    EXPECT_EQ(board.view().dropOnIndex(), -1);
    EXPECT_EQ(board.validate(*notes, &other, -1), Operation::generic);
    EXPECT_EQ(board.validate(*notes, &other, -1, Qt::AltModifier), Operation::copy);
    // The same data that links when it has a source is refused over a note when the source is
    // null.
    EXPECT_EQ(board.validate(*notes, nullptr, 1), Operation::none); // from another process

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    board.view().setDropOnIndex(1);
    // Files and plain text are both copied over a note, but they differ in the highlight: files
    // clear it, while text leaves note 1 highlighted.
    EXPECT_EQ(board.validate(files, nullptr, 1), Operation::copy);
    EXPECT_EQ(board.view().dropOnIndex(), -1);

    QMimeData text;
    text.setText(QStringLiteral("words"));
    board.view().setDropOnIndex(1);
    EXPECT_EQ(board.validate(text, nullptr, 1), Operation::copy);
    EXPECT_EQ(board.view().dropOnIndex(), 1);

    // A style alone over empty board; an unreadable style over a note with notes offered too.
    QMimeData style;
    style.setData(pasteboardTypeMapping(PasteboardType::TDRNoteStyle()).mimeType, "{}");
    EXPECT_EQ(board.validate(style, nullptr, -1), Operation::none);
    notes->setData(pasteboardTypeMapping(PasteboardType::TDRNoteStyle()).mimeType, "not json");
    // An unreadable style does not spoil the drag: the notes offered beside it decide, and note 0
    // over note 1 gives a link as it would without the style.
    EXPECT_EQ(board.validate(*notes, board.canvas.get(), 1), Operation::link);
}

TEST(TDRCoordinatorDropValidation, OperationsMapToQtsActions)
{
    EXPECT_EQ(TDRCoordinator::dropActions(Operation::none), Qt::DropActions());
    EXPECT_EQ(TDRCoordinator::dropActions(Operation::copy), Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(TDRCoordinator::dropActions(Operation::link), Qt::DropActions(Qt::LinkAction));
    // The generic operation has no Qt action of the same name and is reported as a move; none
    // becomes the empty set rather than an action of its own.
    EXPECT_EQ(TDRCoordinator::dropActions(Operation::generic), Qt::DropActions(Qt::MoveAction));
}

// ---- Drops within the board --------------------------------------------------------------------------

TEST(TDRCoordinatorDropWithinBoard, DraggedNotesMoveAsOneStepAroundThePressedNote)
{
    DragBoard board(rowOfNotes(4));
    IndexSet dragged(1);
    dragged.insert(2);
    const std::unique_ptr<QMimeData> data = board.drag(dragged, 1);
    const QObject* self = board.canvas.get();
    // Pressed 10 right and 10 down of note 1's corner, let go at (410, 510).
    ASSERT_TRUE(board.drop(*data, self, QPointF(410, 510), QSizeF(10, 10), -1, 1));
    // The pressed note goes from (200, 100) to (410 - 10, 510 - 10) = (400, 500), a shift of (200,
    // 400). Note 2 gets the same shift, from (350, 100) to (550, 500), so the dragged notes keep
    // their arrangement.
    EXPECT_EQ(positionsOf(board.store()),
              (std::vector<QPointF>{{50, 100}, {400, 500}, {550, 500}, {500, 100}}));
    EXPECT_TRUE(board.coordinator->draggedNoteIndexes().isEmpty());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));
    // A single undo must bring back both notes, which shows that the move was recorded as one
    // step.
    board.undo->undo();
    EXPECT_EQ(positionsOf(board.store()),
              (std::vector<QPointF>{{50, 100}, {200, 100}, {350, 100}, {500, 100}}));
}

TEST(TDRCoordinatorDropWithinBoard, TheNotesClosingTheGapAreDrawnWhereTheyWent)
{
    // A board large enough that a move lays out only what it moves: the note dragged out of the
    // middle of a stack leaves a gap the note below closes, and the canvas shows it there.
    DragBoard board(rowOfNotes(40));
    board.coordinator->stackNotes(IndexSet{1, 2}, 0);
    board.undo->removeAllActions();
    const QPointF before = board.store().noteAt(2)->position();
    const std::unique_ptr<QMimeData> data = board.drag(IndexSet(1), 1);
    ASSERT_TRUE(board.drop(*data, board.canvas.get(), QPointF(610, 610), QSizeF(10, 10), -1, 1));
    const QPointF closed = board.store().noteAt(2)->position();
    // Makes sure the gap really closed. Had note 2 stayed in place, the comparison with the canvas
    // below would pass without testing anything.
    ASSERT_LT(closed.y(), before.y());
    // Frames fall on whole points.
    EXPECT_NEAR(board.view().rectOfNoteAtIndex(2).top(), closed.y(), 0.5);
}

TEST(TDRCoordinatorDropWithinBoard, AMovePastTheLeftEdgeShiftsTheWholeBoard)
{
    DragBoard board(rowOfNotes(3));
    const std::unique_ptr<QMimeData> data = board.drag(IndexSet(0), 0);
    // Note 0 would land at x -35: every note moves right by 55, y unchanged.
    ASSERT_TRUE(board.drop(*data, board.canvas.get(), QPointF(-25, 110), QSizeF(10, 10), -1, 0));
    // The shift brings the note that went too far to x 20: -35 + 55 = 20. Notes that were not
    // dragged take the same 55, so 200 becomes 255 and 350 becomes 405.
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{{20, 100}, {255, 100}, {405, 100}}));
    // The one undo takes back the shift of the undragged notes together with the move.
    board.undo->undo();
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{{50, 100}, {200, 100}, {350, 100}}));
}

TEST(TDRCoordinatorDropWithinBoard, NothingRecordedChangesNothing)
{
    DragBoard board(rowOfNotes(2));
    // No drag() comes first, so the coordinator has no dragged notes recorded. The drop from the
    // board's own canvas is then accepted, but moves nothing and leaves no undo step.
    QMimeData data;
    data.setData(pasteboardTypeMapping(PasteboardType::TDRNotes()).mimeType, "{}");
    EXPECT_TRUE(board.drop(data, board.canvas.get(), QPointF(500, 500), QSizeF(10, 10), -1, 0));
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{{50, 100}, {200, 100}}));
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorDropWithinBoard, AltCopiesWithOnlyTheInnerLinksAndLabels)
{
    // 0 — 1 (arrow 0 → 1, labelled), 1 — 2; notes 0 and 1 are copied.
    DataStore::Notes notes = rowOfNotes(3);
    // A connection is stored on both notes, while an arrow is stored only on the note it starts
    // from. Setting up a link therefore takes an entry at each end.
    notes[0]->setConnectedNoteIDs(IndexSet(1));
    notes[0]->setPointsToNoteIDs(IndexSet(1));
    IndexSet both(0);
    both.insert(2);
    notes[1]->setConnectedNoteIDs(both);
    notes[2]->setConnectedNoteIDs(IndexSet(1));
    DragBoard board(std::move(notes));
    board.store().setLabels({Label(QStringLiteral("why"), IndexSet::fromRange(0, 1)),
                             Label(QStringLiteral("other"), IndexSet::fromRange(1, 2))});
    const std::unique_ptr<QMimeData> data = board.drag(IndexSet::fromRange(0, 1), 0);
    ASSERT_TRUE(board.drop(*data, board.canvas.get(), QPointF(60, 410), QSizeF(10, 10), -1, 0, Qt::AltModifier));

    ASSERT_EQ(board.store().notes().size(), 5u);
    const TDRNote& a = *board.store().notes()[3];
    const TDRNote& b = *board.store().notes()[4];
    EXPECT_EQ(a.position(), QPointF(50, 400));
    EXPECT_EQ(b.position(), QPointF(200, 400));
    EXPECT_GT(a.uniqueID(), 2);
    EXPECT_GT(b.uniqueID(), 2);
    // The copies must refer to each other by their new IDs, not to the originals 0 and 1.
    EXPECT_EQ(a.connectedNoteIDs(), IndexSet(b.uniqueID()));
    EXPECT_EQ(a.pointsToNoteIDs(), IndexSet(b.uniqueID()));
    // Note 1 was connected to both 0 and 2. Its copy keeps only the link to the copy of 0, because
    // note 2 was not dragged.
    EXPECT_EQ(b.connectedNoteIDs(), IndexSet(a.uniqueID()));
    // The two original labels stay and one copy is added; "other" is not copied, as one of its
    // ends is note 2.
    ASSERT_EQ(board.store().labels().size(), 3u);
    EXPECT_EQ(board.store().labels()[2].string(), QStringLiteral("why"));
    IndexSet copied(a.uniqueID());
    copied.insert(b.uniqueID());
    EXPECT_EQ(board.store().labels()[2].connectedNoteIDs(), copied);
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet::fromRange(3, 4));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Copy Notes"));
    // The copied notes and the copied label disappear in the same undo step.
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 3u);
    EXPECT_EQ(board.store().labels().size(), 2u);
}

TEST(TDRCoordinatorDropWithinBoard, DroppedOnAnotherNoteTheKeysDecideTheLink)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        bool connected;   // after the first drop
        // The arrows expected on each note after the drop: `draggedArrows` are those starting at
        // the dragged note, `targetArrows` those starting at the note it was dropped on.
        IndexSet draggedArrows;
        IndexSet targetArrows;
    };
    const IndexSet toTarget(1);
    const IndexSet toDragged(0);
    // Alt points the arrow at the target, Alt with Control points it back at the dragged note, and
    // Shift with Control sets both. With all three held, the result is that of Alt with Control.
    for (const Case& c : {Case{Qt::NoModifier, true, {}, {}}, Case{Qt::AltModifier, true, toTarget, {}},
                          Case{Qt::AltModifier | Qt::ControlModifier, true, {}, toDragged},
                          Case{Qt::ShiftModifier | Qt::ControlModifier, true, toTarget, toDragged},
                          Case{Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier, true, {}, toDragged}}) {
        // Each case needs a new board, because a drop on a note that is already connected toggles
        // what is there instead of starting from nothing.
        DragBoard board(rowOfNotes(2));
        const std::unique_ptr<QMimeData> data = board.drag(IndexSet(0), 0);
        ASSERT_TRUE(board.drop(*data, board.canvas.get(), QPointF(210, 110), QSizeF(10, 10), 1, 0, c.keys));
        const TDRNote& dragged = *board.store().notes()[0];
        const TDRNote& target = *board.store().notes()[1];
        EXPECT_EQ(dragged.connectedNoteIDs(), toTarget) << int(c.keys);
        EXPECT_EQ(target.connectedNoteIDs(), toDragged) << int(c.keys);
        EXPECT_EQ(dragged.pointsToNoteIDs(), c.draggedArrows) << int(c.keys);
        EXPECT_EQ(target.pointsToNoteIDs(), c.targetArrows) << int(c.keys);
        EXPECT_EQ(dragged.position(), QPointF(50, 100)); // linked, not moved
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Connections"));
    }

    // Dropped again without keys: disconnected, arrows gone; with Alt: the arrow toggles.
    DragBoard board(rowOfNotes(2));
    std::unique_ptr<QMimeData> data = board.drag(IndexSet(0), 0);
    board.drop(*data, board.canvas.get(), QPointF(210, 110), QSizeF(10, 10), 1, 0, Qt::AltModifier);
    // The drag is written again before each drop, since a drop can empty the dragged indexes on
    // the coordinator.
    data = board.drag(IndexSet(0), 0);
    board.drop(*data, board.canvas.get(), QPointF(210, 110), QSizeF(10, 10), 1, 0, Qt::AltModifier);
    // The second Alt drop removes only the arrow and keeps the connection, so the drop without
    // keys that follows still finds a connection to take away.
    EXPECT_EQ(board.store().notes()[0]->connectedNoteIDs(), toTarget);
    EXPECT_TRUE(board.store().notes()[0]->pointsToNoteIDs().isEmpty());
    data = board.drag(IndexSet(0), 0);
    board.drop(*data, board.canvas.get(), QPointF(210, 110), QSizeF(10, 10), 1, 0);
    EXPECT_TRUE(board.store().notes()[0]->connectedNoteIDs().isEmpty());
    // The connection must go from both notes, or one would still refer to the other.
    EXPECT_TRUE(board.store().notes()[1]->connectedNoteIDs().isEmpty());
}

TEST(TDRCoordinatorDropWithinBoard, ATextNoteDroppedOnAShapeIsPlacedOnIt)
{
    DragBoard board({placedNote(Kind::shape, 0, QRectF(300, 300, 400, 200)),
                     placedNote(Kind::text, 1, QRectF(20, 20, 100, 40))});
    const std::unique_ptr<QMimeData> data = board.drag(IndexSet(1), 1);
    ASSERT_TRUE(board.drop(*data, board.canvas.get(), QPointF(410, 410), QSizeF(10, 10), 0, 1));
    // Although the drop names shape 0 as the note under the pointer, it acts as a move: (410 - 10,
    // 410 - 10) = (400, 400). This agrees with validation, which offers a move and not a link
    // here.
    EXPECT_EQ(board.store().notes()[1]->position(), QPointF(400, 400));
    EXPECT_TRUE(board.store().notes()[1]->connectedNoteIDs().isEmpty());
}

// ---- Pictures and links ----------------------------------------------------------------------------------

TEST(TDRCoordinatorDrop, APictureBecomesAnImageNote)
{
    DragBoard board(rowOfNotes(1));
    // A real picture is encoded, because the drop has to decode the bytes before it makes a note.
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QMimeData data;
    data.setData(QStringLiteral("image/png"), png);
    data.setUrls({QUrl(QStringLiteral("https://example.org/"))}); // the picture wins
    ASSERT_TRUE(board.drop(data, nullptr, QPointF(300, 200), QSizeF(20, 20), -1, -1));
    ASSERT_EQ(board.store().notes().size(), 2u);
    const TDRNote& note = *board.store().notes()[1];
    EXPECT_TRUE(note.image().has_value());
    // Here half the offset is subtracted, (300 - 10, 200 - 10), unlike dropped notes, which
    // subtract all of it. The size of the picture, 8 by 6, plays no part in the position.
    EXPECT_EQ(note.position(), QPointF(290, 190));
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(1));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Image"));

    QMimeData broken;
    broken.setData(QStringLiteral("image/tiff"), "not a picture");
    // Picture data that cannot be decoded refuses the drop and adds no note.
    EXPECT_FALSE(board.drop(broken, nullptr, QPointF(300, 200), QSizeF(20, 20), -1, -1));
    EXPECT_EQ(board.store().notes().size(), 2u);
}

TEST(TDRCoordinatorDrop, ALinkBecomesALinkedTextNote)
{
    DragBoard board({});
    board.canvas->setTextNotePadding(QSizeF(8, 4));
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    ASSERT_TRUE(board.drop(data, nullptr, QPointF(100, 100), QSizeF(20, 20), -1, -1));
    ASSERT_EQ(board.store().notes().size(), 1u);
    const TDRNote& note = *board.store().notes()[0];
    // The text padding is taken off the drop point, (100 - 8, 100 - 4), and the offset of 20 by 20
    // does not enter into it.
    EXPECT_EQ(note.position(), QPointF(92, 96));
    // The note is at least 400 wide, and wider if the canvas's default width is larger.
    EXPECT_EQ(note.width(), std::max(400.0, board.canvas->defaultNoteWidth()));
    EXPECT_EQ(note.string(), QStringLiteral("https://example.org/page"));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Link"));
}

TEST(TDRCoordinatorDrop, AnOfferWithNothingReadableIsTakenWithoutChange)
{
    DragBoard board(rowOfNotes(1));
    // Set beforehand so the test can see that the drop clears the dragged indexes even when it
    // finds nothing to import.
    board.coordinator->setDraggedNoteIndexes(IndexSet(0));
    QMimeData data;
    data.setData(QStringLiteral("application/x-unknown"), "x");
    EXPECT_TRUE(board.drop(data, nullptr, QPointF(10, 10), QSizeF(20, 20), -1, -1));
    EXPECT_TRUE(board.coordinator->draggedNoteIndexes().isEmpty());
    EXPECT_EQ(board.store().notes().size(), 1u);
}

// ---- Notes from elsewhere ----------------------------------------------------------------------------------

TEST(TDRCoordinatorDropFromElsewhere, NotesArriveWithFreshIdsAndOnlyTheirInnerLinks)
{
    DragBoard source(rowOfNotes(4));
    {
        const DataStore::NoteList& notes = source.store().notes();
        // Two separate pairs, 0 with 1 and 2 with 3. Dragging notes 0 to 2 then takes the first
        // pair whole and cuts the second.
        notes[0]->setConnectedNoteIDs(IndexSet(1));
        notes[0]->setPointsToNoteIDs(IndexSet(1));
        notes[1]->setConnectedNoteIDs(IndexSet(0));
        notes[2]->setConnectedNoteIDs(IndexSet(3));
        notes[3]->setConnectedNoteIDs(IndexSet(2));
    }
    source.store().setLabels({Label(QStringLiteral("kept"), IndexSet::fromRange(0, 1)),
                              Label(QStringLiteral("dropped"), IndexSet::fromRange(2, 3))});
    const std::unique_ptr<QMimeData> data = source.drag(IndexSet::fromRange(0, 2), 0);

    DragBoard board(rowOfNotes(2));
    // From the other canvas: placed with the pressed note's corner at the point less the offset.
    ASSERT_TRUE(board.drop(*data, source.canvas.get(), QPointF(110, 310), QSizeF(10, 10), -1, -1));
    // The three imported notes follow the two already there, at indexes 2 to 4.
    ASSERT_EQ(board.store().notes().size(), 5u);
    const TDRNote& a = *board.store().notes()[2];
    const TDRNote& b = *board.store().notes()[3];
    const TDRNote& c = *board.store().notes()[4];
    EXPECT_EQ(a.position(), QPointF(100, 300));
    // Distances between the notes are kept: note 2 stood 300 to the right of note 0 on its own
    // board, so it lands at 100 + 300.
    EXPECT_EQ(c.position(), QPointF(400, 300));
    // The source's IDs 0 and 1 are already taken on this board. Links carried over unchanged would
    // point at the wrong notes, so they have to be rewritten to the new IDs.
    EXPECT_EQ(a.connectedNoteIDs(), IndexSet(b.uniqueID()));
    EXPECT_EQ(a.pointsToNoteIDs(), IndexSet(b.uniqueID()));
    // Its only link was to note 3, which was not dragged, and the label between those two stays
    // behind for the same reason.
    EXPECT_TRUE(c.connectedNoteIDs().isEmpty());
    ASSERT_EQ(board.store().labels().size(), 1u);
    EXPECT_EQ(board.store().labels()[0].string(), QStringLiteral("kept"));
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet::fromRange(2, 4));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Notes"));
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 2u);
    EXPECT_TRUE(board.store().labels().empty());
}

TEST(TDRCoordinatorDropFromElsewhere, AnImportPastTheTopEdgeShiftsTheBoard)
{
    DragBoard source(rowOfNotes(1));
    const std::unique_ptr<QMimeData> data = source.drag(IndexSet(0), 0);
    DragBoard board(rowOfNotes(1));
    ASSERT_TRUE(board.drop(*data, source.canvas.get(), QPointF(500, -40), QSizeF(10, 10), -1, -1));
    // The new note would be at y -50: everything moves down by 70.
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{{50, 170}, {490, 20}}));
    // Undo removes the imported note and also takes the existing one back from y 170 to 100.
    board.undo->undo();
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{{50, 100}}));
}

TEST(TDRCoordinatorDropFromElsewhere, UnusableItemsChangeNothing)
{
    DragBoard board(rowOfNotes(1));
    QObject other;
    // Three ways to be unusable: no JSON at all, a null in place of a note, and a dragged note
    // index of 3 in a list of one. All three are refused with false, while a drop from the board's
    // own canvas with nothing recorded returns true.
    for (const QByteArray& json :
         {QByteArray("not json"),
          QByteArray(R"({"notes":[null],"labels":[],"draggedNoteIndex":0,"isDraggingFromStyles":false,)"
                     R"("centerOffset":[0,0],"mouseOffset":[0,0]})"),
          QByteArray(R"({"notes":[{}],"labels":[],"draggedNoteIndex":3,"isDraggingFromStyles":false,)"
                     R"("centerOffset":[0,0],"mouseOffset":[0,0]})")}) {
        QMimeData data;
        data.setData(pasteboardTypeMapping(PasteboardType::TDRNotes()).mimeType, json);
        EXPECT_FALSE(board.drop(data, &other, QPointF(300, 300), QSizeF(20, 20), -1, -1)) << json.constData();
        EXPECT_EQ(board.store().notes().size(), 1u);
    }
}

} // namespace
