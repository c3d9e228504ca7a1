// Every undoable edit of the coordinator, as one table: the edit, then Undo, gives back the same
// board (as the document writer writes it) and the same selection; Redo gives the edited board
// again; the step carries the edit's name. Then a long seeded run of edits undone to the start.
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/Image.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/Responder.h"
#include "Platform/UndoManager.h"

#include "support/TestSupport.h"
#include "Classes/Coordinator/BoardFileBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace tdr;
using namespace tdrtest;

namespace {

// 0 with 1 stacked under it, 2 of two lines joined to 0 with a label, a picture (3), a shape (4)
// and a lone note (5), a note on the shape (6); 0 and 2 selected. The board lays itself out on every reload.
std::unique_ptr<CoordinatedBoard> catalogueBoard()
{
    // The first argument is the note's ID, 10 to 16 here, while the edits and the selection use
    // indexes 0 to 6. Connections and labels speak of IDs: 12 is the note at index 2.
    auto text = [](qint64 id, const QRectF& frame, const QString& string) {
        std::shared_ptr<TDRNote> note = placedNote(Kind::text, id, frame);
        note->setString(string);
        return note;
    };
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        text(10, QRectF(10, 10, 100, 40), QStringLiteral("alpha")),
        text(11, QRectF(10, 56, 100, 40), QStringLiteral("beta")),
        text(12, QRectF(300, 10, 150, 40), QStringLiteral("gamma\nline")),
        placedNote(Kind::image, 13, QRectF(300, 200, 60, 40)),
        placedNote(Kind::shape, 14, QRectF(0, 400, 300, 200)),
        text(15, QRectF(500, 500, 120, 40), QStringLiteral("lone")),
        text(16, QRectF(20, 420, 80, 40), QStringLiteral("held")),
    });
    DataStore& store = board->store();
    // The connection is recorded at both ends, note 0 naming 12 and note 2 naming 10. It is set on
    // the notes directly and so leaves no undo step.
    store.noteAt(0)->setConnectedNoteIDs(IndexSet(12));
    store.noteAt(2)->setConnectedNoteIDs(IndexSet(10));
    store.setLabels({Label(QStringLiteral("why"), IndexSet{10, 12})});
    layOutFromStore(*board);
    // Commands that take no indexes act on this selection, which is why notes 0 and 2 are the
    // joined and labelled pair.
    board->canvas->selection = IndexSet{0, 2};
    return board;
}

// The board as the bytes of its file, so two boards can be compared in everything the writer
// records. A failed write is reported without stopping, since the asserting macros cannot be used
// in a function that returns a value; the empty result then goes into the comparisons.
QByteArray written(const CoordinatedBoard& board)
{
    const std::optional<QByteArray> bytes = boardFileBytes(*board.manager);
    if (!bytes)
        ADD_FAILURE() << "the board could not be written";
    return bytes.value_or(QByteArray());
}

// The pixels of a new QImage are not initialised, so the fill is needed for the same picture to
// come out each time.
QImage filled(Qt::GlobalColor colour)
{
    QImage pixels(3, 3, QImage::Format_ARGB32);
    pixels.fill(colour);
    return pixels;
}

// The ID goes into the name too, so two styles made here differ in both. Attributes that are not
// listed keep their defaults.
DataStore::NoteStyle namedStyle(const QString& id)
{
    DataStore::NoteStyle style;
    style.setName(QStringLiteral("Style ") + id);
    style.setUniqueID(id);
    style.setAttributes(DataStore::NoteStyle::Attributes{.fontSize = 20.0, .fillColor = Color::rgb(0, 1, 0),
                                                         .alignment = NSTextAlignment::right, .isBold = true});
    return style;
}

using Edit = std::function<void(TDRCoordinator&)>;

