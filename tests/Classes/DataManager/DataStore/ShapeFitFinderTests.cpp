// Background shapes fitted to their items, found by frame for many shapes at once: every answer is
// the one the rule gives a shape asked alone (each note looked at, the items widened by their
// stacks, the rectangle around them united in index order), kept here as the reference.
#include "Classes/DataManager/DataStore/ShapeFitFinder.h"

#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Extensions/BackgroundShapeFit.h"
#include "Extensions/RectRelations.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

using namespace tdr;

namespace {

// One board: a frame and a kind by index ('n' a note, 's' a background shape, '-' no note).
struct FitBoardItem {
    char kind;
    QRectF frame;
};

struct FitBoard {
    std::vector<QRectF> frames;
    std::vector<std::uint8_t> kinds;
    std::vector<qint64> drawingOrder; // the shapes, back to front
    bool rightToLeft = false;

    FitBoard(const std::vector<FitBoardItem>& items, std::optional<std::vector<qint64>> order, bool rightToLeft)
        : rightToLeft(rightToLeft)
    {
        for (const FitBoardItem& item : items) {
            frames.push_back(item.frame);
            kinds.push_back(item.kind == 's' ? ShapeFitFinder::note | ShapeFitFinder::shape
                            : item.kind == 'n' ? ShapeFitFinder::note
                                               : 0);
        }
        if (order) {
            drawingOrder = *order;
        } else {
            for (qint64 index : shapes())
                drawingOrder.push_back(index);
        }
    }

    IndexSet shapes() const
    {
        IndexSet found;
        for (size_t index = 0; index < kinds.size(); ++index) {
            if (kinds[index] & ShapeFitFinder::shape)
                found.insert(qint64(index));
        }
        return found;
    }

    StackFinder stackFinder() const
    {
        std::vector<bool> canBeMember;
        for (const std::uint8_t kind : kinds)
            canBeMember.push_back((kind & ShapeFitFinder::note) && !(kind & ShapeFitFinder::shape));
        return StackFinder(frames, canBeMember, rightToLeft);
    }

    IndexSet foundTogether() const
    {
        const StackFinder stacks = stackFinder();
        return ShapeFitFinder(frames, kinds, drawingOrder, stacks).fitted(shapes());
    }

    // The reference: each shape on its own, every note looked at.
    IndexSet foundShapeByShape() const
    {
        const StackFinder stacks = stackFinder();
        const qint64 count = qint64(frames.size());
        std::vector<qint64> position(frames.size(), -1);
        for (size_t at = 0; at < drawingOrder.size(); ++at) {
            if (drawingOrder[at] >= 0 && drawingOrder[at] < count)
                position[size_t(drawingOrder[at])] = qint64(at);
        }
        std::vector<qint64> notes;
        for (qint64 index = 0; index < count; ++index) {
            if (kinds[size_t(index)] & ShapeFitFinder::note)
                notes.push_back(index);
        }
        const auto isShape = [&](qint64 item) { return bool(kinds[size_t(item)] & ShapeFitFinder::shape); };
        IndexSet fitted;
        for (const qint64 shape : shapes()) {
            const auto isDrawnInFront = [&](qint64 item) { return position[size_t(item)] > position[size_t(shape)]; };
            const IndexSet items = itemsOnBackgroundShape(shape, frames, count, notes, isShape, isDrawnInFront);
            IndexSet grouped = items;
            grouped.insert(stacks.stackedWith(items));
            if (backgroundShapeFitsItems(frames[size_t(shape)], grouped, frames, count))
                fitted.insert(shape);
        }
        return fitted;
    }
};

struct FitBoardCase {
    const char* what;
    std::vector<FitBoardItem> items;
    IndexSet fitted;
    std::optional<std::vector<qint64>> drawingOrder = std::nullopt;
    bool rightToLeft = false;
};

std::vector<FitBoardItem> copies(int count, char kind, QRectF frame)
{
    return std::vector<FitBoardItem>(size_t(count), FitBoardItem{kind, frame});
}

std::vector<FitBoardItem> joined(std::initializer_list<std::vector<FitBoardItem>> parts)
{
    std::vector<FitBoardItem> items;
    for (const std::vector<FitBoardItem>& part : parts)
        items.insert(items.end(), part.begin(), part.end());
    return items;
}

// Three notes whose rectangle comes out 0.2 of a point narrower or not depending on the order
// they are united in: the shape under them is 63 wide, and the rectangle around them gets 0.4 at
// each side (their left edge is 0.4 from the board's).
const QRectF orderA(29.0, 5.0, 33.6, 10.0);
const QRectF orderB(20.3, 5.0, 5.0, 10.0);
const QRectF orderC(0.4, 5.0, 28.4, 10.0);
const QRectF underOrdered(0.0, 0.0, 63.0, 20.0);

} // namespace

