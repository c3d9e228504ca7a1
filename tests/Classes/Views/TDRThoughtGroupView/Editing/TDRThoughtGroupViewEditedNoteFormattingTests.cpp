// The note being edited takes the formatting its note was given meanwhile, or its edit ends when
// the note's characters changed under it; a new text colour reaches its whole text at once.
#include "Classes/Views/TDRThoughtGroupView/AutoFitTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/Color.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Says yes to an edit of any note, so the fixture can open the editor with editNote; everything
// else is answered by FittingSource.
class EditableSource : public FittingSource {
public:
    using FittingSource::FittingSource;
    bool shouldEditNoteAtIndex(View&, qint64) override { return true; }
};

// A board whose first note is edited, the editor holding the note's text as the edit started.
struct EditedBoard {
    // The font and the default attributes are in place before the edit starts, because the first
    // font size the tests read, 12, comes from them. The source is declared before the canvas, so
    // the canvas is destroyed first.
    EditedBoard() : source(std::make_shared<EditableSource>(storeWithTexts({{QStringLiteral("Edited words"), {20, 20}}})))
    {
        source->defaultFont = pinnedFont(12);
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.editNote(0, nullptr, true, false);
        // Loads the text through the source, as attributed text, so the document carries the
        // note's own font and not just its characters.
        setTextDocumentContent(document(), source->attributedStringValueForNoteAtIndex(canvas, 0));
    }
    QTextDocument& document() const { return *canvas.noteEditor()->document(); }
    // Converts the whole document back and reads character 0. The text must not be empty and its
    // first character must have a font, since the optional is dereferenced unchecked.
    double firstFontSize() const { return fontSize(*fromTextDocument(document()).attributes(0).font); }

    std::shared_ptr<EditableSource> source;
    TDRThoughtGroupView canvas;
};

TEST(ThoughtGroupViewEditedNoteFormatting, TheSameCharactersTakeTheNewFormattingAndKeepTheSelection)
{
    EditedBoard board;
    ASSERT_EQ(board.canvas.editedNoteIndex(), 0);
    ASSERT_EQ(board.firstFontSize(), 12.0);
    // Location 2 and length 5 select "ited ", a range away from both ends, so a selection reset to
    // the start, the end or the whole text would show.
    setNoteEditorSelectedRange(*board.canvas.noteEditor(), NSRange{2, 5});
    // Undo has to be available here, or the check after the reload would hold without the reload
    // having done anything.
    ASSERT_TRUE(board.document().isUndoAvailable());

    // Only the stored note changes; the open editor still shows 12 until the reload below fetches
    // the new formatting.
    board.source->store()->noteAt(0)->setFontSize(30);
    board.canvas.reloadNoteEditorTextFormatting();

    EXPECT_EQ(noteEditorString(*board.canvas.noteEditor()), QStringLiteral("Edited words"));
    EXPECT_EQ(board.firstFontSize(), 30.0);
    EXPECT_EQ(noteEditorSelectedRange(*board.canvas.noteEditor()), (NSRange{2, 5}));
    // The history goes with the old formatting, so no undo can bring the 12 point text back into
    // the editor.
    EXPECT_FALSE(board.document().isUndoAvailable());
    EXPECT_EQ(board.canvas.editedNoteIndex(), 0);
}

TEST(ThoughtGroupViewEditedNoteFormatting, OtherCharactersEndTheEditByTakingTheFocus)
{
    QWidget window;
    EditedBoard board;
    board.canvas.setParent(&window);
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Moving to the window ended the first edit.
    board.canvas.editNote(0, nullptr, true, false);
    board.canvas.noteEditor()->setFocus();
    // The edit is expected to end by losing the focus, so the editor must hold it first. The
    // window's focusWidget names the child last given the focus, even while the window itself is
    // not active.
    ASSERT_EQ(window.focusWidget(), board.canvas.noteEditor());

    board.source->store()->noteAt(0)->setString(QStringLiteral("Changed elsewhere"));
    board.canvas.reloadNoteEditorTextFormatting();
    EXPECT_EQ(window.focusWidget(), &board.canvas);
    EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    EXPECT_EQ(noteEditorString(*board.canvas.noteEditor()), QString()) << "ended, not replaced";
    // The canvas is a member of the board, so it is taken out of the window, which deletes the
    // children it still has when it is destroyed.
    board.canvas.setParent(nullptr);
}

