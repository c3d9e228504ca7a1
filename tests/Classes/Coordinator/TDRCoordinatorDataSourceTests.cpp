// The coordinator's answers as the data source and delegate of a real canvas: the notes as the
// store holds them, the asking canvas's defaults for what a note lacks, and fixed answers for
// indexes without a note.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Platform/AttributedString.h"
#include "Platform/ImageFileType.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TDRLocalize.h"
#include "Platform/TextAttributes.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Without an undo manager unless one is given.
struct CanvasBoard : RealCanvasBoard {
    // The null default is passed on as it is, so tests that only read the board run without undo.
    // Tests that change notes and look at undo must pass a manager.
    explicit CanvasBoard(DataStore::Notes notes = {}, std::shared_ptr<UndoManager> undoManager = nullptr)
        : RealCanvasBoard(std::move(notes), std::move(undoManager))
    {
    }
    // The tests put their questions to the coordinator directly, in the place of the canvas that
    // would normally ask them.
    TDRCoordinator& source() const { return *coordinator; }
};

// Gives no colour both for an empty text and for a first character without one. The length is
// checked first because an empty text has no character 0 to read attributes from.
std::optional<Color> colorOfFirstCharacter(const AttributedString& text)
{
    if (text.length() == 0)
        return std::nullopt;
    return text.attributes(0).foregroundColor;
}

} // namespace

// Checks the wiring that the other tests here build on: the canvas's data source is the board's
// coordinator, and a count asked of the canvas reaches the store's notes.
TEST(TDRCoordinatorDataSource, TheCanvasAsksTheCoordinatorOnceWired)
{
    CanvasBoard board({makeNote(Kind::text, 0), makeNote(Kind::shape, 1)});
    EXPECT_EQ(board.canvas->dataSource(), board.coordinator);
    EXPECT_EQ(board.canvas->numberOfNotes(), 2);
}

// One note of each kind, with values set beforehand, so that each answer can be compared with what
// was stored. An index is the note's place in the list given to the board.
TEST(TDRCoordinatorDataSource, NotesAnswerAsStored)
{
    auto text = makeNote(Kind::text, 0);
    text->setPosition(QPointF(30, 40));
    text->setWidth(150);
    text->setFontSize(18);
    text->setString(QStringLiteral("Hello"));
    auto picture = makeNote(Kind::image, 1);
    picture->setImageFileName(QStringLiteral("sea.gif"));
    picture->setImageFileType(BridgedImageFileType::gif);
    auto shape = makeNote(Kind::shape, 2);
    shape->setShapeHeight(90);
    shape->setIsStickyShape(true);
    CanvasBoard board({text, picture, shape});
    TDRCoordinator& source = board.source();
    TDRThoughtGroupView& view = *board.canvas;

    EXPECT_EQ(source.numberOfNotesInThoughtGroupView(view), 3);
    EXPECT_EQ(source.positionOfNoteAtIndex(view, 0), QPointF(30, 40));
    EXPECT_EQ(source.widthOfNoteAtIndex(view, 0), 150.0);
    EXPECT_EQ(source.fontSizeOfNoteAtIndex(view, 0), 18.0);
    EXPECT_EQ(source.stringValueForNoteAtIndex(view, 0), QStringLiteral("Hello"));
    EXPECT_EQ(source.attributedStringValueForNoteAtIndex(view, 0).string(), QStringLiteral("Hello"));

    EXPECT_FALSE(source.isImageNoteAtIndex(view, 0));
    EXPECT_TRUE(source.isImageNoteAtIndex(view, 1));
    EXPECT_FALSE(source.isBackgroundShapeAtIndex(view, 1));
    EXPECT_TRUE(source.isBackgroundShapeAtIndex(view, 2));
    EXPECT_TRUE(source.isStickyBackgroundShapeAtIndex(view, 2));
    EXPECT_EQ(source.heightOfBackgroundShapeAtIndex(view, 2), 90.0);
    EXPECT_EQ(source.imageTypeForNoteAtIndex(view, 1), BridgedImageFileType::gif);

    // The file name comes back through this optional, besides the picture that the call returns.
    std::optional<QString> name;
    EXPECT_TRUE(source.imageForNoteAtIndex(view, 1, &name).has_value());
    EXPECT_EQ(name, QStringLiteral("sea.gif"));
    EXPECT_EQ(source.filenameForImageNoteAt(view, 1), QStringLiteral("sea.gif"));
    // A note without a picture gives no name at all, which is different from an empty one.
    EXPECT_EQ(source.filenameForImageNoteAt(view, 0), std::nullopt);
}

