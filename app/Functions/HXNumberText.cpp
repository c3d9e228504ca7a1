/*
 * Writes numbers as short decimal text that is the same in every locale, into a C buffer or a
 * QString.
 */
#include "Functions/HXNumberText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace {

// "%f" without the process's locale (Qt sets it from the environment), then the decimals cut.
std::string numberText(double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters.
    char text[400];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    std::string result(text, written.ptr);
    // Infinity and NaN come out as words without a point and are returned whole.
    const size_t point = result.find('.');
    if (point == std::string::npos)
        return result;
    // "1.500000" is cut to "1.5". In "100.000000" the last nonzero digit stands before the point,
    // and "0.000000" has none, so they become "100.0" and "0.0".
    const size_t lastNonZero = result.find_last_of("123456789");
    if (lastNonZero == std::string::npos || lastNonZero < point)
        return result.substr(0, point) + ".0";
    return result.substr(0, lastNonZero + 1);
}

size_t copyOut(const std::string& text, char* buffer, size_t size)
{
    if (buffer && size > 0) {
        const size_t copied = std::min(size - 1, text.size());
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    // The full length without the terminator, even when the copy was cut: a buffer needs one byte
    // more than this.
    return text.size();
}

} // namespace

size_t HXStringFromFloat(float value, char* buffer, size_t size) { return copyOut(numberText(value), buffer, size); }

size_t HXStringFromDouble(double value, char* buffer, size_t size) { return copyOut(numberText(value), buffer, size); }

// Both bounds are strict, and NaN equals nothing, itself included.
bool HXFloatsAreEqual(double a, double b) { return b > a - 0.00001 && b < a + 0.00001; }

namespace tdr {

QString HXStringFromFloat(float value) { return QString::fromStdString(numberText(value)); }

QString HXStringFromDouble(double value) { return QString::fromStdString(numberText(value)); }

} // namespace tdr