// One edit of the table. It must change the written board and make exactly one undo step; an edit
// that changes nothing or takes two steps fails the tests below.
struct Row {
    const char* edit;
    // Run once in each of the two table tests, each time on a new board. Notes and styles are
    // therefore made inside the function, so that no two boards share them.
    Edit run;
    // Compared exactly with the manager's name for the step, so "Move Note" and "Move Notes" are
    // different results.
    QString actionName;
    // Whether Undo gives back the selection too. Removing notes takes them out of the selection
    // (deleting clears it), and undoing does not select them again; a shape put in below a
    // selected note takes its index, which the selection keeps.
    bool keepsSelection = true;
};

const Color red = Color::rgb(1, 0, 0);
const Color blue = Color::rgb(0, 0, 1);

// The rows do not depend on each other, as each runs on a board of its own. They are built when
// the function is called, so a new edit needs just a new row, with its selection flag set to false
// if it changes the selection.
std::vector<Row> catalogue()
{
    using C = TDRCoordinator;
    // The rows that use this helper capture it by value. They outlive this function, so a
    // reference to it would dangle.
    const auto text = [](const char* s) { return AttributedString(QString::fromUtf8(s)); };
    return {
        {"insert notes",
         [](C& c) { c.insertNotes({makeNote(Kind::text, 40)}, IndexSet(1), true, std::nullopt, std::nullopt, true); },
         QStringLiteral("Insert Note")},
        {"set labels", [](C& c) { c.setLabels(std::vector<Label>{Label(QStringLiteral("new"), IndexSet{11, 15})}, true); },
         QStringLiteral("Update Labels")},
        {"set connections",
         [](C& c) { c.setConnections({IndexSet(15), IndexSet(10)}, {IndexSet(15), IndexSet()}, IndexSet{0, 5}, true); },
         QStringLiteral("Change Connections")},
        {"text colours", [](C& c) { c.setTextColors(std::vector<std::optional<Color>>{red}, IndexSet{0, 2}, true); },
         QStringLiteral("Change Text Color")},
        {"alignments", [](C& c) { c.setAlignments({NSTextAlignment::center}, IndexSet{0, 1}, true); },
         QStringLiteral("Change Text Alignment")},
        {"border styles", [](C& c) { c.setBorderTypes({NoteBorderStyle::cloud}, IndexSet{0, 4}, true); },
         QStringLiteral("Change Border Styles")},
        {"border colours", [](C& c) { c.setBorderColors(std::vector<std::optional<Color>>{blue}, IndexSet(2), true); },
         QStringLiteral("Change Border")},
        {"border thicknesses with colours",
         [](C& c) { c.setBorderThicknesses({3}, std::vector<std::optional<Color>>{red}, IndexSet{1, 3}, true); },
         QStringLiteral("Change Borders")},
        {"fill colours", [](C& c) { c.setFillColors(std::vector<std::optional<Color>>{blue}, IndexSet{0, 4}, true); },
         QStringLiteral("Change Fill Color")},
        {"text direction", [](C& c) { c.setUsesRightToLeftTextDirection(true); },
         QStringLiteral("Change Text Direction")},
        {"add a note", [](C& c) { c.addNote(makeNote(Kind::text, 41), true); }, QStringLiteral("Add Note")},
        {"add notes", [](C& c) { c.addNotes({makeNote(Kind::text, 42), makeNote(Kind::text, 43)}, true); },
         QStringLiteral("Add Notes")},
        {"add a background shape",
         [](C& c) { c.addBackgroundShape(placedNote(Kind::shape, 44, QRectF(0, 0, 50, 50)), IndexSet(2), true); },
         QStringLiteral("Add Background Shape"), false},
        {"remove notes", [](C& c) { c.removeNotes(IndexSet{0, 3}, true); }, QStringLiteral("Remove Notes"), false},
        {"delete with stack adjustment", [](C& c) { c.deleteNotesAdjustingStackPositions(IndexSet(0), true); },
         QStringLiteral("Remove Note"), false},
        {"move within the drawing order", [](C& c) { c.moveNotes(IndexSet{3, 4}, IndexSet{0, 1}, true); }, QString()},
        {"a width", [](C& c) { c.setWidth(180, QPointF(20, 12), 2, 0.0, true); }, QStringLiteral("Change Note Width")},
        {"a width with a baseline change", [](C& c) { c.setWidth(140, QPointF(10, 10), 0, 4.0, true); },
         QStringLiteral("Change Note Width")},
        {"a width with a baseline change and nothing stacked", [](C& c) { c.setWidth(90, QPointF(500, 505), 5, 4.0, true); },
         QStringLiteral("Change Note Width")},
        {"widths", [](C& c) { c.setWidths({130, 90}, {QPointF(5, 5), QPointF(500, 520)}, IndexSet{2, 5}, {}, true); },
         QStringLiteral("Change Note Widths")},
        {"widths with baseline changes",
         [](C& c) { c.setWidths({130, 90}, {QPointF(10, 10), QPointF(500, 520)}, IndexSet{0, 5}, {3, 2}, true); },
         QStringLiteral("Change Note Widths")},
        {"a shape's size", [](C& c) { c.setSize(QSizeF(320, 250), QPointF(5, 390), 4, true); },
         QStringLiteral("Change Shape Height")},
        {"positions", [](C& c) { c.setPositions({QPointF(1, 2), QPointF(3, 4)}, IndexSet{1, 5}, true); },
         QStringLiteral("Move Notes")},
        {"a text", [text](C& c) { c.setAttributedString(text("changed\nover two"), 0, true); },
         QStringLiteral("Change Note Text")},
        {"texts", [text](C& c) { c.setAttributedStrings({text("one"), text("two")}, IndexSet{1, 5}, true); },
         QStringLiteral("Change Text")},
        {"the note-style list", [](C& c) { c.setNoteStylesWithUndo(std::vector{namedStyle(QStringLiteral("S"))}); },
         QStringLiteral("Change Note Styles")},
        {"style attributes", [](C& c) { c.setStyleAttributes({namedStyle(QStringLiteral("T"))}, std::nullopt, IndexSet{0, 2}); },
         QString()},
        {"a font step", [](C& c) { c.changeFontSizeOfNotes(IndexSet{0, 2}, C::FontChange::increase, true); },
         QStringLiteral("Make Font Bigger")},
        {"font sizes", [](C& c) { c.setFontSizes({18, 9}, IndexSet{0, 1}, true); }, QStringLiteral("Change Font Size")},
        {"indent levels", [](C& c) { c.setIndentLevels({2}, IndexSet{0, 5}, true); },
         QStringLiteral("Change Indent Level")},
        {"border thicknesses", [](C& c) { c.setBorderThicknesses(std::vector<qint64>{4}, IndexSet(2), true); },
         QStringLiteral("Change Border")},
        {"fade", [](C& c) { c.setFadeValues({true}, IndexSet{0, 3}, true); }, QStringLiteral("Fade Settings")},
        {"shadow", [](C& c) { c.setShadowValues({true}, IndexSet(5), true); }, QStringLiteral("Shadow Setting")},
        {"magnetic", [](C& c) { c.setStickyValues({true}, IndexSet(4), true); },
         QStringLiteral("Magnetic Shape Setting")},
        {"a picture", [](C& c) { c.setImage(Image(filled(Qt::blue)), QPointF(320, 210), 90, 3, true); }, QString()},
        {"a connection label", [](C& c) { c.setLabel(QStringLiteral("because"), 2, 0); },
         QStringLiteral("Change Connection Label")},
        {"a new connection label", [](C& c) { c.setLabel(QStringLiteral("and"), 1, 5); },
         QStringLiteral("Change Connection Label")},
        {"stacking", [](C& c) { c.stackNotes(IndexSet{2, 5}, 0); }, QStringLiteral("Stack Notes")},
        // ---- The canvas's reports (resizing, widths over the selection, Tab) --------------------------
        // The reporting canvas is a real one of its own; the stacks are the board's.
        {"a width spread over the selection",
         [](C& c) {
             // The view that asks is made here and has its own selection, {0, 2, 5}, one note more
             // than the board's. The width is spread over the asking view's notes.
             TDRThoughtGroupView asking;
             asking.setDataSource(c.shared_from_this());
             asking.setSelectedNoteIndexes(IndexSet{0, 2, 5});
             c.setWidth(asking, 60, 0, QPointF(50, 10), 2.0, true);
         },
         QStringLiteral("Change Note Widths")},
        {"a resize of a lone note",
         [](C& c) {
             // The start call, the widths while dragging and the end call make one edit. The two
             // widths are passed with false as the last argument and leave no step; the end
             // registers one. Undo must therefore go from 170 back to the 120 the note had at the
             // start and not to the 160 in between.
             TDRThoughtGroupView asking;
             c.willStartResizingNoteAtIndex(asking, 5);
             c.setWidth(160, QPointF(480, 500), 5, 0.0, false);
             c.setWidth(170, QPointF(470, 500), 5, 0.0, false);
             c.didEndResizingNoteAtIndex(asking, 5);
         },
         QStringLiteral("Change Note Width")},
        {"a resize of a note with its stack",
         [](C& c) {
             // Note 1 is stacked under note 0, and the step has the plural name although a single
             // note is resized.
             TDRThoughtGroupView asking;
             c.willStartResizingNoteAtIndex(asking, 0);
             c.setWidth(160, QPointF(10, 10), 0, 5.0, false);
             c.didEndResizingNoteAtIndex(asking, 0);
         },
         QStringLiteral("Change Note Widths")},
        {"a resize of a selection",
         [](C& c) {
             // The selection is set before the resize starts. The start call names note 2 alone,
             // yet undo has to give back the widths and places of both selected notes.
             TDRThoughtGroupView asking;
             asking.setSelectedNoteIndexes(IndexSet{0, 2});
             c.willStartResizingNoteAtIndex(asking, 2);
             c.setWidths({150, 170}, {QPointF(10, 10), QPointF(280, 10)}, IndexSet{0, 2}, {4.0, 0.0}, false);
             c.didEndResizingNoteAtIndex(asking, 2);
         },
         QStringLiteral("Change Note Widths")},
        {"Tab", [](C& c) {
             // The indexes come with the key event as an argument, and the new view has no
             // selection set.
             TDRThoughtGroupView asking;
             c.didReceiveTabKeyEvent(asking, false, IndexSet{0, 3, 5});
         },
         QStringLiteral("Change Indent Level")},
        // Connection and drawing-order commands, on the selection (0 and 2, joined with a label).
        {"connect the selection with arrows", [](C& c) { c.connectSelectedNotesWithArrow(); },
         QStringLiteral("Change Connections")},
        {"disconnect the selection", [](C& c) { c.disconnectSelectedNotes(); }, QStringLiteral("Change Connections")},
        {"bring to front", [](C& c) { c.bringToFront(); }, QStringLiteral("Send To Front")},
        {"send to back", [](C& c) { c.sendToBack(); }, QStringLiteral("Send To Back")},
        {"move to scattered places", [](C& c) { c.moveNotes(IndexSet{0, 3}, IndexSet{1, 5}, true); }, QString()},
        // Merge, text attributes, alignment and indent commands on the selection (0 and 2).
        {"merge", [](C& c) { c.mergeSelectedNotes(); }, QStringLiteral("Merge Notes"), false},
        {"underline", [](C& c) { c.underline(); }, QStringLiteral("Underline")},
        {"strikethrough", [](C& c) { c.strikethrough(); }, QStringLiteral("Strikethrough")},
        {"centre text", [](C& c) { c.alignNotesTextCenter(); }, QStringLiteral("Center Text")},
        {"justify text", [](C& c) { c.alignNotesTextJustified(); }, QStringLiteral("Justify Text")},
        {"increase indent", [](C& c) { c.increaseIndentLevel(); }, QStringLiteral("Change Indent Level")},
        // ---- Connected notes ----------------------------------------------------------------------------
        // Left of note 0 at x = 10: the whole board shifts right; lines and arrows from 0 and 2.
        {"a connected note", [](C& c) { c.addConnectedNote(TDRThoughtGroupViewConstants::TextDirection::left, true); },
         QStringLiteral("Add Note")},
        {"a connected note below a stack", [](C& c) {
             c.addConnectedNote(TDRThoughtGroupViewConstants::TextDirection::bottom);
         },
         QStringLiteral("Add Note")},
        // From the contextual menu: one selected note, arrows both ways.
        {"a contextual connected note",
         [](C& c) {
             // The selection is changed inside the edit, after the test has noted the earlier one,
             // so the two cannot be compared and the row turns that check off.
             c.thoughtGroupView()->selectNoteIndexes(IndexSet(0));
             c.setContextualMenuLocation(QPointF(300, 400));
             c.addNewConnectedNoteWith(TDRThoughtGroupViewConstants::NoteConnectionStyle::arrowsBothWays);
         },
         QStringLiteral("Add New Connected Note"), false},
        // From the contextual menu: a note alone at the menu's point.
        {"a contextual new note",
         [](C& c) {
             // The point must be set before the command, which takes no position of its own.
             c.setContextualMenuLocation(QPointF(300, 400));
             c.addNewNoteFromContextualMenu();
         },
         QStringLiteral("Add Note"), false},
        // Arranging the selection; rows that choose their own selection cannot compare it after undo.
        {"stacking the selection", [](C& c) { c.stackSelectedNotes(); }, QStringLiteral("Stack Notes")},
        {"aligning the selection",
         [](C& c) {
             // The tag says which alignment is meant. The sender is a local object and lives just
             // long enough for the call.
             const CommandSender left{.kind = CommandSender::Kind::menuItem, .tag = 0};
             c.alignSelectedNotes(&left);
         },
         QStringLiteral("Align Notes")},
        {"distributing the selection",
         [](C& c) {
             // Distributing needs a note between two others, and the board's selection has only
             // two. With three, the outer ones can stay while the middle one moves, which fits the
             // singular name of the step.
             c.thoughtGroupView()->selectNoteIndexes(IndexSet{0, 2, 5});
             const CommandSender horizontally{.kind = CommandSender::Kind::menuItem, .tag = 0};
             c.distributeSelectedNotes(&horizontally);
         },
         QStringLiteral("Move Note"), false},
        {"centring in a shape",
         [](C& c) {
             // The shape is not selected, so it has to be found from the note lying on it. By the
             // frames given above, the shape's centre is (150, 500), so the 80 by 40 note goes
             // from (20, 420) to (110, 480).
             c.thoughtGroupView()->selectNoteIndexes(IndexSet(6));
             c.centerInBackgroundShape();
         },
         QStringLiteral("Center in Background Shape"), false},
        {"centring horizontally in a shape",
         [](C& c) {
             // Here the shape is selected together with the note on it. Only the horizontal place
             // is to change, from 20 to 110 by the frames above.
             c.thoughtGroupView()->selectNoteIndexes(IndexSet{4, 6});
             c.centerHorizontallyInBackgroundShape();
         },
         QStringLiteral("Center Horizontally in Background Shape"), false},
        {"centring vertically in a shape",
         [](C& c) {
             // The vertical counterpart: by the same frames the note's top goes from 420 to 480
             // and its left edge stays at 20.
             c.thoughtGroupView()->selectNoteIndexes(IndexSet(6));
             c.centerVerticallyInBackgroundShape();
         },
         QStringLiteral("Center Vertically in Background Shape"), false},
        {"same width", [](C& c) { c.makeNotesSameWidth(); }, QStringLiteral("Change Note Widths")},
        {"same height",
         [](C& c) {
             // The picture and the shape, 40 and 200 high, replace the selected text notes, whose
             // height follows from their text.
             c.thoughtGroupView()->selectNoteIndexes(IndexSet{3, 4});
             c.makeNotesSameHeight();
         },
         QStringLiteral("Change Heights"), false},
        {"text direction toggled", [](C& c) { c.toggleRightToLeft(); }, QStringLiteral("Change Text Direction")},
        // Font, document font, colour, border and toggle commands on the selection (0 and 2).
        {"bold over the selection", [](C& c) { c.changeFontWithAction(2); }, QStringLiteral("Font Attributes")},
        {"italic from the menu", [](C& c) { c.changeFontTrait(CommandSender{.kind = CommandSender::Kind::menuItem, .tag = 1}); },
         QStringLiteral("Font Attributes")},
        {"the document font", [](C& c) { c.setDefaultFontWith(QFont(QStringLiteral("DejaVu Serif"), 17)); },
         QStringLiteral("Change Document Font")},
        {"the panel's colour as fill", [](C& c) {
             // The mode is static and so shared by all coordinators. It is set before the colour
             // arrives and reset afterwards, or later rows would start in the mode this one left.
             C::setColorChangeMode(C::ColorChangesMode::fill);
             c.changeColor(CommandSender{.kind = CommandSender::Kind::colorPanel, .payload = QVariant(QColor(Qt::red))});
             C::resetColorChangeMode();
         },
         QStringLiteral("Change Fill Color")},
        {"the panel's colour as border", [](C& c) {
             // The same colour from the same panel goes to the borders this time; the mode alone
             // decides, and with it the name of the step.
             C::setColorChangeMode(C::ColorChangesMode::border);
             c.changeColor(CommandSender{.kind = CommandSender::Kind::colorPanel, .payload = QVariant(QColor(Qt::red))});
             C::resetColorChangeMode();
         },
         QStringLiteral("Change Borders")},
        {"border thickness from a menu item", [](C& c) { c.changeBorder(CommandSender{.kind = CommandSender::Kind::menuItem, .tag = 3}); },
         QStringLiteral("Change Borders")},
        {"border style from a menu item", [](C& c) { c.changeBorderType(CommandSender{.kind = CommandSender::Kind::menuItem, .tag = 2}); },
         QStringLiteral("Change Border Styles")},
        {"toggle fade", [](C& c) { c.toggleFade(); }, QStringLiteral("Fade Settings")},
        {"toggle shadow", [](C& c) { c.toggleShadow(); }, QStringLiteral("Shadow Settings")},
    };
}

} // namespace