TEST(ShapeFitFinder, AnswersEachShapeAsItsItemsAskedAloneDo)
{
    const QRectF corner(0, 0, 300, 200);
    const QRectF away(100, 100, 300, 200);
    const std::vector<FitBoardCase> cases = {
        // Each copy but the frontmost holds the ones in front of it, and at the corner gets no margin.
        {"copies of a shape at the board's corner", copies(5, 's', corner), IndexSet::fromRange(0, 3)},
        {"copies of a shape away from the corner", copies(5, 's', away), IndexSet()},
        {"the same drawn in the opposite order", copies(5, 's', corner), IndexSet::fromRange(1, 4),
         std::vector<qint64>{4, 3, 2, 1, 0}},
        {"drawn in an order of their own", copies(5, 's', corner), IndexSet({0, 1, 3, 4}), std::vector<qint64>{3, 0, 4, 1, 2}},
        {"shapes named twice in the drawing order take their last place", copies(3, 's', corner), IndexSet({1, 2}),
         std::vector<qint64>{0, 1, 2, 0}},
        {"shapes not in the drawing order are behind every shape", copies(3, 's', corner), IndexSet({0, 1}),
         std::vector<qint64>{1, 2}},
        // Only the frontmost copy holds the notes alone; the others hold the copies in front too.
        {"copies of a shape fitted around a note, with copies of the note",
         joined({copies(3, 's', {90, 90, 120, 60}), copies(3, 'n', {100, 100, 100, 40})}), IndexSet(2)},
        {"copies of notes on copies of a shape at the corner",
         joined({copies(3, 's', {0, 0, 120, 60}), copies(4, 'n', {10, 10, 100, 40})}), IndexSet::fromRange(0, 2)},
        {"notes and shapes of one frame, mixed",
         {{'n', {10, 10, 100, 40}}, {'s', {0, 0, 120, 60}}, {'n', {10, 10, 100, 40}}, {'s', {0, 0, 120, 60}},
          {'s', {10, 10, 100, 40}}, {'s', {0, 0, 120, 60}}, {'n', {10, 10, 100, 40}}},
         IndexSet({1, 3, 5})},
        // At the board's top edge a shape gets no margin there, so a note stacked under its item
        // can lie off it.
        {"a note stacked under an item widens it, a shape around both fits",
         {{'s', {10, 0, 120, 20}}, {'s', {10, 0, 120, 46}}, {'n', {20, 0, 100, 20}}, {'n', {20, 26, 100, 20}}},
         IndexSet(1)},
        {"a stack hangs under copies of a shape",
         joined({copies(3, 's', {0, 0, 100, 50}), {{'n', {0, 56, 100, 20}}}}), IndexSet()},
        {"a stack under copies of a note on copies of a shape",
         joined({copies(3, 's', {0, 0, 120, 60}), copies(3, 'n', {10, 10, 100, 20}), {{'n', {10, 36, 100, 14}}}}),
         IndexSet::fromRange(0, 2)},
        {"a shape partly inside another is none of its items",
         {{'s', {10, 10, 70, 40}}, {'n', {20, 20, 50, 20}}, {'s', {60, 30, 100, 100}}}, IndexSet(0)},
        {"touching is not lying on",
         {{'s', {0, 0, 100, 50}}, {'n', {10, 10, 80, 30}}, {'n', {100, 0, 50, 20}}, {'n', {0, 50, 300, 20}}}, IndexSet(0)},
        {"stacks align on left edges", {{'s', {10, 0, 120, 20}}, {'n', {20, 0, 100, 20}}, {'n', {40, 26, 80, 20}}},
         IndexSet(0)},
        {"and on right edges right to left", {{'s', {10, 0, 120, 20}}, {'n', {20, 0, 100, 20}}, {'n', {40, 26, 80, 20}}},
         IndexSet(), std::nullopt, true},
        {"an index without a note is no item", {{'s', {0, 0, 120, 60}}, {'-', {10, 10, 100, 40}}}, IndexSet()},
        {"frames of no size and turned round",
         {{'s', {0, 0, 120, 60}}, {'n', {10, 10, 100, 40}}, {'n', {50, 30, 0, 0}}, {'n', {110, 50, -100, -40}}}, IndexSet(0)},
        // The rectangle around the notes is united in index order, to the last bit.
        {"notes united in one order", {{'s', underOrdered}, {'n', orderA}, {'n', orderB}, {'n', orderC}}, IndexSet()},
        {"and in another", {{'s', underOrdered}, {'n', orderA}, {'n', orderC}, {'n', orderB}}, IndexSet(0)},
        {"a last copy of a note changes the rectangle again",
         {{'s', underOrdered}, {'n', orderA}, {'n', orderB}, {'n', orderC}, {'n', orderA}}, IndexSet(0)},
        {"copies before the last ones change nothing",
         {{'s', underOrdered}, {'n', orderA}, {'n', orderA}, {'n', orderB}, {'n', orderC}, {'n', orderC}}, IndexSet()},
        {"many copies of each note in one order",
         joined({{{'s', underOrdered}}, copies(5, 'n', orderA), copies(5, 'n', orderB), copies(5, 'n', orderC)}), IndexSet()},
        {"and copies of the first after them",
         joined({{{'s', underOrdered}}, copies(5, 'n', orderA), copies(5, 'n', orderB), copies(5, 'n', orderC),
                 copies(5, 'n', orderA)}),
         IndexSet(0)},
        {"copies of a note after single notes change the rectangle again",
         joined({{{'s', underOrdered}, {'n', orderA}, {'n', orderB}, {'n', orderC}}, copies(5, 'n', orderA)}), IndexSet(0)},
        {"copies of the shape over them",
         joined({copies(3, 's', underOrdered), {{'n', orderA}, {'n', orderC}, {'n', orderB}}}), IndexSet::fromRange(0, 2)},
    };
    for (const FitBoardCase& test : cases) {
        SCOPED_TRACE(test.what);
        const FitBoard board(test.items, test.drawingOrder, test.rightToLeft);
        EXPECT_EQ(board.foundShapeByShape(), test.fitted);
        EXPECT_EQ(board.foundTogether(), test.fitted);
    }
}

