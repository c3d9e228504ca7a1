// The helpers' value text forms and number text, as tables of written and read texts; the same
// tables again in a child process under a comma-decimal locale.
#include "Functions/HXNumberText.h"
#include "Functions/HXValueTextForms.h"

#include "Platform/Color.h"
#include "Platform/IndexSet.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace tdr;

// The text is the value with six decimals, less its trailing zeros, but one digit stays after the
// point: 2.0 goes from 2.000000 to 2.0. Two rows guard the rounding at the seventh decimal:
// 0.0000005 becomes 0.0 while 0.0000015 becomes 0.000002, so rounding the written digits half up
// would break the first. The infinities get no point or zero added.
TEST(HXNumberText, DecimalsAreCutAfterTheLastNonZeroDigit)
{
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {1.5, "1.5"},         {2.0, "2.0"},      {0.25, "0.25"},         {0.0000004, "0.0"},
        {-3.0, "-3.0"},       {0.0, "0.0"},      {100.0, "100.0"},       {123.456789, "123.456789"},
        {1e20, "100000000000000000000.0"},       {-0.5, "-0.5"},         {0.0000005, "0.0"},     {0.0000015, "0.000002"},
        {std::numeric_limits<double>::infinity(), "inf"},                {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HXStringFromDouble(row.value), QLatin1String(row.text)) << row.value;
        char buffer[64];
        // The buffer form returns the length without the terminator and must give the same text as
        // the string form. The longest row, 1e20, needs 28 characters before its zeros are cut, so
        // 64 bytes hold every row.
        EXPECT_EQ(HXStringFromDouble(row.value, buffer, sizeof buffer), std::strlen(row.text));
        EXPECT_STREQ(buffer, row.text);
    }
    // Through a 32-bit float: 0.1 keeps the digits the float has.
    EXPECT_EQ(HXStringFromFloat(0.1f), QStringLiteral("0.1"));
    // 1.1f widened to a double is about 1.10000002, which six decimals bring back to 1.1.
    EXPECT_EQ(HXStringFromFloat(1.1f), QStringLiteral("1.1"));
    // 16777217 is 2^24 + 1, which a 32-bit float cannot hold; the literal is already 16777216
    // before the call.
    EXPECT_EQ(HXStringFromFloat(16777217.0f), QStringLiteral("16777216.0"));
    // Only the ending is checked, since C libraries differ on whether a NaN is printed with a
    // sign.
    EXPECT_TRUE(HXStringFromDouble(std::nan("")).endsWith(QStringLiteral("nan")));
    // A buffer too small takes what fits and is still terminated.
    char small[4];
    // The result is the length of the whole text, 6 for 123.25, not the 3 characters that fitted
    // beside the terminator, so a caller can tell that the text was cut.
    EXPECT_EQ(HXStringFromDouble(123.25, small, sizeof small), 6u);
    EXPECT_STREQ(small, "123");
    // With no buffer and size 0 the call only measures: 1.0 takes 3 characters.
    EXPECT_EQ(HXStringFromDouble(1.0, nullptr, 0), 3u);
}

// The difference counts in both directions: 1.000009 is 0.000009 away and equal, while 1.00002 and
// 0.99998 are each 0.00002 away and are not.
TEST(HXNumberText, FloatsAreEqualWithinAHundredThousandthExclusive)
{
    EXPECT_TRUE(HXFloatsAreEqual(1.0, 1.0));
    EXPECT_TRUE(HXFloatsAreEqual(1.0, 1.000009));
    EXPECT_FALSE(HXFloatsAreEqual(1.0, 1.00002));
    EXPECT_FALSE(HXFloatsAreEqual(1.0, 0.99998));
    // A comparison with NaN is false, so the test has to ask whether the difference is below the
    // limit; asking whether it is not above would call NaN equal to everything.
    EXPECT_FALSE(HXFloatsAreEqual(std::nan(""), 1.0));
}

