// Resizing a note by a handle: each dragged event works out one width or size from the stored
// values and the pointer, and the gesture's press and release bracket it for the delegate.
#include "Classes/Views/TDRThoughtGroupView/AutoFitTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Resize = View::ResizeType;

// Records the delegate's bracket around a resize.
class ResizingSource : public FittingSource {
public:
    using FittingSource::FittingSource;
    // Each call appends its index, so the vectors show order and repetition as well as the index:
    // two gestures on note 0 leave {0, 0} in each, and an unpaired start or end shows up as a
    // difference in size.
    void willStartResizingNoteAtIndex(View&, qint64 index) override { started.push_back(index); }
    void didEndResizingNoteAtIndex(View&, qint64 index) override { ended.push_back(index); }
    // Needed where a test opens an editor with editNote; the resize itself doesn't depend on it.
    bool shouldEditNoteAtIndex(View&, qint64) override { return true; }
    std::vector<qint64> started;
    std::vector<qint64> ended;
};

// 0: a text note at (100, 100), 100 wide; 1: a shape at (100, 300), 100 × 80; 2: a picture note at
// (400, 100), 100 wide, showing a 200 × 100 picture, laid out 50 high.
std::shared_ptr<DataStore> resizeBoard()
{
    // The order of the vector is the index the tests pass to drag: the stored text note stays at
    // 0, and the shape and the picture are appended as 1 and 2. The edited copy takes effect once
    // setNotes puts it back.
    std::shared_ptr<DataStore> store = storeWithTexts({{QStringLiteral("Note"), QPointF(100, 100)}});
    DataStore::Notes notes = store->notes().toVector();
    notes.front()->setWidth(100);
    notes.push_back(shapeNote(QRectF(100, 300, 100, 80), 2));
    auto picture = std::make_shared<TDRNote>();
    picture->setUniqueID(3);
    picture->setPosition(QPointF(400, 100));
    // The picture's width is set and its height is not: the height follows from the picture, 100 ×
    // 100 / 200 = 50.
    picture->setWidth(100);
    picture->setImage(pictureOfSize(200, 100));
    notes.push_back(picture);
    store->setNotes(std::move(notes));
    return store;
}

// A canvas wired to one object that serves as both data source and delegate, so whatever a drag
// asks for ends up in the same request lists. The source is declared before the canvas and
// therefore destroyed after it, which keeps it alive for as long as the canvas can call it.
struct ResizeBoard {
    ResizeBoard() : source(std::make_shared<ResizingSource>(resizeBoard()))
    {
        // The fonts are fixed before reloadData, because the layout made there measures the text
        // with them; later height comparisons rely on the same font.
        source->defaultFont = pinnedFont(12);
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.reloadData();
        // The picture note's frame exactly as the cases describe it.
        std::vector<QRectF> rects = canvas.allNoteRects().toVector();
        // The index is valid because reloadData has laid out all three notes. The picture cases
        // start from a bottom edge at exactly 150 and an aspect of exactly 2, so this frame must
        // not depend on the layout's own padding or rounding.
        rects[2] = QRectF(400, 100, 100, 50);
        canvas.setAllNoteRects(std::move(rects));
    }

    // One dragged event with the pointer at a board point (the canvas is at scale 1).
    void drag(qint64 index, Resize type, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A move event carries no button of its own, while the held left button goes in the
        // buttons state. The point serves as both local and global position. Calling resizeNote
        // directly skips beginResizingNote and endResizingNote, so started and ended stay empty in
        // tests that use drag.
        const QMouseEvent event(QEvent::MouseMove, point, point, Qt::NoButton, Qt::LeftButton, modifiers);
        canvas.resizeNote(index, event, type);
    }
    // Counts both kinds of request, so a test for "nothing sent" can't miss one that went out by
    // the other route.
    size_t requests() const { return source->widthRequests.size() + source->sizeRequests.size(); }

    std::shared_ptr<ResizingSource> source;
    View canvas;
};