TEST(TDRCoordinatorDataSource, IndexesWithoutANoteGetFixedAnswers)
{
    CanvasBoard board({makeNote(Kind::text, 0)});
    TDRCoordinator& source = board.source();
    TDRThoughtGroupView& view = *board.canvas;
    // A width of 240 set here shows that the fallback is read from the asking canvas. The height
    // of a shape without a note falls back to the same width.
    view.setDefaultNoteWidth(240);
    // The board has one note at index 0, so these are an index below the range, the first one past
    // its end, and one far beyond.
    for (qint64 index : {qint64(-1), qint64(1), qint64(1000)}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(source.positionOfNoteAtIndex(view, index), QPointF(0, 0));
        EXPECT_EQ(source.widthOfNoteAtIndex(view, index), 240.0);
        EXPECT_EQ(source.heightOfBackgroundShapeAtIndex(view, index), 240.0);
        EXPECT_EQ(source.stringValueForNoteAtIndex(view, index), QString());
        EXPECT_EQ(source.attributedStringValueForNoteAtIndex(view, index).length(), 0);
        EXPECT_EQ(source.fontSizeOfNoteAtIndex(view, index), 0.0);
        EXPECT_FALSE(source.isBackgroundShapeAtIndex(view, index));
        EXPECT_FALSE(source.isImageNoteAtIndex(view, index));
        EXPECT_FALSE(source.isStickyBackgroundShapeAtIndex(view, index));
        EXPECT_EQ(source.imageTypeForNoteAtIndex(view, index), BridgedImageFileType::png);
        EXPECT_EQ(source.connectionsForNoteAtIndex(view, index), std::nullopt);
        // The optional starts with a value to show that a failed lookup leaves it as it was. A
        // caller must therefore go by the returned picture, not by the name.
        std::optional<QString> untouched = QStringLiteral("kept");
        EXPECT_EQ(source.imageForNoteAtIndex(view, index, &untouched), std::nullopt);
        EXPECT_EQ(untouched, QStringLiteral("kept"));
        EXPECT_EQ(source.noteIndexesInDrawingOrderFor(view, IndexSet(0)), std::nullopt);
    }
}

