/*
 * Reads loosely typed variants as framework values under two policies. Number, flag and alignment
 * lists skip an element that does not fit, which moves later elements up. Border styles, colours
 * and points go through allOrNone, where a single misfit rejects the whole list. Changing a
 * function from one policy to the other changes what its callers must handle: a shorter list or no
 * list.
 */
#include "Classes/qt/BridgedValues.h"

#include "Extensions/VariantUtilities.h"

#include <QColor>
#include <QMetaType>
#include <QPoint>
#include <QVariantHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr::bridged {

namespace {

// Numbers and Booleans; any other element is no number.
std::optional<double> numberOrFlag(const QVariant& value)
{
    // Booleans are settled before isNumber is asked, so their reading as 1 or 0 does not depend on
    // it.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isNumber(value))
        return value.toDouble();
    return std::nullopt;
}

std::optional<Color> color(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Color>())
        return value.value<Color>();
    if (value.typeId() == QMetaType::QColor) {
        const QColor color = value.value<QColor>();
        // A default-constructed QColor is invalid and counts as no colour, which makes colors
        // reject the whole list.
        if (color.isValid())
            return Color::fromQColor(color);
    }
    return std::nullopt;
}

std::optional<QPointF> point(const QVariant& value)
{
    // The type is checked first because toPointF answers (0, 0) for a variant it cannot convert,
    // which would look like a real point.
    if (value.typeId() == QMetaType::QPointF)
        return value.toPointF();
    if (value.typeId() == QMetaType::QPoint)
        return QPointF(value.toPoint());
    return std::nullopt;
}

// Every element through `read`; none when one of them gives none.
template <typename Value, typename Read>
std::optional<std::vector<Value>> allOrNone(const std::optional<QVariantList>& values, Read read)
{
    // A missing list stays none, while an empty list gives an empty vector; callers can tell the
    // two apart.
    if (!values)
        return std::nullopt;
    std::vector<Value> result;
    result.reserve(size_t(values->size()));
    for (const QVariant& value : *values) {
        const auto converted = read(value);
        // Tests only the outer optional, that is whether the element could be read. For colours
        // the value pushed is itself an optional.
        if (!converted)
            return std::nullopt;
        result.push_back(*converted);
    }
    return result;
}

} // namespace

// For example 12, true, a text and 0.5 become 12, 1 and 0.5, so positions in the result need not
// match those in the input.
std::vector<double> doubles(const std::optional<QVariantList>& values)
{
    std::vector<double> result;
    for (const QVariant& value : values.value_or(QVariantList())) {
        if (const std::optional<double> converted = numberOrFlag(value))
            result.push_back(*converted);
    }
    return result;
}

std::vector<bool> flags(const std::optional<QVariantList>& values)
{
    std::vector<bool> result;
    // NaN differs from 0 and so becomes true.
    for (double value : doubles(values))
        result.push_back(value != 0.0);
    return result;
}

std::vector<qint64> integers(const std::optional<QVariantList>& values)
{
    // Within ±2^53 no conversion overflows.
    constexpr double limit = 9007199254740992.0;
    std::vector<qint64> result;
    for (double value : doubles(values)) {
        // NaN has to go before the cast, as clamp lets it through and converting it to an integer
        // is undefined. Infinities are held at the limit; 2.9 becomes 2 and -2.9 becomes -2.
        if (!std::isnan(value))
            result.push_back(qint64(std::clamp(std::trunc(value), -limit, limit)));
    }
    return result;
}

std::vector<NSTextAlignment> alignments(const std::optional<QVariantList>& values)
{
    std::vector<NSTextAlignment> result;
    // Reads the variants directly instead of through doubles, which would turn a Boolean into 1 or
    // 0 and make it an alignment.
    for (const QVariant& value : values.value_or(QVariantList())) {
        if (isFloatingPoint(value) && std::isnan(value.toDouble()))
            continue;
        if (const std::optional<qint64> number = truncatedIntegerValue(value)) {
            // Held before narrowing, so 3000000000 becomes 2147483647 instead of wrapping to a
            // negative number. Nothing here checks that the number names a known alignment.
            const qint64 held = std::clamp<qint64>(*number, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max());
            result.push_back(NSTextAlignment(int(held)));
        }
    }
    return result;
}

NoteBorderStyle borderStyle(qint64 value)
{
    return noteBorderStyleFromRawValue(value).value_or(NoteBorderStyle::rounded);
}

std::optional<std::vector<NoteBorderStyle>> borderStyles(const std::optional<QVariantList>& values)
{
    return allOrNone<NoteBorderStyle>(values, [](const QVariant& value) -> std::optional<NoteBorderStyle> {
        // The two kinds of misfit differ: 7 is an integer and becomes rounded, while 2.5 is none
        // and rejects the list.
        if (const std::optional<qint64> number = exactIntegerValue(value))
            return borderStyle(*number);
        return std::nullopt;
    });
}

std::optional<std::vector<std::optional<Color>>> colors(const std::optional<QVariantList>& values)
{
    return allOrNone<std::optional<Color>>(values, [](const QVariant& value) -> std::optional<std::optional<Color>> {
        // Each inner optional in a returned list holds a colour; an unreadable element is reported
        // through the outer one.
        if (const std::optional<Color> found = color(value))
            return std::optional<Color>(*found);
        return std::nullopt;
    });
}

std::optional<std::vector<QPointF>> points(const std::optional<QVariantList>& values)
{
    return allOrNone<QPointF>(values, point);
}

QVariantList pointList(const std::vector<QPointF>& points)
{
    QVariantList list;
    list.reserve(qsizetype(points.size()));
    for (QPointF point : points)
        list.append(QVariant(point));
    return list;
}

std::optional<QVariantMap> dictionary(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.typeId() == QMetaType::QVariantHash) {
        // The hash has no fixed order; the map sorts the entries by key, so later walks over it
        // are repeatable.
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto entry = hash.constBegin(); entry != hash.constEnd(); ++entry)
            map.insert(entry.key(), entry.value());
        return map;
    }
    return std::nullopt;
}

std::optional<Label::Dictionary> labelDictionary(const std::optional<QVariantMap>& labels)
{
    if (!labels)
        return std::nullopt;
    // Stays empty but present when no entry is text, unlike the none given for a missing
    // dictionary.
    Label::Dictionary texts;
    for (auto entry = labels->constBegin(); entry != labels->constEnd(); ++entry) {
        // Other values are skipped, not turned into text, so a number stored under a key loses
        // that entry.
        if (entry.value().typeId() == QMetaType::QString)
            texts.insert(entry.key(), entry.value().toString());
    }
    return texts;
}

} // namespace tdr::bridged
