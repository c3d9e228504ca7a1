// Starting an edit in place (the editor over a text note's text rectangle, with the focus) and
// scrolling a note into view.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasWindowTestSupport.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/UndoManager.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Lets every note be edited unless told otherwise, and records what it was asked.
class EditingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;

    // Records the index before answering, so a refusal leaves a trace too; an empty list means the
    // canvas stopped before it asked.
    bool shouldEditNoteAtIndex(View&, qint64 index) override
    {
        asked.push_back(index);
        return allows;
    }

    bool allows = true;
    std::vector<qint64> asked;
};

// 0 and 1: text notes; 2: a background shape; 3: a picture note.
std::shared_ptr<DataStore> mixedBoard()
{
    std::shared_ptr<DataStore> store = storeWithTexts({{QStringLiteral("First"), QPointF(20, 20)},
                                                       {QStringLiteral("Second"), QPointF(300, 40)}});
    // The list is copied out, extended and set back whole. Appending keeps the two text notes at 0
    // and 1, which the tests address by index.
    DataStore::Notes notes = store->notes().toVector();
    notes.push_back(shapeNote(QRectF(20, 200, 300, 150), 3));
    auto picture = std::make_shared<TDRNote>();
    picture->setUniqueID(4);
    picture->setPosition(QPointF(400, 300));
    picture->setImage(pictureOfSize(40, 40));
    notes.push_back(picture);
    store->setNotes(std::move(notes));
    return store;
}

// A canvas whose data source and delegate are the same object, so one source both supplies the
// notes and decides on edits.
struct EditingBoard {
    explicit EditingBoard(QRectF frame = QRectF())
        : source(std::make_shared<EditingSource>(mixedBoard())), canvas(frame)
    {
        // The source and the canvas get the same 12-point font, so a default taken from either
        // gives the same text size.
        source->defaultFont = pinnedFont(12);
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
    }

    TDRNoteEditor& editor() const { return *canvas.noteEditor(); }
    // Where the editor sits over the note at the scale.
    QRect editorGeometryOver(qint64 index) const
    {
        const QRectF text = canvas.textRect(canvas.rectOfNoteAtIndex(index));
        const double scale = canvas.scaleFactor();
        // Rounds outwards to whole pixels: a text running from 25.5 to 125.75 gives a widget from
        // 25 to 126, so no part of it is cut off.
        return QRectF(text.topLeft() * scale, text.size() * scale).toAlignedRect();
    }

    std::shared_ptr<EditingSource> source;
    View canvas;
};

} // namespace

TEST(ThoughtGroupViewStartEditing, TheEditorGoesOverTheTextRectangle)
{
    EditingBoard board;
    NotificationRecorder edited(View::editedNoteDidChangeNotification, board.canvas);
    ASSERT_TRUE(board.editor().isHidden());
    const QRectF before = board.canvas.rectOfNoteAtIndex(1);
    // Worked out before the edit starts, because an edited note is laid out from the editor and
    // would then be compared with itself.
    const QRect expected = board.editorGeometryOver(1);

    board.canvas.editNote(1, nullptr, true, false);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
    EXPECT_EQ(board.canvas.editedNoteIndex(), 1);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(board.source->asked, std::vector<qint64>{1});
    EXPECT_EQ(board.editor().parentWidget(), &board.canvas);
    EXPECT_FALSE(board.editor().isHidden());
    EXPECT_EQ(board.editor().geometry(), expected);
    EXPECT_TRUE(board.editor().isEditable());
    // Laid out again from the editor: the note keeps its place and width.
    const QRectF after = board.canvas.rectOfNoteAtIndex(1);
    EXPECT_EQ(after.topLeft(), before.topLeft());
    EXPECT_EQ(after.width(), before.width());
}

TEST(ThoughtGroupViewStartEditing, WithoutSelectTheSelectionStays)
{
    EditingBoard board;
    // The edited note 1 is left out of the selection on purpose: with the select argument false,
    // editing and selecting are independent.
    board.canvas.selectNoteIndexes(IndexSet{0, 2});
    board.canvas.editNote(1, nullptr, false, false);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 2}));
    EXPECT_EQ(board.canvas.editedNoteIndex(), 1);
}