// Asks the same kinds of question of a board with no notes at all, where index 0 is out of range
// too, and also checks that asking writes nothing to the log.
TEST(TDRCoordinatorDataSource, AnEmptyBoardAnswersEveryQuestionWithItsDefault)
{
    CanvasBoard board;
    TDRCoordinator& source = board.source();
    TDRThoughtGroupView& view = *board.canvas;
    // A second canvas with a width of its own, asking the same coordinator. It gets 90 where the
    // board's canvas gets 200, so the fallback can't be one value kept by the coordinator.
    TDRThoughtGroupView other;
    other.setDefaultNoteWidth(90);
    const QStringList lines = captureLogLines([&] {
        EXPECT_EQ(source.numberOfNotesInThoughtGroupView(view), 0);
        for (qint64 index : {qint64(-1), qint64(0), qint64(3)}) {
            SCOPED_TRACE(index);
            EXPECT_EQ(source.positionOfNoteAtIndex(view, index), QPointF(0, 0));
            EXPECT_EQ(source.widthOfNoteAtIndex(view, index), 200.0);
            EXPECT_EQ(source.widthOfNoteAtIndex(other, index), 90.0); // each asking canvas its own
            EXPECT_EQ(source.heightOfBackgroundShapeAtIndex(other, index), 90.0);
            EXPECT_EQ(source.stringValueForNoteAtIndex(view, index), QString());
            EXPECT_TRUE(source.attributedStringValueForNoteAtIndex(view, index).isEmpty());
            // Without a note there is no text colour of its own to keep, so the answer is the same
            // as for a note that has none.
            EXPECT_TRUE(source.removeTextColorWhenExportingNoteAtIndex(view, index));
            EXPECT_FALSE(source.isBackgroundShapeAtIndex(view, index));
            EXPECT_FALSE(source.isStickyBackgroundShapeAtIndex(view, index));
            EXPECT_FALSE(source.isImageNoteAtIndex(view, index));
            EXPECT_EQ(source.imageTypeForNoteAtIndex(view, index), BridgedImageFileType::png);
            EXPECT_EQ(source.filenameForImageNoteAt(view, index), std::nullopt);
            EXPECT_EQ(source.fontSizeOfNoteAtIndex(view, index), 0.0);
            EXPECT_EQ(source.connectionsForNoteAtIndex(view, index), std::nullopt);
            EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, index), QString());
            EXPECT_EQ(source.debugDescriptionFor(view, index),
                      QStringLiteral("Could not get debug description for note at index ") + QString::number(index));
        }
        // Indexes that name no note are handed back unchanged, not dropped.
        EXPECT_EQ(source.adjustedIndexesForGroupedIndexes(view, IndexSet{1, 4}), (IndexSet{1, 4}));
        EXPECT_EQ(source.noteIndexesInDrawingOrderFor(view, IndexSet()), std::nullopt);
    });
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString(); // never logged
}

// Tries an empty set, part of the board, the whole board and an index without a note. The answer
// is no order in all four cases, which differs from an empty order.
TEST(TDRCoordinatorDataSource, TheDrawingOrderIsAlwaysLeftToTheCanvas)
{
    CanvasBoard board({makeNote(Kind::shape, 0), makeNote(Kind::text, 1), makeNote(Kind::text, 2)});
    for (const IndexSet& indexes : {IndexSet(), IndexSet{0, 2}, IndexSet::fromRange(0, 2), IndexSet(9)})
        EXPECT_EQ(board.source().noteIndexesInDrawingOrderFor(*board.canvas, indexes), std::nullopt);
}

// The two notes differ only in having a text colour of their own. The one without it has its
// colour removed on export, and the one with it keeps the red.
TEST(TDRCoordinatorDataSource, ExportedTextDropsTheColourOnlyOfNotesWithoutTheirOwn)
{
    auto plain = makeNote(Kind::text, 0);
    auto coloured = makeNote(Kind::text, 1);
    coloured->setTextColor(Color::rgb(1, 0, 0));
    CanvasBoard board({plain, coloured});
    EXPECT_TRUE(board.source().removeTextColorWhenExportingNoteAtIndex(*board.canvas, 0));
    EXPECT_FALSE(board.source().removeTextColorWhenExportingNoteAtIndex(*board.canvas, 1));
}

