/*
 * Spells doubles and integers with std::to_chars, which ignores the locale, straight into a
 * ValueTextBuilder's characters. numberText runs the same path on a temporary builder, so both
 * spell a double alike.
 */
#include "Platform/NumberText.h"

#include "Platform/ValueTextBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tdr {

void ValueTextBuilder::appendNumber(double value)
{
    const auto appendText = [this](const char* text) { m_chars.append(text, qsizetype(std::strlen(text))); };
    if (std::isnan(value))
        return appendText("nan");
    if (std::isinf(value))
        return appendText(value < 0 ? "-inf" : "inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero lies below 1e-4 too, so it is kept out by hand and comes out as "0.0".
    const bool exponentForm = magnitude != 0.0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto format = exponentForm ? std::chars_format::scientific : std::chars_format::fixed;
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr;
    m_chars.append(buffer, end - buffer);
    // The fixed form of 12 is "12"; the suffix makes it "12.0".
    if (!exponentForm && std::find(static_cast<const char*>(buffer), end, '.') == end)
        appendText(".0");
}

void ValueTextBuilder::appendInteger(long long value)
{
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    m_chars.append(buffer, end - buffer);
}

QString numberText(double value)
{
    ValueTextBuilder text;
    text.appendNumber(value);
    return text.toString();
}

} // namespace tdr