TEST(ThoughtGroupViewStartEditing, ScaledBoardPlacesTheEditorInWidgetPixels)
{
    EditingBoard board(QRectF(0, 0, 1000, 1000));
    const InScrollView zoomable(board.canvas);
    board.canvas.setScaleFactor(2.0, false);
    // If the scale had not been taken, both sides of the later comparisons would be at 1 and agree
    // without proving anything.
    ASSERT_EQ(board.canvas.scaleFactor(), 2.0);
    const QRect expected = board.editorGeometryOver(0);
    const QRectF textArea = board.canvas.textRect(board.canvas.rectOfNoteAtIndex(0));
    board.canvas.editNote(0, nullptr, true, false);
    EXPECT_EQ(board.editor().geometry(), expected);
    // Rounding up the width alone is enough when the left edge falls on a whole pixel; with a
    // fractional edge the aligned rectangle can be one pixel wider.
    EXPECT_EQ(expected.width(), int(std::ceil(textArea.width() * 2)));
    // In board points the editor is the text rectangle, and lays its text out that wide.
    EXPECT_EQ(board.editor().frame(), textArea);
    EXPECT_EQ(board.editor().displayScale(), 2.0);
    // The container keeps the unscaled width, so lines break where they do on the board at scale
    // 1.
    EXPECT_EQ(board.editor().layoutMachinery().textContainer()->width, textArea.width());
}

TEST(ThoughtGroupViewStartEditing, TheEditedNoteKeepsItsHeightWhateverTheLineHeights)
{
    for (const bool wholePoints : {false, true}) {
        SCOPED_TRACE(wholePoints ? "whole points" : "exact");
        std::shared_ptr<DataStore> store = storeWithTexts(
            {{QStringLiteral("Several lines of text, more than one note width can hold on one line, in 13 points"),
              QPointF(20, 20)}});
        // The note's 13 points differ from the default 12, so a layout that fell back to the
        // default font would show in the height.
        store->noteAt(0)->setFontSize(13);
        EditingBoard board;
        board.source = std::make_shared<EditingSource>(store);
        board.source->defaultFont = pinnedFont(12);
        // Set before the new source is handed over, so the notes are laid out under the mode being
        // tested.
        board.canvas.setUses10_2CompatibilityTypesetterBehavior(wholePoints);
        board.canvas.setDataSource(board.source);
        board.canvas.setDelegate(board.source);
        const QRectF before = board.canvas.rectOfNoteAtIndex(0);
        board.canvas.editNote(0, nullptr, false, false);
        // The whole rectangle has to match exactly: the text wraps, so a small difference in line
        // height would add up over the lines.
        EXPECT_EQ(board.canvas.rectOfNoteAtIndex(0), before);
        EXPECT_EQ(board.editor().frame(), board.canvas.textRect(before));
    }
}

TEST(ThoughtGroupViewStartEditing, TheEditorStartsFromACopyOfTheNotesTextWithNothingToUndo)
{
    EditingBoard board;
    const AttributedString stored(QStringLiteral("Stored text"), TextAttributes{.font = pinnedFont(12)});
    // The scripted answer replaces the stored text of note 1 and has a font but no colour, so a
    // colour found later can come only from the editor's side.
    board.source->answers[1] = ScriptedBoardSource::Answers{.attributedString = stored};
    board.canvas.reloadData();
    board.canvas.editNote(1, nullptr, false, false);

    const AttributedString shown = fromTextDocument(*board.editor().document());
    EXPECT_EQ(shown.string(), stored.string());
    EXPECT_EQ(shown.attributes(0).font, stored.attributes(0).font);
    EXPECT_TRUE(shown.attributes(0).foregroundColor.has_value()) << "coloured in the editor";
    EXPECT_FALSE(board.source->answers[1].attributedString->attributes(0).foregroundColor) << "not in the source";
    EXPECT_EQ(board.editor().textCursor().selectedText(), stored.string()) << "all selected";
    // Loading the text must not count as a step, or an undo could take the note back to before it
    // was loaded.
    EXPECT_FALSE(board.editor().document()->isUndoAvailable());
    ASSERT_NE(board.canvas.noteUndoManager(), nullptr);
    EXPECT_FALSE(board.canvas.noteUndoManager()->canUndo());
    EXPECT_FALSE(board.canvas.noteEditorFontSizeDidChangeWhileEditing());

    // What the user does next is the note's history, offered as an undo manager.
    QTest::keyClicks(&board.editor(), QStringLiteral("x"));
    EXPECT_TRUE(board.canvas.noteUndoManager()->canUndo());
    board.canvas.noteUndoManager()->undo();
    EXPECT_EQ(board.editor().toPlainText(), stored.string());
    // The undo has just left a step to redo; clearing the manager has to clear the document's redo
    // history as well.
    board.canvas.noteUndoManager()->removeAllActions();
    EXPECT_FALSE(board.editor().document()->isRedoAvailable());
}

