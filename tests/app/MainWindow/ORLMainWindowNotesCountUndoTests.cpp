// The board in its real window: the footer's notes count follows notes that undo and redo take
// away and give back, whichever way round.
#include "app/MainWindow/BoardWindowTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Platform/Responder.h"
#include "Platform/UndoManager.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

using ORLMainWindowNotesCountUndoTest = tdrtest::BoardWindowTest;

// Builds the text the footer label should hold, so that the tests can compare the label as a
// whole. The number is written without digit grouping: 1000 gives "1000 notes".
QString countText(qint64 count) { return QStringLiteral("%1 notes").arg(count); }

TEST_F(ORLMainWindowNotesCountUndoTest, UndoAndRedoOfAConnectedNoteKeepTheCount)
{
    // Counts are checked relative to this starting value, so the test does not depend on how many
    // notes the board holds.
    const qint64 before = qint64(document->notes().size());
    canvas->selectNoteIndexes(IndexSet(textNote), false);
    const CommandSender right{.kind = CommandSender::Kind::menuItem, .tag = 1};
    ASSERT_TRUE(controller->responderChain().sendAction(QStringLiteral("addConnectedNote:"), right));
    // The command leaves the new note open in the in-place editor, so the first undo below starts
    // during editing and not on an idle board.
    ASSERT_GE(canvas->editedNoteIndex(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(qint64(document->notes().size()), before + 1);

    const ResponderChain chain = controller->responderChain();
    // The second round repeats the steps on notes that a redo brought back. From 5 notes the
    // expected counts run 5, 6, 5, 6.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(chain.sendAction(QStringLiteral("undo:")));
        // Pending events are delivered before the label is read, so a footer update that is posted
        // and not made at once is still seen.
        QCoreApplication::processEvents();
        EXPECT_EQ(qint64(document->notes().size()), before) << round;
        EXPECT_EQ(controller->notesCountTextField()->text(), countText(before)) << round;
        ASSERT_TRUE(chain.sendAction(QStringLiteral("redo:")));
        QCoreApplication::processEvents();
        EXPECT_EQ(qint64(document->notes().size()), before + 1) << round;
        EXPECT_EQ(controller->notesCountTextField()->text(), countText(before + 1)) << round;
    }
}

TEST_F(ORLMainWindowNotesCountUndoTest, UndoOfADeletionGivesTheCountBack)
{
    const qint64 before = qint64(document->notes().size());
    // Delete is the canvas's own command: the canvas holds the keyboard.
    window->show();
    QApplication::setActiveWindow(window);
    // Qt gives a widget the keyboard only while its window is active, so the focus set next
    // depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    canvas->setFocus();
    canvas->selectNoteIndexes(IndexSet(textNote), false);
    // Asked for only after the focus has moved to the canvas.
    const ResponderChain chain = controller->responderChain();
    ASSERT_TRUE(chain.sendAction(QStringLiteral("delete:")));
    QCoreApplication::processEvents();
    ASSERT_EQ(qint64(document->notes().size()), before - 1);
    EXPECT_EQ(controller->notesCountTextField()->text(), countText(before - 1));

    ASSERT_TRUE(chain.sendAction(QStringLiteral("undo:")));
    QCoreApplication::processEvents();
    EXPECT_EQ(qint64(document->notes().size()), before);
    EXPECT_EQ(controller->notesCountTextField()->text(), countText(before));
    ASSERT_TRUE(chain.sendAction(QStringLiteral("redo:")));
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->notesCountTextField()->text(), countText(before - 1));
}

// New shapes and notes from the menu are counted at once, a shape around the selected one too.
TEST_F(ORLMainWindowNotesCountUndoTest, NotesAddedFromTheMenuAreCounted)
{
    const ResponderChain chain = controller->responderChain();
    const CommandSender item{.kind = CommandSender::Kind::menuItem};
    canvas->selectNoteIndexes(std::nullopt, false);
    // The selection is cleared once, before the loop, so each later command runs on whatever the
    // one before it left selected. The order of the actions therefore matters: the second shape is
    // the case with a selection.
    for (const char* action : {"addNewBackgroundShape:", "addNewBackgroundShape:", "addNewNote:"}) {
        SCOPED_TRACE(action);
        // Taken anew on each pass, because the notes add up: from 5 the passes expect 6, 7 and 8.
        const qint64 before = qint64(document->notes().size());
        ASSERT_TRUE(chain.sendAction(QString::fromLatin1(action), item));
        QCoreApplication::processEvents();
        ASSERT_EQ(qint64(document->notes().size()), before + 1);
        // Only the start of the label is compared, so text after the count does not fail the
        // check.
        EXPECT_TRUE(controller->notesCountTextField()->text().startsWith(countText(before + 1)));
    }
}

} // namespace
