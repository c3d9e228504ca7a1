// Starting an edit in place (the editor over a text note's text rectangle, with the focus) and
// scrolling a note into view.
#include "NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Lets every note be edited unless told otherwise, and records what it was asked.
class EditingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;

    bool shouldEditNoteAtIndex(View&, qint64 index) override
    {
        // Recorded before the answer is given, so a refused question counts as asked too.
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
    // The list is copied, extended and set back as a whole. The order of the additions fixes the
    // indexes the tests use: 2 for the shape and 3 for the picture.
    DataStore::Notes notes = store->notes();
    notes.push_back(shapeNote(QRectF(20, 200, 300, 150), 3));
    auto picture = std::make_shared<TDRNote>();
    picture->setUniqueID(4);
    picture->setPosition(QPointF(400, 300));
    picture->setImage(pictureOfSize(40, 40));
    notes.push_back(picture);
    store->setNotes(std::move(notes));
    return store;
}

// A canvas over mixedBoard with an EditingSource as both its data source and its delegate, which
// is what editNote needs before it opens anything.
struct EditingBoard {
    explicit EditingBoard(QRectF frame = QRectF())
        : source(std::make_shared<EditingSource>(mixedBoard())), canvas(frame)
    {
        // The source and the canvas get the same fixed font, and get it before they are connected,
        // so the first layout already measures the text with it.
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
        // Board points times the scale give widget pixels, and toAlignedRect grows the result
        // outward to whole ones. A span from 10.3 to 30.7 becomes 10 to 31, so no part of the text
        // rectangle is cut off.
        return QRectF(text.topLeft() * scale, text.size() * scale).toAlignedRect();
    }

    // Kept here so that a test can change allows and read asked while the canvas uses the same
    // object.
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
    // Worked out before the edit, because opening the editor lays the note out again and the
    // comparison should be with the place it had.
    const QRect expected = board.editorGeometryOver(1);

    board.canvas.editNote(1, nullptr, true, false);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
    EXPECT_EQ(board.canvas.editedNoteIndex(), 1);
    EXPECT_EQ(edited.count(), 1);
    // The delegate is asked exactly once, and about the note being edited.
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
    board.canvas.selectNoteIndexes(IndexSet{0, 2});
    // The third argument says whether to select the note as well. With false the edit moves to
    // note 1 while 0 and 2 stay selected, so the edited note need not be part of the selection.
    board.canvas.editNote(1, nullptr, false, false);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 2}));
    EXPECT_EQ(board.canvas.editedNoteIndex(), 1);
}

TEST(ThoughtGroupViewStartEditing, ScaledBoardPlacesTheEditorInWidgetPixels)
{
    EditingBoard board(QRectF(0, 0, 1000, 1000));
    const InScrollView zoomable(board.canvas);
    board.canvas.setScaleFactor(2.0, false);
    // Were the scale still 1, points and pixels would be equal and the checks below would prove
    // nothing about scaling.
    ASSERT_EQ(board.canvas.scaleFactor(), 2.0);
    const QRect expected = board.editorGeometryOver(0);
    board.canvas.editNote(0, nullptr, true, false);
    EXPECT_EQ(board.editor().geometry(), expected);
    // Rounding the width up gives the aligned width when the left edge falls on a whole pixel:
    // from 40 with a width of 61.3, the right edge 101.3 becomes 102 and the width 62.
    EXPECT_EQ(expected.width(), int(std::ceil(board.canvas.textRect(board.canvas.rectOfNoteAtIndex(0)).width() * 2)));
}

TEST(ThoughtGroupViewStartEditing, ALockedBoardOpensTheEditorReadOnly)
{
    EditingBoard board;
    // Locking does not stop editNote: the note still becomes the edited one, but the editor takes
    // no typing.
    board.canvas.setIsEditable(false);
    board.canvas.editNote(0, nullptr, true, false);
    EXPECT_EQ(board.canvas.editedNoteIndex(), 0);
    EXPECT_FALSE(board.editor().isEditable());
}

TEST(ThoughtGroupViewStartEditing, ARefusalStillSelectsButEditsNothing)
{
    EditingBoard board;
    board.source->allows = false;
    board.canvas.editNote(0, nullptr, true, false);
    // The selection is made although the delegate refuses, so a caller cannot take a selected note
    // as a sign that editing began.
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
    EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    EXPECT_TRUE(board.editor().isHidden());

    View alone;
    // This source is installed for data alone. With no delegate to give permission the answer
    // counts as no, and nothing is edited.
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
    // The board has four notes, so -1 and 4 are the nearest indexes outside it. The last two rows
    // use note 0, an ordinary text note, so that the flag is the sole reason to turn them down.
    for (const Case c : {Case{"a background shape", 2, false, false}, Case{"a picture", 3, false, false},
                         Case{"a negative index", -1, false, false}, Case{"one past the last", 4, false, false},
                         Case{"a static preview", 0, true, false}, Case{"a quick zoom", 0, false, true}}) {
        SCOPED_TRACE(c.what);
        // A new board for each row, so no flag, selection or recorded question carries over.
        EditingBoard board;
        board.canvas.setIsStaticPreview(c.staticPreview);
        board.canvas.setIsQuickZooming(c.quickZooming);
        NotificationRecorder edited(View::editedNoteDidChangeNotification, board.canvas);
        NotificationRecorder selected(View::selectionDidChangeNotification, board.canvas);
        board.canvas.editNote(c.index, nullptr, true, false);
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
        EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
        EXPECT_EQ(edited.count(), 0);
        EXPECT_EQ(selected.count(), 0);
        // The delegate is not even asked: these cases are turned down before its permission
        // matters. That is also why nothing is selected, unlike after a refusal.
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    board.canvas.editNote(0, nullptr, true, false);
    EXPECT_EQ(window.focusWidget(), &board.editor());
    // The canvas is a member of board and not a heap object, so it is taken out of the window
    // before both go out of scope; a QWidget deletes the children it still has.
    board.canvas.setParent(nullptr);
}

TEST(ThoughtGroupViewStartEditing, ScrollingANoteIntoView)
{
    MQDraggableScrollView scrollView;
    scrollView.resize(200, 200);
    auto* canvas = new View(QRectF(0, 0, 1000, 1000));
    // The far note lies outside both the 200 by 200 scroll view and the 1000 by 1000 frame the
    // canvas starts with, so bringing it into view takes a real scroll.
    std::shared_ptr<DataStore> store = storeWithTexts({{QStringLiteral("Near"), QPointF(10, 10)},
                                                       {QStringLiteral("Far"), QPointF(1500, 1200)}});
    canvas->setDataSource(std::make_shared<ReadOnlyBoardSource>(store));
    scrollView.setDocumentView(canvas);
    scrollView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
    const QRectF far = canvas->rectOfNoteAtIndex(1);
    // Makes sure the note starts out of sight; otherwise the check after scrolling could pass
    // without any movement.
    ASSERT_FALSE(canvas->visibleRect().intersects(far));

    // The board has notes 0 and 1, so these are the nearest indexes on either side, and neither
    // may move the view.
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
}
