#pragma once
// The kinds of the plain values in the dictionaries exchanged with the application. A Boolean is a
// bool and never a number; a number is any integer or floating-point type and never a bool.
#include <QVariant>
#include <optional>

namespace tdr {

bool isNumber(const QVariant& value);
bool isFloatingPoint(const QVariant& value);

// A number's integer value: cut towards zero (2.7 gives 2), held within the 64-bit range,
// not-a-number 0. None for anything that is no number.
std::optional<qint64> truncatedIntegerValue(const QVariant& value);

// A number that is a whole number within the 64-bit range (2.0 is one, 2.5 is not); none for
// anything else.
std::optional<qint64> exactIntegerValue(const QVariant& value);

} // namespace tdr
