// A paint finds the lines that cross its area through the connection index: a line passing an
// area with neither of its notes in it is drawn there, and after one end moves (a layout of that
// note alone) it is drawn where it now runs and nowhere else.
#include "Classes/Views/TDRThoughtGroupView/DrawingTestSupport.h"

#include "Classes/Models/TDRNote.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Pixels of `area` (board points) that the paint made other than its top-left one (the
// background: the areas asked about keep their corners clear of lines).
int markedPixels(View& canvas, const QRectF& area)
{
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        canvas.drawBoard(painter, area);
    }
    const QRgb background = image.pixel(0, 0);
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixel(x, y) != background ? 1 : 0;
    return marked;
}

struct LongLine {
    LongLine()
    {
        // Note 0 at the top left, note 1 far below it, note 2 out of the way: a vertical line
        // from 0 to 1 crosses the empty middle.
        source->store()->noteAt(0)->setPosition(QPointF(20, 20));
        source->store()->noteAt(1)->setPosition(QPointF(20, 1500));
        source->store()->noteAt(2)->setPosition(QPointF(1200, 20));
        source->connect(0, 1);
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.reloadData();
    }
    double lineX() const { return canvas.allNoteRects()[0].center().x(); }

    std::shared_ptr<StubBoard> source = std::make_shared<StubBoard>(3);
    View canvas{QRectF(0, 0, 1600, 1800)};
};

TEST(ThoughtGroupViewConnectionIndex, ALineCrossingAnAreaWithoutItsNotesIsDrawnThere)
{
    LongLine board;
    const QRectF middle(board.lineX() - 10, 700, 20, 20);
    EXPECT_GT(markedPixels(board.canvas, middle), 0);
    EXPECT_EQ(markedPixels(board.canvas, middle.translated(300, 0)), 0);
}

TEST(ThoughtGroupViewConnectionIndex, AfterOneEndMovesTheLineIsFoundWhereItNowRuns)
{
    LongLine board;
    const QRectF oldMiddle(board.lineX() - 10, 700, 20, 20);
    ASSERT_GT(markedPixels(board.canvas, oldMiddle), 0); // the index is built by this paint
    board.source->store()->noteAt(1)->setPosition(QPointF(1200, 1500));
    board.canvas.reloadNotes(IndexSet(1));
    EXPECT_EQ(markedPixels(board.canvas, oldMiddle), 0);
    // The diagonal from note 0's centre to note 1's, at its middle.
    const QPointF middle = (board.canvas.allNoteRects()[0].center() + board.canvas.allNoteRects()[1].center()) / 2.0;
    EXPECT_GT(markedPixels(board.canvas, QRectF(middle - QPointF(10, 10), QSizeF(20, 20))), 0);
}

TEST(ThoughtGroupViewConnectionIndex, ConnectionsMadeAfterALayoutAreFoundAfterTheNext)
{
    LongLine board;
    const QRectF between(600, board.canvas.allNoteRects()[0].center().y() - 10, 20, 20);
    ASSERT_EQ(markedPixels(board.canvas, between), 0);
    board.source->connect(0, 2);
    board.canvas.reloadData();
    EXPECT_GT(markedPixels(board.canvas, between), 0);
}

} // namespace
