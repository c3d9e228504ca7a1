/*
 * Cuts RTF bytes into tokens, one a call, with m_position as the only state that moves. next()
 * deals with braces, line ends and text itself and leaves whatever follows a backslash to
 * controlAfterBackslash(). Words and text are views into the input, so its buffer must outlive the
 * tokens. Once the data is used up, further calls keep giving the end token.
 */
#include "Extensions/RTF/RTFTokenizer.h"

#include <algorithm>
#include <limits>

namespace tdr {

namespace {

constexpr qsizetype maximumWordLength = 32;
// Ten digits cover any int, and stopping there keeps the 64-bit sum from overflowing however many
// follow.
constexpr qsizetype maximumParameterDigits = 10;

// Plain ASCII comparisons: bytes above 0x7F, negative where char is signed, are not letters.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RTFToken RTFTokenizer::next()
{
    while (m_position < m_data.size()) {
        const char c = m_data[m_position];
        if (c == '{' || c == '}') {
            ++m_position;
            return RTFToken{.kind = c == '{' ? RTFToken::Kind::groupStart : RTFToken::Kind::groupEnd};
        }
        if (c == '\\')
            return controlAfterBackslash();
        if (c == '\r' || c == '\n') {
            ++m_position; // line ends in RTF are for the writer's convenience only
            continue;
        }
        // The first byte is known to be ordinary, so the text is not empty. It stops at line ends
        // too, so text wrapped over two lines comes as two tokens.
        const qsizetype start = m_position;
        while (m_position < m_data.size()) {
            const char d = m_data[m_position];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                break;
            ++m_position;
        }
        return RTFToken{.kind = RTFToken::Kind::text, .word = m_data.sliced(start, m_position - start)};
    }
    return RTFToken{};
}

RTFToken RTFTokenizer::controlAfterBackslash()
{
    ++m_position; // the backslash
    if (m_position >= m_data.size())
        return RTFToken{};
    const char c = m_data[m_position];
    if (!isLetter(c)) {
        ++m_position;
        if (c == '\'') {
            const int high = m_position < m_data.size() ? hexValue(m_data[m_position]) : -1;
            const int low = m_position + 1 < m_data.size() ? hexValue(m_data[m_position + 1]) : -1;
            // "\'e9" gives 14 * 16 + 9 = 233. If a digit is missing or wrong, "\'" becomes a
            // control symbol and the bytes after it are read afresh.
            if (high >= 0 && low >= 0) {
                m_position += 2;
                return RTFToken{.kind = RTFToken::Kind::hexByte, .parameter = high * 16 + low};
            }
        }
        return RTFToken{.kind = RTFToken::Kind::controlSymbol, .symbol = c};
    }

    const qsizetype start = m_position;
    while (m_position < m_data.size() && isLetter(m_data[m_position]))
        ++m_position;
    RTFToken token{.kind = RTFToken::Kind::controlWord,
                   .word = m_data.sliced(start, std::min(m_position - start, maximumWordLength))};

    bool negative = false;
    // A minus belongs to the number only when a digit follows; in "\b-x" it stays behind as text.
    if (m_position + 1 < m_data.size() && m_data[m_position] == '-' && isDigit(m_data[m_position + 1])) {
        negative = true;
        ++m_position;
    }
    qint64 value = 0;
    qsizetype digits = 0;
    while (m_position < m_data.size() && isDigit(m_data[m_position])) {
        if (digits < maximumParameterDigits)
            value = value * 10 + (m_data[m_position] - '0');
        ++digits;
        ++m_position;
    }
    if (digits > 0) {
        value = std::clamp<qint64>(negative ? -value : value, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max());
        token.parameter = int(value);
        token.hasParameter = true;
    }
    // One space ends the control word and belongs to it.
    if (m_position < m_data.size() && m_data[m_position] == ' ')
        ++m_position;
    return token;
}

void RTFTokenizer::skipBytes(qint64 count)
{
    // A negative count moves nothing, and one past the end stops at the end.
    m_position += qsizetype(std::clamp<qint64>(count, 0, m_data.size() - m_position));
}

} // namespace tdr
