// Undo and redo byte for byte on a real canvas, around what the board derives from geometry
// (stacks, auto-fit) and the order of labels: each edit is one event with its own step, as the
// application runs it; the writer's bytes after each step come back at every undo depth, and
// redoing gives them again. The cases are the shortest sequences that once gave another board.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/AttributedString.h"
#include "Platform/Responder.h"
#include "Platform/UndoManager.h"

#include "support/TestSupport.h"
#include "Classes/Coordinator/BoardFileBytes.h"
#include "Classes/Coordinator/FixtureBoardSession.h"

#include <QColor>
#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tdr;
using namespace tdrtest;

namespace {

std::shared_ptr<TDRNote> textNote(qint64 id, QPointF at, double width, const QString& text)
{
    std::shared_ptr<TDRNote> note = placedNote(Kind::text, id, QRectF(at, QSizeF(width, 40)));
    note->setString(text);
    return note;
}

// A real canvas over the notes, whose steps are made one per event; the stack under note 0
// (notes 1 and 2) laid out by the stacking command, which leaves no step.
struct ExactBoard {
    explicit ExactBoard(DataStore::Notes notes, bool stacked = true) : board(std::move(notes), eventUndo())
    {
        board.canvas->setUndoManager(board.undo);
        board.canvas->reloadData();
        if (stacked) {
            board.coordinator->stackNotes(IndexSet{1, 2}, 0);
            board.undo->closeEventGroup();
            board.undo->removeAllActions();
        }
    }
    static std::shared_ptr<UndoManager> eventUndo()
    {
        auto undo = std::make_shared<UndoManager>();
        undo->setGroupsByEvent(true);
        return undo;
    }
    QByteArray written() const
    {
        return boardFileBytes(*board.manager).value_or(QByteArray());
    }
    TDRCoordinator& coordinator() const { return *board.coordinator; }
    TDRThoughtGroupView& canvas() const { return *board.canvas; }
    // A resize by the right edge as the canvas reports it: the bracket around the drag, the width
    // with the baseline change it measures, and the note laid out again.
    void widen(qint64 index, double by) const
    {
        const QRectF frame = canvas().rectOfNoteAtIndex(index);
        const double width = frame.width() + by;
        coordinator().willStartResizingNoteAtIndex(canvas(), index);
        const QPointF placed = coordinator().setWidth(canvas(), width, index, frame.topLeft(),
                                                      canvas().heightForNote(index, width) - frame.height(), true);
        canvas().reloadNote(index, placed, width);
        coordinator().didEndResizingNoteAtIndex(canvas(), index);
    }

    // Runs each edit as one event, then undoes and redoes everything, comparing at every depth.
    void expectExactUndo(const std::vector<std::function<void()>>& edits) const
    {
        std::vector<QByteArray> states{written()};
        for (const auto& edit : edits) {
            edit();
            board.undo->closeEventGroup();
            states.push_back(written());
        }
        for (size_t depth = edits.size(); depth-- > 0;) {
            ASSERT_TRUE(board.undo->canUndo());
            board.undo->undo();
            EXPECT_EQ(QString::fromUtf8(written()), QString::fromUtf8(states[depth])) << "undone to step " << depth;
        }
        EXPECT_FALSE(board.undo->canUndo()) << "one step an edit";
        for (size_t depth = 1; depth <= edits.size(); ++depth) {
            board.undo->redo();
            EXPECT_EQ(QString::fromUtf8(written()), QString::fromUtf8(states[depth])) << "redone to step " << depth;
        }
    }

