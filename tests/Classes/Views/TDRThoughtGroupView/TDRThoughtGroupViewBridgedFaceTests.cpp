// The application's plain-value face of the canvas, and the direction order behind it.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Direction = View::TextDirection;
using Order = std::vector<qint64>;

// Each case lays out the frames, asks for all of their indexes in one direction and compares the
// whole order. Bottom and top sort by y, right and left by x, so that the note furthest that way
// comes last. Equal keys fall to the other axis: the writing direction settles it for bottom and
// top, while right puts the upper note last and left the lower one.
TEST(ThoughtGroupViewBridgedFace, DirectionOrdersPutTheFurthestNoteLast)
{
    View canvas;
    struct Case {
        std::vector<QRectF> frames;
        bool rightToLeft;
        Direction direction;
        Order expected;
    };
    // Both frames start at x 100, so right and left are decided by y alone.
    const std::vector<QRectF> column{QRectF(100, 10, 50, 20), QRectF(100, 50, 50, 20)};
    // Notes 0 and 1 share their y and notes 0 and 2 share their x, so one layout reaches the
    // tie-break of either axis.
    const std::vector<QRectF> corner{QRectF(10, 10, 100, 30), QRectF(200, 10, 100, 30), QRectF(10, 100, 100, 30)};
    // With identical frames no key can tell the notes apart, and index order has to come out in
    // any direction.
    const std::vector<QRectF> same{QRectF(5, 5, 10, 10), QRectF(5, 5, 10, 10), QRectF(5, 5, 10, 10)};
    // Half a point apart is another line: the keys compare exactly.
    const std::vector<QRectF> halfPoint{QRectF(50, 10.5, 10, 10), QRectF(10, 10, 10, 10)};
    // Corner with top, left to right: note 2 at y 100 comes first, then the tie at y 10 is taken
    // from the right, x 200 before x 10, giving 2, 1, 0. Right to left turns only that tie round,
    // giving 2, 0, 1.
    for (const Case& c : {
             Case{column, false, Direction::right, {1, 0}},
             Case{column, false, Direction::left, {0, 1}},
             Case{column, false, Direction::bottom, {0, 1}},
             Case{column, false, Direction::top, {1, 0}},
             Case{corner, false, Direction::bottom, {0, 1, 2}},
             Case{corner, true, Direction::bottom, {1, 0, 2}},
             Case{corner, false, Direction::top, {2, 1, 0}},
             Case{corner, true, Direction::top, {2, 0, 1}},
             Case{corner, false, Direction::right, {2, 0, 1}},
             Case{corner, true, Direction::left, {1, 0, 2}},
             Case{corner, false, Direction::none, {0, 1, 2}},
             Case{same, false, Direction::left, {0, 1, 2}},
             Case{same, true, Direction::top, {0, 1, 2}},
             Case{halfPoint, false, Direction::bottom, {1, 0}},
         }) {
        // The setting reloads, so the frames come after it.
        canvas.setUsesRightToLeftTextDirection(c.rightToLeft);
        canvas.setAllNoteRects(c.frames);
        IndexSet all;
        for (size_t index = 0; index < c.frames.size(); ++index)
            all.insert(qint64(index));
        EXPECT_EQ(canvas.indexArray(all, c.direction), c.expected)
            << "direction " << toInt(c.direction) << (c.rightToLeft ? ", right to left" : "");
    }

    // Only the given notes; an index naming neither a note nor a frame takes no part (a note not
    // laid out yet counts as the zero rectangle: see the note-order tests).
    canvas.setUsesRightToLeftTextDirection(false);
    canvas.setAllNoteRects(corner);
    // Three frames are laid out and the canvas has no data source, so 7 names nothing and only 2
    // comes back.
    EXPECT_EQ(canvas.indexArray(IndexSet{2, 7}, Direction::bottom), (Order{2}));
    EXPECT_TRUE(canvas.indexArray(IndexSet(), Direction::bottom).empty());
}

// A movement code is first turned into a direction and then ordered as indexArray does. A code
// outside the four arrows gives an empty order, unlike Direction::none, which still returns the
// notes it was given.
TEST(ThoughtGroupViewBridgedFace, OnlyTheArrowMovementsNameADirection)
{
    View canvas;
    canvas.setAllNoteRects({QRectF(100, 10, 50, 20), QRectF(100, 50, 50, 20)});
    const IndexSet both{0, 1};
    EXPECT_EQ(canvas.indexArrayFromIndexes(both, 0x13), canvas.indexArray(both, Direction::left));
    EXPECT_EQ(canvas.indexArrayFromIndexes(both, 0x14), canvas.indexArray(both, Direction::right));
    EXPECT_EQ(canvas.indexArrayFromIndexes(both, 0x15), canvas.indexArray(both, Direction::top));
    EXPECT_EQ(canvas.indexArrayFromIndexes(both, 0x16), canvas.indexArray(both, Direction::bottom));
    // The comparisons above would also hold if both sides came back empty, so one order is spelled
    // out: note 1 at y 50, then note 0 at y 10.
    EXPECT_EQ(canvas.indexArrayFromIndexes(both, 0x15), (Order{1, 0}));
    // Tab, backtab, return, none and anything else.
    for (int movement : {0x11, 0x12, 0x10, 0x00, 0x17, -1})
        EXPECT_TRUE(canvas.indexArrayFromIndexes(both, movement).empty()) << movement;
}