TEST(TDRCoordinatorDataSource, AccessibilityTextsDescribeEachKindOfNote)
{
    auto named = makeNote(Kind::image, 0);
    named->setImageFileName(QStringLiteral("harbour.png"));
    auto unnamed = makeNote(Kind::image, 1);
    auto shape = makeNote(Kind::shape, 2);
    auto shapeWithPicture = makeNote(Kind::image, 3);
    // Gives an image note the item type of a shape, so that it counts as both and shows which
    // description wins.
    shapeWithPicture->setItemType(TDRNote::NoteType::shape);
    auto text = makeNote(Kind::text, 4);
    text->setString(QStringLiteral("Buy milk"));
    auto empty = makeNote(Kind::text, 5);
    // One note has an empty string set and the next has none set at all. Both have to be read out
    // as an empty note.
    empty->setString(QString());
    auto noText = makeNote(Kind::text, 6);
    CanvasBoard board({named, unnamed, shape, shapeWithPicture, text, empty, noText});
    TDRCoordinator& source = board.source();
    TDRThoughtGroupView& view = *board.canvas;

    const QString image = TDRLocalize::string(QStringLiteral("image"));
    // The finished text, file name included, is itself looked up for translation. The check after
    // this one fixes the plain result, so the two together show that the lookup hands back a text
    // it has no entry for.
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 0),
              TDRLocalize::string(image + QStringLiteral(" - harbour.png")));
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 0), QStringLiteral("image - harbour.png"));
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 1), image);
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 2), TDRLocalize::string(QStringLiteral("background shape")));
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 3), image); // the picture is described first
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 4), QStringLiteral("Buy milk"));
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 5), TDRLocalize::string(QStringLiteral("empty note")));
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(view, 6), TDRLocalize::string(QStringLiteral("empty note")));
    // The spoken wording for an empty note is used for accessibility only; the note's string value
    // stays empty.
    EXPECT_EQ(source.stringValueForNoteAtIndex(view, 5), QString());
    EXPECT_EQ(source.filenameForImageNoteAt(view, 1), std::nullopt);
}

// Compares each answer with the text the model object gives for itself, so the models' wording can
// change without touching this test.
TEST(TDRCoordinatorDataSource, DebugTextsAreTheModelsOwn)
{
    // The id is 7 while the note sits at index 0, so a lookup by id in place of index would fail.
    auto note = makeNote(Kind::text, 7);
    note->setString(QStringLiteral("Plan"));
    CanvasBoard board({note});
    TDRCoordinator& source = board.source();
    EXPECT_EQ(source.debugDescriptionFor(*board.canvas, 0), note->tdrDebugDescription());
    EXPECT_EQ(source.thoughtGroupViewDebugDescriptionForDataStore(*board.canvas),
              board.manager->dataStore()->tdrDebugDescription());
    EXPECT_EQ(source.thoughtGroupViewDebugDescriptionForDataManager(*board.canvas),
              board.manager->tdrDebugDescription());
}

// A stored width or height of 0 counts as missing. The same note then answers 180 to one canvas
// and 300 to another, so the fallback must not be written back into the note.
TEST(TDRCoordinatorDataSource, MissingSizesTakeTheAskingCanvasDefaults)
{
    auto note = makeNote(Kind::text, 0);
    note->setWidth(0);
    auto shape = makeNote(Kind::shape, 1);
    shape->setShapeHeight(0);
    CanvasBoard board({note, shape});
    TDRThoughtGroupView other;
    board.canvas->setDefaultNoteWidth(180);
    other.setDefaultNoteWidth(300);
    EXPECT_EQ(board.source().widthOfNoteAtIndex(*board.canvas, 0), 180.0);
    EXPECT_EQ(board.source().widthOfNoteAtIndex(other, 0), 300.0);
    // A shape's missing height is filled from the default note width, as there is no separate
    // default for heights here.
    EXPECT_EQ(board.source().heightOfBackgroundShapeAtIndex(*board.canvas, 1), 180.0);
    EXPECT_EQ(board.source().heightOfBackgroundShapeAtIndex(other, 1), 300.0);
}

TEST(TDRCoordinatorDataSource, StickyIsReportedAsStoredWhateverTheKind)
{
    auto note = makeNote(Kind::text, 0);
    // The flag is put on a text note, which isn't a shape. Callers who need a sticky shape have to
    // check the kind as well.
    note->setIsStickyShape(true);
    CanvasBoard board({note});
    EXPECT_TRUE(board.source().isStickyBackgroundShapeAtIndex(*board.canvas, 0));
}

// Connections are stored as unique IDs and answered as indexes. Note 5 at index 0 is connected to
// 6 and 42: 6 is found at index 1, 42 belongs to no note and is dropped, so the answer is {1}.
TEST(TDRCoordinatorDataSource, ConnectionsAreIndexesOfNotesThatStillExist)
{
    auto a = makeNote(Kind::text, 5), b = makeNote(Kind::text, 6), lonely = makeNote(Kind::text, 7);
    CanvasBoard board({a, b, lonely});
    // The connections are set once the board already exists, so the answer has to reflect the note
    // as it is when asked.
    a->setConnectedNoteIDs(IndexSet{6, 42});
    EXPECT_EQ(board.source().connectionsForNoteAtIndex(*board.canvas, 0), IndexSet(1));
    EXPECT_EQ(board.source().connectionsForNoteAtIndex(*board.canvas, 2), IndexSet()); // empty, not none
}