TEST(TDRCoordinatorUndoCatalogue, EachEditIsUndoneToTheSameBoardAndRedoneToTheEditedOne)
{
    for (const Row& row : catalogue()) {
        SCOPED_TRACE(row.edit);
        // Each row starts from the same board and an empty undo stack, so a step left by one row
        // cannot be undone by another.
        std::unique_ptr<CoordinatedBoard> board = catalogueBoard();
        const QByteArray before = written(*board);
        const IndexSet selectionBefore = board->canvas->selection;

        row.run(*board->coordinator);
        const QByteArray edited = written(*board);
        // An edit without effect would pass all the comparisons below, so that is ruled out first.
        EXPECT_NE(edited, before) << "the edit changed nothing";
        // Stops the whole test, with the rows still to come, since without a step there is nothing
        // for the rest to compare.
        ASSERT_TRUE(board->undo->canUndo());
        EXPECT_EQ(board->undo->undoActionName(), row.actionName);
        // Taken after the edit, because redo has to give back this selection and not the one from
        // before.
        const IndexSet selectionEdited = board->canvas->selection;

        board->undo->undo();
        EXPECT_EQ(QString::fromUtf8(written(*board)), QString::fromUtf8(before));
        if (row.keepsSelection) {
            EXPECT_EQ(board->canvas->selection, selectionBefore);
        }
        EXPECT_FALSE(board->undo->canUndo()) << "one step";

        board->undo->redo();
        // Redo must give the very same board, so whatever the edit made, such as a new note, has
        // to be kept by the step. Making it anew could give it other values in the file.
        EXPECT_EQ(QString::fromUtf8(written(*board)), QString::fromUtf8(edited));
        if (row.keepsSelection) {
            EXPECT_EQ(board->canvas->selection, selectionEdited);
        }
    }
}

