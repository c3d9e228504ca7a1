/*
 * Checks the text form of a point in both directions: the exact text written for chosen numbers,
 * then the point read from good and bad text, and last a point sent through both functions.
 */
#include "Extensions/PointStrings.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(PointStrings, PointsAreWrittenInBracesWithTheShortestNumbers)
{
    EXPECT_EQ(stringFromPoint(QPointF(12, 30)), QStringLiteral("{12, 30}"));
    EXPECT_EQ(stringFromPoint(QPointF(10.1, -0.25)), QStringLiteral("{10.1, -0.25}"));
    // The sum of 0.1 and 0.2 is not the double nearest to 0.3, so it needs all 17 digits to be
    // read back as the same value.
    EXPECT_EQ(stringFromPoint(QPointF(16777215, 0.1 + 0.2)), QStringLiteral("{16777215, 0.30000000000000004}"));
}

TEST(PointStrings, ReadingGivesThePointBackOrTheOrigin)
{
    // Braces and spaces are optional, but there must be exactly two finite numbers. Anything else
    // gives the origin, which a caller cannot tell from a written {0, 0}.
    const struct {
        const char* text;
        QPointF point;
    } cases[] = {
        {"{12, 30}", {12, 30}},
        {"{10.1, -0.25}", {10.1, -0.25}},
        {" { 1 ,2 } ", {1, 2}},
        {"3, 4", {3, 4}},
        {"{0.30000000000000004, 1e3}", {0.30000000000000004, 1000}},
        {"", {0, 0}},
        {"{}", {0, 0}},
        {"{1}", {0, 0}},
        {"{1, 2, 3}", {0, 0}},
        {"{nan, 2}", {0, 0}},
        {"{inf, 2}", {0, 0}},
        {"{x, 2}", {0, 0}},
    };
    for (const auto& item : cases) {
        const QPointF read = pointFromString(QLatin1String(item.text));
        EXPECT_EQ(read.x(), item.point.x()) << item.text;
        EXPECT_EQ(read.y(), item.point.y()) << item.text;
    }
    const QPointF odd(1.0 / 3.0, -123456.789);
    EXPECT_EQ(pointFromString(stringFromPoint(odd)), odd);
}