// Checks that the drags so far sent one request in total, for a width and not a size. It reads the
// front entry, so it fits a fresh board or one whose later events sent nothing.
void expectWidth(const ResizeBoard& board, double width, QPointF position)
{
    // A failed ASSERT leaves this helper but not the calling test; it is here to keep front() from
    // being called on an empty vector.
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_TRUE(board.source->sizeRequests.empty());
    const FittingSource::WidthRequest& request = board.source->widthRequests.front();
    EXPECT_EQ(request.width, width);
    EXPECT_EQ(request.position, position);
    EXPECT_TRUE(request.affectSelection);
}

// The counterpart for handles that set both dimensions: one size request and no width request. The
// list is checked for length before its front entry is read.
void expectSize(const ResizeBoard& board, QSizeF size, QPointF position)
{
    ASSERT_EQ(board.source->sizeRequests.size(), 1u);
    EXPECT_TRUE(board.source->widthRequests.empty());
    EXPECT_EQ(board.source->sizeRequests.front().size, size);
    EXPECT_EQ(board.source->sizeRequests.front().position, position);
}

} // namespace

TEST(ThoughtGroupViewResizing, AnEdgeDraggedPastTheOtherLeavesTwentyPoints)
{
    {
        ResizeBoard board;
        // The right edge is at 200, so the pointer at 400 would give 200 - 400 = -200. The width
        // stops at 20, and the position is worked back from the fixed right edge: 200 - 20 = 180.
        board.drag(0, Resize::left, QPointF(400, 120));
        expectWidth(board, 20, QPointF(180, 100));
        EXPECT_EQ(board.canvas.rectOfNoteAtIndex(0).right(), 200) << "the right edge stays";
    }
    {
        ResizeBoard board;
        // Here the left edge is fixed: 10 - 100 = -90 becomes 20 and the position stays at 100.
        board.drag(0, Resize::right, QPointF(10, 120));
        expectWidth(board, 20, QPointF(100, 100));
        EXPECT_EQ(board.canvas.rectOfNoteAtIndex(0).left(), 100);
    }
}

TEST(ThoughtGroupViewResizing, TheEdgeFollowsThePointerAndTheNoteIsLaidOutAgain)
{
    ResizeBoard board;
    // Read before the drag, since the drag lays the note out at its new width and the old height
    // is then gone.
    const double height = board.canvas.rectOfNoteAtIndex(0).height();
    board.drag(0, Resize::right, QPointF(250.4, 120));
    // 250.4 - 100 = 150.4 can be compared exactly: both fractions lie between 128 and 256, where
    // doubles are evenly spaced, so the subtraction adds no rounding error.
    expectWidth(board, 150.4, QPointF(100, 100));
    // The baseline change is the new height less the old one. For a text note it depends on how
    // the text wraps at the new width, so the expected value is measured, not written down.
    EXPECT_EQ(board.source->widthRequests.front().baselineChange,
              board.canvas.heightForNote(0, 150.4) - height);
    EXPECT_EQ(board.canvas.rectOfNoteAtIndex(0).width(), 150.4);

    // The next event starts from the stored width; the same pointer changes nothing.
    board.drag(0, Resize::right, QPointF(250.4, 120));
    EXPECT_EQ(board.requests(), 1u);
    // The right edge is now at 250.4. With the pointer taken as x = 0 the note reaches the board's
    // edge, and the expected width is the whole number 250, although the right handle kept its
    // fraction above. The pointer's y of -30 has no effect: the note stays at y = 100.
    board.drag(0, Resize::left, QPointF(-30, -30));
    ASSERT_EQ(board.source->widthRequests.size(), 2u);
    EXPECT_EQ(board.source->widthRequests.back().width, 250) << "the pointer counts as 0 left of the board";
    EXPECT_EQ(board.source->widthRequests.back().position, QPointF(0, 100));
}