// The document's default colour applies to the board's own canvas and to a view that prints its
// background. Another view doesn't get it, and neither does the board's canvas while drag
// information is being made.
TEST(TDRCoordinatorDataSource, TheDocumentTextColourReachesOnlyTheOwnCanvasAndPrintedViews)
{
    auto note = makeNote(Kind::text, 0);
    // The note needs some text, since the colour is read from its first character.
    note->setString(QStringLiteral("Hi"));
    CanvasBoard board({note});
    const Color documentColour = Color::rgb(0.1, 0.6, 0.2);
    board.manager->documentUISettings()->setDefaultTextColor(documentColour);
    TDRThoughtGroupView exporting;
    TDRThoughtGroupView printing;
    printing.setPrintsBackground(true);

    // Asks for the text anew on each call, so the same helper can be used before and after the
    // drag flag is changed.
    const auto colourFor = [&board](TDRThoughtGroupView& view) {
        return colorOfFirstCharacter(board.source().attributedStringValueForNoteAtIndex(view, 0));
    };
    EXPECT_EQ(colourFor(*board.canvas), documentColour);
    EXPECT_EQ(colourFor(printing), documentColour);
    EXPECT_NE(colourFor(exporting), documentColour);

    // The canvas is the same one that got the document colour above; only this flag has changed.
    // Code that sets it must clear it again, or the canvas goes on without the colour.
    board.coordinator->setIsCreatingDragInfo(true);
    EXPECT_NE(colourFor(*board.canvas), documentColour);
}

// A stack is found from the rectangles on the canvas. An index inside one widens to all its
// members, and a note outside any stack stands for itself.
TEST(TDRCoordinatorDataSource, GroupedIndexesWidenToTheirStacks)
{
    // Notes 0 and 1 stacked (same left edge, 5 points apart); note 2 elsewhere.
    CanvasBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1), makeNote(Kind::text, 2)});
    // The rectangles are set directly, so the test doesn't depend on measured text heights. The
    // first note ends at y = 10 + 40 = 50 and the second starts at 55, which leaves the gap of 5.
    board.canvas->setAllNoteRects({QRectF(10, 10, 100, 40), QRectF(10, 55, 100, 40), QRectF(300, 10, 100, 40)});
    EXPECT_EQ(board.source().adjustedIndexesForGroupedIndexes(*board.canvas, IndexSet(1)), (IndexSet{0, 1}));
    EXPECT_EQ(board.source().adjustedIndexesForGroupedIndexes(*board.canvas, IndexSet(2)), IndexSet(2));
    // Auto-fit keeps a stacked note on its stack's edge; a free note, or an index without one, may move.
    EXPECT_FALSE(board.source().autoSizingCanChangeHorizontalPositionOfNoteAtIndex(*board.canvas, 0));
    EXPECT_TRUE(board.source().autoSizingCanChangeHorizontalPositionOfNoteAtIndex(*board.canvas, 2));
    // Index 7 has no note and so no stack edge to keep, which makes the answer the same as for a
    // free note.
    EXPECT_TRUE(board.source().autoSizingCanChangeHorizontalPositionOfNoteAtIndex(*board.canvas, 7));
}

