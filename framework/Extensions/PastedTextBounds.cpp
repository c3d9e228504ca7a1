/*
 * Measures pasted text against the byte and line limits and, when one is passed, returns a refusal
 * holding the measured amount and that limit. Lines come from a count of breaks, corrected for the
 * last line by linesOf(). The byte and the decoded versions apply the same break rules, so a
 * change to one belongs in the other too.
 */
#include "Extensions/PastedTextBounds.h"

#include "Extensions/ImportLimits.h"

namespace tdr {

namespace {

std::optional<PasteRefusal> linesRefusal(qsizetype lines)
{
    // A count equal to the limit is still accepted.
    if (lines <= maximumPastedLineCount)
        return std::nullopt;
    return PasteRefusal{PasteRefusal::Bound::textLines, lines, maximumPastedLineCount};
}

// Lines of text of `breaks` line breaks: a final break ends the last line and starts none.
qsizetype linesOf(qsizetype breaks, qsizetype size, bool endsInBreak)
{
    // "a\nb" has one break and two lines; "a\n" has one break and one line. Without the size test,
    // empty text would count as one line.
    return size == 0 ? 0 : breaks + (endsInBreak ? 0 : 1);
}

} // namespace

qsizetype pastedLineBreakCount(QByteArrayView utf8)
{
    qsizetype breaks = 0;
    const qsizetype size = utf8.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char c = utf8[at];
        // In "\r\n" the carriage return is passed over and the line feed counts, so the pair is
        // one break. The bound is tested first so that a carriage return at the very end reads
        // nothing past it.
        if (c == '\n' || (c == '\r' && (at + 1 >= size || utf8[at + 1] != '\n')))
            ++breaks;
        // U+2029 is E2 80 A9.
        else if (c == '\xE2' && at + 2 < size && utf8[at + 1] == '\x80' && utf8[at + 2] == '\xA9')
            ++breaks;
    }
    return breaks;
}

qsizetype pastedLineBreakCount(QStringView text)
{
    qsizetype breaks = 0;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text[at];
        if (c == u'\n' || c == QChar::ParagraphSeparator || (c == u'\r' && (at + 1 >= size || text[at + 1] != u'\n')))
            ++breaks;
    }
    return breaks;
}

qsizetype pastedLineCount(QByteArrayView utf8)
{
    const bool endsInBreak = utf8.endsWith('\n') || utf8.endsWith('\r') || utf8.endsWith("\xE2\x80\xA9");
    return linesOf(pastedLineBreakCount(utf8), utf8.size(), endsInBreak);
}

qsizetype pastedLineCount(QStringView text)
{
    const bool endsInBreak = text.endsWith(u'\n') || text.endsWith(u'\r') || text.endsWith(QChar::ParagraphSeparator);
    return linesOf(pastedLineBreakCount(text), text.size(), endsInBreak);
}

std::optional<PasteRefusal> pastedTextRefusal(QByteArrayView utf8)
{
    // Text over the byte limit is refused on its size alone, without a scan for lines.
    if (utf8.size() > maximumPastedTextBytes)
        return PasteRefusal{PasteRefusal::Bound::textBytes, utf8.size(), maximumPastedTextBytes};
    return linesRefusal(pastedLineCount(utf8));
}

std::optional<PasteRefusal> pastedLinesRefusal(QStringView text)
{
    return linesRefusal(pastedLineCount(text));
}

} // namespace tdr