TEST(ThoughtGroupViewResizing, ALeftEdgeDraggedPastTheBoardsEdgeKeepsTheNoteOnTheBoard)
{
    // At x = 0.5, 100 wide: the pointer left of the board asks for the whole width to the edge,
    // and the note's left edge never passes 0, whatever the rounding of the width.
    ResizeBoard board;
    // The position is changed in the store, so the canvas has to reload before its frame starts at
    // 0.5. The right edge is then at 100.5, and a width rounded up to 101 would put the left edge
    // at -0.5 if it were not held at 0.
    board.source->store()->noteAt(0)->setPosition(QPointF(0.5, 100));
    board.canvas.reloadData();
    board.drag(0, Resize::left, QPointF(-30, 120));
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    const FittingSource::WidthRequest& request = board.source->widthRequests.front();
    EXPECT_GE(request.position.x(), 0.0);
    EXPECT_EQ(request.position.y(), 100.0);
    EXPECT_GE(board.canvas.rectOfNoteAtIndex(0).left(), 0.0);
}

TEST(ThoughtGroupViewResizing, AltKeepsTheCentre)
{
    ResizeBoard board;
    // The pointer is 10 left of the edge at 100. With Alt both sides move by 10, so the width is
    // 100 + 2 × 10 = 120 and the centre stays at 150.
    board.drag(0, Resize::left, QPointF(90, 120), Qt::AltModifier);
    expectWidth(board, 120, QPointF(90, 100));
    // The stored left edge is now 90, the same as the pointer, so the distance is 0. Growing by
    // the doubled distance again would show as a second request.
    board.drag(0, Resize::left, QPointF(90, 120), Qt::AltModifier);
    EXPECT_EQ(board.requests(), 1u) << "a further event at the same pointer changes nothing";

    // Pointers with fractions, and one almost at the centre. 230.7 is 80.7 from the centre at 150,
    // which doubles to 161.4, yet the width must come out even so that half of it is a whole
    // number. 150.5 would give a width of 1, below the minimum of 20. The centre may shift by at
    // most half a point.
    for (const double pointer : {230.7, 181.2, 260.0, 150.5}) {
        ResizeBoard right;
        right.drag(0, Resize::right, QPointF(pointer, 120), Qt::AltModifier);
        ASSERT_EQ(right.source->widthRequests.size(), 1u) << pointer;
        const FittingSource::WidthRequest& request = right.source->widthRequests.front();
        EXPECT_EQ(std::fmod(request.width, 2.0), 0.0) << pointer;
        EXPECT_NEAR(request.position.x() + request.width / 2, 150, 0.5) << pointer;
    }
}

TEST(ThoughtGroupViewResizing, APictureNoteKeepsItsAspect)
{
    {
        ResizeBoard board;
        // The height becomes 150 - 90 = 60, and the aspect of 2 makes the width 120. The note
        // widens about its centre at 450, so x is 390. The bottom edge remains at 150, hence a
        // baseline change of 0.
        board.drag(2, Resize::top, QPointF(450, 90));
        expectWidth(board, 120, QPointF(390, 90));
        EXPECT_EQ(board.source->widthRequests.front().baselineChange, 0);
    }
    {
        ResizeBoard board;
        // The top stays at 100 and the height becomes 160 - 100 = 60, so the width is again 120
        // about the centre. This time the bottom edge moves from 150 to 160, which is the baseline
        // change of 10.
        board.drag(2, Resize::bottom, QPointF(450, 160));
        expectWidth(board, 120, QPointF(390, 100));
        EXPECT_EQ(board.source->widthRequests.front().baselineChange, 10);
    }
    {
        ResizeBoard board;
        board.drag(2, Resize::bottom, QPointF(450, 150));
        EXPECT_EQ(board.requests(), 0u) << "the bottom edge where it is";
    }
}

