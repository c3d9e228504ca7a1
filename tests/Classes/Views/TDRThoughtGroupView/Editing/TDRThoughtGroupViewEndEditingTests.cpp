// Ending an edit in place: the text written back through a real coordinator as one undo step, an
// emptied note removed, a locked board storing nothing, the editor taken away, and what moves of
// the focus end an edit.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/qt/LinkOpening.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/UndoManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Every test here starts from these two notes. The order matters: the edit is opened on index 0,
// and once that note is deleted "Second" moves down to index 0.
DataStore::Notes twoNotes()
{
    DataStore::Notes notes = textNotes(2);
    notes[0]->setString(QStringLiteral("First"));
    notes[0]->setPosition(QPointF(20, 20));
    notes[1]->setString(QStringLiteral("Second"));
    notes[1]->setPosition(QPointF(300, 40));
    return notes;
}

// A board whose note 0 is already being edited. The board member is built before the constructor
// body runs, so the body can set the undo manager, load the notes and open the edit, in that
// order.
struct EditedNote {
    EditedNote()
    {
        board.canvas->setUndoManager(board.undo);
        board.canvas->reloadData();
        board.canvas->editNote(0, nullptr, true, false);
    }
    TDRNoteEditor& editor() const { return *board.canvas->noteEditor(); }
    // Replaces the whole text through a separate cursor on the document, leaving the editor's own
    // caret out of it. Inserting over a selection removes the selection first, so an empty string
    // simply empties the note.
    void type(const QString& text) const
    {
        QTextCursor cursor(editor().document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    // Calls the canvas's end-of-edit handler directly instead of moving the focus, so these tests
    // need no window on screen. The focus itself is covered by
    // FocusOnAnotherWidgetEndsAndAPopupKeeps.
    void end() const { board.canvas->textDidEndEditing(board.canvas->noteEditor(), nullptr); }
    // Reads the note in the store, not the editor, so it shows what was really written back. A
    // note without a string reads as empty.
    QString stored(qint64 index) const { return board.store().noteAt(index)->string().value_or(QString()); }

    RealCanvasBoard board{twoNotes()};
};

} // namespace

TEST(ThoughtGroupViewEndEditing, TheTypedTextIsStoredAsOneUndoStep)
{
    EditedNote edit;
    ASSERT_EQ(edit.board.canvas->editedNoteIndex(), 0);
    edit.type(QStringLiteral("First, and much more text than before"));
    // Shows that there is typing history to lose; without this the later check that the history is
    // gone could pass for nothing.
    ASSERT_TRUE(edit.editor().document()->isUndoAvailable());
    edit.end();

    EXPECT_EQ(edit.stored(0), QStringLiteral("First, and much more text than before"));
    EXPECT_EQ(edit.board.canvas->editedNoteIndex(), -1);
    // The editor object is still reachable after the edit: it is only detached from the canvas and
    // emptied.
    EXPECT_EQ(edit.editor().parentWidget(), nullptr) << "the editor is taken away";
    EXPECT_TRUE(edit.editor().toPlainText().isEmpty());
    EXPECT_FALSE(edit.editor().document()->isUndoAvailable()) << "the note's typing history ends with the edit";
    EXPECT_EQ(edit.board.undo->undoActionName(), QStringLiteral("Change Note Text"));

    edit.board.undo->undo();
    EXPECT_EQ(edit.stored(0), QStringLiteral("First")) << "one step takes text and fit back";
    // With nothing left to undo, the single undo above must have covered everything the edit
    // stored.
    EXPECT_FALSE(edit.board.undo->canUndo());
}

// The font panel can give edited text another family; a note keeps no family, but the text keeps
// its bold and italic in the note.
TEST(ThoughtGroupViewEndEditing, TextOfAnotherFamilyKeepsItsBoldAndItalic)
{
    EditedNote edit;
    edit.type(QStringLiteral("Plain Bold Italic Both"));
    QTextEditTextView view(edit.editor());
    // Takes the font of the first character, or the document's default font if that run names
    // none.
    const QFont noteFont = view.attributes(0).font.value_or(edit.editor().document()->defaultFont());
    // Picks whichever of the two families the note does not use, so that setting it below is a
    // real change of family.
    const QString other = noteFont.family() == QStringLiteral("DejaVu Serif") ? QStringLiteral("DejaVu Sans Mono")
                                                                              : QStringLiteral("DejaVu Serif");
    const struct Run {
        NSRange range;
        bool bold;
        // Ranges are location and length in "Plain Bold Italic Both": "Bold" starts at 6, after
        // five letters and a space, "Italic" at 11 and "Both" at 18. The spaces between keep the
        // note's own font.
        bool italic;
    } runs[] = {{{0, 5}, false, false}, {{6, 4}, true, false}, {{11, 6}, false, true}, {{18, 4}, true, true}};
    for (const Run& run : runs) {
        // Starting from the note's font keeps its size, so only family, weight and slant differ
        // from the rest of the text.
        QFont font = noteFont;
        font.setFamily(other);
        font.setWeight(run.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(run.italic);
        view.addAttributes(TextAttributes{.font = font}, run.range);
    }
    edit.end();

    const std::shared_ptr<TDRNote> note = edit.board.store().noteAt(0);
    ASSERT_EQ(note->string(), QStringLiteral("Plain Bold Italic Both"));
    ASSERT_TRUE(note->attributesInfo());
    const std::vector<TDRNote::AttributeRun>& styled = *note->attributesInfo();
    // Must stop the test on failure: the loop below reads runs[i + 1], which stays inside the four
    // entries only while there are at most three stored runs.
    ASSERT_EQ(styled.size(), 3u) << "the plain run has nothing to keep";
    for (size_t i = 0; i < styled.size(); ++i) {
        // The plain run at runs[0] is not stored, so stored run 0 answers to "Bold" at runs[1],
        // and so on.
        const Run& expected = runs[i + 1];
        SCOPED_TRACE(expected.range.location);
        ASSERT_TRUE(styled[i].range);
        EXPECT_EQ(*styled[i].range, expected.range);
        EXPECT_EQ(styled[i].contains(TDRNote::Style::bold), expected.bold);
        EXPECT_EQ(styled[i].contains(TDRNote::Style::italic), expected.italic);
    }
}

// Opening and closing a note must leave no undo step behind, or Undo would appear to do nothing.
// If a step is there, the failure prints its name.
TEST(ThoughtGroupViewEndEditing, UnchangedTextStoresNothing)
{
    EditedNote edit;
    edit.end();
    EXPECT_EQ(edit.stored(0), QStringLiteral("First"));
    EXPECT_FALSE(edit.board.undo->canUndo()) << edit.board.undo->undoActionName().toStdString();
    EXPECT_EQ(edit.board.canvas->editedNoteIndex(), -1);
}

// Only text of length zero removes the note. A lone space or line break counts as text and is
// stored as typed.
TEST(ThoughtGroupViewEndEditing, DeletedTextRemovesTheNoteAndSpacesKeepIt)
{
    {
        EditedNote edit;
        edit.type(QString());
        edit.end();
        // Checked first because index 0 now means another note: "Second" has moved into the place
        // of the removed one.
        ASSERT_EQ(edit.board.store().notes().size(), 1u);
        EXPECT_EQ(edit.stored(0), QStringLiteral("Second"));
        // A selection left on index 0 would now point at "Second", which the user never chose.
        EXPECT_TRUE(edit.board.canvas->selectedNoteIndexes().isEmpty());
        EXPECT_EQ(edit.board.canvas->editedNoteIndex(), -1);
        edit.board.undo->undo();
        EXPECT_EQ(edit.board.store().notes().size(), 2u) << "the removal is undoable";
    }
    for (const QString& kept : {QStringLiteral(" "), QStringLiteral("\n")}) {
        EditedNote edit;
        edit.type(kept);
        edit.end();
        ASSERT_EQ(edit.board.store().notes().size(), 2u);
        EXPECT_EQ(edit.stored(0), kept);
    }
}

TEST(ThoughtGroupViewEndEditing, ALockedBoardStoresNothingButLockingKeepsTheText)
{
    {
        EditedNote edit;
        edit.type(QStringLiteral("Typed"));
        // Nothing calls end() here: locking the canvas has to finish the open edit by itself,
        // while the board still accepts the text.
        edit.board.canvas->setIsEditable(false);
        EXPECT_EQ(edit.stored(0), QStringLiteral("Typed")) << "locking ends the edit first";
        EXPECT_EQ(edit.board.canvas->editedNoteIndex(), -1);
    }
    for (const QString& typed : {QStringLiteral("Typed"), QString()}) {
        // An edit started on a locked board: what it holds is discarded, an emptied note kept.
        RealCanvasBoard board(twoNotes());
        board.canvas->reloadData();
        // Locked before the edit opens, the reverse of the block above. EditedNote cannot be used,
        // as its constructor starts the edit on an unlocked board.
        board.canvas->setIsEditable(false);
        board.canvas->editNote(0, nullptr, true, false);
        ASSERT_EQ(board.canvas->editedNoteIndex(), 0);
        QTextCursor cursor(board.canvas->noteEditor()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(typed);
        board.canvas->textDidEndEditing(board.canvas->noteEditor(), nullptr);
        EXPECT_EQ(board.store().notes().size(), 2u);
        EXPECT_EQ(board.store().noteAt(0)->string(), QStringLiteral("First"));
        EXPECT_EQ(board.canvas->editedNoteIndex(), -1);
        EXPECT_TRUE(board.canvas->noteEditor()->toPlainText().isEmpty());
    }
}

// The setting decides for Return alone: keypad Enter ends the edit with it on or off. When Return
// does not end the edit, it types a line break into the editor and the store is left as it was.
TEST(ThoughtGroupViewEndEditing, ReturnEndsTheEditOnlyWhenAskedAndKeypadEnterAlways)
{
    struct Case {
        const char* name;
        bool returnEnds;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool ends;
    };
    for (const Case& c : {Case{"return", false, Qt::Key_Return, Qt::NoModifier, false},
                          Case{"return ends", true, Qt::Key_Return, Qt::NoModifier, true},
                          Case{"keypad enter", false, Qt::Key_Enter, Qt::KeypadModifier, true},
                          Case{"keypad enter, return ends", true, Qt::Key_Enter, Qt::KeypadModifier, true}}) {
        SCOPED_TRACE(c.name);
        EditedNote edit;
        edit.board.canvas->setReturnEndsEditing(c.returnEnds);
        // With the caret at the end and nothing selected, a typed line break gives exactly
        // "First\n", the text checked below.
        QTextCursor cursor = edit.editor().textCursor();
        cursor.movePosition(QTextCursor::End);
        edit.editor().setTextCursor(cursor);
        QTest::keyClick(&edit.editor(), c.key, c.modifiers);
        EXPECT_EQ(edit.board.canvas->editedNoteIndex(), c.ends ? -1 : 0);
        EXPECT_EQ(edit.stored(0), c.ends ? QStringLiteral("First") : QStringLiteral("First"));
        if (!c.ends) {
            EXPECT_EQ(edit.editor().toPlainText(), QStringLiteral("First\n"));
        }
    }
    // No edit: the canvas does not take Return.
    EditedNote idle;
    idle.end();
    EXPECT_FALSE(idle.board.canvas->noteEditorInsertNewlineEndsEditing(&idle.editor(), true));
}

// The session answers by widget: its own editor gets the canvas's note undo manager, an unrelated
// text field gets null.
TEST(ThoughtGroupViewEndEditing, TheEditorsUndoManagerIsTheNoteUndoManager)
{
    EditedNote edit;
    EXPECT_EQ(edit.board.canvas->editSession().undoManagerFor(&edit.editor()), edit.board.canvas->noteUndoManager());
    QLineEdit other;
    EXPECT_EQ(edit.board.canvas->editSession().undoManagerFor(&other), nullptr);
}

TEST(ThoughtGroupViewEndEditing, AClickOnAHandleCommitsTheLaidOutFrameWithoutFitting)
{
    EditedNote edit;
    edit.type(QStringLiteral("First with a good deal more text"));
    // Measured after typing but before the end, so this is the frame as laid out during the edit,
    // the one that has to be committed.
    const QRectF laidOut = edit.board.canvas->rectOfNoteAtIndex(0);
    const QRectF handle = edit.board.canvas->resizingHandleRectForNote(TDRThoughtGroupView::ResizeType::right, 0);
    ASSERT_FALSE(handle.isEmpty());
    // The session has to know the press point before the edit ends, since ending is what decides
    // between fitting the note and keeping its frame. It is cleared again straight afterwards.
    edit.board.canvas->editSession().setMousePressBeingHandled(handle.center());
    edit.end();
    edit.board.canvas->editSession().setMousePressBeingHandled(std::nullopt);
    EXPECT_EQ(edit.stored(0), QStringLiteral("First with a good deal more text"));
    EXPECT_EQ(edit.board.store().noteAt(0)->position(), laidOut.topLeft());
    EXPECT_EQ(edit.board.canvas->rectOfNoteAtIndex(0).width(), laidOut.width()) << "not fitted to the longer text";
}

// The focus moving: another widget of the window ends the edit; a popup window of its own keeps it.
TEST(ThoughtGroupViewEndEditing, FocusOnAnotherWidgetEndsAndAPopupKeeps)
{
    // Built by hand rather than with EditedNote, because the canvas must sit in an active window
    // before the edit opens for the editor to receive real focus.
    RealCanvasBoard board(twoNotes());
    QWidget window;
    window.resize(800, 500);
    board.canvas->setParent(&window);
    board.canvas->setGeometry(0, 0, 700, 450);
    auto* field = new QLineEdit(&window);
    field->setGeometry(710, 10, 80, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    board.canvas->editNote(0, nullptr, true, false);
    TDRNoteEditor& editor = *board.canvas->noteEditor();
    // If the editor never had the focus, none of the moves below would take it away and the checks
    // would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), &editor);
    // A new cursor on a document stands at position 0, so the text goes in front of "First" and
    // the note ends as "Typed First".
    QTextCursor(editor.document()).insertText(QStringLiteral("Typed "));

    QWidget popup(nullptr, Qt::Popup);
    auto* popupField = new QLineEdit(&popup);
    popup.resize(100, 30);
    popup.show();
    popupField->setFocus(Qt::PopupFocusReason);
    // Lets pending focus events arrive before the edit is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(board.canvas->editedNoteIndex(), 0) << "a popup keeps the edit";
    popup.hide();
    editor.setFocus();
    ASSERT_EQ(board.canvas->editedNoteIndex(), 0);

    // Another window coming forward (a colour or font panel) keeps the edit too.
    QWidget panel;
    auto* panelField = new QLineEdit(&panel);
    panel.resize(120, 40);
    panel.show();
    panel.activateWindow();
    // A window system may refuse to bring the panel forward. The check is then skipped, not
    // failed.
    if (QTest::qWaitForWindowActive(&panel)) {
        panelField->setFocus();
        EXPECT_EQ(board.canvas->editedNoteIndex(), 0) << "a panel keeps the edit";
    }
    panel.hide();
    // The editor gets the focus back in an active window, so that the click on the field below is
    // what takes it away.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor.setFocus();
    ASSERT_EQ(board.canvas->editedNoteIndex(), 0);

    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(board.canvas->editedNoteIndex(), -1);
    EXPECT_EQ(board.store().noteAt(0)->string().value_or(QString()), QStringLiteral("Typed First"));
    // The window is declared after the board and so destroyed first, and a widget deletes its
    // children. Taking the canvas out keeps it from being deleted while the board still holds it.
    board.canvas->setParent(nullptr);
}

TEST(ThoughtGroupViewEndEditing, APlainClickOnALinkOpensIt)
{
    EditedNote edit;
    AttributedString text(QStringLiteral("see example here"));
    // In "see example here" the range {4, 7} is "example", linked to a URL, and {12, 4} is "here",
    // whose link is only a string. "see" stays plain.
    text.addAttributes(TextAttributes{.link = TextLink(QUrl(QStringLiteral("https://example.org/")))}, NSRange{4, 7});
    text.addAttributes(TextAttributes{.link = TextLink(QStringLiteral("a text link"))}, NSRange{12, 4});
    setTextDocumentContent(*edit.editor().document(), text);
    std::vector<QUrl> opened;
    LinkOpening::setOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // Turns a character index into a point to click: two pixels right of the caret position before
    // that character, at mid-height. cursorRect gives viewport coordinates, which is why the
    // clicks go to the viewport.
    const auto pointInside = [&](int index) {
        QTextCursor cursor(edit.editor().document());
        cursor.setPosition(index);
        const QRect rect = edit.editor().cursorRect(cursor);
        return QPoint(rect.x() + 2, rect.center().y());
    };

    QTest::mouseClick(edit.editor().viewport(), Qt::LeftButton, Qt::NoModifier, pointInside(6));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
    // Index 6 is inside "example", 1 inside "see" and 13 inside "here". The list must still hold
    // just the URL of the first click.
    QTest::mouseClick(edit.editor().viewport(), Qt::LeftButton, Qt::ShiftModifier, pointInside(6));
    QTest::mouseClick(edit.editor().viewport(), Qt::LeftButton, Qt::NoModifier, pointInside(1));
    QTest::mouseClick(edit.editor().viewport(), Qt::LeftButton, Qt::NoModifier, pointInside(13));
    EXPECT_EQ(opened.size(), 1u) << "a modified click, plain text and a text link open nothing";
    // The opener refers to the local list, so it is removed before that list goes out of scope.
    LinkOpening::setOpener({});
}
