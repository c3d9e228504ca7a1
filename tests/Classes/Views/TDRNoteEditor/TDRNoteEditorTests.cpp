/*
 * Pins down the state a note editor starts in, both when made directly and when made by a
 * TDRThoughtGroupView canvas. A bare editor has its own defaults, whereas the canvas passes on its
 * settings at the moment it creates one. Later changes to those settings do not reach an editor
 * that already exists, so a test that wants them applied must have the canvas make its editor
 * again. Choosing a typesetter behaviour is followed down to the text container, where it decides
 * the line height policy.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/TextLayoutRules.h"
#include "Platform/UndoManager.h"

#include <QPointer>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

TEST(NoteEditor, AFreshEditorIsHiddenEditableAndBreaksLinesLikeTheBoard)
{
    TDRNoteEditor editor;
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(editor.pos(), QPoint(0, 0));
    EXPECT_TRUE(editor.isEditable());
    EXPECT_TRUE(editor.isRichText());
    EXPECT_TRUE(editor.document()->useDesignMetrics());
    EXPECT_EQ(editor.typesetterBehavior(), TDRNoteEditor::TypesetterBehavior::latest);
    // The default of a bare editor; the canvas below sets its own minimum of 10 by 12.
    EXPECT_EQ(editor.minSize(), QSizeF(1, 50));
    EXPECT_TRUE(editor.usesOwnLayoutMachinery());
    EXPECT_FALSE(editor.isPasting());
    EXPECT_EQ(editor.delegate(), nullptr);
    EXPECT_EQ(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(editor.document()->isUndoAvailable()) << "setting the editor up is nothing to undo";

    editor.setEditable(false);
    EXPECT_TRUE(editor.isReadOnly());
    editor.setLineFragmentPadding(0.0);
    EXPECT_EQ(editor.document()->documentMargin(), 0.0);
    editor.setDrawsBackground(false);
    EXPECT_FALSE(editor.drawsBackground());
}

TEST(NoteEditor, OverAGivenDocumentTheEditorShowsItAndIsNotPasting)
{
    // Declared before the editor and so destroyed after it: the editor never shows a document that
    // is gone.
    QTextDocument given;
    given.setPlainText(QStringLiteral("given"));
    TDRNoteEditor editor(QRectF(1, 2, 30, 40), &given);
    EXPECT_EQ(editor.document(), &given);
    // The editor's own text stack is not in use while it shows someone else's document.
    EXPECT_FALSE(editor.usesOwnLayoutMachinery());
    EXPECT_FALSE(editor.isPasting());
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(editor.frame(), QRectF(1, 2, 30, 40));
}

TEST(NoteEditor, TheTypesetterBehaviourChoosesTheLineHeights)
{
    TDRNoteEditor editor;
    // The same pointer is read after each change, so the policy must be altered in the existing
    // container and not by putting another in its place.
    const TextContainer* container = editor.layoutMachinery().textContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->lineHeightPolicy, LineHeightPolicy::exact);
    editor.setTypesetterBehavior(TDRNoteEditor::TypesetterBehavior::compatibility);
    EXPECT_EQ(container->lineHeightPolicy, LineHeightPolicy::wholePoints);
    editor.setTypesetterBehavior(TDRNoteEditor::TypesetterBehavior::latest);
    EXPECT_EQ(container->lineHeightPolicy, LineHeightPolicy::exact);
}

TEST(NoteEditor, TheCanvasMakesItsEditorFromItsSettings)
{
    TDRThoughtGroupView canvas;
    const TDRNoteEditor* editor = canvas.noteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), nullptr) << "outside the widget tree between edits";
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(editor->frame(), QRectF());
    EXPECT_TRUE(editor->usesOwnLayoutMachinery());
    EXPECT_TRUE(editor->isRichText());
    EXPECT_FALSE(editor->usesRuler());
    EXPECT_TRUE(editor->usesFontPanel());
    EXPECT_FALSE(editor->importsGraphics());
    EXPECT_TRUE(editor->isUndoRedoEnabled());
    EXPECT_EQ(editor->minSize(), QSizeF(10, 12));
    EXPECT_EQ(editor->autoresizingMask(), unsigned(TK1TextView::notSizable));
    // The canvas is the delegate of its own editor, where a bare editor has none.
    EXPECT_EQ(editor->delegate(), &canvas);
    EXPECT_FALSE(editor->drawsBackground());
    EXPECT_EQ(editor->lineFragmentPadding(), 0.0);
    EXPECT_EQ(editor->typesetterBehavior(), TDRNoteEditor::TypesetterBehavior::latest);
    EXPECT_TRUE(editor->isEditable());
    EXPECT_TRUE(editor->isContinuousSpellCheckingEnabled());
    EXPECT_FALSE(editor->isGrammarCheckingEnabled());
    EXPECT_FALSE(editor->isAutomaticSpellingCorrectionEnabled());
    EXPECT_TRUE(editor->smartInsertDeleteEnabled());
    EXPECT_TRUE(editor->isAutomaticQuoteSubstitutionEnabled());
    EXPECT_TRUE(editor->isAutomaticDashSubstitutionEnabled());
    EXPECT_TRUE(editor->isAutomaticTextReplacementEnabled());
    EXPECT_FALSE(editor->document()->isUndoAvailable());
    EXPECT_FALSE(editor->isPasting());
    // The note's history is the editor document's stack, empty.
    ASSERT_NE(canvas.noteUndoManager(), nullptr);
    EXPECT_FALSE(canvas.noteUndoManager()->canUndo());
    // The value for no note being edited: making the editor does not begin an edit.
    EXPECT_EQ(canvas.editedNoteIndex(), -1);
}

// A canvas that makes its editor again after its settings changed.
class RemadeEditorCanvas : public TDRThoughtGroupView {
public:
    // Calls createNoteEditor from a subclass, so that a test can repeat what the canvas does when
    // it makes its editor.
    void remakeNoteEditor() { createNoteEditor(); }
};

TEST(NoteEditor, APlainTextCanvasGivesAPlainTextEditorWithoutTheFontPanel)
{
    RemadeEditorCanvas canvas;
    // A QPointer turns null when its object is destroyed, which lets the test see that the old
    // editor was deleted and not merely replaced.
    QPointer<TDRNoteEditor> first = canvas.noteEditor();
    // The settings come before the remake because the editor takes them over only when it is made.
    canvas.setIsRichText(false);
    canvas.setUses10_2CompatibilityTypesetterBehavior(true);
    canvas.setIsGrammarCheckingEnabled(true);
    canvas.remakeNoteEditor();
    EXPECT_TRUE(first.isNull());
    // Fetched again, since the editor from before the remake no longer exists.
    const TDRNoteEditor* editor = canvas.noteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isRichText());
    EXPECT_FALSE(editor->usesFontPanel());
    EXPECT_EQ(editor->typesetterBehavior(), TDRNoteEditor::TypesetterBehavior::compatibility);
    EXPECT_TRUE(editor->isGrammarCheckingEnabled());

    // Turning the canvas back to rich text leaves the existing editor plain and without the font
    // panel until another one is made.
    canvas.setIsRichText(true);
    EXPECT_FALSE(editor->isRichText());
    EXPECT_FALSE(editor->usesFontPanel());
}

} // namespace