TEST(HXValueTextForms, Colours)
{
    // The alpha of 0.3 is not written, so a colour read back from its text is opaque.
    EXPECT_EQ(HXXMLStringValueFromColor(Color::rgb(1.0, 0.5, 0.25, 0.3)), QStringLiteral("1.0 0.5 0.25"));
    EXPECT_EQ(HXXMLStringValueFromColor(Color::gray(0.0)), QStringLiteral("0.0 0.0 0.0"));
    EXPECT_EQ(HXXMLStringValueFromColor(std::nullopt), QString());
    EXPECT_EQ(HXXMLStringValueFromColor(Color::pattern(nullptr)), QString());

    // The components are read as 32-bit floats, and 0.2f widened is not the double 0.2, so the
    // expected colour is built from widened floats too.
    EXPECT_EQ(HXColorFromXMLStringValue(QStringLiteral("0.2 0.4 0.6")),
              Color::rgb(double(0.2f), double(0.4f), double(0.6f), 1.0));
    // Exactly three parts with single spaces between them are accepted. A doubled space makes an
    // extra, empty part, and a fourth number is refused rather than taken as alpha.
    for (const char* text : {"0.2,0.4,0.6", "0.2 0.4", "0.2  0.4 0.6", "", "0.2 0.4 0.6 1"})
        EXPECT_EQ(HXColorFromXMLStringValue(QLatin1String(text)), std::nullopt) << text;
}