TEST(ThoughtGroupViewResizing, ShapesTakeEveryHandle)
{
    struct Case {
        Resize type;
        QPointF pointer;
        Qt::KeyboardModifiers modifiers;
        QSizeF size;
        QPointF position;
    };
    // The shape spans 100 to 200 across and 300 to 380 down. Without Alt the opposite edge or
    // corner stays put: top at 290 gives 380 - 290 = 90. With Alt the opposite side moves as far
    // the other way: top at 290 and bottom at 390 give 100. The last case drags a corner beyond
    // its opposite, so each dimension stops at 20 on its own.
    const Case cases[] = {
        {Resize::top, QPointF(150, 290), Qt::NoModifier, QSizeF(100, 90), QPointF(100, 290)},
        {Resize::top, QPointF(150, 290), Qt::AltModifier, QSizeF(100, 100), QPointF(100, 290)},
        {Resize::bottom, QPointF(150, 390), Qt::NoModifier, QSizeF(100, 90), QPointF(100, 300)},
        {Resize::bottom, QPointF(150, 390), Qt::AltModifier, QSizeF(100, 100), QPointF(100, 290)},
        {Resize::topLeft, QPointF(90, 290), Qt::NoModifier, QSizeF(110, 90), QPointF(90, 290)},
        {Resize::topRight, QPointF(210, 290), Qt::NoModifier, QSizeF(110, 90), QPointF(100, 290)},
        {Resize::bottomLeft, QPointF(90, 390), Qt::NoModifier, QSizeF(110, 90), QPointF(90, 300)},
        {Resize::bottomRight, QPointF(210, 390), Qt::NoModifier, QSizeF(110, 90), QPointF(100, 300)},
        {Resize::bottomRight, QPointF(210, 390), Qt::AltModifier, QSizeF(120, 100), QPointF(90, 290)},
        {Resize::bottomRight, QPointF(0, 0), Qt::NoModifier, QSizeF(20, 20), QPointF(100, 300)},
    };
    for (const Case& c : cases) {
        ResizeBoard board;
        // The expected sizes all start from a height of 80, so a layout that changed the shape's
        // height would make them meaningless.
        ASSERT_EQ(board.canvas.rectOfNoteAtIndex(1).height(), 80);
        board.drag(1, c.type, c.pointer, c.modifiers);
        // The checks sit in a helper shared by all rows, so a failure there needs the handle's
        // number to tell which row it belongs to.
        SCOPED_TRACE(int(c.type));
        expectSize(board, c.size, c.position);
        EXPECT_EQ(board.canvas.rectOfNoteAtIndex(1).width(), c.size.width());
    }
    ResizeBoard board;
    // A side handle changes one dimension, so even for a shape it goes out as a width request: 250
    // - 100 = 150.
    board.drag(1, Resize::right, QPointF(250, 340));
    expectWidth(board, 150, QPointF(100, 300));
}

TEST(ThoughtGroupViewResizing, JaggedAndCloudBordersKeepTheirOutlineUnderThePointer)
{
    for (const NoteBorderStyle style : {NoteBorderStyle::jagged, NoteBorderStyle::cloud}) {
        {
            ResizeBoard board;
            // The style is set after the board was loaded and without a reload, so it has to be
            // asked for while the drag is handled.
            board.source->answers[0].borderType = style;
            board.drag(0, Resize::left, QPointF(50, 120));
            // A plain border would give 200 - 50 = 150 at x = 50. These outlines reach 10 points
            // beyond the frame at the sides, so the frame's edge stops at 60 and the width is 140.
            expectWidth(board, 140, QPointF(60, 100));
        }
        {
            ResizeBoard board;
            board.source->answers[0].borderType = style;
            board.drag(0, Resize::right, QPointF(300, 120));
            expectWidth(board, 190, QPointF(100, 100));
        }
        {
            ResizeBoard board;
            board.source->answers[1].borderType = style;
            board.drag(1, Resize::bottomRight, QPointF(230, 390));
            // The allowance is horizontal: 230 - 100 - 10 = 120 across, but 390 - 300 = 90 down
            // with nothing taken off.
            expectSize(board, QSizeF(120, 90), QPointF(100, 300));
        }
        {
            ResizeBoard board;
            board.source->answers[1].borderType = style;
            board.drag(1, Resize::topLeft, QPointF(80, 290));
            expectSize(board, QSizeF(110, 90), QPointF(90, 290));
        }
    }
}

