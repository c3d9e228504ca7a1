/*
 * Checks the text forms in which values are written and read back: numbers, points, sizes, ranges,
 * colours, dates, links and booleans. xmlString writes, rounding plain numbers and coordinates to
 * a precision first, while colours keep their full value. fromString reads strictly: text that
 * doesn't fit as a whole gives a zero value for most types, but no value for colours and links.
 * Several tests send a value through both directions, where even the sign of zero can matter. The
 * locale and time zone are process-wide, so tests that change them put them back.
 */
#include "Extensions/ValueTextForms.h"
#include "Platform/Color.h"
#include "Platform/Image.h"
#include "Platform/IndexSet.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QTimeZone>
#include <QUrl>

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;

namespace {
// Plain == takes 0.0 and -0.0 as equal, so the sign bit is compared as well. NaN equals nothing,
// itself included, so a NaN result fails the check.
bool sameDouble(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}
} // namespace

TEST(ValueTextWriters, NumbersRoundHalfAwayFromZeroBeforeTheNumberForm)
{
    using P = RoundingPrecision;
    struct Case { double value; P precision; const char* text; };
    // At a tenth, 2.25 scales to 22.5, rounds away from zero to 23 and is written "2.3"; rounding
    // half to even would give "2.2". -0.04 scales to -0.4 and rounds to zero, which is written
    // without its minus sign. The fraction is kept even for whole results, so 2.5 at unit
    // precision becomes "3.0".
    const Case cases[] = {
        {12, P::tenth, "12.0"}, {3.14159, P::tenth, "3.1"}, {2.25, P::tenth, "2.3"}, {-2.25, P::tenth, "-2.3"},
        {0.04, P::tenth, "0.0"}, {-0.04, P::tenth, "0.0"}, {-0.0, P::tenth, "0.0"}, {0.05, P::tenth, "0.1"}, {-0.05, P::tenth, "-0.1"},
        {0.25, P::tenth, "0.3"}, {1e17, P::tenth, "1e+17"}, {0.0000012, P::oneMillionth, "1e-06"},
        {0.00003, P::oneMillionth, "3e-05"}, {2.5, P::unit, "3.0"}, {-2.5, P::unit, "-3.0"},
        {1.23456, P::thousandth, "1.235"},
        // Too large to scale without overflowing: written as it is, not as "inf".
        {DBL_MAX, P::oneMillionth, "1.7976931348623157e+308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlString(c.value, c.precision), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(xmlString(2.25), QStringLiteral("2.3")); // tenth by default
}

// Copies that skip the text must land on exactly the number the text reads back as.
TEST(ValueTextWriters, ReadBackNumbersAreWhatTheTextReadsBackAs)
{
    using P = RoundingPrecision;
    // Mixes values that round to zero, exact halves, magnitudes too large to have a fraction, the
    // smallest subnormal and the non-finite ones, because the shortcut has to agree with the text
    // in each of these.
    const double values[] = {0.0, -0.0, -0.04, 0.05, -0.05, 2.25, 10.26, -7.04, 1e15 + 0.3, 1e16, 1e17, 1e300, -1e300,
                             DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, 0.1 + 0.2, 123456.789, NAN, INFINITY, -INFINITY};
    for (P precision : {P::tenth, P::unit, P::hundredth, P::oneMillionth}) {
        for (double value : values) {
            // Goes the long way through the text and is the reference; readBackXmlNumber must
            // reach the same double.
            const double read = *fromString<double>(xmlString(value, precision));
            const double readBack = readBackXmlNumber(value, precision);
            EXPECT_TRUE(sameDouble(readBack, read)) << value << " " << int(precision) << " " << readBack << " " << read;
        }
    }
    EXPECT_TRUE(sameDouble(readBackXmlNumber(-0.04), 0.0));
    // The reader takes no NaN, so a NaN that was written comes back as 0.0, and the shortcut has
    // to say so too.
    EXPECT_TRUE(sameDouble(readBackXmlNumber(NAN), 0.0));
}

TEST(ValueTextWriters, ScalarsGeometryAndRanges)
{
    EXPECT_EQ(xmlString(42), QStringLiteral("42"));
    EXPECT_EQ(xmlString(-1), QStringLiteral("-1"));
    // The largest 64-bit integer keeps all its digits; passing through a double would lose the
    // last ones.
    EXPECT_EQ(xmlString(qint64(9223372036854775807)), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(xmlString(true), QStringLiteral("Yes"));
    EXPECT_EQ(xmlString(false), QStringLiteral("No"));
    // Each coordinate is rounded by itself: 20.25 scales to 202.5, rounds to 203 and gives 20.3.
    EXPECT_EQ(xmlString(QPointF(10, 20.25)), QStringLiteral("10.0,20.3"));
    EXPECT_EQ(xmlString(QPointF(-0.04, 1e17)), QStringLiteral("0.0,1e+17"));
    EXPECT_EQ(xmlString(QSizeF(-0.0, -0.01)), QStringLiteral("0.0,0.0"));
    EXPECT_EQ(xmlString(QSizeF(200, 48.04)), QStringLiteral("200.0,48.0"));
    EXPECT_EQ(xmlString(QPointF(1.23456, 2), RoundingPrecision::hundredth), QStringLiteral("1.23,2.0"));
    EXPECT_EQ(xmlString(NSRange{5, 3}), QStringLiteral("5,3"));
    // A negative location or length makes the whole range "0,0"; the valid half is not kept.
    EXPECT_EQ(xmlString(NSRange{-5, 3}), QStringLiteral("0,0"));
    EXPECT_EQ(xmlString(NSRange{5, -3}), QStringLiteral("0,0"));
    EXPECT_EQ(rawValue(QPointF(1, 2.25)), QStringLiteral("1.0,2.3"));
    EXPECT_EQ(pointFromRawValue(QStringLiteral("x")), QPointF(0, 0));
}

// Locales with a decimal comma or digits of their own change nothing: the text is the C locale's.
// (A child process under such a system locale writes whole files in FilesUnderOtherLocalesTests.)
TEST(ValueTextWriters, NumbersAndDatesIgnoreTheUserLocale)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(13, 7, 9), QTimeZone::utc());
    // Dates are written in the local zone, so the zone is fixed to make the expected "+0000" hold
    // on any machine.
    const tdrtest::ScopedTimeZone zone("UTC");
    const QLocale saved;
    // German writes a decimal comma; the other two locales have digits of their own.
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Arabic, QLocale::Egypt),
                                  QLocale(QLocale::Persian, QLocale::Iran)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        // Without this check the test could pass under a locale that formats like C and prove
        // nothing.
        ASSERT_NE(QLocale().toString(1234.5), QStringLiteral("1234.5")); // the locale is in force
        EXPECT_EQ(xmlString(1234.5), QStringLiteral("1234.5"));
        EXPECT_EQ(xmlString(QPointF(1234.5, -2)), QStringLiteral("1234.5,-2.0"));
        EXPECT_EQ(xmlString(9876543210LL), QStringLiteral("9876543210"));
        EXPECT_EQ(xmlString(moment), QStringLiteral("2024-03-05 13:07:09 +0000"));
        EXPECT_EQ(fromString<double>(QStringLiteral("1234.5")), 1234.5);
        // The comma makes the text invalid as a whole. It gives 0, neither 1234.5 by the German
        // rule nor 1234 from the part before the comma.
        EXPECT_EQ(fromString<double>(QStringLiteral("1234,5")), 0.0);
    }
    // The default locale holds for the whole process, so the tests that follow need it back.
    QLocale::setDefault(saved);
}

