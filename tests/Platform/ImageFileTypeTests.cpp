/*
 * Checks that the five image file types keep fixed numbers, 0 to 4, and convert both ways between
 * number, own type and platform bitmap type. Numbers without a type must give none.
 */
#include "Platform/ImageFileType.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(BridgedImageFileType, NumbersAreThoseOfThePlatformBitmapTypes)
{
    struct Case {
        BridgedImageFileType type;
        int number;
        NSBitmapImageFileType bitmapType;
    };
    const Case cases[] = {
        {BridgedImageFileType::tiff, 0, NSBitmapImageFileType::tiff},
        {BridgedImageFileType::bmp, 1, NSBitmapImageFileType::bmp},
        {BridgedImageFileType::gif, 2, NSBitmapImageFileType::gif},
        {BridgedImageFileType::jpeg, 3, NSBitmapImageFileType::jpeg},
        {BridgedImageFileType::png, 4, NSBitmapImageFileType::png},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rawValue(c.type), c.number);
        EXPECT_EQ(bridgedImageFileType(c.number), c.type);
        EXPECT_EQ(toNSBitmapImageFileType(c.type), c.bitmapType);
        EXPECT_EQ(static_cast<int>(toNSBitmapImageFileType(c.type)), c.number);
        EXPECT_EQ(bridgedImageFileType(c.type), c.type);
        EXPECT_EQ(to(c.type), c.type);
    }
}

TEST(BridgedImageFileType, NumbersOutsideTheFiveHaveNoType)
{
    // Besides the neighbours -1 and 5, the list holds numbers whose low 32 bits are zero. If 1 <<
    // 40 were cut to a 32-bit int before the check, it would become 0 and pass as tiff.
    for (const long long number : {-1LL, 5LL, 9LL, 1LL << 40, -(1LL << 40)})
        EXPECT_EQ(bridgedImageFileType(number), std::nullopt) << number;
}