TEST(ThoughtGroupViewStartEditing, WithoutADataSourceTheTextIsEmptyAndSaysSo)
{
    View canvas;
    // Starts as "x", so the empty text checked below must have come from the call.
    AttributedString text(QStringLiteral("x"));
    const QStringList lines = captureLogLines([&] { text = canvas.editSession().attributedStringForNoteBeingEdited(0); });
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(lines, QStringList{QStringLiteral("attributedStringForNoteBeingEdited(at:) There is no datasource")});
}

TEST(ThoughtGroupViewStartEditing, WithoutAnEditorTheStartStopsAfterTheEditedIndex)
{
    EditingBoard board;
    // Taking the editor away shows the order of a start: selection and edited index are set first,
    // and both stay set when the missing editor stops it.
    board.canvas.setNoteEditor(nullptr);
    const QStringList lines = captureLogLines([&] { board.canvas.editNote(1, nullptr, true, false); });
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: noteEditor is nil")});
    EXPECT_EQ(board.canvas.editedNoteIndex(), 1);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
}

TEST(ThoughtGroupViewStartEditing, ARunningEditEndsBeforeTheEditorMovesOn)
{
    QWidget window;
    EditingBoard board;
    board.canvas.setParent(&window);
    window.resize(700, 400);
    window.show();
    // Focus events need an active window, and the end of the running edit depends on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    board.canvas.editNote(0, nullptr, false, false);
    ASSERT_EQ(window.focusWidget(), &board.editor());
    // Installed after the first edit has begun, so it counts just the focus the second start gives
    // the canvas.
    EventCounter canvasFocus(&board.canvas, QEvent::FocusIn);

    board.canvas.editNote(1, nullptr, false, false);
    EXPECT_EQ(canvasFocus.count, 1) << "the canvas took the focus, which ends the running edit";
    EXPECT_EQ(board.canvas.editedNoteIndex(), 1);
    EXPECT_EQ(board.editor().toPlainText(), QStringLiteral("Second"));
    EXPECT_EQ(window.focusWidget(), &board.editor());

    // Ending an edit may remove its note (an emptied one): the index then names another note, and
    // nothing more happens.
    struct RemoveOnFocusOut : QObject {
        EditingBoard* board = nullptr;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Runs while editNote(0) is still ending the edit of note 1. Erasing entry 1 removes
            // the edited note and moves the shape from 2 to 1, so the start resumes on a changed
            // list.
            if (event->type() == QEvent::FocusOut) {
                DataStore::Notes notes = board->source->store()->notes().toVector();
                notes.erase(notes.begin() + 1);
                board->source->store()->setNotes(std::move(notes));
                board->canvas.reloadData();
            }
            // Lets the event go on to the editor, which still has to handle its loss of focus.
            return false;
        }
    } remover;
    remover.board = &board;
    board.editor().installEventFilter(&remover);
    // Forgets the earlier two starts, so the empty list below speaks for the third one alone.
    board.source->asked.clear();
    board.canvas.editNote(0, nullptr, false, false);
    // Index 0 still names "First" after the removal, yet the start is dropped before the delegate
    // is asked.
    EXPECT_TRUE(board.source->asked.empty());
    EXPECT_NE(board.editor().toPlainText(), QStringLiteral("First")) << "the editor was not loaded";
    EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    // Removed before the canvas leaves the window, so a loss of focus there cannot erase another
    // note.
    board.editor().removeEventFilter(&remover);
    // A parent widget deletes its children, but this canvas is a member of the board, so the link
    // is cut before either goes.
    board.canvas.setParent(nullptr);
}

