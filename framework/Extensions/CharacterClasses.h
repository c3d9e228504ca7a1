#pragma once
// The platform's character classes that the text operations test Unicode scalars against.

namespace tdr {

// White space and newlines: Unicode general category Z, U+0009 to U+000D and U+0085.
bool isWhitespaceOrNewline(char32_t scalar);
inline bool isNotWhitespaceOrNewline(char32_t scalar) { return !isWhitespaceOrNewline(scalar); }

// Letters: Unicode general categories L and M.
bool isLetter(char32_t scalar);

// Letters, marks and digits: Unicode general categories L, M and N.
bool isAlphanumeric(char32_t scalar);

// The value of an ASCII hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(char32_t scalar);

} // namespace tdr