    // Typing at the end of the note under edit, with the events the editor's growth sends.
    void type(const QString& text) const
    {
        QTextCursor cursor(canvas().noteEditor()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        QCoreApplication::processEvents();
    }

    RealCanvasBoard board;
};

// A stack of three under a note of two lines, a lone note, a shape with a note on it.
DataStore::Notes stackBoard()
{
    auto shape = placedNote(Kind::shape, 20, QRectF(500, 300, 300, 200));
    return {textNote(10, QPointF(100, 60), 120, QStringLiteral("The top of the stack, in two lines")),
            textNote(11, QPointF(400, 60), 120, QStringLiteral("first below")),
            textNote(12, QPointF(400, 160), 120, QStringLiteral("second below, longer than one line")),
            textNote(13, QPointF(100, 400), 150, QStringLiteral("lone")),
            shape,
            textNote(14, QPointF(520, 320), 100, QStringLiteral("on the shape"))};
}

// The stack board with a dozen lone notes far off: large enough that laying out a few notes does
// not lay out the whole board.
DataStore::Notes largerStackBoard()
{
    DataStore::Notes notes = stackBoard();
    for (qint64 k = 0; k < 12; ++k)
        notes.push_back(textNote(30 + k, QPointF(1000 + 150 * double(k), 900), 120, QStringLiteral("far")));
    return notes;
}

// The first lines where two files differ, expected then found.
testing::AssertionResult sameFile(const QByteArray& expected, const QByteArray& found)
{
    if (expected == found)
        return testing::AssertionSuccess();
    const QList<QByteArray> a = expected.split('\n');
    const QList<QByteArray> b = found.split('\n');
    qsizetype line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    testing::AssertionResult failure = testing::AssertionFailure();
    for (qsizetype k = line; k < line + 4; ++k) {
        failure << "\n  line " << k + 1 << "\n    expected: " << (k < a.size() ? a[k].toStdString() : std::string())
                << "\n    found:    " << (k < b.size() ? b[k].toStdString() : std::string());
    }
    return failure;
}

// A fixture opened as a window opens it, each edit one event: the bytes after each step come back
// at every undo depth, and redoing gives them again; an event that changes the file is a step.
void expectExactUndoOf(const QString& fixture, const std::vector<std::function<void(FixtureBoardSession&)>>& edits)
{
    FixtureBoardSession s(FixtureBoardSession::fixtureBytes(fixture));
    std::vector<QByteArray> states{s.written()};
    for (const auto& edit : edits) {
        const int steps = s.undo->changeCount();
        captureStdout([&] {
            edit(s);
            s.endEvent();
        });
        // An edit left open (a split leaves the new note in edit) may push the notes below it
        // until it ends: a click on the board ends it, as an event of its own. Should that make a
        // step, the board of the command's step is the one its undo gives.
        const int command = s.undo->changeCount();
        std::optional<QByteArray> commanded;
        if (s.canvas->editedNoteIndex() >= 0) {
            captureStdout([&] {
                s.canvas->endEditingByTakingFocus();
                s.endEvent();
                if (command != steps && s.undo->changeCount() != command) {
                    s.undo->undo();
                    s.endEvent();
                    commanded = s.writtenWithinEdit();
                    s.undo->redo();
                    s.endEvent();
                }
            });
        }
        const QByteArray now = s.written();
        if (commanded)
            states.push_back(*commanded);
        if (s.undo->changeCount() == steps)
            EXPECT_TRUE(sameFile(states.back(), now)) << "a change of the file is a step";
        else
            states.push_back(now);
    }
    const size_t depth = states.size() - 1;
    for (size_t undone = 1; undone <= depth; ++undone) {
        captureStdout([&] {
            s.undo->undo();
            s.endEvent();
        });
        EXPECT_TRUE(sameFile(states[depth - undone], s.written())) << "undone to step " << depth - undone;
    }
    for (size_t redone = 1; redone <= depth; ++redone) {
        captureStdout([&] {
            s.undo->redo();
            s.endEvent();
        });
        EXPECT_TRUE(sameFile(states[redone], s.written())) << "redone to step " << redone;
    }
}

using SessionEdit = std::function<void(FixtureBoardSession&)>;

// The selection, then a command on it, as the window sends it.
SessionEdit onSelection(IndexSet selection, std::function<void(FixtureBoardSession&)> command)
{
    return [selection = std::move(selection), command = std::move(command)](FixtureBoardSession& s) {
        s.selectAs(selection);
        command(s);
    };
}

SessionEdit newShapeBehind(IndexSet selection)
{
    return onSelection(std::move(selection), [](FixtureBoardSession& s) { s.coordinator->addNewBackgroundShape(); });
}

SessionEdit sameHeight(IndexSet selection)
{
    return onSelection(std::move(selection), [](FixtureBoardSession& s) { s.coordinator->makeNotesSameHeight(); });
}

// The selected notes moved by an offset, with what is stuck to moved shapes, as a drag does.
SessionEdit moveBy(IndexSet selection, QPointF offset)
{
    return onSelection(std::move(selection), [offset](FixtureBoardSession& s) {
        const IndexSet selected = s.canvas->selectedNoteIndexes();
        std::vector<QPointF> positions;
        for (qint64 index : selected) {
            const QPointF p = s.notes()[size_t(index)]->position() + offset;
            positions.emplace_back(std::max(0.0, p.x()), std::max(0.0, p.y()));
        }
        const TDRCoordinator::UpdatedPositions moves = s.coordinator->updatedPositionsIncludingEnclosedItems(positions, selected);
        s.coordinator->setPositions(moves.updatedPositions, moves.updatedIndexes, true);
    });
}

SessionEdit noteStyle(IndexSet selection, size_t which)
{
    return onSelection(std::move(selection), [which](FixtureBoardSession& s) {
        const std::vector<NoteStyle>& styles = s.manager->dataStore()->noteStyles();
        s.coordinator->setStyleAttributes({styles[which % styles.size()]}, std::nullopt, s.canvas->selectedNoteIndexes());
    });
}

SessionEdit merge(IndexSet selection)
{
    return onSelection(std::move(selection), [](FixtureBoardSession& s) { s.coordinator->mergeSelectedNotes(); });
}

// The note edited, its caret put at `at`, and split there, as the Split Note command does it.
SessionEdit splitAt(qint64 index, int at)
{
    return [index, at](FixtureBoardSession& s) {
        s.selectAs(IndexSet(index));
        s.canvas->editNote(index, nullptr, true, false);
        s.endEvent();
        QTextCursor cursor(s.canvas->noteEditor()->document());
        cursor.setPosition(at);
        s.canvas->noteEditor()->setTextCursor(cursor);
        s.endEvent();
        s.coordinator->splitNote();
    };
}

// Typing at the end of a note's text, as one edit ended by a click on the board.
SessionEdit typeInto(qint64 index, const QString& text)
{
    return [index, text](FixtureBoardSession& s) {
        s.selectAs(IndexSet(index));
        if (s.canvas->editedNoteIndex() != index)
            s.canvas->editNote(index, nullptr, true, false);
        s.endEvent();
        QTextCursor cursor(s.canvas->noteEditor()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        s.endEvent();
        s.canvas->endEditingByTakingFocus();
    };
}

// A drag of the note's right edge, as the canvas reports it.
SessionEdit widthBy(qint64 index, double change)
{
    return [index, change](FixtureBoardSession& s) {
        s.selectAs(IndexSet(index));
        const QRectF frame = s.canvas->rectOfNoteAtIndex(index);
        const double width = std::max(20.0, frame.width() + change);
        s.coordinator->willStartResizingNoteAtIndex(*s.canvas, index);
        const QPointF placed = s.coordinator->setWidth(*s.canvas, width, index, frame.topLeft(),
                                                       s.canvas->heightForNote(index, width) - frame.height(), true);
        s.canvas->reloadNote(index, placed, width);
        s.coordinator->didEndResizingNoteAtIndex(*s.canvas, index);
    };
}

SessionEdit fillColour(IndexSet selection, QColor colour)
{
    return onSelection(std::move(selection), [colour](FixtureBoardSession& s) {
        TDRCoordinator::setColorChangeMode(TDRCoordinator::ColorChangesMode::fill);
        s.coordinator->changeColor(CommandSender{.kind = CommandSender::Kind::colorPanel, .payload = QVariant(colour)});
        TDRCoordinator::resetColorChangeMode();
    });
}

SessionEdit menu(IndexSet selection, void (TDRCoordinator::*command)(const void*))
{
    return onSelection(std::move(selection), [command](FixtureBoardSession& s) { (s.coordinator.get()->*command)(nullptr); });
}

SessionEdit connectedNote(IndexSet selection, qint64 tag)
{
    return onSelection(std::move(selection), [tag](FixtureBoardSession& s) {
        const CommandSender sender{.kind = CommandSender::Kind::menuItem, .tag = tag};
        s.coordinator->addConnectedNote(&sender);
    });
}

const QString boardFixture = QStringLiteral("documents/board.tand");
const QString stacksFixture = QStringLiteral("documents/write-stacks-and-autofit.tand");

} // namespace

TEST(TDRCoordinatorUndoExact, MovingNotesAfterATextChangeKeepsTheFittedRecordOnUndo)
{
    // The fitted notes 3 and 4 keep their record through undoing the moves.
    for (const qint64 typed : {1, 2}) {
        SCOPED_TRACE(typed);
        expectExactUndoOf(boardFixture, {typeInto(typed, QStringLiteral(" typed")), moveBy(IndexSet{1, 2}, QPointF(25, 15)),
                                         moveBy(IndexSet{1, 2}, QPointF(-40, 30))});
        expectExactUndoOf(boardFixture, {typeInto(typed, QStringLiteral("\nand a line")), moveBy(IndexSet(1), QPointF(0, 40)),
                                         moveBy(IndexSet{2, 3}, QPointF(30, -10))});
    }
}

TEST(TDRCoordinatorUndoExact, StrikethroughChangesNoStackRecordWithoutAStep)
{
    // The stack 4, 9, 12; strikethrough on what holds no text to strike makes no step and writes
    // the same file.
    for (const IndexSet& struck : {IndexSet{1, 2, 3}, IndexSet(4), IndexSet{0, 4}}) {
        expectExactUndoOf(stacksFixture, {widthBy(3, 40), typeInto(2, QStringLiteral("\nmore")), moveBy(IndexSet(5), QPointF(0, 20)),
                                          menu(struck, &TDRCoordinator::strikethrough)});
        expectExactUndoOf(stacksFixture, {typeInto(3, QStringLiteral(" longer than the note is wide")), widthBy(2, -30),
                                          widthBy(1, 25), menu(struck, &TDRCoordinator::strikethrough)});
    }
}

TEST(TDRCoordinatorUndoExact, UndoingAlignmentOrTextKeepsEveryNoteOfAStack)
{
    // A column built under note 2 of new notes; undoing an alignment or a text edit leaves it whole.
    const QString containers = QStringLiteral("documents/containers.tand");
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "alignment");
        expectExactUndoOf(containers, {connectedNote(IndexSet(1), 7), connectedNote(IndexSet(3), 7), connectedNote(IndexSet(4), 7),
                                       typeInto(4, QStringLiteral(" and a longer line")),
                                       text ? typeInto(1, QStringLiteral("\ngrown")) : menu(IndexSet{1, 4}, &TDRCoordinator::alignNotesTextLeft)});
    }
}

