/*
 * Checks when the note editor enables the commands of menus and other controls, and which tick it
 * gives them. Validation returns whether the command is enabled and writes the tick into the item
 * it is handed, so tests for ticks keep their own item while the others go through a helper that
 * drops it. The answers depend on the selection and on whether the text is rich and editable,
 * which the tests switch on one board in turn; the order of these switches matters. The last test
 * covers the step before, where the editor answers only if it has the focus.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/NoteEditorTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using State = ValidatedUserInterfaceItem::State;

ValidatedUserInterfaceItem item(const char* action, qint64 tag = 0, bool isMenuItem = true)
{
    // The action is given as a plain literal and turned into the string the item holds; unless
    // told otherwise the item counts as a menu item.
    return ValidatedUserInterfaceItem{.action = QString::fromLatin1(action), .tag = tag, .isMenuItem = isMenuItem};
}

bool enabled(TDRNoteEditor& editor, const char* action, qint64 tag = 0, bool isMenuItem = true)
{
    // The item is local, so a tick set during validation is lost here; only the answer comes back.
    ValidatedUserInterfaceItem each = item(action, tag, isMenuItem);
    return editor.validateUserInterfaceItem(each);
}

TEST(NoteEditorValidation, AlignmentItemsNeedRichEditableText)
{
    EditingCanvas board;
    TDRNoteEditor& editor = board.editor();
    EXPECT_FALSE(enabled(editor, "alignNotesTextLeft:")) << "an empty note";
    board.load(AttributedString(QStringLiteral("text")));
    for (const char* action : {"alignNotesTextLeft:", "alignNotesTextCenter:", "alignNotesTextJustified:", "alignNotesTextRight:"})
        EXPECT_TRUE(enabled(editor, action)) << action;

    ValidatedUserInterfaceItem center = item("alignNotesTextCenter:");
    ValidatedUserInterfaceItem left = item("alignNotesTextLeft:");
    ParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    board.load(AttributedString(QStringLiteral("text"), TextAttributes{.paragraphStyle = centred}));
    // The answer is left aside: these two calls are made for the state they write into the items.
    editor.validateUserInterfaceItem(center);
    editor.validateUserInterfaceItem(left);
    EXPECT_EQ(center.state, State::on);
    EXPECT_EQ(left.state, State::off);

    editor.setRichText(false);
    EXPECT_FALSE(enabled(editor, "alignNotesTextLeft:")) << "plain text";
    EXPECT_FALSE(enabled(editor, "insertTab:"));
    EXPECT_FALSE(enabled(editor, "insertBacktab:"));
    editor.setRichText(true);
    EXPECT_TRUE(enabled(editor, "insertTab:"));
    editor.setEditable(false);
    EXPECT_FALSE(enabled(editor, "alignNotesTextRight:"));
    // Tab commands ask only for rich text. They stay enabled in a text that cannot be edited,
    // unlike the alignment commands.
    EXPECT_TRUE(enabled(editor, "insertTab:"));
}

TEST(NoteEditorValidation, StrikethroughNeedsASelectionAndTicksStruckText)
{
    EditingCanvas board;
    board.load(AttributedString(QStringLiteral("struck"), TextAttributes{.strikethroughStyle = NSUnderlineStyle::single}));
    // A caret inside the struck word: nothing is selected, yet the tick follows the text at the
    // caret.
    board.select(1, 0);
    ValidatedUserInterfaceItem strike = item("strikethrough:");
    EXPECT_FALSE(board.editor().validateUserInterfaceItem(strike));
    EXPECT_EQ(strike.state, State::on) << "the tick is set even when disabled";
    board.select(0, 3);
    EXPECT_TRUE(enabled(board.editor(), "strikethrough:"));
}

TEST(NoteEditorValidation, FontTraitsSpellingAndTheTextViewsOwnActions)
{
    EditingCanvas board;
    TDRNoteEditor& editor = board.editor();
    board.load(AttributedString(QStringLiteral("text")));
    EXPECT_TRUE(enabled(editor, "changeFontTrait:", TDRNoteEditor::boldFontMask));
    EXPECT_TRUE(enabled(editor, "changeFontTrait:", 99, false)) << "a control that is no menu item: the text view's answer";
    EXPECT_TRUE(enabled(editor, "showGuessPanel:"));
    EXPECT_TRUE(enabled(editor, "orderFrontLinkPanel:"));
    EXPECT_FALSE(enabled(editor, "copy:")) << "nothing selected";
    board.select(0, 2);
    EXPECT_TRUE(enabled(editor, "copy:"));
    EXPECT_TRUE(enabled(editor, "cut:"));
    // Loading a text into the board leaves no step to undo.
    EXPECT_FALSE(enabled(editor, "undo:"));

    editor.setRichText(false);
    EXPECT_FALSE(enabled(editor, "changeFontTrait:", TDRNoteEditor::boldFontMask));
    EXPECT_FALSE(enabled(editor, "orderFrontLinkPanel:"));
    editor.setRichText(true);
    editor.setEditable(false);
    EXPECT_FALSE(enabled(editor, "orderFrontLinkPanel:"));
    EXPECT_FALSE(enabled(editor, "changeFontTrait:", TDRNoteEditor::boldFontMask));
    // For a control that is no menu item the text view answers by editability: tag 99 was accepted
    // above while the text could be edited, and 0 is refused now.
    EXPECT_FALSE(enabled(editor, "changeFontTrait:", 0, false));
    EXPECT_FALSE(enabled(editor, "checkSpelling:"));
    EXPECT_FALSE(enabled(editor, "cut:"));
    // The selection {0, 2} is still there, and copying changes nothing, so it does not need
    // editable text.
    EXPECT_TRUE(enabled(editor, "copy:"));
}

TEST(NoteEditorValidation, TheFocusedEditorAnswersBeforeTheCanvas)
{
    EditingCanvas board;
    ValidatedUserInterfaceItem strike = item("strikethrough:");
    // An answer of false is final: the editor knows the action and refuses it, here because
    // nothing is selected. An empty optional instead leaves the question to the canvas.
    EXPECT_EQ(TDRNoteEditor::validateIfFocused(&board.editor(), strike), std::optional<bool>(false));
    ValidatedUserInterfaceItem zoom = item("zoomIn:");
    EXPECT_EQ(TDRNoteEditor::validateIfFocused(&board.editor(), zoom), std::nullopt) << "not the editor's action";
    // The first argument stands for what has the focus; with the canvas there, even an action the
    // editor knows is left unanswered.
    EXPECT_EQ(TDRNoteEditor::validateIfFocused(&board.canvas, strike), std::nullopt) << "the editor has no focus";
    EXPECT_EQ(TDRNoteEditor::validateIfFocused(nullptr, strike), std::nullopt);
}

} // namespace
