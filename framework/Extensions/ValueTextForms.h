#pragma once
// Text forms of values in the XML files, and the one generic reader of them.
// Everything here is locale-independent.
#include <QString>
#include <optional>

namespace tdr {

class IndexSet;

// Shortest text that reads back as the same double: "12.0", "-0.0", "0.25", "1e+17", "2.5e-07".
// Fixed notation from 1e-4 up to (not including) 1e16, exponent notation outside.
QString numberText(double value);

// "1-3,7,9,10": runs of three or more as first-last, pairs as two numbers, singles alone.
QString xmlString(const IndexSet& set);

// The generic reader: a value of T read from `text`, or none. See the specialisations.
template <typename T>
std::optional<T> fromString(const QString& text);

// Always a set: the readable comma-separated parts of the text, every blank removed.
template <>
std::optional<IndexSet> fromString<IndexSet>(const QString& text);

} // namespace tdr