namespace {

// Notes 0 and 1 (text) and a shape 2, with an undo manager and the canvas's reloads counted.
struct EditedCanvasBoard : CanvasBoard {
    // The subscription is made in the body, once the base has built the canvas it listens to.
    // Reloads during that construction are therefore not counted.
    EditedCanvasBoard()
        : CanvasBoard({makeNote(Kind::text, 0), makeNote(Kind::text, 1), makeNote(Kind::shape, 2)},
                      stepPerRegistrationUndoManager())
    {
        // Only reloads posted by this board's canvas count. The callback holds a pointer to this
        // object, so the board must stay where it was created: a copy or a move would leave the
        // count going to the old one.
        reloads = NotificationCenter::defaultCenter().observe(TDRThoughtGroupView::didReloadNotification,
                                                              static_cast<const void*>(canvas.get()),
                                                              [this](const Notification&) { ++reloadCount; });
    }
    int reloadCount = 0;
    // Holds the observation for as long as the board exists.
    NotificationCenter::Token reloads;
};

} // namespace

// Each case must change one note without reloading the canvas, although some have several notes
// selected. The position passed in is both stored and returned.
TEST(TDRCoordinatorDataSource, ARequestForOneNotesWidthSetsItWithoutAReload)
{
    struct Case {
        const char* request;
        bool affectSelection;
        IndexSet selection;
        qint64 index;
    };
    // Each case has its own reason to touch one note: the flag is off, the selection holds nothing
    // else, note 0 isn't in {1, 2}, or the index is that of the shape.
    const Case cases[] = {
        {"the selection left alone", false, IndexSet{0, 1}, 0},
        {"a selection of one note", true, IndexSet(0), 0},
        {"a note outside the selection", true, IndexSet{1, 2}, 0},
        {"a background shape", true, IndexSet{0, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // A new board per case, so the reload count starts at 0 and the undo name can't come from
        // the case before.
        EditedCanvasBoard board;
        board.canvas->selectNoteIndexes(c.selection);
        const QPointF answer =
            board.source().setWidth(*board.canvas, 150, c.index, QPointF(4, 5), 0, c.affectSelection);
        EXPECT_EQ(answer, QPointF(4, 5));
        EXPECT_EQ(board.manager->dataStore()->noteAt(c.index)->width(), 150.0);
        EXPECT_EQ(board.manager->dataStore()->noteAt(c.index)->position(), QPointF(4, 5));
        // The position in the answer is all the canvas gets back. A reload here would mean that
        // the request had taken the path of a general change.
        EXPECT_EQ(board.reloadCount, 0);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Width"));
    }
}

// Follows three ways of writing text on one board, in this order: plain, one attributed text,
// several attributed texts. The middle one must come before the last, because its check needs a
// reload count still at 0.
TEST(TDRCoordinatorDataSource, TextsWrittenBackAreAttributedOnly)
{
    EditedCanvasBoard board;
    DataStore& store = *board.manager->dataStore();
    // Written straight to the notes and not through the coordinator. The check below that nothing
    // can be undone covers these lines as well as the plain setters.
    store.noteAt(0)->setString(QStringLiteral("zero"));
    store.noteAt(1)->setString(QStringLiteral("one"));

    // The board is rich text: the plain forms change nothing.
    board.source().setStringValue(*board.canvas, QStringLiteral("plain"), 0);
    // Both plain setters are called, for one note and for several, before the check that the first
    // note still reads "zero" and no undo was registered.
    board.source().setStringValues(*board.canvas, {QStringLiteral("a"), QStringLiteral("b")}, IndexSet{0, 1});
    EXPECT_EQ(store.noteAt(0)->string(), QStringLiteral("zero"));
    EXPECT_FALSE(board.undo->canUndo());

    // One text, as the end of an edit writes it: the canvas lays itself out.
    board.source().setAttributedStringValue(*board.canvas, AttributedString(QStringLiteral("edited")), 0);
    EXPECT_EQ(store.noteAt(0)->string(), QStringLiteral("edited"));
    EXPECT_EQ(board.reloadCount, 0);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Text"));

    // Several texts, as find and replace writes them: one step and a reload.
    board.source().setAttributedStringValues(
        *board.canvas, {AttributedString(QStringLiteral("A")), AttributedString(QStringLiteral("B"))}, IndexSet{0, 1});
    EXPECT_EQ(store.noteAt(0)->string(), QStringLiteral("A"));
    EXPECT_EQ(store.noteAt(1)->string(), QStringLiteral("B"));
    // Asks for at least one reload and leaves the exact number open, so a change in how often the
    // canvas reloads doesn't break the test.
    EXPECT_GT(board.reloadCount, 0);
    // The name differs from that of a single edit, so the undo menu tells the two apart.
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Text"));
}

// Positions are matched to indexes in ascending order: the first point goes to note 0 and the
// second to note 1.
TEST(TDRCoordinatorDataSource, PositionsMoveTheNotesAsOneStepWithAReload)
{
    EditedCanvasBoard board;
    DataStore& store = *board.manager->dataStore();
    // The starting position is read from the store and not written as a number, so the undo check
    // holds whatever position the helper gives a new note.
    const QPointF old = store.noteAt(1)->position();
    board.source().setPositions(*board.canvas, {QPointF(5, 6), QPointF(70, 80)}, IndexSet{0, 1});
    EXPECT_EQ(store.noteAt(0)->position(), QPointF(5, 6));
    EXPECT_EQ(store.noteAt(1)->position(), QPointF(70, 80));
    EXPECT_GT(board.reloadCount, 0);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));
    board.undo->undo();
    EXPECT_EQ(store.noteAt(1)->position(), old);
}

