/*
 * Cuts and compares text by user-perceived character, and answers a few questions about letters
 * and white space. The cuts share one path: graphemeBoundaries lists code-unit positions, a
 * character's number indexes that list, and the entry found there is where the text is cut, so a
 * cut never splits a character. Questions about character classes go through rangeOfCharacter
 * instead. Nothing is kept between calls.
 */
#include "Extensions/StringUtilities.h"

#include "Extensions/CharacterClasses.h"
#include "Extensions/GraphemeClusters.h"

#include <algorithm>

namespace tdr {

namespace {
// The index of the first user-perceived character that is exactly one of `units`, or the count.
template <std::size_t N>
qsizetype firstCharacterAmong(QStringView text, const QList<qsizetype>& boundaries, const std::array<QChar, N>& units)
{
    // The last boundary is the text's end, so the list has one entry more than there are
    // characters, and the returned count is itself a usable index into it.
    const qsizetype count = boundaries.size() - 1;
    for (qsizetype k = 0; k < count; ++k) {
        // The length test keeps a CR LF pair from matching: "a\r\nb" has boundaries 0, 1, 3, 4,
        // and its character 1 is two units long.
        if (boundaries[k + 1] - boundaries[k] == 1
            && std::find(units.begin(), units.end(), text[boundaries[k]]) != units.end())
            return k;
    }
    return count;
}

bool hasLetter(const QString& text)
{
    return !rangeOfCharacter(text, isLetter).isNotFound();
}
} // namespace

bool isCanonicallyEquivalent(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    return a.toString().normalized(QString::NormalizationForm_D) == b.toString().normalized(QString::NormalizationForm_D);
}

QString removingPrefix(const QString& text, const QString& prefix)
{
    if (prefix.isEmpty())
        return text;
    const QList<qsizetype> textBounds = graphemeBoundaries(text);
    const QList<qsizetype> prefixBounds = graphemeBoundaries(prefix);
    const qsizetype count = prefixBounds.size() - 1;
    // Also keeps textBounds[k + 1] inside the list in the loop below.
    if (count > textBounds.size() - 1)
        return text;
    for (qsizetype k = 0; k < count; ++k) {
        const QStringView ours = QStringView(text).sliced(textBounds[k], textBounds[k + 1] - textBounds[k]);
        const QStringView theirs = QStringView(prefix).sliced(prefixBounds[k], prefixBounds[k + 1] - prefixBounds[k]);
        if (!isCanonicallyEquivalent(ours, theirs))
            return text;
    }
    // Cuts by the text's own boundary, as equivalent characters can differ in length: a one-unit
    // "é" as prefix takes two units off a decomposed text.
    return text.sliced(textBounds[count]);
}

QString titleString(const std::optional<QString>& text, qsizetype maxLength)
{
    if (!text)
        return QString();
    const QList<qsizetype> boundaries = graphemeBoundaries(*text);
    const qsizetype lineLength = firstCharacterAmong(*text, boundaries, std::array<QChar, 1>{QChar(0x000A)});
    const qsizetype keep = std::max<qsizetype>(maxLength, 0);
    // The dots come on top of the limit: "Hello" stays whole at 5 and becomes "Hell..." at 4.
    if (keep < lineLength)
        return text->left(boundaries[keep]) + QStringLiteral("...");
    return text->left(boundaries[lineLength]);
}

QString getFirstParagraph(const QString& text)
{
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    return text.left(boundaries[firstCharacterAmong(text, boundaries, paragraphDelimiters)]);
}

bool containsOnlyWhitespace(const QString& text)
{
    const NSRange first = rangeOfCharacter(text, isNotWhitespaceOrNewline);
    if (first.isNotFound())
        return true;
    const NSRange last = rangeOfCharacter(text, isNotWhitespaceOrNewline, StringCompareOption::backwards);
    // Inside the trimmed span only the plain space passes, so a tab between two attachment
    // characters gives false.
    for (qsizetype i = first.location; i < last.max(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit != u' ' && unit != 0xFFFC)
            return false;
    }
    return true;
}

bool isUppercase(const QString& text)
{
    // Without the letter test "123" would pass, being equal to its own mapping.
    return hasLetter(text) && text.toUpper() == text;
}

bool isLowercase(const QString& text)
{
    return hasLetter(text) && text.toLower() == text;
}

QString unicodeValue(const QString& text)
{
    QString value = QStringLiteral("U+");
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        value += QString::number(scalar, 16).rightJustified(4, QLatin1Char('0'));
    }
    return value;
}

QString stringWithUnichar(char16_t codeUnit)
{
    const QChar unit(codeUnit);
    return unit.isSurrogate() ? QString() : QString(unit);
}

SplitText splitAround(const QString& text, NSRange range)
{
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    // Needs the clamped start, which keeps the upper bound from going negative: {3, 10} in five
    // units gives start 3, length 2.
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, text.size() - start);
    return {text.left(start), text.sliced(start, length), text.sliced(start + length)};
}

} // namespace tdr
