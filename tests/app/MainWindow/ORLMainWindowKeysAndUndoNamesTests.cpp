// The board in its real window: Esc in the note editor ends the edit, and a formatting command
// chosen as the user would (no undo group of its own open), on the selected note or on the text
// being edited, leaves a step that carries its name.
#include "app/MainWindow/BoardWindowTestSupport.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Platform/UndoManager.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

using ORLMainWindowKeysAndUndoNamesTest = tdrtest::BoardWindowTest;

TEST_F(ORLMainWindowKeysAndUndoNamesTest, EscInTheEditorEndsTheEditAndKeepsTheTypedText)
{
    for (const bool returnEndsEditing : {false, true}) {
        canvas->setReturnEndsEditing(returnEndsEditing);
        editTextNote();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(canvas->editedNoteIndex(), -1) << returnEndsEditing;
        EXPECT_EQ(QApplication::focusWidget(), canvas) << returnEndsEditing;
        EXPECT_TRUE(document->notes()[size_t(textNote)]->string()->endsWith(QLatin1Char('!'))) << returnEndsEditing;

        // Typing goes nowhere now; Esc again opens the selected note.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(canvas->editedNoteIndex(), textNote) << returnEndsEditing;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(canvas->editedNoteIndex(), -1) << returnEndsEditing;
        QCoreApplication::processEvents();
    }
}

TEST_F(ORLMainWindowKeysAndUndoNamesTest, AFormattingCommandFromTheMenuIsUndoneByItsName)
{
    const struct {
        const char* action;
        const char* undoTitle;
    } rows[] = {
        {"alignNotesTextCenter:", "Undo Center Text"},
        {"alignNotesTextRight:", "Undo Align Text Right"},
        {"bringToFront:", "Undo Send To Front"},
    };
    for (const auto& row : rows) {
        canvas->selectNoteIndexes(IndexSet(textNote), false);
        const std::shared_ptr<UndoManager> undo = document->undoManager();
        ASSERT_EQ(undo->groupingLevel(), 0);
        ASSERT_TRUE(controller->responderChain().sendAction(QString::fromLatin1(row.action))) << row.action;
        // The event ends: the step is closed and named.
        QCoreApplication::processEvents();
        EXPECT_EQ(undo->groupingLevel(), 0);
        EXPECT_EQ(undo->undoMenuItemTitle(), QString::fromLatin1(row.undoTitle)) << undo->undoStackDescription().toStdString();
    }
}

} // namespace

namespace {

TEST_F(ORLMainWindowKeysAndUndoNamesTest, AFormattingCommandInTheEditorIsUndoneByItsName)
{
    editTextNote();
    const ResponderChain chain = controller->responderChain();
    ASSERT_TRUE(chain.sendAction(QStringLiteral("alignNotesTextCenter:")));
    QCoreApplication::processEvents();
    ValidatedUserInterfaceItem undo{.action = QStringLiteral("undo:"), .isMenuItem = true};
    EXPECT_TRUE(chain.validate(undo));
    EXPECT_EQ(undo.title, QStringLiteral("Undo Center Text"));
    // The edited text changed, not the note under the editor.
    EXPECT_FALSE(document->undoManager()->canUndo()) << document->undoManager()->undoStackDescription().toStdString();
}

} // namespace