TEST(ThoughtGroupViewEditedNoteFormatting, NothingWithoutAnEdit)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Not edited"), {20, 20}}}));
    QTextDocument& document = *board.canvas.noteEditor()->document();
    // Puts text in the editor's document behind the canvas's back: no note is being edited, yet
    // there is content and an undo step that a stray reload would replace.
    QTextCursor(&document).insertText(QStringLiteral("left alone"));
    board.canvas.reloadNoteEditorTextFormatting();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("left alone"));
    EXPECT_TRUE(document.isUndoAvailable());
}

// The foreground colour of every character of the editor's text.
std::vector<std::optional<Color>> characterColors(const QTextDocument& document)
{
    // Gives one entry per character, empty where the character has no colour of its own, so a
    // single comparison checks both the length of the text and its colours.
    const AttributedString text = fromTextDocument(document);
    std::vector<std::optional<Color>> colors;
    for (qsizetype index = 0; index < text.length(); ++index)
        colors.push_back(text.attributes(index).foregroundColor);
    return colors;
}

TEST(ThoughtGroupViewEditedNoteFormatting, ATextColourReachesTheWholeTextAsOneStep)
{
    EditedBoard board;
    board.canvas.noteEditor()->show();
    const Color red = Color::rgb(1, 0, 0);
    const qsizetype length = QStringLiteral("Edited words").size();
    // Drops the history left by loading the text. Otherwise undo would still be available after
    // the colour step is undone, and the single-step check below would fail.
    board.document().clearUndoRedoStacks();

    board.canvas.setNoteEditorTextColor(red);
    EXPECT_EQ(characterColors(board.document()), std::vector<std::optional<Color>>(size_t(length), red));
    const QColor typed = board.canvas.noteEditor()->currentCharFormat().foreground().color();
    EXPECT_EQ(typed, red.toQColor()) << "the next characters typed carry it";
    // One step: one undo takes it all back and leaves nothing more to undo (the document counts
    // commands, not steps, so its count says nothing here).
    board.document().undo();
    EXPECT_EQ(characterColors(board.document()), std::vector<std::optional<Color>>(size_t(length)));
    EXPECT_FALSE(board.document().isUndoAvailable());
    board.document().redo();
    EXPECT_EQ(characterColors(board.document()), std::vector<std::optional<Color>>(size_t(length), red));

    // None takes the colour away; undo in the editor brings it back in one step.
    board.canvas.setNoteEditorTextColor(std::nullopt);
    EXPECT_EQ(characterColors(board.document()), std::vector<std::optional<Color>>(size_t(length)));
    // Asks for the property itself, because the colour of a missing brush reads as black and would
    // look like a colour that was set.
    EXPECT_FALSE(board.canvas.noteEditor()->currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));
    board.document().undo();
    EXPECT_EQ(characterColors(board.document()), std::vector<std::optional<Color>>(size_t(length), red));
}

TEST(ThoughtGroupViewEditedNoteFormatting, AnEmptyNoteTakesTheTextColourForWhatIsTyped)
{
    EditedBoard board;
    board.canvas.noteEditor()->show();
    // With no characters left there is nothing to recolour, so the colour can only survive in the
    // format used for typing.
    board.canvas.noteEditor()->clear();
    const Color blue = Color::rgb(0, 0, 1);
    board.canvas.setNoteEditorTextColor(blue);
    board.canvas.noteEditor()->insertPlainText(QStringLiteral("typed"));
    EXPECT_EQ(characterColors(board.document()), std::vector<std::optional<Color>>(5, blue));
}

TEST(ThoughtGroupViewEditedNoteFormatting, NoTextColourWithoutAnEdit)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Not edited"), {20, 20}}}));
    QTextDocument& document = *board.canvas.noteEditor()->document();
    QTextCursor(&document).insertText(QStringLiteral("left alone"));
    board.canvas.setNoteEditorTextColor(Color::rgb(1, 0, 0));
    // Ten empty entries, one for each character of "left alone": the colour did not reach text
    // that belongs to no edit.
    EXPECT_EQ(characterColors(document), std::vector<std::optional<Color>>(10));
}

} // namespace