TEST(ValueTextWriters, ColoursInDeviceRGB)
{
    EXPECT_EQ(xmlString(Color::deviceRGB(1, 1, 1)), QStringLiteral("1.0 1.0 1.0"));
    EXPECT_EQ(xmlString(Color::deviceRGB(0.5, 0.25, 0)), QStringLiteral("0.5 0.25 0.0"));
    // Components are not rounded to tenths like coordinates, and the alpha of 0.5 leaves no trace
    // in the text.
    EXPECT_EQ(xmlString(Color::rgb(0.1, 0.2, 0.3, 0.5)), QStringLiteral("0.1 0.2 0.3")); // no alpha, no rounding
    // A grey is converted to device RGB first, which gives three equal components.
    EXPECT_EQ(xmlString(Color::gray(0.5)), QStringLiteral("0.5 0.5 0.5"));
    EXPECT_EQ(xmlString(Color::deviceRGB(0.123456789, 0, 0)), QStringLiteral("0.123456789 0.0 0.0"));
    EXPECT_EQ(xmlString(Color::deviceRGB(-0.0, 0.5, -0.0)), QStringLiteral("0.0 0.5 0.0"));
}

TEST(ValueTextWriters, AColourWithoutComponentsWritesNothingAndLogsOnce)
{
    // Starts with a marker so that the empty result must really have been assigned.
    QString text = QStringLiteral("unset");
    // A pattern colour is made of an image and has no red, green and blue to convert.
    const QStringList lines = captureLogLines([&] { text = xmlString(Color::pattern(std::make_shared<Image>())); });
    EXPECT_EQ(text, QString());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Could not convert to colorspace")});
    EXPECT_FALSE(fromString<Color>(text).has_value());
}

