/*
 * Checks how dragging a selection rectangle over a canvas changes its selection, what gets
 * announced and which pixels are repainted. Board pins items at exact rectangles, and its step()
 * hands marqueeSelection a made-up mouse move with the press point and the selection at the press,
 * so a single step needs no real press. The canvas keeps the last rectangle between steps, so some
 * results depend on the step before. Checks of announcements put their steps between
 * beginMarqueeSelection and endMarqueeSelection; checks of painting call show() first and then
 * drain the painted region with repainted().
 */
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Type = View::SelectionType;

using RecordingCanvas = PaintRecordingCanvas;

// A canvas over items of exact rectangles: shapes where `shapes` says so, text notes elsewhere.
struct Board {
    Board(const std::vector<QRectF>& rects, const IndexSet& shapes)
        : source(std::make_shared<ScriptedBoardSource>(storeWithShapes(rects))), rects(rects)
    {
        source->answerAsItems(qint64(rects.size()), shapes);
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        // Pinned after the data source and delegate are attached, so the exact rectangles are the
        // frames that stay.
        pin();
    }
    // Needed again after a test swaps the delegate or changes the scale, to put the exact frames
    // back.
    void pin() { canvas.setAllNoteRects(rects); }

    // One drag step to the pointer at `pixel` (canvas pixels).
    void step(QPointF pixel, QPointF press, const IndexSet& original, Type type)
    {
        // A move event carries no button of its own; the left button appears only among those held
        // down, as in a real drag.
        const QMouseEvent move(QEvent::MouseMove, pixel, canvas.mapToGlobal(pixel), Qt::NoButton, Qt::LeftButton,
                               Qt::NoModifier);
        canvas.marqueeSelection(move, press, original, type);
    }

    // Gets the first paint out of the way: once the window is exposed and its events have run, the
    // record is cleared, so repainted() reports only what later steps cause. A failed ASSERT
    // leaves show() alone, not the calling test.
    void show()
    {
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        QCoreApplication::processEvents();
        canvas.painted = QRegion();
    }

    // What the next paint covers.
    QRegion repainted()
    {
        // Repaint requests wait in the event queue, so they must be delivered before the region is
        // read; clearing it afterwards makes each call report only what was painted since the last
        // one.
        QCoreApplication::processEvents();
        const QRegion area = canvas.painted;
        canvas.painted = QRegion();
        return area;
    }

    std::shared_ptr<ScriptedBoardSource> source;
    std::vector<QRectF> rects;
    // The 600 × 400 size matters to the repaint checks, since painted areas are clipped to the
    // widget.
    RecordingCanvas canvas{QRectF(0, 0, 600, 400)};
};

// Three notes in a row.
std::vector<QRectF> threeNotes()
{
    return {QRectF(10, 10, 50, 30), QRectF(100, 10, 50, 30), QRectF(200, 10, 50, 30)};
}

// `post` counts from 0, and at() throws if there was no such post. A post without the key would
// read as an empty set.
IndexSet oldSelection(const NotificationRecorder& recorder, int post)
{
    return recorder.userInfos.at(size_t(post)).value(QStringLiteral("OldSelection")).value<IndexSet>();
}

} // namespace

TEST(ThoughtGroupViewMarquee, TheSelectionTypesCombineWithTheSelectionAtThePress)
{
    struct Case {
        Type type;
        IndexSet atPress;
        QPointF pointer; // from (0, 0)
        IndexSet selection;
    };
    const std::vector<Case> cases = {
        {Type::selectCurrentOnly, IndexSet{0}, QPointF(160, 50), IndexSet{0, 1}},
        {Type::selectCurrentOnly, IndexSet{0, 2}, QPointF(5, 5), IndexSet()},
        {Type::addToSelection, IndexSet{2}, QPointF(20, 20), IndexSet{0, 2}},
        {Type::addToSelection, IndexSet{2}, QPointF(5, 5), IndexSet{2}},
        // Across two selected notes and an unselected one: the two leave, the third stays out.
        {Type::subtractFromSelection, IndexSet{0, 1}, QPointF(260, 50), IndexSet()},
        {Type::subtractFromSelection, IndexSet{0, 1}, QPointF(120, 50), IndexSet()},
        {Type::subtractFromSelection, IndexSet{0, 1, 2}, QPointF(40, 40), IndexSet{1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pointer));
        Board board(threeNotes(), IndexSet{});
        // The canvas starts with the same selection that step() is told was there at the press, as
        // in a real drag.
        board.canvas.selectNoteIndexes(c.atPress);
        board.step(c.pointer, QPointF(0, 0), c.atPress, c.type);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), c.selection);
    }
}