TEST(TDRCoordinatorUndoCatalogue, ASeededRunOfEditsUndoneToTheStartGivesTheSameBoard)
{
    std::unique_ptr<CoordinatedBoard> board = catalogueBoard();
    TDRCoordinator& coordinator = *board->coordinator;
    const QByteArray start = written(*board);
    // The seed is fixed, so a failure can be run again with the same edits. The engine's numbers
    // are set by the standard but the distribution's are not, so another standard library may give
    // another run.
    std::mt19937 random(20261214);
    // Gives a number from 0 to one below the argument, which must be at least 1. The engine is
    // captured by reference, so each call moves it on.
    const auto pick = [&random](qint64 below) { return std::uniform_int_distribution<qint64>(0, below - 1)(random); };
    // Starts well above the IDs 10 to 16 of the board's own notes, so an added note never shares
    // an ID with one of them.
    qint64 nextID = 100;

    int steps = 0;
    for (int run = 0; run < 300; ++run) {
        // Asked again in each round, because notes are added and removed on the way; indexes from
        // an earlier round may no longer exist.
        const qint64 count = qint64(board->store().notes().size());
        const qint64 a = pick(count);
        // May be the same as the first index. The set below then holds one note, and the edits
        // that take two indexes get the same one twice.
        const qint64 b = pick(count);
        const IndexSet pair{a, b};
        // With two notes or fewer, just the first three cases are drawn, which add, move or
        // colour. A removal thus needs at least three notes and leaves at least two, so the board
        // never becomes empty and there is always an index to pick.
        switch (pick(count > 2 ? 12 : 3)) {
        case 0:
            // The order in which the picks inside one call are made is left open by the language,
            // so two compilers can place the note differently from the same seed. The checks do
            // not depend on where it lands.
            coordinator.addNote(placedNote(Kind::text, nextID++, QRectF(pick(600), pick(600), 80 + pick(100), 40)),
                                true);
            break;
        case 1:
            coordinator.setPositions({QPointF(pick(700), pick(700))}, IndexSet(a), true);
            break;
        case 2:
            // An odd index paints red and an even one clears the colour, so undo meets changes in
            // both directions.
            coordinator.setFillColors(std::vector<std::optional<Color>>{a % 2 ? std::optional(red) : std::nullopt},
                                      pair, true);
            break;
        case 3:
            coordinator.removeNotes(IndexSet(a), true);
            break;
        case 4:
            // Widths run from 60 to 259, and the baseline change from -4 to 4, so it can be
            // negative, zero or positive.
            coordinator.setWidth(60 + pick(200), QPointF(pick(500), pick(500)), a, double(pick(9)) - 4.0, true);
            break;
        case 5:
            // An index divisible by 3 passes no label at all. The other labels carry the round's
            // number, so a label brought back from the wrong round would show.
            coordinator.setLabel(a % 3 ? std::optional(QStringLiteral("l%1").arg(run)) : std::nullopt, a, b);
            break;
        case 6:
            coordinator.moveNotes(IndexSet(a), IndexSet(b), true);
            break;
        case 7:
            // One size for the whole pair, from 8 to 27.
            coordinator.setFontSizes({double(8 + pick(20))}, pair, true);
            break;
        case 8:
            coordinator.stackNotes(pair, -1);
            break;
        case 9:
            // The text is repeated one to three times and each copy ends in a line break, so the
            // number of lines changes from round to round.
            coordinator.setAttributedString(AttributedString(QStringLiteral("run %1\n").arg(run).repeated(int(pick(3)) + 1)),
                                            a, true);
            break;
        case 10:
            coordinator.changeFontSizeOfNotes(pair, pick(2) ? TDRCoordinator::FontChange::increase
                                                              : TDRCoordinator::FontChange::decrease, true);
            break;
        default: {
            // Both ends, as the commands join notes.
            if (a == b)
                break;
            // The index set is in ascending order and the connection lists pair with it by
            // position, so the lower index must come first. With a = 5 and b = 2, the first is
            // note 2 and the second note 5.
            const std::shared_ptr<TDRNote> first = board->store().noteAt(std::min(a, b));
            const std::shared_ptr<TDRNote> second = board->store().noteAt(std::max(a, b));
            // The new connections replace the old ones, so each note's present IDs are joined with
            // the other's to keep what it already had.
            coordinator.setConnections({first->connectedNoteIDs().united(IndexSet(second->uniqueID())),
                                        second->connectedNoteIDs().united(IndexSet(first->uniqueID()))},
                                       {}, IndexSet{std::min(a, b), std::max(a, b)}, true);
            break;
        }
            break;
        }
        // A break leaves the switch and not the loop, so rounds that did nothing are counted as
        // well.
        ++steps;
    }
    ASSERT_EQ(steps, 300);
    const QByteArray end = written(*board);
    EXPECT_NE(end, start);
    int undone = 0;
    // The bound ends the test even if undoing kept adding steps to undo; a stack that is not empty
    // by then fails at the comparison with the start.
    while (board->undo->canUndo() && undone < 1000) {
        board->undo->undo();
        ++undone;
    }
    // Fewer than the 300 rounds is allowed, as some make no step, for example when a note would be
    // joined to itself. The limit shows that the run was still a long one.
    EXPECT_GT(undone, 200);
    EXPECT_EQ(QString::fromUtf8(written(*board)), QString::fromUtf8(start));

    // And redone to the end again.
    while (board->undo->canRedo())
        board->undo->redo();
    // All the steps are now applied again in order, so each has to find the board exactly as it
    // was when it was first registered.
    EXPECT_EQ(QString::fromUtf8(written(*board)), QString::fromUtf8(end));
}

