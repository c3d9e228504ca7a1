/*
 * Rounds by scaling to a power of ten and back, compares within a tolerance, and stores absolute
 * values without overflow.
 */
#include "Extensions/DoubleUtilities.h"

#include <cmath>
#include <limits>

namespace tdr {

double roundingFactor(RoundingPrecision precision)
{
    switch (precision) {
    case RoundingPrecision::unit: return 1.0;
    case RoundingPrecision::tenth: return 10.0;
    case RoundingPrecision::hundredth: return 100.0;
    case RoundingPrecision::thousandth: return 1000.0;
    case RoundingPrecision::tenThousandth: return 10000.0;
    case RoundingPrecision::oneHundredThousandth: return 100000.0;
    case RoundingPrecision::oneMillionth: return 1000000.0;
    }
    return 1.0;
}

double preciseRound(double value, RoundingPrecision precision)
{
    if (precision == RoundingPrecision::unit)
        return std::round(value);
    const double factor = roundingFactor(precision);
    // 1.005 at hundredths scales to just under 100.5, so it rounds to 100 and gives 1.0, not 1.01.
    const double scaled = value * factor; // rounded to a double before round(), on purpose
    return std::round(scaled) / factor;
}

bool isEqual(double value, double to, double tolerance)
{
    // Equal values pass here even if the tolerance is negative.
    if (value == to)
        return true;
    return to + tolerance >= value && value >= to - tolerance;
}

void AbsoluteValue::setWrappedValue(std::int64_t value)
{
    // Tested before the negation, because negating the smallest value overflows, which is
    // undefined for signed integers.
    if (value == std::numeric_limits<std::int64_t>::min())
        m_value = std::numeric_limits<std::int64_t>::max();
    else
        m_value = value < 0 ? -value : value;
}

} // namespace tdr