TEST(ThoughtGroupViewMarquee, ARunAnnouncesOnceAtItsEndAgainstTheSelectionAtThePress)
{
    Board board(threeNotes(), IndexSet{});
    auto delegate = std::make_shared<CountingBoardSource>(board.source->store());
    board.canvas.setDelegate(delegate);
    // Swapping the delegate may move the frames, so they are pinned again before anything is
    // swept.
    board.pin();
    View& canvas = board.canvas;
    NotificationRecorder changes(View::selectionDidChangeNotification, canvas);
    canvas.selectNoteIndexes(IndexSet{0, 1});
    ASSERT_EQ(changes.count(), 1);

    // Alt: two selected notes and an unselected one are swept, then the rectangle goes back to
    // covering nothing; the selection at the press comes back and nothing is announced.
    IndexSet atPress = canvas.beginMarqueeSelection();
    EXPECT_TRUE(canvas.isInMacOSMarqueeSelection());
    EXPECT_EQ(atPress, (IndexSet{0, 1}));
    board.step(QPointF(260, 50), QPointF(0, 0), atPress, Type::subtractFromSelection);
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
    // Subtraction starts from atPress, not from the selection the last step emptied; otherwise
    // notes 0 and 1 could not come back.
    board.step(QPointF(5, 5), QPointF(0, 0), atPress, Type::subtractFromSelection);
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{0, 1}));
    // The selection equals atPress again, so the count stays at the 1 post made by
    // selectNoteIndexes.
    canvas.endMarqueeSelection(atPress);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(canvas.isInMacOSMarqueeSelection());
    EXPECT_EQ(canvas.marqueeSelectionBounds(), QRectF());

    // A run that ends elsewhere: one announcement, measured against the press.
    atPress = canvas.beginMarqueeSelection();
    for (const QPointF pointer : {QPointF(260, 50), QPointF(120, 50), QPointF(70, 50)})
        board.step(pointer, QPointF(0, 0), atPress, Type::selectCurrentOnly);
    EXPECT_EQ(changes.count(), 1) << "nothing while the drag runs";
    // The three steps selected {0, 1, 2}, {0, 1} and {0} in turn; only the last is compared with
    // the press.
    canvas.endMarqueeSelection(atPress);
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{0});
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(oldSelection(changes, 1), (IndexSet{0, 1}));
    EXPECT_EQ(delegate->heard.size(), 2u) << "the delegate hears the same once";

    // Ending when no marquee runs announces nothing more.
    canvas.endMarqueeSelection(IndexSet{2});
    // {2} differs from the current {0}, so a comparison made without a running marquee would have
    // raised the count.
    EXPECT_EQ(changes.count(), 2);
}

TEST(ThoughtGroupViewMarquee, AShapeIsTakenOnlyWhenTheRectangleCrossesItsBorder)
{
    // 0: a shape; 1: a note on it.
    Board board({QRectF(0, 0, 300, 300), QRectF(50, 50, 100, 40)}, IndexSet{0});
    const IndexSet none;
    board.step(QPointF(90, 90), QPointF(40, 40), none, Type::selectCurrentOnly);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1}) << "wholly inside the shape";
    // The rectangle spans x 40 to 350 and so crosses the shape's right edge at 300, while still
    // meeting the note.
    board.step(QPointF(350, 90), QPointF(40, 40), none, Type::selectCurrentOnly);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 1})) << "across its right edge";
    board.step(QPointF(280, 280), QPointF(260, 260), none, Type::selectCurrentOnly);
    EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty()) << "inside, meeting nothing else";
}

