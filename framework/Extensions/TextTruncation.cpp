/*
 * Shortens a text by letting Qt elide its plain string, then rebuilding the result from the
 * attributed original, so the characters kept hold on to their own attributes.
 */
#include "Extensions/TextTruncation.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/NSRange.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"

#include <QFontMetricsF>

namespace tdr {

AttributedString textTruncatedToWidth(const AttributedString& text, double width)
{
    if (text.isEmpty())
        return text;
    const TextAttributes first = text.attributes(0);
    if (!first.paragraphStyle || first.paragraphStyle->lineBreakMode != NSLineBreakMode::byTruncatingTail)
        return text;
    const QFontMetricsF metrics(wholePixelFont(first.font.value_or(attributedStringDefaultFont())));
    const QString elided = metrics.elidedText(text.string(), Qt::ElideRight, width);
    if (elided == text.string())
        return text;
    // Qt's elision keeps a start of the text and ends it with one ellipsis character.
    const qsizetype kept = elided.endsWith(QChar(0x2026)) ? elided.size() - 1 : elided.size();
    // The cut is applied to the attributed text by length alone, so the elided string must really
    // be a start of the original. For "Connection" elided to "Conn…", size 5 gives kept 4: the
    // substring is {0, 4} and the ellipsis takes the attributes at index 3.
    if (kept < 0 || kept > text.length() || text.string().left(kept) != elided.left(kept))
        return text;
    AttributedString truncated = text.attributedSubstring(NSRange{0, kept});
    const TextAttributes ellipsisAttributes = kept > 0 ? text.attributes(kept - 1) : first;
    truncated.append(AttributedString(QString(QChar(0x2026)), ellipsisAttributes));
    return truncated;
}

} // namespace tdr