TEST(TDRCoordinatorUndoExact, UndoingANewNoteOrAFillColourKeepsTheFittedRecord)
{
    expectExactUndoOf(boardFixture, {newShapeBehind(IndexSet(1)), newShapeBehind(IndexSet(2)), newShapeBehind(IndexSet{1, 2}),
                                     typeInto(4, QStringLiteral(" typed")), menu(IndexSet(5), &TDRCoordinator::addNewNote)});
    expectExactUndoOf(boardFixture, {fillColour(IndexSet(2), QColor(200, 40, 40))});
    expectExactUndoOf(boardFixture, {typeInto(2, QStringLiteral(" typed")), fillColour(IndexSet{1, 2}, QColor(20, 40, 240))});
}

TEST(TDRCoordinatorUndoExact, ANewShapeMadeTheSameHeightAsNotesIsRedoneFitted)
{
    // The shape is fitted around the notes it was put behind; Make Same Height leaves it out (a
    // shape's height is its own). Redone, it is recorded fitted as it was.
    expectExactUndoOf(boardFixture, {newShapeBehind(IndexSet{0, 3, 6}), sameHeight(IndexSet{0, 1, 11})});
    expectExactUndoOf(boardFixture, {newShapeBehind(IndexSet{0, 3}), moveBy(IndexSet{4, 5}, QPointF(-53, -8)),
                                     sameHeight(IndexSet{0, 1, 4})});
    expectExactUndoOf(stacksFixture, {onSelection(IndexSet(1), [](FixtureBoardSession& s) { s.coordinator->bringToFront(); }),
                                      newShapeBehind(IndexSet{4, 8}), sameHeight(IndexSet{3, 4, 9})});
}

