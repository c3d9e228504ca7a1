/*
 * Exercises an undo manager that works through the undo stack of a QTextEdit's document, so steps
 * made by cursors, text commands, key presses and registered closures are expected to land on one
 * stack. Tests with content load it with an empty stack, make changes, then compare what the
 * manager reports with the document's own text and stack. The last tests take the edit or the
 * manager away early, because neither owns the other and either may go first.
 */
#include "Extensions/qt/TextDocumentUndoManager.h"

#include "Extensions/qt/QTextEditTextView.h"
#include "Extensions/qt/TextEditCommands.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tdr;

namespace {

// Filling the document may itself leave steps behind; clearing them lets a test expect canUndo to
// be false before its first edit.
void load(QTextEdit& edit, const QString& text)
{
    setTextDocumentContent(*edit.document(), AttributedString(text));
    edit.document()->clearUndoRedoStacks();
}

// Edits through a separate cursor, so the edit's own caret need not be moved first; the change
// still goes on the document's undo stack.
void insertAt(QTextEdit& edit, int position, const QString& text)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    cursor.insertText(text);
}

TEST(TextDocumentUndoManager, AGroupIsOneNamedStepOfTheDocument)
{
    QTextEdit edit;
    load(edit, QStringLiteral("abc"));
    TextDocumentUndoManager manager(&edit);
    EXPECT_FALSE(manager.canUndo());

    manager.beginUndoGrouping();
    // Groups nest, and the inner end must not close the step. The level goes 1, 2 and back to 1,
    // so the insertion made after the inner end still joins the first: "abc" becomes "abcd", then
    // "_abcd", and a single undo returns to "abc".
    manager.beginUndoGrouping();
    insertAt(edit, 3, QStringLiteral("d"));
    manager.endUndoGrouping();
    insertAt(edit, 0, QStringLiteral("_"));
    manager.setActionName(QStringLiteral("Tidy"));
    EXPECT_FALSE(manager.canUndo()) << "nothing is undone inside a group";
    EXPECT_EQ(manager.groupingLevel(), 1);
    manager.endUndoGrouping();

    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Tidy"));
    EXPECT_EQ(manager.undoMenuItemTitle(), QStringLiteral("Undo Tidy"));
    manager.undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("abc")) << "one step";
    EXPECT_FALSE(manager.canUndo());
    EXPECT_EQ(manager.redoActionName(), QStringLiteral("Tidy"));
    manager.redo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("_abcd"));
    // Unmatched ends change nothing.
    manager.endUndoGrouping();
    EXPECT_EQ(manager.groupingLevel(), 0);
}

TEST(TextDocumentUndoManager, TheEditorsOwnStepsAndNamesAreTheManagers)
{
    QTextEdit edit;
    load(edit, QStringLiteral("text"));
    TextDocumentUndoManager manager(&edit);
    // A text command names its step beside the document's stack; the manager reads that name.
    alignNotesTextCenter(edit);
    EXPECT_EQ(manager.undoActionName(), undoActionName(edit));
    EXPECT_FALSE(manager.undoActionName().isEmpty());

    // A command's step may be named afterwards, as UndoManager names the last step.
    manager.setActionName(QStringLiteral("Centre"));
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Centre"));
    EXPECT_EQ(undoActionName(edit), QStringLiteral("Centre"));

    // Typing is Qt's own step: it has no name, nor a place for one.
    edit.show();
    // With the caret at the end, "s" makes "texts"; undoing it later has to bring back "text" with
    // the caret at 4.
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("s"));
    EXPECT_TRUE(manager.undoActionName().isEmpty());
    // The step count is compared around the naming, so that a name cannot be stored by pushing an
    // extra step to carry it.
    const int commands = edit.document()->availableUndoSteps();
    manager.setActionName(QStringLiteral("Typing"));
    EXPECT_EQ(edit.document()->availableUndoSteps(), commands);
    EXPECT_TRUE(manager.undoActionName().isEmpty());

    // Undone through the edit, whose cursor follows.
    manager.undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("text"));
    EXPECT_EQ(edit.textCursor().position(), 4);
    EXPECT_TRUE(manager.canRedo());
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Centre"));
}

