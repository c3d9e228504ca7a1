/*
 * Reads the numbers held in QVariants as 64-bit integers, either bending a value to fit or giving
 * none unless it fits exactly. Both readers first turn away what isNumber does not accept, then
 * treat integer and floating-point types apart, since each kind leaves the qint64 range in its own
 * way.
 */
#include "Extensions/VariantUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {

namespace {

// 2^63: the first double beyond the 64-bit integers.
constexpr double integerLimit = 9223372036854775808.0;

} // namespace

bool isNumber(const QVariant& value)
{
    // The stored type decides, not whether QVariant could convert: a bool or the string "42" falls
    // to the default.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isFloatingPoint(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

std::optional<qint64> truncatedIntegerValue(const QVariant& value)
{
    if (!isNumber(value))
        return std::nullopt;
    if (!isFloatingPoint(value)) {
        // Compared as unsigned, 2^63 is held at 2^63 - 1 instead of wrapping to a negative number.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return qint64(std::min<qulonglong>(value.toULongLong(), qulonglong(std::numeric_limits<qint64>::max())));
        return value.toLongLong();
    }
    const double number = value.toDouble();
    // Not-a-number would pass both range tests below and reach the cast, which is undefined for
    // it.
    if (std::isnan(number))
        return 0;
    // The limit itself is already too large, hence >= here; -2^63 still fits, hence the plain <
    // below.
    if (number >= integerLimit)
        return std::numeric_limits<qint64>::max();
    if (number < -integerLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

std::optional<qint64> exactIntegerValue(const QVariant& value)
{
    if (!isNumber(value))
        return std::nullopt;
    if (!isFloatingPoint(value)) {
        if ((value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            && value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    }
    const double number = value.toDouble();
    // The range test is negated as a whole so that not-a-number, for which each comparison is
    // false, is turned away too.
    if (!(number >= -integerLimit && number < integerLimit) || std::trunc(number) != number)
        return std::nullopt;
    return qint64(number);
}

} // namespace tdr