TEST(TDRCoordinatorUndoExact, AMergeAfterConnectingAndLabellingIsUndoneExactly)
{
    expectExactUndoOf(stacksFixture, {onSelection(IndexSet{1, 2, 3}, [](FixtureBoardSession& s) { s.coordinator->connectAllSelectedNotes(); }),
                                      [](FixtureBoardSession& s) { s.coordinator->setLabel(QStringLiteral("label"), 5, 4); },
                                      merge(IndexSet{2, 3})});
}

TEST(TDRCoordinatorUndoExact, AStyleAfterAMergeIsUndoneWithTheMergedFormatting)
{
    expectExactUndoOf(stacksFixture, {newShapeBehind(IndexSet(3)), noteStyle(IndexSet{1, 2, 3}, 6), merge(IndexSet{2, 6}),
                                      newShapeBehind(IndexSet{1, 5}), noteStyle(IndexSet{1, 3}, 6)});
}

TEST(TDRCoordinatorUndoExact, SplittingTheTopOfAStackIsUndoneExactly)
{
    // The first part takes fewer lines: the note below it moves up with the note's height, then
    // down under the new note; undo puts it back where it was.
    expectExactUndoOf(QStringLiteral("documents/duplicate-ids-in-stacks.tand"), {splitAt(0, 12)});
}

