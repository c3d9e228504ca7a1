/*
 * Pins down rounding to a chosen precision, comparison within a tolerance and a wrapper that holds
 * a magnitude. Most inputs sit where floating-point or integer limits decide the answer. Rounded
 * results are compared exactly, so a change in the arithmetic shows up even in the last bit.
 */
#include "Extensions/DoubleUtilities.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

struct RoundCase {
    double value;
    RoundingPrecision precision;
    double expected;
};

TEST(PreciseRound, RoundsTheDoubleHalvesAwayFromZero)
{
    // As doubles, 2.675 and 1.005 both lie just below a half. Times 100, the first comes to 267.5
    // and goes up to 2.68, the second to 100.49999999999999 and goes down to 1.0.
    const RoundCase cases[] = {
        {1.25, RoundingPrecision::tenth, 1.3},
        {-1.25, RoundingPrecision::tenth, -1.3},
        {0.45, RoundingPrecision::tenth, 0.5},
        {12.345, RoundingPrecision::tenth, 12.3},
        {2.675, RoundingPrecision::hundredth, 2.68},
        {1.005, RoundingPrecision::hundredth, 1.0},
        {3.14159265, RoundingPrecision::oneMillionth, 3.141593},
        {0.5, RoundingPrecision::unit, 1.0},
        {-0.5, RoundingPrecision::unit, -1.0},
        {2.5, RoundingPrecision::unit, 3.0},
        {0.49999999999999994, RoundingPrecision::unit, 0.0},
        {0.05, RoundingPrecision::tenth, 0.1},
        {0.15, RoundingPrecision::tenth, 0.2},
        {1.23456, RoundingPrecision::thousandth, 1.235},
        {1.23456, RoundingPrecision::tenThousandth, 1.2346},
        {1.234566, RoundingPrecision::oneHundredThousandth, 1.23457},
        {1.234565, RoundingPrecision::oneHundredThousandth, 1.23456}, // 1.2345649999... as a double
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(preciseRound(c.value, c.precision), c.expected) << c.value;
}

TEST(PreciseRound, NegativeZeroAndNonFinite)
{
    const double r = preciseRound(-0.4, RoundingPrecision::unit);
    EXPECT_EQ(r, 0.0);
    // -0.0 equals 0.0, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(r));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(preciseRound(inf, RoundingPrecision::tenth), inf);
    EXPECT_TRUE(std::isnan(preciseRound(std::nan(""), RoundingPrecision::tenth)));
    // Scaling 1e308 by a million overflows, so a finite input comes back as infinity.
    EXPECT_EQ(preciseRound(1e308, RoundingPrecision::oneMillionth), inf);
}

TEST(IsEqual, ToleranceBoundsCount)
{
    const double nan = std::nan("");
    // 1.1 - 1.0 gives 0.10000000000000009, above 0.1; comparing that difference with the tolerance
    // would answer false.
    EXPECT_TRUE(isEqual(1.0, 1.1, 0.1));
    EXPECT_FALSE(isEqual(1.0, 1.1, 0.05));
    EXPECT_FALSE(isEqual(nan, nan, 1.0));
    EXPECT_TRUE(isEqual(2.0, 2.0, -1));
    EXPECT_FALSE(isEqual(2.5, 2.0, -1));
    EXPECT_FALSE(isEqual(2.5, 2.0, nan));
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity minus infinity is NaN, so a difference alone cannot find these equal.
    EXPECT_TRUE(isEqual(inf, inf, 0));
}

TEST(IsEqual, CoordinatesDefaultToAHundredThousandth)
{
    EXPECT_EQ(defaultCoordinateTolerance, 0.00001);
    EXPECT_TRUE(isEqual(100.0, 100.000009));
    EXPECT_TRUE(isEqual(0.0, 0.00001)) << "the bound counts";
    EXPECT_FALSE(isEqual(100.0, 100.00002));
    EXPECT_FALSE(isEqual(100.0, 100.5));
}

TEST(AbsoluteValue, HoldsTheAbsoluteValue)
{
    AbsoluteValue v(-7);
    EXPECT_EQ(v.wrappedValue(), 7);
    v = -3;
    EXPECT_EQ(v.wrappedValue(), 3);
    // The magnitude of the lowest value is one more than the type can hold, so the largest value
    // is kept instead.
    v = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(v.wrappedValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(agnosticAngle(1.5), 1.5);
}
