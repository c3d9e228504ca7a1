/*
 * Pins the exact text numberText gives for a double, through a table of values and expected
 * strings, with NaN and minus infinity checked after it.
 */
#include "Extensions/ValueTextForms.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tdr;

TEST(NumberText, ShortestRoundTripWithOneDecimalForWholeNumbers)
{
    struct Case { double value; const char* text; };
    // Exponents start below 0.0001 and have at least two digits; 100000.0 stays plain, and
    // negative zero keeps its sign.
    const Case cases[] = {
        {12.0, "12.0"}, {0.0, "0.0"}, {-0.0, "-0.0"}, {0.25, "0.25"}, {0.1, "0.1"}, {3.1, "3.1"},
        {1e17, "1e+17"}, {1e-5, "1e-05"}, {2.5e-7, "2.5e-07"}, {1e-6, "1e-06"}, {3e-5, "3e-05"},
        {0.0001, "0.0001"}, {123456789.125, "123456789.125"}, {100000.0, "100000.0"},
        {-2.5, "-2.5"}, {1e300, "1e+300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(numberText(std::nan("")), QStringLiteral("nan"));
    EXPECT_EQ(numberText(-INFINITY), QStringLiteral("-inf"));
}