// Removes the top note of a stack of three. The notes below have to move up, and both the removal
// and the moves have to come back with one undo.
TEST(TDRCoordinatorDataSource, ADeletionClosesTheStackGapInOneStepAndEmptiesTheSelection)
{
    // 0 over 1 over 2, 6 points apart at their laid-out heights.
    CanvasBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1), makeNote(Kind::text, 2)},
                      stepPerRegistrationUndoManager());
    DataStore& store = *board.manager->dataStore();
    // The first layout gives the notes their measured rectangles, which the loop needs in order to
    // place each note under the one above.
    board.canvas->reloadData();
    // Works from top to bottom with a layout after each move. Note 2 is placed by the rectangle of
    // note 1, which is only right once note 1 has been laid out at its new place.
    for (qint64 index : {1, 2}) {
        const QRectF above = board.canvas->rectOfNote(index - 1);
        store.noteAt(index)->setPosition(QPointF(above.left(), above.bottom() + 6.0));
        board.canvas->reloadData();
    }
    // Both positions are taken before the removal: the first is where the second note should end
    // up, the other is where undo should return it.
    const QPointF topPosition = store.noteAt(0)->position();
    const QPointF secondPosition = store.noteAt(1)->position();
    // The selection holds the note to be removed and one that stays. It must be empty afterwards,
    // since the indexes behind the removed note shift and an old index would name another note.
    board.canvas->selectNoteIndexes(IndexSet{0, 2});

    board.source().removeNotesAtIndexes(*board.canvas, IndexSet(0));
    ASSERT_EQ(store.notes().size(), 2u);
    // The note with id 1 has moved from index 1 to index 0, so from here until the undo the same
    // index means a different note.
    EXPECT_EQ(store.noteAt(0)->uniqueID(), 1);
    // The gap closes by the removed note's laid-out height, as the canvas measured it.
    EXPECT_EQ(store.noteAt(0)->position().x(), topPosition.x());
    // The new height on the board comes from measured rectangles, so half a point of difference is
    // allowed. The left edge above is compared exactly.
    EXPECT_NEAR(store.noteAt(0)->position().y(), topPosition.y(), 0.5) << "the note below took the removed note's place";
    EXPECT_TRUE(board.canvas->selectedNoteIndexes().isEmpty());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Remove Note"));

    board.undo->undo();
    // Nothing remains to be undone, so closing the gap wasn't registered as a step of its own, and
    // neither were the moves that built the stack.
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
    ASSERT_EQ(store.notes().size(), 3u);
    // After undo the note is back at index 1 and at its old position, so the move up has been
    // reversed along with the removal.
    EXPECT_EQ(store.noteAt(1)->position(), secondPosition);
}

