#pragma once
// Text that any XML 1.0 document can hold: every piece of user text passes through here on its
// way into a file we write, so no file we write fails to reopen.
#include <QString>

namespace tdr {

struct ValidXML {
    ValidXML() = delete;

    // True for the scalars XML 1.0 forbids even as character references: the complement of
    // {U+0009, U+000A, U+000D, U+0020-U+D7FF, U+E000-U+FFFD, U+10000-U+10FFFF}. Surrogate code
    // points are forbidden: in UTF-16 text they are valid only as a high-low pair.
    static constexpr bool isInvalidCharacter(char32_t scalar)
    {
        if (scalar < 0x20)
            return scalar != 0x09 && scalar != 0x0A && scalar != 0x0D;
        if (scalar <= 0xD7FF)
            return false;
        if (scalar <= 0xDFFF)
            return true;
        if (scalar <= 0xFFFD)
            return false;
        return scalar == 0xFFFE || scalar == 0xFFFF || scalar > 0x10FFFF;
    }
};

// The text without the characters XML 1.0 forbids; every other character stays, in order. One pass;
// a text without forbidden characters comes back as it is.
QString validXMLString(const QString& text);

} // namespace tdr
