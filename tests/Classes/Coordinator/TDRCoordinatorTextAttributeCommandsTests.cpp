// Underline and strikethrough per note, the text alignments and the indent steps on the selection.
#include "Classes/Coordinator/FontLaidOutCanvas.h"
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Platform/AttributedString.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/UndoManager.h"
#include "support/BeepCounter.h"

#include <QTextCursor>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Runs the coordinator's text-attribute commands on a selection and checks what they leave behind:
// the notes' attributes, the undo stack and the number of beeps. Each test builds its own board
// and sets the canvas's selection before the command, because the commands act on that selection.
// Underline and strikethrough are read back from the string a note builds with the coordinator's
// default font, alignment and indent from the note itself. Undo is then called to show that a
// command on several notes made a single step.
AttributedString display(const CoordinatedBoard& board, qint64 index)
{
    return board.store().noteAt(index)->attributedString(board.coordinator->defaultFont(), std::nullopt, std::nullopt,
                                                         false);
}

// A style of whatever kind counts as struck, since the optional is only asked whether it holds a
// value. The position is a character index, 0 to 3 for the text "abcd".
bool struckAt(const CoordinatedBoard& board, qint64 index, qsizetype position)
{
    return display(board, index).attributes(position).strikethroughStyle.has_value();
}

// Text notes "abcd" at 0 and 1 (0 struck through over "ab"), a picture at 2.
std::unique_ptr<CoordinatedBoard> attributeBoard()
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::text, 0, QRectF(10, 10, 100, 40)), placedNote(Kind::text, 1, QRectF(10, 60, 100, 40)),
        placedNote(Kind::image, 2, QRectF(10, 110, 60, 40))});
    layOutFromStore(*board);
    for (qint64 i = 0; i < 2; ++i) {
        AttributedString text(QStringLiteral("abcd"));
        // The range is a start and a length, so {0, 2} strikes "a" and "b" and leaves "c" and "d"
        // plain. Note 0 thus has a first character that differs from its end, while note 1 is
        // plain throughout.
        if (i == 0)
            text.addAttributes(TextAttributes{.strikethroughStyle = NSUnderlineStyle::single}, NSRange{0, 2});
        // The text goes straight into the note, past the coordinator, so it leaves no undo step.
        // The tests rely on this when they expect an empty undo stack after a single undo.
        board->store().noteAt(i)->setStringAndAttributesInfo(text);
    }
    return board;
}

} // namespace

TEST(TDRCoordinatorTextAttributes, StrikethroughTogglesEachNoteOnItsOwnAsOneStep)
{
    std::unique_ptr<CoordinatedBoard> board = attributeBoard();
    // The picture is selected along with the two text notes; it must neither stop the command nor
    // make it beep.
    board->canvas->selection = IndexSet{0, 1, 2};
    const int reloads = board->canvas->reloadCount;
    BeepCounter beeps;
    board->coordinator->strikethrough();
    EXPECT_EQ(beeps.count(), 0);
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_FALSE(struckAt(*board, 0, i)) << "struck at its first character: the whole note goes plain";
        EXPECT_TRUE(struckAt(*board, 1, i)) << "plain at its first character: the whole note is struck";
    }
    EXPECT_GT(board->canvas->reloadCount, reloads);
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Strikethrough"));
    board->undo->undo();
    // Undo has to bring back the mixed text, struck at 0 and plain at 2, and clear note 1. A step
    // that merely toggled again would strike all of note 0.
    EXPECT_TRUE(struckAt(*board, 0, 0));
    EXPECT_FALSE(struckAt(*board, 0, 2));
    EXPECT_FALSE(struckAt(*board, 1, 0));
    EXPECT_FALSE(board->undo->canUndo()) << "one step";
    EXPECT_EQ(board->undo->redoActionName(), QStringLiteral("Strikethrough"));
}

TEST(TDRCoordinatorTextAttributes, UnderlineAddsASingleLineOverTheWholeText)
{
    std::unique_ptr<CoordinatedBoard> board = attributeBoard();
    board->canvas->selection = IndexSet(1);
    board->coordinator->underline();
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_EQ(display(*board, 1).attributes(i).underlineStyle, NSUnderlineStyle::single);
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Underline"));
    // The second call finds the first character underlined and so takes the line away again.
    board->coordinator->underline();
    EXPECT_FALSE(display(*board, 1).attributes(0).underlineStyle.has_value());
}

TEST(TDRCoordinatorTextAttributes, ACaretInTheEditorLeavesTheToggleToTheEditor)
{
    std::unique_ptr<CoordinatedBoard> board = attributeBoard();
    board->canvas->selection = IndexSet(1);
    board->canvas->editor = std::make_unique<TDRNoteEditor>();
    board->canvas->editor->setPlainText(QStringLiteral("abcd"));
    // From here the coordinator takes note 1 as the one being edited, with the editor above as its
    // editor.
    board->canvas->editedIndex = 1;
    QTextCursor caret(board->canvas->editor->document());
    // Setting a position without a mode moves the anchor along, so nothing is selected: a bare
    // caret between "b" and "c".
    caret.setPosition(2);
    // A QTextCursor is a copy; moving it does nothing to the editor until it is handed back.
    board->canvas->editor->setTextCursor(caret);

    board->coordinator->underline();
    EXPECT_FALSE(board->undo->canUndo()) << "no board step";
    EXPECT_FALSE(display(*board, 1).attributes(0).underlineStyle.has_value());
    EXPECT_TRUE(board->canvas->editor->currentCharFormat().fontUnderline()) << "the typing attributes changed";

    // With text selected in the editor, the notes change and the editor's selection follows once.
    caret.setPosition(0);
    // Keeping the anchor at 0 selects "ab", which is what sets this half of the test apart from
    // the caret above.
    caret.setPosition(2, QTextCursor::KeepAnchor);
    board->canvas->editor->setTextCursor(caret);
    board->canvas->selection = IndexSet{0, 1};
    board->coordinator->strikethrough();
    EXPECT_TRUE(board->undo->canUndo());
    QTextCursor first(board->canvas->editor->document());
    first.setPosition(1);
    // The format at position 1 is that of the character before it, the "a". It is struck because
    // note 1, the one in the editor, was plain; note 0 in the same command goes the other way.
    EXPECT_TRUE(first.charFormat().fontStrikeOut());
}

