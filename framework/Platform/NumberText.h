#pragma once
// The one text form of a number, which the value text forms, the debug descriptions and the stored
// settings all write.
#include <QString>

namespace tdr {

// Shortest text that reads back as the same double: "12.0", "-0.0", "0.25", "1e+17", "2.5e-07".
// Fixed notation from 1e-4 up to (not including) 1e16, exponent notation outside.
QString numberText(double value);

} // namespace tdr