TEST(HXValueTextForms, BooleansIntegersAndDoubles)
{
    EXPECT_EQ(HXXMLStringValueFromBool(true), QStringLiteral("Yes"));
    EXPECT_EQ(HXXMLStringValueFromBool(false), QStringLiteral("No"));
    // Only the word yes, in any mix of cases, is true; 1, true and even a trailing space give
    // false.
    const struct {
        const char* text;
        bool value;
    } booleans[] = {{"YES", true}, {"yes", true}, {"yEs", true}, {"1", false}, {"true", false}, {"Yes ", false}, {"", false}};
    for (const auto& row : booleans)
        EXPECT_EQ(HXBoolFromXMLStringValue(QLatin1String(row.text)), row.value) << row.text;

    EXPECT_EQ(HXXMLStringValueFromInteger(-42), QStringLiteral("-42"));
    // Unsigned values are written through the signed type, so 2^64 - 1 becomes -1. Reading -1 as
    // unsigned below wraps back to the same value, so the two must change together.
    EXPECT_EQ(HXXMLStringValueFromUnsigned(std::numeric_limits<quint64>::max()), QStringLiteral("-1"));
    // Reading skips leading spaces, takes a sign and stops at the first character that is no
    // digit, so 3.9 gives 3. Numbers out of range stop at the nearest limit instead of wrapping.
    const struct {
        const char* text;
        qint64 value;
    } integers[] = {
        {"", 0},     {"42", 42},   {"  -7", -7},  {"+8", 8},     {"12abc", 12},
        {"abc", 0},  {"3.9", 3},   {"99999999999999999999", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
    };
    for (const auto& row : integers)
        EXPECT_EQ(HXIntegerFromXMLStringValue(QLatin1String(row.text)), row.value) << row.text;
    EXPECT_EQ(HXUnsignedFromXMLStringValue(QStringLiteral("-1")), std::numeric_limits<quint64>::max());

    EXPECT_EQ(HXXMLStringValueFromFloat(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(HXXMLStringValueFromFloat(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(HXXMLStringValueFromDouble(0.125), QStringLiteral("0.125"));
    // The leading number counts and the rest is ignored. The words nan and inf read as 0, and so
    // does 1e40 as a float, being beyond a float's range, though a double keeps it. The row 1,5
    // must stay 1.0 in the comma-decimal child too, where C's own parsing would give 1.5.
    const struct {
        const char* text;
        double asFloat;
        double asDouble;
    } reals[] = {
        {"", 0.0, 0.0},          {"1.5", 1.5, 1.5},     {"0.1", double(0.1f), 0.1}, {" 2.5x", 2.5, 2.5},
        {"abc", 0.0, 0.0},       {"nan", 0.0, 0.0},     {"inf", 0.0, 0.0},          {"1e40", 0.0, 1e40},
        {"-3", -3.0, -3.0},      {"+4", 4.0, 4.0},      {"1,5", 1.0, 1.0},
    };
    for (const auto& row : reals) {
        EXPECT_EQ(HXFloatFromXMLStringValue(QLatin1String(row.text)), row.asFloat) << row.text;
        EXPECT_EQ(HXDoubleFromXMLStringValue(QLatin1String(row.text)), row.asDouble) << row.text;
    }
}

TEST(HXValueTextForms, RangesPointsAndSizes)
{
    EXPECT_EQ(HXXMLStringValueFromRange(NSRange{3, 4}), QStringLiteral("3,4"));
    EXPECT_EQ(HXXMLStringValueFromRange(NSRange{-1, 4}), QStringLiteral("0,0"));
    EXPECT_EQ(HXXMLStringValueFromRange(NSRange{3, -4}), QStringLiteral("0,0"));
    // Reading is milder than writing: a negative second number becomes 0 and the first is kept, so
    // 3,-2 gives {3, 0}, whereas writing {3, -4} gives 0,0. A negative first number clears both.
    const struct {
        const char* text;
        NSRange range;
    } ranges[] = {
        {"3,4", {3, 4}}, {"3,-2", {3, 0}}, {"-3,4", {0, 0}}, {"7", {0, 0}}, {"1,2,3", {0, 0}}, {"", {0, 0}}, {"a,b", {0, 0}},
    };
    for (const auto& row : ranges)
        EXPECT_EQ(HXRangeFromXMLStringValue(QLatin1String(row.text)), row.range) << row.text;

    EXPECT_EQ(HXXMLStringValueFromPoint(QPointF(10, 20.5)), QStringLiteral("10.0,20.5"));
    EXPECT_EQ(HXXMLStringValueFromSize(QSizeF(0.25, -3)), QStringLiteral("0.25,-3.0"));
    EXPECT_EQ(HXPointFromXMLStringValue(QStringLiteral("10,20.5")), QPointF(10, 20.5));
    EXPECT_EQ(HXPointFromXMLStringValue(QStringLiteral("1,2,3")), QPointF());
    EXPECT_EQ(HXPointFromXMLStringValue(QStringLiteral("1")), QPointF());
    EXPECT_EQ(HXSizeFromXMLStringValue(QStringLiteral("0.25,-3")), QSizeF(0.25, -3));
    EXPECT_EQ(HXSizeFromXMLStringValue(QStringLiteral("x")), QSizeF(0, 0));
}

TEST(HXValueTextForms, DatesAndAddresses)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(3600));
    const QString written = HXXMLStringValueFromDate(when);
    // The tests run in UTC.
    EXPECT_EQ(written, QStringLiteral("2024-03-05 13:07:09 +0000"));
    // QDateTime compares instants, not offsets, so the value read may be in another zone than the
    // one written. Below, 09:37:09 at -0330 is again 13:07:09 UTC.
    EXPECT_EQ(HXDateFromXMLStringValue(written), when);
    EXPECT_EQ(HXDateFromXMLStringValue(QStringLiteral("2024-03-05 14:07:09 +0100")), when);
    EXPECT_EQ(HXDateFromXMLStringValue(QStringLiteral("2024-03-05 09:37:09 -0330")), when);
    EXPECT_EQ(HXXMLStringValueFromDate(std::nullopt), QString());
    // Text that is no full date reads as the current time, so the result is checked against the
    // clock before and after the call. The second of slack admits a result without its fraction of
    // a second.
    for (const char* text : {"", "yesterday", "2024-13-05 14:07:09 +0100", "2024-03-05"}) {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime read = HXDateFromXMLStringValue(QLatin1String(text));
        EXPECT_GE(read, before.addSecs(-1)) << text;
        EXPECT_LE(read, QDateTime::currentDateTime()) << text;
    }

    EXPECT_EQ(HXXMLStringValueFromURL(QUrl(QStringLiteral("https://example.org/a b"))),
              QStringLiteral("https://example.org/a%20b"));
    // The argument is a QVariant that may hold a QUrl or a string; a string that does not parse as
    // an address, or another type such as a number, gives empty text.
    EXPECT_EQ(HXXMLStringValueFromURL(QStringLiteral("mailto:someone@example.org")), QStringLiteral("mailto:someone@example.org"));
    EXPECT_EQ(HXXMLStringValueFromURL(QStringLiteral("http://[bad")), QString());
    EXPECT_EQ(HXXMLStringValueFromURL(QVariant(5)), QString());
    EXPECT_EQ(HXXMLStringValueFromURL(QVariant()), QString());
    EXPECT_EQ(HXURLFromXMLStringValue(QString()), std::nullopt);
    EXPECT_EQ(HXURLFromXMLStringValue(QStringLiteral("https://example.org/x")), QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_EQ(HXURLFromXMLStringValue(QStringLiteral("http://[bad")), std::nullopt);
}

TEST(HXValueTextForms, RunsOfIndexes)
{
    // Both ends of the range belong to it, so this is 1, 2, 3, and 5 stands apart because 4 is
    // missing.
    IndexSet set = IndexSet::fromRange(1, 3);
    set.insert(5);
    EXPECT_EQ(HXXMLStringValueFromIndexes(set), QStringLiteral("1-3, 5"));
    EXPECT_EQ(HXXMLStringValueFromIndexes(std::nullopt), QString());
    // The text has to come from the ends of the run; stepping through its indexes would not
    // finish.
    EXPECT_EQ(HXXMLStringValueFromIndexes(IndexSet::fromRange(0, 9223372036854775806)),
              QStringLiteral("0-9223372036854775806"));
    // An array keeps its order, and a run goes on only while each index is one more than the last:
    // 7 then 5 starts a new run, and so does a repeated 4.
    EXPECT_EQ(HXXMLStringValueFromArrayOfIndexes({1, 2, 3, 7, 5, 6}), QStringLiteral("1-3, 7, 5-6"));
    EXPECT_EQ(HXXMLStringValueFromArrayOfIndexes({4, 4, 5}), QStringLiteral("4, 4-5"));
    EXPECT_EQ(HXXMLStringValueFromArrayOfIndexes({}), QString());

    EXPECT_EQ(HXIndexesFromXMLStringValue(QStringLiteral("1-3, 5")), set);
    EXPECT_TRUE(HXIndexesFromXMLStringValue(QString()).isEmpty());
    // A missing first number counts as 0, so this is the run from 0 to 3, not a negative index. A
    // run written backwards names nothing, and a part that is no number reads as 0.
    EXPECT_EQ(HXIndexesFromXMLStringValue(QStringLiteral("-3")), IndexSet::fromRange(0, 3));
    EXPECT_TRUE(HXIndexesFromXMLStringValue(QStringLiteral("5-3")).isEmpty());
    EXPECT_EQ(HXIndexesFromXMLStringValue(QStringLiteral("x, 2")), IndexSet::fromRange(0, 0).united(IndexSet(2)));

    // Unlike the set, the array keeps the order of the text and its repeats: 2 comes once from 1-3
    // and again at the end.
    EXPECT_EQ(HXArrayOfIndexesFromStringValue(QStringLiteral("1-3, 7, 5-6, 2")), (std::vector<qint64>{1, 2, 3, 7, 5, 6, 2}));
    EXPECT_TRUE(HXArrayOfIndexesFromStringValue(QString()).empty());
    EXPECT_EQ(HXArrayOfIndexesFromStringValue(QStringLiteral("-3")), (std::vector<qint64>{0, 1, 2, 3}));
    // A short text that names billions is read only up to the limit.
    EXPECT_EQ(qsizetype(HXArrayOfIndexesFromStringValue(QStringLiteral("0-9223372036854775806, 4")).size()),
              maximumIndexArrayCount);
}

// The process's locale (set from LC_ALL, as Qt does on Unix) changes none of the texts.
TEST(HXValueTextForms, TheTablesHoldUnderACommaDecimalLocale)
{
    // The child runs this test too, as the filter below matches it; returning here keeps it from
    // starting a child of its own.
    if (qEnvironmentVariableIsSet("TANDREL_HX_LOCALE_CHILD")) {
        // In the child: prove the locale is in force where C's own number text would show it.
        char text[32];
        // If the locale did not take effect, this would print 1.500000 and fail, so the tables
        // cannot pass in the child without a decimal comma in force.
        std::snprintf(text, sizeof text, "%f", 1.5);
        EXPECT_STREQ(text, "1,500000");
        EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TANDREL_TEST_LOCALE"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("TANDREL_HX_LOCALE_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // Failures of the child reach the parent's messages only through this output, so both of its
    // channels are collected.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HXValueTextForms.*:HXNumberText.*:HXXMLElements.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // GoogleTest prints this line even when some tests fail, so the exit code tells success and
    // the line shows that the run reached its summary.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << output.toStdString();
}