TEST(TextDocumentUndoManager, RemovingAllActionsEmptiesTheDocumentsStacks)
{
    QTextEdit edit;
    load(edit, QStringLiteral("text"));
    TextDocumentUndoManager manager(&edit);
    int changes = 0;
    manager.setChangeCallback([&changes] { ++changes; });
    alignNotesTextRight(edit);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(manager.isEdited());
    EXPECT_GT(manager.changeCount(), 0);
    // Undoing first leaves a step waiting to be redone, so the removal has a redo stack to empty
    // as well.
    manager.undo();
    manager.removeAllActions();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    EXPECT_TRUE(manager.redoActionName().isEmpty());
    manager.markSaved();
    EXPECT_FALSE(manager.isEdited());
    EXPECT_EQ(manager.changeCount(), 0);
}

TEST(TextDocumentUndoManager, ClosuresUndoAndRedoOnTheDocumentsStack)
{
    QTextEdit edit;
    load(edit, QStringLiteral("text"));
    TextDocumentUndoManager manager(&edit);
    int value = 1;
    QString states; // how the manager stood at each change: '-' doing, 'u' undoing, 'r' redoing
    // Setting the value registers the way back, as every edit does.
    std::function<void(int)> set = [&](int to) {
        // The state is noted before the opposite is registered. set(2) writes '-', undo runs
        // set(1) as 'u', redo runs set(2) as 'r' and the last undo runs set(1) again, giving
        // "-uru". A closure registered while undoing has to become the redo, or redo would leave
        // value at 1.
        states += manager.isUndoing() ? u'u' : manager.isRedoing() ? u'r' : u'-';
        const int from = value;
        value = to;
        // The closure refers to set instead of copying it, so set must be alive whenever a step
        // runs; from is copied, since value has moved on by then.
        manager.registerUndo(&value, [&set, from] { set(from); });
    };
    manager.beginUndoGrouping();
    insertAt(edit, 0, QStringLiteral("new "));
    set(2);
    manager.setActionName(QStringLiteral("Both"));
    manager.endUndoGrouping();
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Both"));

    manager.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("text"));
    manager.redo();
    EXPECT_EQ(value, 2);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("new text"));
    manager.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(states, QStringLiteral("-uru"));

    // A target's closures can be dropped; its steps stay and do nothing more.
    manager.redo();
    // The redo left value at 2 and the text at "new text". Dropping the closure leaves the text
    // half of the same step in place, so the undo restores "text" while value stays 2.
    manager.removeAllActions(&value);
    manager.undo();
    EXPECT_EQ(value, 2);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("text"));
}

TEST(TextDocumentUndoManager, WithoutAnEditOrAfterItGoesItHasNothing)
{
    TextDocumentUndoManager empty;
    int runs = 0;
    // With no edit there is no stack to take the closure, so it must neither run nor count as
    // something to undo.
    empty.registerUndo(&runs, [&runs] { ++runs; });
    empty.beginUndoGrouping();
    empty.setActionName(QStringLiteral("Nothing"));
    empty.endUndoGrouping();
    EXPECT_FALSE(empty.canUndo());
    empty.undo();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(empty.undoActionName().isEmpty());
    EXPECT_FALSE(empty.isEdited());

    auto edit = std::make_unique<QTextEdit>();
    TextDocumentUndoManager manager(edit.get());
    insertAt(*edit, 0, QStringLiteral("x"));
    EXPECT_TRUE(manager.canUndo());
    // The manager holds on after its edit is destroyed and has to notice that, since the calls
    // below would otherwise reach a deleted object.
    edit.reset();
    EXPECT_FALSE(manager.canUndo());
    manager.undo();
    manager.removeAllActions();
}

TEST(TextDocumentUndoManager, AManagerGoneBeforeItsStepsLeavesThemInert)
{
    QTextEdit edit;
    int value = 0;
    {
        TextDocumentUndoManager manager(&edit);
        manager.registerUndo(&value, [&value] { ++value; });
    }
    // The step stays on the document's stack after its manager is gone; undoing it must not run
    // the closure, so value stays 0.
    ASSERT_TRUE(edit.document()->isUndoAvailable());
    edit.undo();
    EXPECT_EQ(value, 0);
}

} // namespace
