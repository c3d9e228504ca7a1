// A paint finds the lines that cross its area through the connection index: a line passing an
// area with neither of its notes in it is drawn there, and after one end moves (a layout of that
// note alone) it is drawn where it now runs and nowhere else. The index is filed by the layout of
// the whole board, so the first paint after it finds every line, however the notes list them.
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
    ASSERT_GT(markedPixels(board.canvas, oldMiddle), 0);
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

// Four columns of two notes, a top one at y 20 and a bottom one at y 1500, joined by a connection
// listed as `listing` says: a vertical line would cross the empty middle of its column. Note 8, out
// of the way, names itself and a note past the board, which nothing draws.
enum class Listing { both, lowerOnly, higherOnly, none };

struct Columns {
    explicit Columns(int joined, Listing listing)
    {
        for (int column = 0; column < 4; ++column) {
            source->store()->noteAt(2 * column)->setPosition(QPointF(20 + 300 * column, 20));
            source->store()->noteAt(2 * column + 1)->setPosition(QPointF(20 + 300 * column, 1500));
        }
        source->store()->noteAt(8)->setPosition(QPointF(1300, 20));
        source->connections[8] = IndexSet{8, 40};
        const qint64 top = 2 * joined;
        if (listing == Listing::both || listing == Listing::lowerOnly)
            source->connections[top].insert(top + 1);
        if (listing == Listing::both || listing == Listing::higherOnly)
            source->connections[top + 1].insert(top);
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.reloadData();
    }
    // Where the column's line would cross the middle of the board.
    QRectF middleOf(int column) const
    {
        return QRectF(canvas.allNoteRects()[size_t(2 * column)].center().x() - 10, 700, 20, 20);
    }

    std::shared_ptr<StubBoard> source = std::make_shared<StubBoard>(9);
    View canvas{QRectF(0, 0, 1600, 1800)};
};

TEST(ThoughtGroupViewConnectionIndex, TheFirstPaintAfterALayoutFindsEveryLineHoweverItIsListed)
{
    const struct {
        const char* name;
        Listing listing;
        bool drawn;
    } cases[] = {
        {"listed by both notes", Listing::both, true},
        {"listed by the lower note only", Listing::lowerOnly, true},
        {"listed by the higher note only", Listing::higherOnly, true},
        {"not listed", Listing::none, false},
    };
    for (const auto& c : cases) {
        for (int joined = 0; joined < 4; ++joined) {
            SCOPED_TRACE(testing::Message() << c.name << ", column " << joined);
            Columns board(joined, c.listing); // laid out, never painted
            const QPointF onLine = board.middleOf(joined).center();
            const View::ConnectionHit hit = board.canvas.indexesOfNotesForConnectingLineClicked(onLine);
            EXPECT_EQ(hit.connectedNoteIndexes,
                      c.drawn ? std::optional(IndexSet{2 * joined, 2 * joined + 1}) : std::nullopt);
            // This paint is the board's first: what it draws comes from the index the layout filed.
            EXPECT_EQ(markedPixels(board.canvas, board.middleOf(joined)) > 0, c.drawn);
            for (int other = 0; other < 4; ++other) {
                if (other == joined)
                    continue;
                EXPECT_EQ(markedPixels(board.canvas, board.middleOf(other)), 0) << "column " << other;
            }
        }
    }
}

TEST(ThoughtGroupViewConnectionIndex, AWholeLayoutStillWaitingIsDoneBeforeLinesAreLookedUp)
{
    Columns board(0, Listing::both);
    const QRectF oldMiddle = board.middleOf(0);
    ASSERT_GT(markedPixels(board.canvas, oldMiddle), 0);
    // Note 1 goes under column 3; the board is to be laid out whole, not yet laid out.
    board.source->store()->noteAt(1)->setPosition(QPointF(920, 1500));
    board.canvas.setNeedsLayout();
    EXPECT_EQ(markedPixels(board.canvas, oldMiddle), 0);
    const QPointF middle = (board.canvas.allNoteRects()[0].center() + board.canvas.allNoteRects()[1].center()) / 2.0;
    EXPECT_GT(markedPixels(board.canvas, QRectF(middle - QPointF(10, 10), QSizeF(20, 20))), 0);
}

} // namespace