// Boards of a few frames used many times over: notes and shapes at one point, over each other,
// in stacks, drawn in any order, with the edges that make the rectangle's width come out to the
// last bit differently by the order of its items.
TEST(ShapeFitFinder, AnswersAsEachShapeAskedAloneOnBoardsOfCoincidentItems)
{
    std::mt19937 random(20241);
    const auto pick = [&](const std::vector<double>& values) { return values[random() % values.size()]; };
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    int boardsWithFittedShapes = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<QRectF> pool;
        const size_t poolSize = 2 + random() % 6;
        for (size_t at = 0; at < poolSize; ++at) {
            if (random() % 3 == 0) {
                pool.push_back(std::vector<QRectF>{orderA, orderB, orderC}[random() % 3]);
                continue;
            }
            const double x = pick({0.0, 0.4, 10.0, 20.3, 29.0, 100.0});
            const double y = pick({0.0, 5.0, 10.0, 26.0, 46.0, 56.0});
            const double width = random() % 50 == 0 ? pick({-20.0, 0.0, notANumber}) : pick({5.0, 28.4, 33.6, 63.0, 100.0, 120.0});
            pool.emplace_back(x, y, width, pick({10.0, 20.0, 40.0, 50.0, 60.0}));
        }
        // Shapes, mostly the size auto-fit gives them around one or two of those frames.
        std::vector<QRectF> shapePool = pool;
        shapePool.push_back(underOrdered);
        for (size_t at = 0; at < poolSize; ++at) {
            const QRectF around = unitedRect(pool[random() % poolSize], pool[random() % poolSize]);
            shapePool.push_back(backgroundShapeFrameAround(random() % 2 ? around : pool[at]));
        }
        std::vector<FitBoardItem> items;
        const size_t count = 1 + random() % 40;
        for (size_t at = 0; at < count; ++at) {
            const unsigned kind = random() % 20;
            if (kind < 8)
                items.push_back({'s', shapePool[random() % shapePool.size()]});
            else
                items.push_back({kind < 19 ? 'n' : '-', pool[random() % pool.size()]});
        }
        std::optional<std::vector<qint64>> order;
        if (random() % 2) {
            order.emplace();
            for (qint64 index = 0; index < qint64(count); ++index) {
                if (random() % 8)
                    order->push_back(index);
            }
            std::shuffle(order->begin(), order->end(), random);
            if (!order->empty() && random() % 4 == 0)
                order->push_back(order->front());
        }
        const FitBoard board(items, order, random() % 4 == 0);
        const IndexSet expected = board.foundShapeByShape();
        ASSERT_EQ(board.foundTogether(), expected) << "board " << trial;
        boardsWithFittedShapes += expected.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(boardsWithFittedShapes, 300); // the boards ask something worth asking
}

TEST(ShapeFitFinder, ManyCopiesAtOnePointAnswerAsFewDo)
{
    // A paste of copies of a shape with its notes, twice, each copy of a kind at one point.
    std::vector<FitBoardItem> items = joined({copies(300, 's', {0, 0, 120, 60}), copies(300, 'n', {10, 10, 100, 40}),
                                              copies(300, 's', {0, 0, 120, 60}), copies(300, 'n', {10, 10, 100, 40})});
    const FitBoard board(items, std::nullopt, false);
    IndexSet expected = IndexSet::fromRange(0, 299);
    expected.insert(IndexSet::fromRange(600, 899));
    EXPECT_EQ(board.foundTogether(), expected);
    EXPECT_EQ(board.foundShapeByShape(), expected);
}
