#pragma once
// Splits RTF bytes into groups, control words, control symbols, hexadecimal escapes and text.
// Never reads past the data, whatever it holds: a parameter is clamped, a control word's name is
// cut at 32 letters, and binary data longer than what is left ends at the end.
#include <QByteArray>
#include <QByteArrayView>

namespace tdr {

struct RTFToken {
    enum class Kind {
        end,           // no more data
        groupStart,    // "{"
        groupEnd,      // "}"
        controlWord,   // "\word" or "\wordN"
        controlSymbol, // "\" and one character that is not a letter
        hexByte,       // "\'hh"
        text,          // bytes that are none of the above (line ends left out)
    };
    Kind kind = Kind::end;
    QByteArrayView word{}; // control word name, or the text
    int parameter = 0;     // of a control word, when hasParameter; the byte of hexByte
    bool hasParameter = false;
    char symbol = 0;       // of a control symbol
};

class RTFTokenizer {
public:
    explicit RTFTokenizer(QByteArrayView data) : m_data(data) {}

    RTFToken next();
    // Passes over `count` bytes of binary data (after "\binN"), or to the end.
    void skipBytes(qint64 count);

private:
    RTFToken controlAfterBackslash();

    QByteArrayView m_data;
    qsizetype m_position = 0;
};

} // namespace tdr