TEST(TDRCoordinatorUndoExact, MergingPastedStackedNotesIsUndoneExactly)
{
    const auto command = [](IndexSet selection, void (TDRCoordinator::*perform)(const void*)) {
        return onSelection(std::move(selection), [perform](FixtureBoardSession& s) { (s.coordinator.get()->*perform)(nullptr); });
    };
    const auto copyAndPaste = [](IndexSet selection) {
        return onSelection(std::move(selection), [](FixtureBoardSession& s) {
            s.coordinator->copy();
            s.coordinator->paste();
        });
    };
    expectExactUndoOf(QStringLiteral("documents/duplicate-ids.tand"),
                      {splitAt(4, 10), command(IndexSet(0), &TDRCoordinator::toggleStickyShape), copyAndPaste(IndexSet(4)),
                       command(IndexSet(2), &TDRCoordinator::cut), copyAndPaste(IndexSet{0, 1}), merge(IndexSet{3, 9})});
}

TEST(TDRCoordinatorUndoExact, ANoteEditedWiderThanItIsLeavesTheNoteBelowWhereItWas)
{
    // The note split off a note in a small font is narrower than a new note, so it is edited at
    // the default width, where its editor measures it a fraction taller and pushes the note
    // below; ending the edit brings that note back to the new note's stored height.
    const auto smaller = [](IndexSet selection) {
        return onSelection(std::move(selection), [](FixtureBoardSession& s) { s.canvas->makeFontSmaller(); });
    };
    expectExactUndoOf(QStringLiteral("documents/duplicate-ids.tand"), {smaller(IndexSet{2, 4}), smaller(IndexSet{2}), splitAt(2, 6)});
}