TEST(ThoughtGroupViewBridgedFace, TheDefaultNewNoteHeightIsAPlainNumber)
{
    View canvas;
    for (double size : {0.0, 12.0, 36.0}) {
        const double height = canvas.defaultNewNoteHeightForFontSize(size);
        EXPECT_GT(height, 0.0) << size;
        // The plain height is wrapped in an optional for the comparison, so this also fails if
        // defaultNewNoteHeight has no value for the size. Size 0 must still yield a usable height.
        EXPECT_EQ(std::optional<double>(height), canvas.defaultNewNoteHeight(size)) << size;
    }
}

TEST(ThoughtGroupViewBridgedFace, ItemsStuckToAShapeAreASetEvenWhenThereAreNone)
{
    // A shape with a smaller one inside it, drawn in front.
    View canvas;
    // Shape 1 covers 20 to 120 on both axes, well inside the 0 to 300 of shape 0, which makes it
    // the one item stuck to shape 0.
    auto source =
        std::make_shared<ReadOnlyBoardSource>(storeWithShapes({QRectF(0, 0, 300, 300), QRectF(20, 20, 100, 100)}));
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    // The optional answer is pinned first, so the line after it compares the plain set with a
    // known result.
    ASSERT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0, true), std::optional<IndexSet>(IndexSet{1}));
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShapeAtIndex(0, true), IndexSet{1});

    // Not sticky, and no shape at all: the framework answers none, the face an empty set.
    ASSERT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0, false), std::nullopt);
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShapeAtIndex(0, false), IndexSet());
    // The store holds two shapes, so index 9 names none of them, and even a sticky request gets
    // the empty set.
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShapeAtIndex(9, true), IndexSet());
}

TEST(ThoughtGroupViewBridgedFace, TheBridgedScaleKeepsTheLimits)
{
    View canvas(QRectF(0, 0, 100, 100));
    const InScrollView zoomable(canvas);
    // Recording starts before the first change, so the count of 2 covers both calls: one jump to
    // the maximum and one to the minimum.
    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    canvas.bridgedSetScaleFactor(9.0);
    EXPECT_EQ(canvas.scaleFactor(), canvas.maximumScaleFactor());
    canvas.bridgedSetScaleFactor(0.01);
    EXPECT_EQ(canvas.scaleFactor(), canvas.minimumScaleFactor());
    EXPECT_EQ(scaled.count(), 2);
}

// Returns one entry for each paragraph in document order, so comparing two results checks the
// number of paragraphs as well as their alignment.
std::vector<Qt::Alignment> blockAlignments(const QTextDocument& document)
{
    std::vector<Qt::Alignment> alignments;
    // The walk ends at the invalid block that follows the last one. The mask drops the vertical
    // bits but keeps AlignAbsolute, which the right-aligned case below depends on.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        alignments.push_back(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    return alignments;
}

TEST(ThoughtGroupViewBridgedFace, TheEditedNoteTakesTheAlignmentOverItsWholeText)
{
    View canvas;
    TDRNoteEditor* editor = canvas.noteEditor();
    editor->setPlainText(QStringLiteral("one\ntwo\nthree"));
    // The starting alignments are kept so that the two calls that must change nothing are compared
    // with what was really there.
    const std::vector<Qt::Alignment> untouched = blockAlignments(*editor->document());

    // No edit under way: nothing changes.
    canvas.setNoteEditorAlignmentWith(2);
    EXPECT_EQ(blockAlignments(*editor->document()), untouched);

    // The edit is set up by hand: an edited index, and the editor placed inside the canvas and
    // shown. The call with 2 that had no effect above now reaches the text.
    canvas.setEditedNoteIndex(0);
    editor->setParent(&canvas);
    editor->show();
    // No alignment at all leaves the paragraphs as they are, even during an edit. That differs
    // from an unknown number, which resets them to the natural one.
    canvas.setNoteEditorAlignment(std::nullopt);
    EXPECT_EQ(blockAlignments(*editor->document()), untouched);

    const Qt::Alignment centred = Qt::AlignHCenter;
    canvas.setNoteEditorAlignmentWith(2);
    // Nothing was selected in the editor, yet each of the three paragraphs is centred, not just
    // the one holding the cursor.
    EXPECT_EQ(blockAlignments(*editor->document()), std::vector<Qt::Alignment>(3, centred));
    // AlignAbsolute goes with AlignRight because Qt otherwise swaps left and right in
    // right-to-left text.
    canvas.setNoteEditorAlignmentWith(1);
    EXPECT_EQ(blockAlignments(*editor->document()),
              std::vector<Qt::Alignment>(3, Qt::AlignRight | Qt::AlignAbsolute));
    // A number that names no alignment is the natural one.
    canvas.setNoteEditorAlignmentWith(9);
    EXPECT_EQ(blockAlignments(*editor->document()), std::vector<Qt::Alignment>(3, Qt::AlignLeading));

    // An empty text's one paragraph is what typing starts with.
    editor->clear();
    canvas.setNoteEditorAlignment(NSTextAlignment::center);
    // A cleared QTextDocument still has one empty block, hence one entry and not none.
    EXPECT_EQ(blockAlignments(*editor->document()), std::vector<Qt::Alignment>(1, centred));
    editor->insertPlainText(QStringLiteral("typed"));
    EXPECT_EQ(blockAlignments(*editor->document()), std::vector<Qt::Alignment>(1, centred));
}

} // namespace
