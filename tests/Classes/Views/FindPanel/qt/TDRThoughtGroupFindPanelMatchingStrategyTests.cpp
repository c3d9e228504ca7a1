/*
 * Pins the mapping between a pop-up item's integer tag and a matching strategy in both directions:
 * 2, 4, 8 and 16 each give a strategy that converts back to the same number, while 0, 1, 3, 32 and
 * -2 give none.
 */
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanelMatchingStrategy.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(MatchingStrategy, IsMadeOnlyFromThePopUpTags)
{
    const struct {
        int tag;
        std::optional<MatchingStrategy> expected;
    } cases[] = {
        {2, MatchingStrategy::contains},   {4, MatchingStrategy::startsWith}, {8, MatchingStrategy::wholeWord},
        {16, MatchingStrategy::endsWith},  {0, std::nullopt},                 {1, std::nullopt},
        {3, std::nullopt},                 {32, std::nullopt},                {-2, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchingStrategyFromRawValue(c.tag), c.expected) << c.tag;
        if (c.expected) {
            EXPECT_EQ(rawValue(*c.expected), c.tag);
        }
    }
}