TEST(TDRCoordinatorUndoExact, AStackNamingARepeatedIDIsLaidOutAndWrittenInItsOwnColumn)
{
    // Two columns each record a stack with an id 4; the later 4, in the right column, opens as 9.
    FixtureBoardSession s(FixtureBoardSession::fixtureBytes(QStringLiteral("documents/duplicate-ids-in-stacks.tand")));
    const DataStore& store = *s.manager->dataStore();
    const std::shared_ptr<TDRNote> right = store.noteWith(9);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->string(), QStringLiteral("four on the right"));
    EXPECT_EQ(right->position().y(), s.canvas->storedRectOfNoteAtIndex(*store.index(*store.noteWith(6))).bottom() + 6.0)
        << "laid out under the top of its own column";
    const QString written = QString::fromUtf8(s.written());
    EXPECT_TRUE(written.contains(QStringLiteral("<Stack>4,5</Stack>"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<Stack>6,9</Stack>"))) << written.toStdString();
    // Moving the left column's top carries its own stack only, and undo gives both back.
    expectExactUndoOf(QStringLiteral("documents/duplicate-ids-in-stacks.tand"),
                      {typeInto(0, QStringLiteral(" and longer")), typeInto(2, QStringLiteral("\ngrown"))});
}

TEST(TDRCoordinatorUndoExact, ACommandEndsTheEditBeforeItReordersTheNotes)
{
    // The window is not active (never shown), so no focus moves: the command itself ends the edit,
    // which would otherwise stay on the index another note takes (and size it as the editor).
    ExactBoard board(stackBoard());
    board.canvas().editNote(3, nullptr, true, false);
    ASSERT_EQ(board.canvas().editedNoteIndex(), 3);
    board.canvas().selectNoteIndexes(IndexSet(0), false);
    board.coordinator().bringToFront();
    EXPECT_EQ(board.canvas().editedNoteIndex(), -1);
    const qint64 last = qint64(board.board.store().notes().size()) - 1;
    EXPECT_EQ(board.canvas().rectOfNoteAtIndex(last).width(), board.board.store().noteAt(last)->width());
}

TEST(TDRCoordinatorUndoExact, ANewShapeEndsTheEditBeforeItShiftsTheNotes)
{
    // Shapes lie first in the list, so a new one moves every note up an index.
    ExactBoard board(stackBoard());
    board.canvas().editNote(3, nullptr, true, false);
    board.type(QStringLiteral(" and more"));
    board.coordinator().addNewBackgroundShape();
    EXPECT_EQ(board.canvas().editedNoteIndex(), -1);
    const std::shared_ptr<TDRNote> edited = board.board.store().noteWith(13);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->string(), QStringLiteral("lone and more")) << "the typing was written back to its own note";
}

TEST(TDRCoordinatorUndoExact, UndoingTheNewNoteUnderEditDropsTheEdit)
{
    ExactBoard board(stackBoard());
    const QByteArray before = board.written();
    board.coordinator().addNewNote();
    board.board.undo->closeEventGroup();
    ASSERT_GE(board.canvas().editedNoteIndex(), 0);
    board.board.undo->undo();
    EXPECT_EQ(board.canvas().editedNoteIndex(), -1) << "no edit is left on a note that is gone";
    EXPECT_EQ(QString::fromUtf8(board.written()), QString::fromUtf8(before));
}

TEST(TDRCoordinatorUndoExact, TheFileWrittenDuringAnEditIsTheBoardBeforeItWithTheTypedText)
{
    // A fitted note under edit keeps its record: the file holds the text typed so far, but the
    // note's stored width and the records found from it, not the editor's size.
    ExactBoard board(stackBoard());
    board.canvas().autoFitNotesAtIndexes(IndexSet(3), 0.0);
    board.board.undo->closeEventGroup();
    ASSERT_TRUE(board.canvas().isAutoFittedItemAtIndex(3));
    const QByteArray before = board.written();
    board.canvas().editNote(3, nullptr, true, false);
    board.type(QStringLiteral(" and a good deal wider than it was"));
    EXPECT_TRUE(board.canvas().isAutoFittedItemAtIndex(3));
    QByteArray expected = before;
    expected.replace("<String>lone</String>", "<String>lone and a good deal wider than it was</String>");
    ASSERT_NE(expected, before);
    EXPECT_EQ(QString::fromUtf8(board.written()), QString::fromUtf8(expected));
}

TEST(TDRCoordinatorUndoExact, NotesPushedByAGrowingEditorAreLaidOutAndComeBack)
{
    ExactBoard board(largerStackBoard());
    board.expectExactUndo({[&] {
        board.canvas().editNote(0, nullptr, false, false);
        board.type(QStringLiteral("\nand\nthree\nmore lines"));
        for (const qint64 below : {1, 2}) {
            EXPECT_EQ(board.canvas().rectOfNoteAtIndex(below).top(),
                      std::round(board.board.store().noteAt(below)->position().y()))
                << "note " << below << " is laid out where it was pushed";
        }
        board.canvas().endEditingByTakingFocus();
    }});
}

TEST(TDRCoordinatorUndoExact, WideningTheTopOfAStackIsUndoneAndRedoneExactly)
{
    ExactBoard board(stackBoard());
    board.expectExactUndo({[&] { board.widen(0, 120); }});
}

TEST(TDRCoordinatorUndoExact, AStackedNoteWidenedThenAnotherTextChangedIsUndoneExactly)
{
    ExactBoard board(stackBoard());
    board.expectExactUndo({[&] { board.widen(1, 90); },
                           [&] {
                               board.coordinator().setAttributedString(
                                   AttributedString(QStringLiteral("lone, and now over\nthree\nlines")), 3, true);
                           }});
}

TEST(TDRCoordinatorUndoExact, AWidthThenUnderlineOrStrikethroughIsUndoneExactly)
{
    for (const bool strike : {false, true}) {
        ExactBoard board(stackBoard());
        board.expectExactUndo({[&] { board.widen(3, 60); },
                               [&] {
                                   board.canvas().selectNoteIndexes(IndexSet(3), false);
                                   if (strike)
                                       board.coordinator().strikethrough();
                                   else
                                       board.coordinator().underline();
                               }});
    }
}

TEST(TDRCoordinatorUndoExact, ATextChangeThenAMoveOnABoardWithShapesIsUndoneExactly)
{
    ExactBoard board(stackBoard());
    board.expectExactUndo({[&] {
                               board.coordinator().setAttributedString(
                                   AttributedString(QStringLiteral("on the shape, longer\nand longer")), 5, true);
                           },
                           [&] {
                               board.canvas().selectNoteIndexes(IndexSet{3, 4}, false);
                               const TDRCoordinator::UpdatedPositions moves =
                                   board.coordinator().updatedPositionsIncludingEnclosedItems(
                                       {QPointF(130, 420), QPointF(520, 330)}, IndexSet{3, 4});
                               board.coordinator().setPositions(moves.updatedPositions, moves.updatedIndexes, true);
                           }});
}

TEST(TDRCoordinatorUndoExact, TwoLabelsSetAndOneUndoneKeepTheirOrder)
{
    ExactBoard board(stackBoard());
    board.board.store().setLabels({Label(QStringLiteral("first"), IndexSet{10, 13}),
                                   Label(QStringLiteral("second"), IndexSet{11, 14})});
    board.expectExactUndo({[&] { board.coordinator().setLabel(QStringLiteral("changed"), 0, 3); },
                           [&] { board.coordinator().setLabel(QStringLiteral("new"), 2, 5); },
                           [&] { board.coordinator().setLabel(std::nullopt, 1, 5); }});
}

TEST(TDRCoordinatorUndoExact, DeletingTwoConnectedNotesGivesBackOnlyTheArrowThereWas)
{
    // The top note is connected to both deleted notes and points to one of them: undo gives back
    // that arrow, not one to each.
    DataStore::Notes notes = stackBoard();
    notes[0]->setConnectedNoteIDs(IndexSet{11, 13});
    notes[0]->setPointsToNoteIDs(IndexSet(11));
    notes[1]->setConnectedNoteIDs(IndexSet(10));
    notes[3]->setConnectedNoteIDs(IndexSet(10));
    ExactBoard board(std::move(notes), false);
    board.expectExactUndo({[&] {
        board.canvas().selectNoteIndexes(IndexSet{1, 3}, false);
        board.canvas().delete_();
    }});
    board.board.undo->undo();
    EXPECT_EQ(board.board.store().noteWith(10)->pointsToNoteIDs(), IndexSet(11));
}

// The last note of the stack moved onto the one above it: only one of the two is found below the
// top note, and an edit that makes the top note taller moves that one.
void moveLastStackedNoteOntoTheOneAbove(const ExactBoard& board)
{
    board.coordinator().setPositions({board.board.store().noteAt(1)->position()}, IndexSet(2), true);
}

TEST(TDRCoordinatorUndoExact, AStyleGrowingTheTopNoteOverTwoNotesInOnePlaceIsRedoneExactly)
{
    // Redo starts from the board as it was, so it moves the same note again and no other.
    ExactBoard board(stackBoard());
    NoteStyle title;
    title.setIncludedAttributes(NoteStyle::IncludedAttributes{true, false, false, false});
    title.setAttributes(NoteStyle::Attributes{.fontSize = 28.0, .isBold = true});
    board.expectExactUndo({[&] { moveLastStackedNoteOntoTheOneAbove(board); },
                           [&] { board.coordinator().setStyleAttributes({title}, std::nullopt, IndexSet(0)); }});
}

TEST(TDRCoordinatorUndoExact, AFontStepGrowingTheTopNoteOverTwoNotesInOnePlaceIsUndoneExactly)
{
    // The step moves the note it finds below; undoing it finds the other one (the moved note no
    // longer covers it), moves that one back by the height change, and it is put back as well.
    ExactBoard board(stackBoard());
    board.expectExactUndo({[&] { moveLastStackedNoteOntoTheOneAbove(board); },
                           [&] {
                               board.canvas().selectNoteIndexes(IndexSet(0), false);
                               board.canvas().makeFontBigger();
                           }});
}

TEST(TDRCoordinatorUndoExact, ATextGrowingAStackThenTheDrawingOrderIsUndoneExactly)
{
    // The drawing order puts back copies of the notes it moved; they keep their exact positions,
    // so undoing the text moves the stack back by the height change to where it was, not a
    // tenth off.
    ExactBoard board(stackBoard());
    const QPointF below = board.board.store().noteAt(1)->position();
    board.expectExactUndo({[&] {
                               board.coordinator().setAttributedString(
                                   AttributedString(QStringLiteral("The top of the stack,\nnow\nin\nfive lines")), 0, true);
                           },
                           [&] {
                               board.canvas().selectNoteIndexes(IndexSet{1, 2}, false);
                               board.coordinator().sendToBack();
                           }});
    board.board.undo->undo();
    board.board.undo->undo();
    EXPECT_EQ(board.board.store().noteAt(1)->position(), below);
}

TEST(TDRCoordinatorUndoExact, ANoteAGrowingEditReachesIsLeftWhereItWasByTheUndo)
{
    // A note a little below the edited note, or below the stack the editor pushes down, is out of
    // reach until the typed line closes the gap: nothing moved it, so undo leaves it where it was
    // while the pushed notes go back.
    struct Case {
        const char* what;
        qint64 edited;
        qint64 above; // the note the far one lies below
    };
    for (const Case& c : {Case{"below a lone note", 3, 3}, Case{"below a pushed stack", 0, 2}}) {
        SCOPED_TRACE(c.what);
        DataStore::Notes notes = stackBoard();
        notes.push_back(textNote(15, QPointF(0, 0), 100, QStringLiteral("out of reach")));
        ExactBoard board(std::move(notes));
        DataStore& store = board.board.store();
        const qint64 far = qint64(store.notes().size()) - 1;
        const QRectF above = board.canvas().rectOfNoteAtIndex(c.above);
        store.noteAt(far)->setPosition(QPointF(above.left(), above.bottom() + 18));
        board.canvas().reloadData();
        ASSERT_FALSE(store.indexesOfNotesStackedBelowNote(c.above).contains(far));
        board.expectExactUndo({[&] {
            board.canvas().editNote(c.edited, nullptr, false, false);
            board.type(QStringLiteral("\nand a line more"));
            EXPECT_TRUE(store.indexesOfNotesStackedBelowNote(c.above).contains(far)) << "the grown note reaches it";
            board.canvas().endEditingByTakingFocus();
        }});
    }
}

TEST(TDRCoordinatorUndoExact, AFittedShapeKeepsItsRecordWhileANoteOnItOrNearItIsEdited)
{
    // The shape is fitted to the note on it. An editor growing out of that note, or into the
    // shape from a note above it, is not what the file holds (nor what undo gives back): the
    // shape stays fitted, and the file holds the typed text alone.
    for (const qint64 edited : {5, 6}) {
        SCOPED_TRACE(edited == 5 ? "the note on the shape" : "a note above the shape");
        DataStore::Notes notes = stackBoard();
        notes.push_back(textNote(16, QPointF(530, 262), 100, QStringLiteral("above")));
        ExactBoard board(std::move(notes));
        board.canvas().autoFitNotesAtIndexes(IndexSet(4), 0.0);
        board.board.undo->closeEventGroup();
        board.board.undo->removeAllActions();
        ASSERT_TRUE(board.canvas().isAutoFittedItemAtIndex(4));
        ASSERT_LT(board.canvas().rectOfNoteAtIndex(6).bottom(), board.canvas().rectOfNoteAtIndex(4).top());
        const QByteArray before = board.written();
        const QString original = board.board.store().noteAt(edited)->string().value_or(QString());
        board.canvas().editNote(edited, nullptr, false, false);
        board.type(QStringLiteral("\nand\nthree\nlines more"));
        ASSERT_TRUE(board.canvas().rectOfNoteAtIndex(6).intersects(board.canvas().rectOfNoteAtIndex(4))
                    || edited == 5);
        EXPECT_TRUE(board.canvas().isAutoFittedItemAtIndex(4));
        QByteArray expected = before;
        expected.replace(QStringLiteral("<String>%1</String>").arg(original).toUtf8(),
                         QStringLiteral("<String>%1\nand\nthree\nlines more</String>").arg(original).toUtf8());
        ASSERT_NE(expected, before);
        EXPECT_EQ(QString::fromUtf8(board.written()), QString::fromUtf8(expected));
    }
}

TEST(TDRCoordinatorUndoExact, MergingUnderlinedNotesOfTwoSizesIsRedoneExactly)
{
    // The merged text keeps a run per note, alike but for the font size, which a stored run does
    // not hold: read back they are one run, and the redo still writes the two the merge wrote.
    DataStore::Notes notes = stackBoard();
    for (const qint64 index : {0, 3}) {
        TDRNote& note = *notes[size_t(index)];
        note.setFontSize(index == 0 ? 12.0 : 10.0);
        note.setAttributesInfo(std::vector<TDRNote::AttributeRun>{
            TDRNote::AttributeRun{{TDRNote::Style::underline}, std::nullopt, NSRange{0, note.string()->size()}}});
    }
    ExactBoard board(std::move(notes), false);
    const QByteArray before = board.written();
    board.expectExactUndo({[&] {
        board.canvas().selectNoteIndexes(IndexSet{0, 3}, false);
        board.coordinator().mergeSelectedNotes();
    }});
    EXPECT_NE(board.written(), before);
}