TEST(ThoughtGroupViewResizing, NothingIsSentForAHandleTheKindLacksOrABoardThatCannotChange)
{
    for (const Resize type : {Resize::none, Resize::top, Resize::bottom, Resize::topLeft, Resize::topRight,
                              Resize::bottomLeft, Resize::bottomRight}) {
        ResizeBoard board;
        // One pointer is up and left of the note and the other down and right of it, so a handle
        // wrongly accepted would have a change to ask for in at least one of the two events.
        board.drag(0, type, QPointF(10, 10));
        board.drag(0, type, QPointF(500, 500));
        EXPECT_EQ(board.requests(), 0u) << "text notes take only the sides";
    }
    for (const Resize type : {Resize::topLeft, Resize::bottomRight}) {
        ResizeBoard board;
        board.drag(2, type, QPointF(10, 10));
        EXPECT_EQ(board.requests(), 0u) << "picture notes take no corners";
    }
    {
        ResizeBoard board;
        board.canvas.setIsEditable(false);
        board.drag(0, Resize::right, QPointF(300, 120));
        EXPECT_EQ(board.requests(), 0u);
    }
    {
        ResizeBoard board;
        // storedWidths replaces the width the source reports for note 0. Infinity is tried as well
        // as 0 because a lower limit of 20 would let it through. No event is to send anything, so
        // one count at the end covers all three.
        board.source->storedWidths[0] = 0;
        board.drag(0, Resize::right, QPointF(300, 120));
        board.source->storedWidths[0] = std::numeric_limits<double>::infinity();
        board.drag(0, Resize::right, QPointF(300, 120));
        board.drag(0, Resize::left, QPointF(30, 120));
        EXPECT_EQ(board.requests(), 0u) << "a stored width of 0 or one that is no number";
    }
}

TEST(ThoughtGroupViewResizing, APictureNoteWithoutAFrameHeightOrAPictureSendsNothing)
{
    {
        ResizeBoard board;
        std::vector<QRectF> rects = board.canvas.allNoteRects().toVector();
        rects[2].setHeight(0);
        board.canvas.setAllNoteRects(std::move(rects));
        // The pointers lie 50 points outside the usual edges at 100 and 150. On an intact picture
        // note both events would ask for a height of 100, so silence here comes from the missing
        // height.
        board.drag(2, Resize::top, QPointF(450, 50));
        board.drag(2, Resize::bottom, QPointF(450, 200));
        EXPECT_EQ(board.requests(), 0u);
    }
    {
        ResizeBoard board;
        // The source answers that there is no picture, which overrides the one the stored note
        // holds; the frame is still 50 high.
        board.source->answers[2].image = std::optional<Image>();
        board.drag(2, Resize::top, QPointF(450, 50));
        board.drag(2, Resize::bottom, QPointF(450, 200));
        EXPECT_EQ(board.requests(), 0u);
    }
    for (const QSizeF side : {QSizeF(0, 100), QSizeF(200, 0)}) {
        ResizeBoard board;
        // The bitmap is real and only the stated size has a side of 0, so the picture counts as
        // present and the aspect is what fails: 0 / 100 gives 0, and 200 / 0 is no finite number.
        board.source->answers[2].image = std::optional<Image>(Image(pictureOfSize(2, 2).bitmap(), side));
        // Confirms that the size with the 0 side reaches the canvas and isn't replaced by the
        // bitmap's 2 × 2, which would have a usable aspect.
        ASSERT_EQ(board.source->imageForNoteAtIndex(board.canvas, 2, nullptr)->size(), side);
        board.drag(2, Resize::top, QPointF(450, 50));
        board.drag(2, Resize::bottom, QPointF(450, 200));
        EXPECT_EQ(board.requests(), 0u) << "a picture with a side of 0 gives no aspect";
    }
}

TEST(ThoughtGroupViewResizing, TheEditorFollowsTheResizedNote)
{
    ResizeBoard board;
    InScrollView shown(board.canvas, QSize(800, 600));
    shown.scrollView.show();
    board.canvas.editNote(0, nullptr, true, false);
    // The editor is dereferenced on the next line, so the test stops here if editing did not
    // begin.
    ASSERT_EQ(board.canvas.editedNoteIndex(), 0);
    TDRNoteEditor& editor = *board.canvas.noteEditor();

    board.drag(0, Resize::right, QPointF(320, 120));
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    // The editor's place and width must match the text area of the new frame; its height is left
    // unchecked.
    EXPECT_EQ(editor.frame().topLeft(), board.canvas.textRect(board.canvas.rectOfNoteAtIndex(0)).topLeft());
    EXPECT_EQ(editor.frame().width(), board.canvas.textRect(board.canvas.rectOfNoteAtIndex(0)).width());

    // Also after an event that changes nothing.
    editor.setFrame(QRectF(0, 0, 30, 30));
    board.drag(0, Resize::right, QPointF(320, 120));
    EXPECT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_EQ(editor.frame().topLeft(), board.canvas.textRect(board.canvas.rectOfNoteAtIndex(0)).topLeft());
    EXPECT_EQ(editor.frame().width(), board.canvas.textRect(board.canvas.rectOfNoteAtIndex(0)).width());
}

