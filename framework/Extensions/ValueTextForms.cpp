#include "Extensions/ValueTextForms.h"

#include "Platform/IndexSet.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tdr {

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool exponentForm = magnitude != 0.0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto format = exponentForm ? std::chars_format::scientific : std::chars_format::fixed;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!exponentForm && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString xmlString(const IndexSet& set)
{
    QString text;
    for (const IndexSet::Range& run : set.ranges()) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        if (run.first == run.last)
            text += QString::number(run.first);
        else if (run.last - run.first == 1)
            text += QString::number(run.first) + QLatin1Char(',') + QString::number(run.last);
        else
            text += QString::number(run.first) + QLatin1Char('-') + QString::number(run.last);
    }
    return text;
}

namespace {
// A whole decimal number with an optional plus sign (a minus never reaches here: it splits pieces).
std::optional<std::int64_t> readIndex(QStringView piece)
{
    if (piece.startsWith(QLatin1Char('+')))
        piece = piece.mid(1);
    if (piece.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : piece) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c.unicode() - '0', &value))
            return std::nullopt;
    }
    return value;
}
} // namespace

template <>
std::optional<IndexSet> fromString<IndexSet>(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    std::vector<IndexSet::Range> runs;
    for (QStringView part : QStringView(compact).split(QLatin1Char(','))) {
        const qsizetype firstDash = part.indexOf(QLatin1Char('-'));
        const qsizetype lastDash = part.lastIndexOf(QLatin1Char('-'));
        const QStringView firstPiece = firstDash < 0 ? part : part.left(firstDash);
        const QStringView lastPiece = lastDash < 0 ? part : part.mid(lastDash + 1);
        const auto first = readIndex(firstPiece);
        const auto last = readIndex(lastPiece);
        if (first && last && *first <= *last)
            runs.push_back({*first, *last});
    }
    return IndexSet::fromRanges(std::move(runs)); // parts may come in any order
}

} // namespace tdr