TEST(TDRCoordinatorTextAttributes, AlignmentsAreOneNamedStep)
{
    struct Case {
        // A call through a member pointer cannot use a default argument, so the sender is passed
        // as nullptr below, while other tests leave it out.
        void (TDRCoordinator::*command)(const void*);
        NSTextAlignment alignment;
        const char* name;
    };
    for (const Case& c : {Case{&TDRCoordinator::alignNotesTextLeft, NSTextAlignment::left, "Align Text Left"},
                          Case{&TDRCoordinator::alignNotesTextCenter, NSTextAlignment::center, "Center Text"},
                          Case{&TDRCoordinator::alignNotesTextJustified, NSTextAlignment::justified, "Justify Text"},
                          Case{&TDRCoordinator::alignNotesTextRight, NSTextAlignment::right, "Align Text Right"}}) {
        SCOPED_TRACE(c.name);
        // A new board for each alignment keeps the name and the step of one command from being
        // taken for those of the next.
        std::unique_ptr<CoordinatedBoard> board = attributeBoard();
        board->canvas->selection = IndexSet{0, 1};
        ((*board->coordinator).*c.command)(nullptr);
        EXPECT_EQ(board->store().noteAt(0)->alignment(), c.alignment);
        EXPECT_EQ(board->store().noteAt(1)->alignment(), c.alignment);
        EXPECT_EQ(board->undo->undoActionName(), QString::fromLatin1(c.name));
        board->undo->undo();
        EXPECT_FALSE(board->undo->canUndo());
    }
}

TEST(TDRCoordinatorTextAttributes, IndentStepsFloorAtZeroAndPassOverPictures)
{
    FontLaidOutBoard board(fontColumn(2));
    // The levels at the start are 3, 0 and, for the picture added below, 1.
    board.store().noteAt(0)->setIndentLevel(3);
    auto picture = placedNote(Kind::image, 9, QRectF(300, 10, 60, 40));
    picture->setIndentLevel(1);
    DataStore::Notes notes = board.store().notes().toVector();
    notes.push_back(picture);
    board.store().setNotes(notes);
    board.laidOut().layOut();
    board.canvas->selection = IndexSet{0, 1, 2};

    board.coordinator->increaseIndentLevel();
    EXPECT_EQ(board.store().noteAt(0)->indentLevel(), 4);
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 1);
    EXPECT_EQ(board.store().noteAt(2)->indentLevel(), 1) << "a picture keeps its level";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Indent Level"));

    board.canvas->selection = IndexSet(1);
    board.coordinator->decreaseIndentLevel();
    // The first decrease takes note 1 from 1 to 0; the second finds it at 0 and leaves it there.
    board.coordinator->decreaseIndentLevel();
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 0);
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 0) << "a step at 0 is still a step";
    // This undo takes back the first decrease, the one that changed the level.
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 1);

    board.canvas->selection = IndexSet{0, 1};
    board.coordinator->removeIndents();
    EXPECT_EQ(board.store().noteAt(0)->indentLevel(), 0);
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 0);
    // The levels 4 and 1 were both set to 0, so the step must remember each note's own.
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(0)->indentLevel(), 4);
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 1);
}

TEST(TDRCoordinatorTextAttributes, LockedBoardsAndEmptySelectionsAreRefused)
{
    using Command = void (TDRCoordinator::*)(const void*);
    const Command commands[] = {&TDRCoordinator::underline,           &TDRCoordinator::strikethrough,
                                &TDRCoordinator::alignNotesTextLeft,  &TDRCoordinator::alignNotesTextCenter,
                                &TDRCoordinator::alignNotesTextRight, &TDRCoordinator::alignNotesTextJustified,
                                &TDRCoordinator::increaseIndentLevel, &TDRCoordinator::decreaseIndentLevel,
                                &TDRCoordinator::removeIndents,       &TDRCoordinator::mergeSelectedNotes};
    // Each pass gives one reason to refuse: a locked board with notes selected, then an editable
    // board with none selected.
    for (bool locked : {true, false}) {
        for (Command command : commands) {
            std::unique_ptr<CoordinatedBoard> board = attributeBoard();
            board->canvas->editable = !locked;
            board->canvas->selection = locked ? IndexSet{0, 1} : IndexSet();
            // The counter is made anew for each command, so each must beep exactly once by itself.
            BeepCounter beeps;
            ((*board->coordinator).*command)(nullptr);
            EXPECT_EQ(beeps.count(), 1) << locked;
            EXPECT_FALSE(board->undo->canUndo()) << locked;
        }
    }
}