// Width, height and position are written together, and the undo step is named for the height. The
// second half makes the same request for a note that isn't a shape.
TEST(TDRCoordinatorDataSource, AShapesSizeIsSetWithoutAReload)
{
    EditedCanvasBoard board;
    board.source().setSize(*board.canvas, QSizeF(300, 120), 2, QPointF(7, 8));
    const std::shared_ptr<TDRNote> shape = board.manager->dataStore()->noteAt(2);
    EXPECT_EQ(shape->width(), 300.0);
    EXPECT_EQ(shape->shapeHeight(), 120.0);
    EXPECT_EQ(shape->position(), QPointF(7, 8));
    EXPECT_EQ(board.reloadCount, 0);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Shape Height"));

    // Index 0 is a text note. The request has to produce exactly this one log line, as the whole
    // list is compared.
    const QStringList lines =
        captureLogLines([&] { board.source().setSize(*board.canvas, QSizeF(300, 120), 0, QPointF(7, 8)); });
    EXPECT_EQ(lines, QStringList{"Error: Could not retrieve shape"});
}

// The canvas asks these questions while laying out notes. The first half checks stored values, the
// second the fallbacks for indexes without a note, on both sides of the range.
TEST(TDRCoordinatorDelegate, LayoutAnswersComeFromTheStore)
{
    auto note = makeNote(Kind::text, 0);
    note->setAlignment(NSTextAlignment::center);
    note->setIndentLevel(3);
    note->setBorderType(NoteBorderStyle::cloud);
    note->setBorderThickness(4);
    CanvasBoard board({note});
    TDRCoordinator& delegate = board.source();
    TDRThoughtGroupView& view = *board.canvas;

    EXPECT_EQ(delegate.textAlignmentForNoteAtIndex(view, 0), NSTextAlignment::center);
    // The indent is the level times the interval of 18 points that the same delegate reports: 3 x
    // 18 = 54.
    EXPECT_EQ(delegate.textIndentForNoteAtIndex(view, 0), 54.0);
    EXPECT_EQ(delegate.borderTypeForNoteAtIndex(view, 0), NoteBorderStyle::cloud);
    EXPECT_EQ(delegate.borderThicknessForNoteAtIndex(view, 0), 4);
    EXPECT_EQ(delegate.defaultIndentIntervalForThoughtGroupView(view), 18.0);

    // No note at the index.
    EXPECT_EQ(delegate.textAlignmentForNoteAtIndex(view, 5), NSTextAlignment::natural);
    EXPECT_EQ(delegate.textIndentForNoteAtIndex(view, -1), 0.0);
    // The fallback is the rounded border type together with a thickness of 0.
    EXPECT_EQ(delegate.borderTypeForNoteAtIndex(view, 5), NoteBorderStyle::rounded);
    EXPECT_EQ(delegate.borderThicknessForNoteAtIndex(view, 5), 0);
}

// For these questions the coordinator has nothing of its own to add. Each answer is a neutral one:
// the clicked index itself, -1 for no next note, no arrow, or no value.
TEST(TDRCoordinatorDelegate, OtherQuestionsGetTheAnswersOfACanvasWithoutDelegate)
{
    CanvasBoard board({makeNote(Kind::text, 0)});
    TDRCoordinator& delegate = board.source();
    TDRThoughtGroupView& view = *board.canvas;
    EXPECT_EQ(delegate.willClickSelectedNoteAtIndex(view, 0), 0);
    EXPECT_EQ(delegate.nextNoteToSelectInDirection(view, TDRThoughtGroupView::TextDirection::bottom), -1);
    EXPECT_EQ(delegate.shiftClickSelectionForClickOnNoteAtIndex(view, 0), std::nullopt);
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(view, 0, 0), ArrowStyle::none);
    EXPECT_EQ(delegate.toolTipForNoteAtIndex(view, 0), std::nullopt);
    // The call takes this flag by reference, so it needs a variable of its own. Only the returned
    // value is checked.
    bool multiple = false;
    EXPECT_EQ(delegate.thoughtGroupViewShouldChangeSelectedFont(view, multiple), std::nullopt);
}
