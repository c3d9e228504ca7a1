#include "Extensions/JSONScanning.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace tdr {

namespace {

// One pass over the bytes; `at` only moves forward, and every loop ends at the end of the text.
class Scanner {
public:
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    bool atEnd() const { return m_at >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }
    bool take(char expected)
    {
        skipSpace();
        if (peek() != expected)
            return false;
        ++m_at;
        return true;
    }
    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_at;
    }

    // A string whose opening quote has been taken, up to and with its closing quote; its raw
    // bytes, escapes as written.
    QByteArrayView rawString()
    {
        const qsizetype start = m_at;
        while (!atEnd() && peek() != '"')
            m_at += peek() == '\\' ? 2 : 1;
        const QByteArrayView raw = m_text.sliced(start, std::min(m_at, m_text.size()) - start);
        ++m_at;
        return raw;
    }

    // Any value: strings whole, objects and arrays to their matching close.
    void skipValue()
    {
        skipSpace();
        qsizetype depth = 0;
        do {
            if (atEnd())
                return;
            const char c = m_text[m_at++];
            if (c == '"')
                rawString();
            else if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            else if (depth == 0)
                skipScalarRest();
        } while (depth > 0);
    }

    // An array whose opening bracket has been taken: its elements, counted to its matching close.
    qsizetype countElements()
    {
        skipSpace();
        if (peek() == ']') {
            ++m_at;
            return 0;
        }
        qsizetype count = 1;
        qsizetype depth = 0;
        while (!atEnd()) {
            const char c = m_text[m_at++];
            if (c == '"') {
                rawString();
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                ++count;
            }
        }
        return count;
    }

private:
    void skipScalarRest()
    {
        while (!atEnd() && !endsScalar(peek()))
            ++m_at;
    }
    static bool endsScalar(char c)
    {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

bool keyMatches(QByteArrayView raw, QLatin1StringView key)
{
    if (!raw.contains('\\'))
        return raw == QByteArrayView(key.data(), key.size());
    // Escapes are rare in keys: the parser decodes this one short string.
    const QJsonDocument decoded = QJsonDocument::fromJson("[\"" + raw.toByteArray() + "\"]");
    return decoded.isArray() && decoded.array().at(0).toString() == key;
}

} // namespace

std::optional<qsizetype> jsonTopLevelArrayLength(QByteArrayView json, QLatin1StringView key)
{
    // A byte order mark leads the text as the parser allows.
    Scanner scanner(json.startsWith("\xEF\xBB\xBF") ? json.sliced(3) : json);
    if (!scanner.take('{'))
        return std::nullopt;
    std::optional<qsizetype> length;
    if (scanner.take('}'))
        return length;
    while (scanner.take('"')) {
        const QByteArrayView name = scanner.rawString();
        if (!scanner.take(':'))
            break;
        if (keyMatches(name, key) && scanner.take('['))
            length = std::max(length.value_or(0), scanner.countElements());
        else
            scanner.skipValue();
        if (!scanner.take(','))
            break;
    }
    return length;
}

} // namespace tdr