// ---- Steps named under the application's grouping ----
// In the application one event is one step: a group opens at the first registration and closes
// when the event ends. A command that named before registering would rename the step before it
// and leave its own without a name.
TEST(TDRCoordinatorUndoCatalogue, UnderEventGroupingEachEditNamesItsOwnStep)
{
    const QString earlier = QStringLiteral("Earlier Step");
    for (const Row& row : catalogue()) {
        SCOPED_TRACE(row.edit);
        std::unique_ptr<CoordinatedBoard> board = catalogueBoard();
        UndoManager& undo = *board->undo;
        // Switched on once the board is built. From here a registration opens the event's group by
        // itself, as in the application.
        undo.setGroupsByEvent(true);
        // An action that does nothing is enough: it gives the stack an earlier step whose name a
        // wrongly timed edit would change.
        undo.registerUndo(&undo, [] {});
        undo.setActionName(earlier);
        // Stands for the end of an event. Without it the row's edit would join the same group, and
        // one undo would take back both.
        undo.closeEventGroup();

        row.run(*board->coordinator);
        // A level of 0 would mean that the edit registered nothing, and one above 1 that it left a
        // group of its own open.
        EXPECT_EQ(undo.groupingLevel(), 1) << "the event's group only";
        // The group has to be closed before the name is read and undo is called, as the step is
        // complete only then.
        undo.closeEventGroup();
        EXPECT_EQ(undo.undoActionName(), row.actionName);
        undo.undo();
        EXPECT_EQ(undo.undoActionName(), earlier) << "one step, and the one before keeps its name";
    }
}
