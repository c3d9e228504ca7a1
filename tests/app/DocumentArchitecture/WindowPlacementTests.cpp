// Where a window goes to be seen beside another that would hide it: offset from it, inside the
// screen's available area.
#include "DocumentArchitecture/WindowPlacement.h"

#include <QRect>
#include <gtest/gtest.h>

using namespace tdr;

TEST(WindowPlacement, AWindowGoesBesideTheOtherAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const struct {
        const char* name;
        QRect frame, other, available, placed;
    } rows[] = {
        {"room below and to the right", {100, 100, 400, 300}, {100, 100, 400, 300}, screen, {132, 132, 400, 300}},
        {"same frame as the other, restored", {40, 60, 500, 400}, {40, 60, 500, 400}, screen, {72, 92, 500, 400}},
        {"at the bottom right: above and to the left", {1190, 690, 400, 300}, {1190, 690, 400, 300}, screen,
         {1158, 658, 400, 300}},
        {"the other fills the screen: cut short", {0, 0, 960, 680}, {0, 0, 800, 600}, {0, 0, 800, 600}, {32, 32, 768, 568}},
        {"the other off the screen", {3000, -500, 400, 300}, {3000, -500, 400, 300}, screen, {1200, 32, 400, 300}},
        {"a screen to the right of another", {1700, 100, 400, 300}, {1700, 100, 400, 300}, {1600, 0, 1280, 1024},
         {1732, 132, 400, 300}},
        {"larger than the screen", {0, 0, 3000, 2000}, {200, 100, 400, 300}, screen, {232, 132, 1368, 868}},
        {"no screen known", {10, 10, 400, 300}, {50, 60, 400, 300}, QRect(), {82, 92, 400, 300}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect placed = frameBeside(row.frame, row.other, row.available);
        EXPECT_EQ(placed, row.placed);
        EXPECT_NE(placed.topLeft(), row.other.topLeft());
        if (!row.available.isEmpty()) {
            EXPECT_TRUE(row.available.contains(placed));
        }
    }
}