TEST(ThoughtGroupViewMarquee, TheRectangleRunsFromThePressToThePointerInBoardPoints)
{
    Board board(threeNotes(), IndexSet{});
    // The pointer lies above and left of the press, so the corners are swapped: (30, 20) becomes
    // the origin and the size is 100 - 30 by 60 - 20.
    board.step(QPointF(30, 20), QPointF(100, 60), IndexSet(), Type::selectCurrentOnly);
    EXPECT_EQ(board.canvas.marqueeSelectionBounds(), QRectF(30, 20, 70, 40)) << "dragged up and left";

    const InScrollView zoomable(board.canvas);
    board.canvas.setScaleFactor(2.0);
    board.pin();
    // Only the pointer is in pixels: (300, 260) over 2 is (150, 130), while the press (100, 0) is
    // already in board points. Halving the press too would start the rectangle at x 50 and take in
    // note 0.
    board.step(QPointF(300, 260), QPointF(100, 0), IndexSet(), Type::selectCurrentOnly);
    EXPECT_EQ(board.canvas.marqueeSelectionBounds(), QRectF(100, 0, 50, 130)) << "pixels over the scale";
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
}

TEST(ThoughtGroupViewMarquee, AnUnchangedRectangleNeitherRedrawsNorSelects)
{
    Board board(threeNotes(), IndexSet{});
    board.show();
    board.step(QPointF(120, 50), QPointF(90, 0), IndexSet(), Type::selectCurrentOnly);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
    EXPECT_FALSE(board.repainted().isEmpty());

    // Changes the selection behind the marquee's back, so a second selection by the same rectangle
    // would show up as {1}.
    board.canvas.setSelectedNoteIndexes(IndexSet{2});
    board.step(QPointF(120, 50), QPointF(90, 0), IndexSet(), Type::selectCurrentOnly);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{2}) << "not selected again";
    // Covers everything since the last repainted(), so neither the assignment above nor the
    // repeated step caused a paint.
    EXPECT_TRUE(board.repainted().isEmpty());
}

TEST(ThoughtGroupViewMarquee, TheOldAreaGrownAndTheNewRectangleAreRedrawn)
{
    // The rectangles meet no note, so the selection never redraws the whole view.
    Board board(threeNotes(), IndexSet{});
    board.show();
    board.step(QPointF(150.2, 130.7), QPointF(100.5, 100.5), IndexSet(), Type::selectCurrentOnly);
    // The zero rectangle grown by 5 on each side is (-5, -5, 10 × 10), of which 5 × 5 lies in the
    // widget. The new one runs from 100.5 to 150.2 and 130.7, which widens to whole pixels 100 to
    // 151 and 131.
    EXPECT_EQ(board.repainted(), QRegion(0, 0, 5, 5) + QRegion(100, 100, 51, 31))
        << "the zero rectangle's area, clipped to the widget, and the new rectangle";

    // The last rectangle (100.5, 100.5, 49.7 × 30.2) leaves (95.5, 95.5, 60 × 41); the new one lies inside.
    board.step(QPointF(120, 120), QPointF(100.5, 100.5), IndexSet(), Type::selectCurrentOnly);
    // 95.5 + 60 = 155.5 and 95.5 + 41 = 136.5 widen to 156 and 137, hence 61 × 42 from 95.
    EXPECT_EQ(board.repainted(), QRegion(95, 95, 61, 42));

    // The end redraws the last area the same way: (100.5, 100.5, 19.5 × 19.5) rounds up to 20.
    board.canvas.beginMarqueeSelection();
    board.canvas.endMarqueeSelection(IndexSet());
    // 20 + 2 × 5 = 30, and 95.5 to 125.5 widens to 95 to 126, hence 31.
    EXPECT_EQ(board.repainted(), QRegion(95, 95, 31, 31));
    EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
}