TEST(ValueTextWriters, LinksAreAbsoluteEncodedText)
{
    EXPECT_EQ(xmlString(QUrl(QStringLiteral("https://example.com/a b?q=1"))), QStringLiteral("https://example.com/a%20b?q=1"));
    EXPECT_EQ(xmlString(QUrl::fromLocalFile(QStringLiteral("/tmp/x y.txt"))), QStringLiteral("file:///tmp/x%20y.txt"));
}

TEST(ValueTextWriters, DatesUseTheLocalZoneAsSignAndFourDigits)
{
    // One fixed moment in UTC, so the zone alone decides the text. For +0530, 13:07 becomes 18:37,
    // which shows that the minutes of an offset count too.
    const QDateTime moment(QDate(2024, 3, 5), QTime(13, 7, 9), QTimeZone::utc());
    struct Case { const char* zone; const char* text; };
    const Case cases[] = {
        {"Europe/Berlin", "2024-03-05 14:07:09 +0100"},
        {"America/New_York", "2024-03-05 08:07:09 -0500"},
        {"Asia/Kolkata", "2024-03-05 18:37:09 +0530"},
        {"UTC", "2024-03-05 13:07:09 +0000"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the original zone.
        const tdrtest::ScopedTimeZone zone(c.zone);
        EXPECT_EQ(xmlString(moment), QString::fromLatin1(c.text)) << c.zone;
    }
}

// Numbers, booleans, geometry, ranges, index sets and strings have a zero or empty value to fall
// back on. Colours and links give none, so a caller has to test the optional before using it.
TEST(ValueTextReader, EmptyTextFallsBackOrGivesNone)
{
    const QString empty;
    EXPECT_EQ(fromString<int>(empty), 0);
    EXPECT_EQ(fromString<bool>(empty), false);
    EXPECT_EQ(fromString<double>(empty), 0.0);
    EXPECT_EQ(fromString<QPointF>(empty), QPointF(0, 0));
    EXPECT_EQ(fromString<QSizeF>(empty), QSizeF(0, 0));
    EXPECT_EQ(fromString<IndexSet>(empty), IndexSet());
    EXPECT_EQ(fromString<NSRange>(empty), (NSRange{0, 0}));
    EXPECT_EQ(fromString<QString>(empty), QString());
    EXPECT_FALSE(fromString<Color>(empty).has_value());
    EXPECT_FALSE(fromString<QUrl>(empty).has_value());
}

TEST(ValueTextReader, BooleansLookForYesAnywhere)
{
    for (const char* text : {"Yes", "YES", "yes", "eyes", "yEs please"})
        EXPECT_TRUE(*fromString<bool>(QString::fromLatin1(text))) << text;
    // "true" and "1" do not contain "yes", so they read as false; "ye s" fails because the three
    // letters must stand together.
    for (const char* text : {"No", "true", "1", "ye s", "ye"})
        EXPECT_FALSE(*fromString<bool>(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(*fromString<bool>(QStringLiteral("ye\u017F"))); // long s is not an s once lower-cased
}

TEST(ValueTextReader, IntegersAreWholeSignedDecimals)
{
    struct Case { const char* text; long long value; };
    // A sign and leading zeros are accepted; spaces, fractions, exponents and digits of other
    // scripts are not. 9223372036854775808 is one above the largest value and gives 0 instead of
    // being clamped or wrapped.
    const Case cases[] = {
        {"+12", 12}, {"-7", -7}, {"0012", 12}, {" 12", 0}, {"12 ", 0}, {"1.5", 0}, {"-", 0}, {"+", 0},
        {"1e3", 0}, {"9223372036854775807", 9223372036854775807LL}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", 0}, {"\u0661\u0662", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromString<long long>(QString::fromUtf8(c.text)), c.value) << c.text;
    // The limit is that of the requested type: 2147483648 fits a long long but is one too many for
    // a 32-bit int.
    EXPECT_EQ(fromString<int>(QStringLiteral("2147483648")), 0); // does not fit an int
    EXPECT_EQ(fromString<int>(QStringLiteral("-2147483648")), INT32_MIN);
}

TEST(ValueTextReader, DoublesAreWholeFiniteNumbers)
{
    struct Case { const char* text; double value; };
    // The hexadecimal form is accepted: 0x1p3 is 1 times 2 to the power 3, so 8. A number too
    // small to represent becomes 0, and one too large becomes 0 as well, not infinity. The names
    // of NaN and infinity are refused in each spelling tried.
    const Case cases[] = {
        {"1.5", 1.5}, {"-0.0", -0.0}, {"+2", 2}, {"1e+17", 1e17}, {"2.5e-07", 2.5e-7}, {".5", 0.5}, {"5.", 5},
        {"0x1p3", 8}, {"5e-324", 5e-324}, {"1e-400", 0}, {" 1.5", 0}, {"1.5 ", 0}, {"1,5", 0}, {"nan", 0},
        {"NaN", 0}, {"inf", 0}, {"-inf", 0}, {"infinity", 0}, {"1e400", 0}, {"-1e400", 0}, {"abc", 0}, {"1.5x", 0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameDouble(*fromString<double>(QString::fromLatin1(c.text)), c.value)) << c.text;
    // The text is "1", a null character and "2". A reader that stopped at the null would answer 1.
    EXPECT_EQ(fromString<double>(QStringLiteral("1\u00002")), 0.0);
}

TEST(ValueTextReader, NumberFormRoundTripsExactly)
{
    // numberText does not round, so it has to write enough digits to find the same double again;
    // 0.1 + 0.2 needs 17 of them. The values close to 1e16 and 0.0001 are neighbours on either
    // side of those bounds.
    const double values[] = {0.1 + 0.2, 1.0 / 3.0, -123456.789, 5e-324, DBL_MAX, DBL_MIN, 1e16, 9.999999999999999e15,
                             0.0001, 0.00009999999999999999, 123456789012345680.0, -0.0};
    for (double value : values) {
        const QString text = numberText(value);
        EXPECT_TRUE(sameDouble(*fromString<double>(text), value)) << text.toStdString();
    }
}

TEST(ValueTextReader, PointsSizesAndRanges)
{
    EXPECT_EQ(fromString<QPointF>(QStringLiteral("10.0,20.0")), QPointF(10, 20));
    // The parts are split at the comma and not trimmed, so " 20.0" is no number and gives 0 while
    // the 10 is kept. A wrong count of parts, as in the next line, drops the whole point.
    EXPECT_EQ(fromString<QPointF>(QStringLiteral("10.0, 20.0")), QPointF(10, 0));
    EXPECT_EQ(fromString<QPointF>(QStringLiteral("1,2,3")), QPointF(0, 0));
    EXPECT_EQ(fromString<QPointF>(QStringLiteral("x,7")), QPointF(0, 7));
    EXPECT_EQ(fromString<QPointF>(QStringLiteral("nan,inf")), QPointF(0, 0));
    EXPECT_EQ(fromString<QSizeF>(QStringLiteral("200.0,48.0")), QSizeF(200, 48));
    EXPECT_EQ(fromString<QSizeF>(QStringLiteral("200.0")), QSizeF(0, 0));
    EXPECT_EQ(fromString<NSRange>(QStringLiteral("5,3")), (NSRange{5, 3}));
    EXPECT_EQ(fromString<NSRange>(QStringLiteral("-5,3")), (NSRange{0, 0}));
    // A negative length becomes 0 and the location stays, whereas a negative location above gives
    // an empty range at 0.
    EXPECT_EQ(fromString<NSRange>(QStringLiteral("5,-3")), (NSRange{5, 0}));
    EXPECT_EQ(fromString<NSRange>(QStringLiteral("5")), (NSRange{0, 0}));
    // Stricter than for points: one unreadable part drops both, where "x,7" as a point keeps its
    // 7.
    EXPECT_EQ(fromString<NSRange>(QStringLiteral("5,x")), (NSRange{0, 0}));
    EXPECT_EQ(fromString<NSRange>(QStringLiteral("5, 3")), (NSRange{0, 0}));
    EXPECT_EQ(pointFromRawValue(rawValue(QPointF(-3.5, 1e-5))), QPointF(-3.5, 0.0)); // rounded to tenths
}

TEST(ValueTextReader, ColoursAreThreeNumbersSeparatedBySingleSpaces)
{
    std::optional<Color> color;
    QStringList lines = captureLogLines([&] { color = fromString<Color>(QStringLiteral("1 0 0")); });
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(*color, Color::deviceRGB(1, 0, 0, 1));
    EXPECT_TRUE(lines.isEmpty());

    EXPECT_EQ(fromString<Color>(QStringLiteral("1.5 -0.25 0.5")), Color::deviceRGB(1.5, -0.25, 0.5)); // not clamped
    // These have the wrong number of parts and are refused without a log line. Single spaces
    // separate, so a doubled or trailing space adds an empty part: "1  0 0" splits into four.
    for (const char* text : {"1 0", "1  0 0", "1 0 0 ", "1 0 0 1"}) {
        lines = captureLogLines([&] { color = fromString<Color>(QString::fromLatin1(text)); });
        EXPECT_FALSE(color.has_value()) << text;
        EXPECT_TRUE(lines.isEmpty()) << text;
    }
    // With three parts, one that is not a number is refused too, but this time it is named in the
    // log.
    lines = captureLogLines([&] { color = fromString<Color>(QStringLiteral("1 x 0")); });
    EXPECT_FALSE(color.has_value());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Cannot get value from x")});
    // Reading goes on after the first bad part, so both are logged, in order; the valid 1 between
    // them is not.
    lines = captureLogLines([&] { color = fromString<Color>(QStringLiteral("nan 1 y")); });
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Error: Cannot get value from nan"),
                                  QStringLiteral("Error: Cannot get value from y")}));
}

TEST(ValueTextReader, ColoursRoundTrip)
{
    // The second colour needs full precision to survive, which works because components are
    // written unrounded.
    const Color colors[] = {Color::deviceRGB(0.999, 0.83, 0.8333), Color::deviceRGB(0.1 + 0.2, 1.0 / 3.0, 0)};
    for (const Color& color : colors)
        EXPECT_EQ(fromString<Color>(xmlString(color)), color);
}

TEST(ValueTextReader, LinksAndText)
{
    EXPECT_EQ(fromString<QUrl>(QStringLiteral("https://example.com/a%20b")), QUrl(QStringLiteral("https://example.com/a%20b")));
    EXPECT_EQ(fromString<QUrl>(QStringLiteral("mailto:someone@example.com"))->scheme(), QStringLiteral("mailto"));
    // A space in the host makes the address invalid, which gives none, not an empty URL.
    EXPECT_FALSE(fromString<QUrl>(QStringLiteral("http://exa mple.com/")).has_value());
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/x y.txt"));
    EXPECT_EQ(fromString<QUrl>(xmlString(file)), file);
    // Strings pass through untouched, with the spaces at both ends kept.
    EXPECT_EQ(fromString<QString>(QStringLiteral(" as is ")), QStringLiteral(" as is "));
}