TEST(ThoughtGroupViewStartEditing, ALockedBoardOpensTheEditorReadOnly)
{
    EditingBoard board;
    board.canvas.setIsEditable(false);
    const QRectF before = board.canvas.rectOfNoteAtIndex(0);
    // The last argument is true here, unlike in this file's other starts, and the note's width
    // must hold even so.
    board.canvas.editNote(0, nullptr, true, true);
    EXPECT_EQ(board.canvas.editedNoteIndex(), 0);
    EXPECT_FALSE(board.editor().isEditable());
    EXPECT_EQ(board.canvas.rectOfNoteAtIndex(0).width(), before.width()) << "a one-line note, not widened";
    // The text can be selected and copied, not changed.
    QTest::keyClicks(&board.editor(), QStringLiteral("typed"));
    EXPECT_EQ(board.editor().toPlainText(), QStringLiteral("First"));
    EXPECT_EQ(board.editor().textCursor().selectedText(), QStringLiteral("First"));
}

TEST(ThoughtGroupViewStartEditing, ARefusalStillSelectsButEditsNothing)
{
    EditingBoard board;
    board.source->allows = false;
    board.canvas.editNote(0, nullptr, true, false);
    // Selection does not depend on the delegate's consent: the note is selected although its edit
    // is refused.
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
    EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    EXPECT_TRUE(board.editor().isHidden());

    // A canvas with a data source but no delegate has nobody to ask, and that counts as a refusal.
    View alone;
    alone.setDataSource(std::make_shared<ReadOnlyBoardSource>(mixedBoard()));
    alone.editNote(0, nullptr, false, false);
    EXPECT_EQ(alone.editedNoteIndex(), -1) << "no delegate refuses";
}

TEST(ThoughtGroupViewStartEditing, NothingForWhatCannotBeEdited)
{
    struct Case {
        const char* what;
        qint64 index;
        bool staticPreview;
        bool quickZooming;
    };
    // The board has notes 0 to 3, so -1 and 4 are the nearest indexes outside it. The last two
    // cases use the editable note 0, leaving the canvas's state as the one reason to stop.
    for (const Case c : {Case{"a background shape", 2, false, false}, Case{"a picture", 3, false, false},
                         Case{"a negative index", -1, false, false}, Case{"one past the last", 4, false, false},
                         Case{"a static preview", 0, true, false}, Case{"a quick zoom", 0, false, true}}) {
        SCOPED_TRACE(c.what);
        EditingBoard board;
        board.canvas.setIsStaticPreview(c.staticPreview);
        board.canvas.setIsQuickZooming(c.quickZooming);
        // The recorders start after the flags are set, so whatever the setup posts is not counted.
        NotificationRecorder edited(View::editedNoteDidChangeNotification, board.canvas);
        NotificationRecorder selected(View::selectionDidChangeNotification, board.canvas);
        board.canvas.editNote(c.index, nullptr, true, false);
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
        // Unlike a refusal by the delegate, these cases stop before the selection, although the
        // select argument is true.
        EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
        EXPECT_EQ(edited.count(), 0);
        EXPECT_EQ(selected.count(), 0);
        EXPECT_TRUE(board.source->asked.empty());
        EXPECT_TRUE(board.editor().isHidden());
    }
}

TEST(ThoughtGroupViewStartEditing, TheEditorTakesTheFocusInAWindow)
{
    QWidget window;
    EditingBoard board;
    board.canvas.setParent(&window);
    window.resize(600, 400);
    window.show();
    // Exposure is enough here: a window's focusWidget names the child chosen for the focus even
    // while the window is inactive.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    board.canvas.editNote(0, nullptr, true, false);
    EXPECT_EQ(window.focusWidget(), &board.editor());
    board.canvas.setParent(nullptr);
}

