/*
 * Turns colours, dates, URLs, ranges, points, sizes, Booleans, numbers and index runs into short
 * texts and reads them back. The number readers rest on two small parsers, one for floating-point
 * values and one for integers, which take a number from the start of a piece and ignore what
 * follows it. Writers of composite values join number texts with a fixed separator; their readers
 * split at the same separator. The two readers of runs share one loop and differ in where they put
 * the values.
 */
#include "Functions/HXValueTextForms.h"

#include "Functions/HXNumberText.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <limits>

namespace tdr {

namespace {

// The piece after leading white space and a "+" (which the number readers skip).
std::string numberPiece(const QString& text)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both go first: "
    // +1.5" becomes "1.5".
    std::string ascii = text.trimmed().toStdString();
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    return ascii;
}

// The number at the start of the text in the C locale; 0 when there is none or it is not finite.
double leadingDouble(const QString& text)
{
    const std::string piece = numberPiece(text);
    double value = 0.0;
    // from_chars stops at the first character that cannot belong to the number, so "12abc" reads
    // as 12. Text with no number and "1e999" both come back with an error code, while "inf" and
    // "nan" parse without one and need the finiteness test.
    const std::from_chars_result read = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (read.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

// The finiteness test is repeated after narrowing, because a double can lie outside the float
// range: "1e39" is finite as a double, infinite as a float, and so reads as 0.
float leadingFloat(const QString& text)
{
    const double value = leadingDouble(text);
    const float narrowed = float(value);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

// The integer at the start of the text, saturating at the 64-bit limits.
qint64 leadingInteger(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    quint64 magnitude = 0;
    bool saturated = false;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        const unsigned digit = text[at].unicode() - u'0';
        // Tests for overflow before multiplying. The largest quint64 is 18446744073709551615: with
        // 1844674407370955161 read so far, a next digit 5 still fits and a 6 sets the flag.
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            saturated = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    // The negative side reaches one further than the positive, so "-9223372036854775808" is read
    // exactly while the same digits without a sign give 9223372036854775807.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    if (saturated || magnitude > limit)
        magnitude = limit;
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// Two comma-separated parts as floats, or none.
std::optional<std::pair<double, double>> twoFloats(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    return std::pair<double, double>(leadingFloat(parts[0]), leadingFloat(parts[1]));
}

QString twoFloatsText(double first, double second)
{
    return HXStringFromFloat(float(first)) + QLatin1Char(',') + HXStringFromFloat(float(second));
}

QString offsetText(int seconds)
{
    // Works on the absolute value so that the sign appears once, in front: -12600 seconds are 210
    // minutes, written "-0330".
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Runs of values in the order given: each value followed by its successor extends a run.
template <typename Values>
QString runsText(const Values& values)
{
    QStringList items;
    bool open = false;
    qint64 first = 0;
    qint64 last = 0;
    const auto close = [&] {
        items << (first == last ? QString::number(first) : QString::number(first) + QLatin1Char('-') + QString::number(last));
    };
    for (const qint64 value : values) {
        // The test against the largest qint64 keeps last + 1 from overflowing. A repeated value
        // does not extend a run: 4, 4, 5 becomes "4, 4-5".
        if (open && last != std::numeric_limits<qint64>::max() && value == last + 1) {
            last = value;
            continue;
        }
        if (open)
            close();
        first = last = value;
        open = true;
    }
    if (open)
        close();
    return items.join(QStringLiteral(", "));
}

// Each item of runs text as the inclusive range it adds; false from `add` stops the reading.
template <typename Add>
void readRuns(const QString& text, Add add)
{
    // Splitting an empty text would still give one empty item, which would read as the number 0.
    if (text.isEmpty())
        return;
    for (const QString& item : text.split(QStringLiteral(", "))) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const qint64 value = leadingInteger(item);
            if (!add(value, value))
                return;
            continue;
        }
        const qint64 from = leadingInteger(QStringView(item).first(dash));
        const qint64 to = leadingInteger(QStringView(item).sliced(dash + 1));
        // A reversed item such as "9-4" adds nothing and the reading goes on; only a false answer
        // from add ends it.
        if (from <= to && !add(from, to))
            return;
    }
}

} // namespace

QString HXXMLStringValueFromColor(const std::optional<Color>& color)
{
    if (!color)
        return QString();
    const std::optional<Color> rgb = color->usingSpace(Color::Space::plainRGB);
    if (!rgb)
        return QString();
    return HXStringFromFloat(float(rgb->red())) + QLatin1Char(' ') + HXStringFromFloat(float(rgb->green()))
           + QLatin1Char(' ') + HXStringFromFloat(float(rgb->blue()));
}

std::optional<Color> HXColorFromXMLStringValue(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Two spaces in a row make an empty extra part and the text is refused. A part that is no
    // number still counts, as 0.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return std::nullopt;
    return Color::rgb(leadingFloat(parts[0]), leadingFloat(parts[1]), leadingFloat(parts[2]), 1.0);
}

QString HXXMLStringValueFromDate(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return QString();
    // The offset is taken from the local date itself, not from the present moment, so a summer
    // date keeps its summer offset when written in winter.
    const QDateTime local = date->toLocalTime();
    return QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + offsetText(local.offsetFromUtc());
}

QDateTime HXDateFromXMLStringValue(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) ([+-])(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QDateTime::currentDateTime();
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // "+0530" gives (5 * 60 + 30) * 60 = 19800 seconds. The pattern has checked only the digits,
    // so a day such as 30 February is caught by the validity tests below.
    const int offset = (number(8) * 60 + number(9)) * 60 * (match.capturedView(7) == u"-" ? -1 : 1);
    if (!day.isValid() || !time.isValid() || std::abs(offset) > 18 * 3600)
        return QDateTime::currentDateTime();
    return QDateTime(day, time, QTimeZone(offset)).toLocalTime();
}

QString HXXMLStringValueFromURL(const QVariant& value)
{
    QUrl url;
    if (value.metaType().id() == QMetaType::QUrl)
        url = value.toUrl();
    else if (value.metaType().id() == QMetaType::QString)
        url = QUrl(value.toString(), QUrl::StrictMode);
    else
        return QString();
    return url.isValid() && !url.isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}

std::optional<QUrl> HXURLFromXMLStringValue(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString HXXMLStringValueFromRange(NSRange range)
{
    if (range.location < 0 || range.length < 0)
        return QStringLiteral("0,0");
    return QString::number(range.location) + QLatin1Char(',') + QString::number(range.length);
}

NSRange HXRangeFromXMLStringValue(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return NSRange{0, 0};
    const qint64 location = leadingInteger(parts[0]);
    const qint64 length = leadingInteger(parts[1]);
    // "5,-2" gives (5, 0), but "-1,4" gives (0, 0): a negative location discards the length too.
    if (location < 0)
        return NSRange{0, 0};
    return NSRange{qsizetype(location), qsizetype(std::max<qint64>(length, 0))};
}

QString HXXMLStringValueFromPoint(QPointF point) { return twoFloatsText(point.x(), point.y()); }

QString HXXMLStringValueFromSize(QSizeF size) { return twoFloatsText(size.width(), size.height()); }

QPointF HXPointFromXMLStringValue(const QString& text)
{
    const auto values = twoFloats(text);
    return values ? QPointF(values->first, values->second) : QPointF();
}

QSizeF HXSizeFromXMLStringValue(const QString& text)
{
    const auto values = twoFloats(text);
    // The zero size is spelled out because a default QSizeF is -1 by -1, unlike a default QPointF,
    // which is the origin.
    return values ? QSizeF(values->first, values->second) : QSizeF(0, 0);
}

QString HXXMLStringValueFromBool(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// No trimming is done, so " yes" is false, as are "1" and "true".
bool HXBoolFromXMLStringValue(const QString& text) { return text.toUpper() == QLatin1String("YES"); }

QString HXXMLStringValueFromFloat(double value) { return HXStringFromFloat(float(value)); }

double HXFloatFromXMLStringValue(const QString& text) { return text.isEmpty() ? 0.0 : double(leadingFloat(text)); }

QString HXXMLStringValueFromInteger(qint64 value) { return QString::number(value); }

QString HXXMLStringValueFromUnsigned(quint64 value) { return QString::number(qint64(value)); }

qint64 HXIntegerFromXMLStringValue(const QString& text) { return leadingInteger(text); }

// 18446744073709551615 is written as "-1", and the cast turns the -1 read back into the same
// value. Digits above the signed limit do not wrap: they saturate at 9223372036854775807.
quint64 HXUnsignedFromXMLStringValue(const QString& text) { return quint64(leadingInteger(text)); }

QString HXXMLStringValueFromDouble(double value) { return HXStringFromDouble(value); }

double HXDoubleFromXMLStringValue(const QString& text) { return text.isEmpty() ? 0.0 : leadingDouble(text); }

QString HXXMLStringValueFromIndexes(const std::optional<IndexSet>& indexes)
{
    if (!indexes)
        return QString();
    // Straight from the set's runs: a set of billions of indexes costs its few runs.
    QStringList items;
    for (const IndexSet::Range& run : indexes->ranges())
        items << (run.first == run.last ? QString::number(run.first)
                                        : QString::number(run.first) + QLatin1Char('-') + QString::number(run.last));
    return items.join(QStringLiteral(", "));
}

QString HXXMLStringValueFromArrayOfIndexes(const std::vector<qint64>& indexes) { return runsText(indexes); }

IndexSet HXIndexesFromXMLStringValue(const QString& text)
{
    IndexSet set;
    readRuns(text, [&](qint64 from, qint64 to) {
        set.insert(from, to);
        return true;
    });
    return set;
}

std::vector<qint64> HXArrayOfIndexesFromStringValue(const QString& text)
{
    std::vector<qint64> values;
    readRuns(text, [&](qint64 from, qint64 to) {
        // The end is tested after the push, not in the loop condition, so a run ending at the
        // largest qint64 finishes without overflowing value. When the cap of 16777216 values is
        // reached first, the loop falls through to the false that stops readRuns.
        for (qint64 value = from; qsizetype(values.size()) < maximumIndexArrayCount; ++value) {
            values.push_back(value);
            if (value == to)
                return true;
        }
        return false;
    });
    return values;
}

} // namespace tdr