namespace {

// Stands in for the mouse-down's dispatch: a press on a handle starts a resize, drags resize,
// the release ends it.
class ResizeDispatch : public QObject {
public:
    // As an event filter this sees the canvas's events before the canvas does. It holds a plain
    // reference, so it must not outlive the canvas; QObject removes the filter when this object is
    // destroyed.
    explicit ResizeDispatch(View& canvas) : m_canvas(canvas) { canvas.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPointF point = static_cast<QMouseEvent*>(event)->position();
            // The handle is looked up for the note found under the press, so the index is needed
            // first; a negative index means no note and starts nothing.
            const qint64 index = m_canvas.indexOfNote(point, true);
            if (index >= 0)
                m_canvas.beginResizingNote(index, m_canvas.resizingTypeForNote(index, point));
            // Returning true keeps the event from the canvas's own mouse handling, which would
            // otherwise act on the same press a second time.
            return true;
        }
        case QEvent::MouseMove:
            // Neither index nor handle is passed on: the canvas remembers both from
            // beginResizingNote.
            m_canvas.continueResizingNote(*static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            m_canvas.endResizingNote();
            return true;
        default:
            return false;
        }
    }

private:
    View& m_canvas;
};

} // namespace

TEST(ThoughtGroupViewResizing, APressAndReleaseOnAHandleOnlyBracketsTheResize)
{
    ResizeBoard board;
    InScrollView shown(board.canvas, QSize(800, 600));
    shown.scrollView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.scrollView));
    ResizeDispatch dispatch(board.canvas);
    // Taken from the canvas instead of being computed from the note's frame, so the test doesn't
    // depend on where handles are drawn or how large they are.
    const QPointF rightHandle = board.canvas.resizingHandleRectForNote(Resize::right, 0).center();
    ASSERT_EQ(board.canvas.resizingTypeForNote(0, rightHandle), Resize::right);

    QTest::mousePress(&board.canvas, Qt::LeftButton, Qt::NoModifier, rightHandle.toPoint());
    // Between press and release the canvas names the note being resized; after the release it must
    // be back at -1.
    EXPECT_EQ(board.canvas.resizingNoteIndex(), 0);
    QTest::mouseRelease(&board.canvas, Qt::LeftButton, Qt::NoModifier, rightHandle.toPoint());
    EXPECT_EQ(board.source->started, std::vector<qint64>{0});
    EXPECT_EQ(board.source->ended, std::vector<qint64>{0});
    EXPECT_EQ(board.requests(), 0u);
    EXPECT_EQ(board.canvas.resizingNoteIndex(), -1);

    // A drag between them resizes once per event.
    QTest::mousePress(&board.canvas, Qt::LeftButton, Qt::NoModifier, rightHandle.toPoint());
    // Built by hand so that the event carries the held left button. sendEvent delivers it at once,
    // so there is exactly one move before the release, and the width is 260 - 100 = 160.
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 120), board.canvas.mapToGlobal(QPointF(260, 120)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&board.canvas, &move);
    QTest::mouseRelease(&board.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(260, 120));
    expectWidth(board, 160, QPointF(100, 100));
    EXPECT_EQ(board.source->ended, (std::vector<qint64>{0, 0}));

    // A board that cannot change starts no resize.
    board.canvas.setIsEditable(false);
    QTest::mousePress(&board.canvas, Qt::LeftButton, Qt::NoModifier, rightHandle.toPoint());
    QTest::mouseRelease(&board.canvas, Qt::LeftButton, Qt::NoModifier, rightHandle.toPoint());
    EXPECT_EQ(board.source->started.size(), 2u);
    EXPECT_EQ(board.source->ended.size(), 2u);
}