TEST(ThoughtGroupViewStartEditing, ScrollingANoteIntoView)
{
    MQDraggableScrollView scrollView;
    scrollView.resize(200, 200);
    auto* canvas = new View(QRectF(0, 0, 1000, 1000));
    std::shared_ptr<DataStore> store = storeWithTexts({{QStringLiteral("Near"), QPointF(10, 10)},
                                                       {QStringLiteral("Far"), QPointF(1500, 1200)}});
    canvas->setDataSource(std::make_shared<ReadOnlyBoardSource>(store));
    scrollView.setDocumentView(canvas);
    scrollView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
    const QRectF far = canvas->rectOfNoteAtIndex(1);
    // The far note has to start out of view, or the check after the scroll would pass without one.
    ASSERT_FALSE(canvas->visibleRect().intersects(far));

    // The two indexes just outside the valid 0 and 1, tried while the scroll position is still at
    // the origin, so a stray scroll would show.
    for (const qint64 outside : {qint64(-1), qint64(2)}) {
        canvas->scrollNoteAtIndexToVisible(outside);
        EXPECT_EQ(scrollView.scrollPosition(), QPoint(0, 0)) << outside;
    }
    canvas->scrollNoteAtIndexToVisible(1);
    EXPECT_TRUE(canvas->visibleRect().intersects(far));
    EXPECT_NE(scrollView.scrollPosition(), QPoint(0, 0));

    View loose;
    loose.setDataSource(std::make_shared<ReadOnlyBoardSource>(store));
    loose.scrollNoteAtIndexToVisible(1); // outside a scroll view: nothing to scroll, nothing fails
    EXPECT_FALSE(loose.scrollRectToVisible(QRectF(1500, 1200, 10, 10)));
    // Has no result to check; the call just has to return without a scroll view around the canvas.
    loose.scrollPoint(QPointF(100, 100));
}

TEST(ThoughtGroupViewStartEditing, OnlyANoteWhollyOutOfViewIsScrolledToAndEditingScrollsToIt)
{
    MQDraggableScrollView scrollView;
    scrollView.resize(200, 200);
    auto* canvas = new View(QRectF(0, 0, 1000, 1000));
    // Note 0 pokes out of the view's right edge; note 1 is far away.
    auto source = std::make_shared<EditingSource>(storeWithTexts(
        {{QStringLiteral("Partly"), QPointF(150, 20)}, {QStringLiteral("Far"), QPointF(1500, 1200)}}));
    canvas->setDataSource(source);
    canvas->setDelegate(source);
    scrollView.setDocumentView(canvas);
    scrollView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
    ASSERT_TRUE(canvas->visibleRect().intersects(canvas->rectOfNoteAtIndex(0)));

    // The note starts at x = 150 in a view 200 wide, so part of it shows, and that is enough to
    // leave the position alone.
    canvas->scrollNoteAtIndexToVisibleIfNeeded(0);
    EXPECT_EQ(scrollView.scrollPosition(), QPoint(0, 0));
    canvas->scrollNoteAtIndexToVisibleIfNeeded(-1);
    canvas->scrollNoteAtIndexToVisibleIfNeeded(7);
    EXPECT_EQ(scrollView.scrollPosition(), QPoint(0, 0));

    // No scroll is asked for here; starting the edit has to bring the far note into view by
    // itself.
    canvas->editNote(1, nullptr, false, false);
    EXPECT_TRUE(canvas->visibleRect().intersects(canvas->rectOfNoteAtIndex(1)));

    // The viewport in board points: a point goes to the visible area's top left, a rectangle into view.
    canvas->setScaleFactor(2.0, false);
    canvas->scrollPoint(QPointF(100, 150));
    EXPECT_EQ(canvas->visibleRect().topLeft(), QPointF(100, 150));
    // At scale 2 the 200-pixel view covers at most 100 board points each way, here from (100,
    // 150), and the square from (120, 160) to (130, 170) lies inside it.
    EXPECT_FALSE(canvas->scrollRectToVisible(QRectF(120, 160, 10, 10))) << "already in view";
    EXPECT_TRUE(canvas->scrollRectToVisible(QRectF(10, 10, 10, 10)));
    // The square lies up and to the left of the view, so the shortest scroll puts its corner at
    // the view's top left.
    EXPECT_EQ(canvas->visibleRect().topLeft(), QPointF(10, 10));
}

TEST(ThoughtGroupViewStartEditing, ACanvasOutOfItsWindowCountsAsEditing)
{
    QWidget window;
    auto* canvas = new View(QRectF(0, 0, 300, 200), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    canvas->setFocus();
    // The canvas hands out a function, not an answer: the same one is called again after the
    // canvas has left its window and must reflect the new state.
    const std::function<bool()>& isEditing = canvas->isNoteEditorEditing();
    EXPECT_FALSE(isEditing());
    canvas->setParent(nullptr);
    EXPECT_TRUE(isEditing()) << "no window, so no first responder that is the canvas";
    // With its parent gone, no widget deletes the canvas any more, so the test does.
    delete canvas;
}
