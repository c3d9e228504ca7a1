// The fixed note geometry values the canvas class publishes.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace tdr;

namespace {

using View = TDRThoughtGroupView;

// Read at compile time: no canvas needed.
static_assert(View::noteGeometryBorderZig == 12.0);
// Reads a constant through TDRThoughtGroupViewConstants, where the line above goes through the
// canvas class. Either assertion stops the build if its value changes.
static_assert(TDRThoughtGroupViewConstants::noteGeometryImageMapBorder == 10.0);

// One row of the table: the published value beside the literal it must equal, with the name to
// print on a mismatch.
struct Constant {
    const char* name;
    double value;
    double expected;
};

// Builds the table anew on each call, so whichever thread calls it is the one that reads the
// constants. The expected numbers are written out here on purpose; taking them from the class
// would compare it with itself.
std::vector<Constant> constants()
{
    return {
        {"noteGeometryShapeXPadding", View::noteGeometryShapeXPadding, 5.0},
        {"noteGeometryMinimumNoteWidth", View::noteGeometryMinimumNoteWidth, 20.0},
        {"noteGeometryMinimumShapeHeight", View::noteGeometryMinimumShapeHeight, 20.0},
        {"noteGeometryMaximumBorderThickness", View::noteGeometryMaximumBorderThickness, 5.0},
        {"noteGeometrySelectionBorderThickness", View::noteGeometrySelectionBorderThickness, 3.0},
        {"noteGeometryBorderCornerRadius", View::noteGeometryBorderCornerRadius, 11.0},
        {"noteGeometryBorderZig", View::noteGeometryBorderZig, 12.0},
        {"noteGeometryBorderZag", View::noteGeometryBorderZag, 4.0},
        {"noteGeometryBorderBubble", View::noteGeometryBorderBubble, 10.0},
        {"noteGeometryCornerDragZoneSize", View::noteGeometryCornerDragZoneSize, 16.0},
        {"noteGeometryImageMapBorder", View::noteGeometryImageMapBorder, 10.0},
    };
}

} // namespace

TEST(ThoughtGroupViewNoteGeometryConstants, EachAnswersItsValueOnAnyThread)
{
    for (const Constant& constant : constants())
        EXPECT_EQ(constant.value, constant.expected) << constant.name;

    // Read off the main thread.
    std::vector<Constant> read;
    // join returns after the lambda has finished, so read can be used below without a lock.
    std::thread([&read] { read = constants(); }).join();
    // Must match the number of rows in constants(). Without it an empty result would pass, as the
    // loop below would have nothing to compare.
    ASSERT_EQ(read.size(), 11u);
    for (const Constant& constant : read)
        EXPECT_EQ(constant.value, constant.expected) << constant.name;
}
