#pragma once
// Rounding to a decimal precision, tolerant comparison and a non-negative integer wrapper.
#include <cstdint>

namespace tdr {

enum class RoundingPrecision {
    unit,
    tenth,
    hundredth,
    thousandth,
    tenThousandth,
    oneHundredThousandth,
    oneMillionth,
};

double roundingFactor(RoundingPrecision precision);

// round(x * factor) / factor in binary floating point, halves away from zero.
double preciseRound(double value, RoundingPrecision precision);

// The tolerance coordinates are compared with when none is given.
inline constexpr double defaultCoordinateTolerance = 0.00001;

// True when equal, or when to - tolerance <= value <= to + tolerance; NaN anywhere gives false.
bool isEqual(double value, double to, double tolerance = defaultCoordinateTolerance);

inline double agnosticAngle(double value) { return value; }

// Holds the absolute value of whatever it is given; the smallest 64-bit integer saturates
// to the largest, since its absolute value does not fit.
class AbsoluteValue {
public:
    explicit AbsoluteValue(std::int64_t value = 0) { setWrappedValue(value); }
    std::int64_t wrappedValue() const { return m_value; }
    void setWrappedValue(std::int64_t value);
    AbsoluteValue& operator=(std::int64_t value) { setWrappedValue(value); return *this; }

private:
    std::int64_t m_value = 0;
};

} // namespace tdr
