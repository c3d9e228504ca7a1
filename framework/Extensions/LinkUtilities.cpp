/*
 * Recognises links with one shared regular expression, whose candidates then lose the sentence
 * punctuation at their ends. The whole-text check reuses that search, accepts a text only when the
 * trimmed link spans all of it, and then asks Qt's URL parser. Percent-escaping and the clean-up
 * for look-up are separate passes that do not use the expression.
 */
#include "Extensions/LinkUtilities.h"

#include "Extensions/CharacterClasses.h"
#include "Extensions/StringSearch.h"

#include <QRegularExpression>
#include <QUrl>

#include <string_view>

namespace tdr {

namespace {
const QRegularExpression& linkExpression()
{
    // The pieces, so each alternative reads on its own line.
    static const QString label = QStringLiteral(R"([\p{L}\p{N}](?:[\p{L}\p{N}\-]*[\p{L}\p{N}])?)");
    static const QString urlCharacters = QStringLiteral(R"([^\s\p{Z}\p{Cc}<>"])");
    static const QString topLevelDomain = QStringLiteral(
        "(?i:com|org|net|edu|gov|mil|int|info|biz|name|pro|aero|coop|museum|mobi|app|dev|io|ai|cloud|"
        "online|site|tech|xyz|[a-z]{2})");
    // The lookahead makes the last label end here: in "example.community" neither "com" nor "co"
    // may pass for the whole top-level domain.
    static const QString webHost = QStringLiteral("(?:(?i:www)\\.(?:%1\\.)*%1|(?:%1\\.)+%2)(?![\\p{L}\\p{N}_\\-])")
                                       .arg(label, topLevelDomain);
    static const QString mailHost = QStringLiteral("(?:%1\\.)+\\p{L}{2,}(?![\\p{L}\\p{N}_\\-])").arg(label);
    static const QRegularExpression expression(
        QStringLiteral("(?<![\\p{L}\\p{N}_@.+\\-/:%])(?:"
                       "(?i:[a-z][a-z0-9+.\\-]*)://%1+"
                       "|(?i:mailto):[\\p{L}\\p{N}._%+\\-]+@%2"
                       "|[\\p{L}\\p{N}._%+\\-]+@%2"
                       "|%3(?::[0-9]{1,5})?(?:[/?#]%1*)?"
                       ")")
            .arg(urlCharacters, mailHost, webHost));
    Q_ASSERT(expression.isValid());
    return expression;
}

bool isTrailingPunctuation(QChar c)
{
    return QStringLiteral(".,;:!?'\"").contains(c);
}

// The link without what a reader takes for the sentence around it.
qsizetype trimmedLinkLength(QStringView link)
{
    qsizetype length = link.size();
    while (length > 0) {
        const QChar last = link[length - 1];
        // Counted anew after each cut: "example.com/a_(b))." loses the full stop, then the second
        // ")" as two stand against one "(", and trimming stops at "example.com/a_(b)".
        const QStringView kept = link.first(length);
        const bool unmatchedBracket = (last == QLatin1Char(')') && kept.count(QLatin1Char(')')) > kept.count(QLatin1Char('(')))
            || (last == QLatin1Char(']') && kept.count(QLatin1Char(']')) > kept.count(QLatin1Char('[')))
            || (last == QLatin1Char('}') && kept.count(QLatin1Char('}')) > kept.count(QLatin1Char('{')));
        if (!isTrailingPunctuation(last) && !unmatchedBracket)
            break;
        --length;
    }
    return length;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters that may stand in a URL as they are: unreserved, reserved, and "%" (which is
// escaped only where it does not begin an escape of its own).
bool mayStandInURL(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // A "%" is not in this list, so it is refused here; percentEscapedURLString lets it through
    // when two hex digits follow.
    return c != '\0' && std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}
} // namespace

NSRange LinkDetector::rangeOfFirstMatch(const QString& text) const
{
    QRegularExpressionMatchIterator matches = linkExpression().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype length = trimmedLinkLength(match.capturedView());
        if (length > 0)
            return NSRange{match.capturedStart(), length};
    }
    return notFoundRange();
}

std::optional<QUrl> asValidURL(const QString& text)
{
    const NSRange link = LinkDetector().rangeOfFirstMatch(text);
    // "example.com." has 12 characters but its link only 11, so it gives none. A link as long as
    // the text must also start at 0.
    if (link.isNotFound() || link.length != text.size())
        return std::nullopt;
    // The expression is looser than the parser: it takes "example.com/100%", whose stray "%"
    // strict parsing rejects.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool isURL(const QString& text)
{
    return asValidURL(text).has_value();
}

QString percentEscapedURLString(const QString& text)
{
    if (text.isEmpty())
        return text;
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // An escape already there is kept, so escaping twice changes nothing more; the lone sign
        // in "50%" becomes "50%25".
        const bool beginsEscape = c == '%' && i + 2 < bytes.size() && isHexDigit(bytes[i + 1]) && isHexDigit(bytes[i + 2]);
        if (mayStandInURL(c) || beginsEscape) {
            escaped.append(c);
        } else {
            // A plain char may be signed, and shifting a negative byte would index outside the hex
            // table.
            const auto byte = static_cast<unsigned char>(c);
            escaped.append('%').append(hex[byte >> 4]).append(hex[byte & 0x0F]);
        }
    }
    return QString::fromLatin1(escaped);
}

QString drawingString(const QString& text)
{
    QString drawing = text;
    drawing.replace(QChar(0x000C), QChar(0x000A));
    drawing.remove(QChar(0xFFFC));
    // Tested after the removals, so a text of attachments and blanks alone gives the empty string;
    // one letter or digit keeps the blanks and signs around it too.
    const bool readable = !rangeOfCharacter(drawing, isAlphanumeric).isNotFound();
    return readable ? drawing : QString();
}

} // namespace tdr
