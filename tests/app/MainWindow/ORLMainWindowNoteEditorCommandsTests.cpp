// The board in its real window while a note is edited: the standard text commands and the panels'
// picks, sent along the window's responder chain, act on the edited text and leave the board (its
// notes, selection and history) alone.
#include "app/MainWindow/BoardWindowTestSupport.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/FontManager.h"
#include "Platform/UndoManager.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Sends commands to a board window while its text note is being edited and checks who answers. The
// editor, first in the responder chain, must change its own text while the board's notes,
// selection, fill and undo history stay as they were. With the editor's use of the font panel
// turned off, the font and color commands must pass it by and find a later responder.
class ORLMainWindowNoteEditorCommandsTest : public tdrtest::BoardWindowTest {
public:
    // The color change mode is shared by the whole program. A fatal assertion can leave the loop
    // below before its own reset, so the destructor resets the mode too.
    ~ORLMainWindowNoteEditorCommandsTest() override { TDRCoordinator::resetColorChangeMode(); }

    // Reads the attributes of the character at the index. Each one is optional, so callers supply
    // a default for text that does not set it.
    TextAttributes editorAttributes(qsizetype index) { return QTextEditTextView(editor()).attributes(index); }
};

// Runs one table of commands through the same steps: open the edit, prepare the selection, send
// the command along the chain, check the text, then check that the board is untouched. The note
// reads "Second & below", so selecting 0 to 7 and deleting leaves "& below", and index 8 lies
// outside the word "Second" that the font and color rows select.
TEST_F(ORLMainWindowNoteEditorCommandsTest, TheEditorPerformsTheTextCommandsItAnswersFor)
{
    canvas->setReturnEndsEditing(true);
    // The two functions take the fixture as an argument, so the table can be built once and
    // applied to it in turn. The first runs before the board is recorded, the second after the
    // command.
    const struct Row {
        const char* action;
        CommandSender sender;
        std::function<void(ORLMainWindowNoteEditorCommandsTest&)> prepare;
        std::function<void(ORLMainWindowNoteEditorCommandsTest&)> expectText;
    } rows[] = {
        {"selectAll:", {.kind = CommandSender::Kind::menuItem},
         [](auto& test) { test.selectInEditor(2, 2); },
         [](auto& test) { EXPECT_EQ(test.editor().textCursor().selectedText(), QStringLiteral("Second & below")); }},
        {"delete:", {.kind = CommandSender::Kind::menuItem},
         [](auto& test) { test.selectInEditor(0, 7); },
         [](auto& test) { EXPECT_EQ(test.editor().toPlainText(), QStringLiteral("& below")); }},
        {"changeFont:", {.kind = CommandSender::Kind::fontManager, .payload = QFont(QStringLiteral("DejaVu Serif"))},
         [](auto& test) {
             // The family is given to the shared font manager as well as in the sender's payload,
             // so both name the same font.
             FontManager::shared().setPanelFont(QFont(QStringLiteral("DejaVu Serif")));
             test.selectInEditor(0, 6);
         },
         [](auto& test) {
             EXPECT_EQ(test.editorAttributes(0).font.value_or(QFont()).family(), QStringLiteral("DejaVu Serif"));
             // Text beyond the selection must keep its family, which shows that the command did
             // not restyle the whole note.
             EXPECT_NE(test.editorAttributes(8).font.value_or(QFont()).family(), QStringLiteral("DejaVu Serif"));
         }},
        // In fill mode the board would fill the selected note instead.
        {"changeColor:", {.kind = CommandSender::Kind::colorPanel, .payload = QColor(Qt::green)},
         [](auto& test) {
             TDRCoordinator::setColorChangeMode(TDRCoordinator::ColorChangesMode::fill);
             test.selectInEditor(0, 6);
         },
         [](auto& test) {
             // Text with no color of its own is taken as black, so a missing attribute fails this
             // check and passes the next one.
             EXPECT_EQ(test.editorAttributes(0).foregroundColor.value_or(Color::blackColor()).toQColor(),
                       QColor(Qt::green));
             EXPECT_NE(test.editorAttributes(8).foregroundColor.value_or(Color::blackColor()).toQColor(),
                       QColor(Qt::green));
         }},
        {"insertTab:", {.kind = CommandSender::Kind::program}, [](auto& test) { test.selectInEditor(0, 0); },
         [](auto& test) {
             // Tab indents the paragraph, seen as a head indent above zero. A paragraph without a
             // style falls back to a default one.
             EXPECT_GT(test.editorAttributes(0).paragraphStyle.value_or(ParagraphStyle()).headIndent, 0.0);
         }},
        {"insertTabIgnoringFieldEditor:", {.kind = CommandSender::Kind::program},
         [](auto& test) { test.selectInEditor(0, 0); },
         [](auto& test) {
             EXPECT_GT(test.editorAttributes(0).paragraphStyle.value_or(ParagraphStyle()).headIndent, 0.0);
         }},
        {"insertBacktab:", {.kind = CommandSender::Kind::program},
         [](auto& test) {
             test.selectInEditor(0, 0);
             // Indents first, so that there is something to take back. Otherwise the expected zero
             // would hold even if the command did nothing.
             test.editor().insertTab();
         },
         [](auto& test) {
             EXPECT_EQ(test.editorAttributes(0).paragraphStyle.value_or(ParagraphStyle()).headIndent, 0.0);
         }},
        // Return ends the edit here, so the Alt form breaks the line.
        {"insertNewlineIgnoringFieldEditor:", {.kind = CommandSender::Kind::program},
         [](auto& test) { test.selectInEditor(6, 6); },
         [](auto& test) { EXPECT_EQ(test.editor().document()->blockCount(), 2); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        // Must come before the chain is taken, because the editor is expected at its front only
        // while a note is being edited.
        editTextNote();
        row.prepare(*this);
        const QString action = QString::fromLatin1(row.action);
        const ResponderChain chain = controller->responderChain();
        // Stops the test on an empty chain, as front() below must not be called on one.
        ASSERT_FALSE(chain.responders().empty());
        EXPECT_EQ(chain.targetForAction(action), chain.responders().front()) << "the editor answers";
        // Validated as a menu item only where the row's sender is one. The other rows come from a
        // panel or from the program.
        ValidatedUserInterfaceItem item{.action = action, .isMenuItem = row.sender.kind == CommandSender::Kind::menuItem};
        EXPECT_TRUE(chain.validate(item));

        // The last row's edit, stored as this one began, closes its step with the event.
        QCoreApplication::processEvents();
        // Recorded after pending events are handled and just before the command, so any difference
        // found later is the command's doing.
        const QString boardHistory = document->undoManager()->undoStackDescription();
        const std::optional<Color> fill = document->notes()[size_t(textNote)]->fillColor();
        const size_t noteCount = document->notes().size();
        ASSERT_TRUE(chain.sendAction(action, row.sender));
        QCoreApplication::processEvents();

        row.expectText(*this);
        // The board did nothing: the same edit, selection, notes, fill and history.
        EXPECT_EQ(canvas->editedNoteIndex(), textNote);
        // The edited note is still the only one selected, so selectAll: picked text and not every
        // note, and delete: removed text and not the note.
        EXPECT_EQ(canvas->selectedNoteIndexes(), IndexSet(textNote));
        EXPECT_EQ(document->notes().size(), noteCount);
        EXPECT_EQ(document->notes()[size_t(textNote)]->fillColor(), fill);
        // The edit is still open, so its changes must not have reached the document's undo
        // history.
        EXPECT_EQ(document->undoManager()->undoStackDescription(), boardHistory);
        // Only the color row changes the mode. Resetting it here lets the next row start from the
        // default.
        TDRCoordinator::resetColorChangeMode();
        // Back to the stored text for the next row.
        editor().document()->setPlainText(QStringLiteral("Second & below"));
    }
}

// The other side of the rule above: being first in the chain is not enough, the editor must also
// be willing to answer.
TEST_F(ORLMainWindowNoteEditorCommandsTest, WithoutTheFontPanelThePanelsPicksGoOnToTheBoard)
{
    editTextNote();
    // Set after the edit has begun, on the editor that is in the chain.
    editor().setUsesFontPanel(false);
    const ResponderChain chain = controller->responderChain();
    for (const char* action : {"changeFont:", "changeColor:"}) {
        // The target must be a later responder, neither the editor nor null: the panel's pick is
        // passed on, not lost.
        Responder* target = chain.targetForAction(QString::fromLatin1(action));
        EXPECT_NE(target, chain.responders().front()) << action;
        EXPECT_NE(target, nullptr) << action;
    }
    // Only the panels' commands are given up. The editor still answers for ordinary text commands.
    EXPECT_EQ(chain.targetForAction(QStringLiteral("selectAll:")), chain.responders().front());
}

} // namespace
