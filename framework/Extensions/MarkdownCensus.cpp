/*
 * Walks the text line by line, peeling quote and list markers off the front of each line and then
 * counting what remains, cell borders and pictures. The count depends on characters alone, so
 * signs inside code count as well.
 */
#include "Extensions/MarkdownCensus.h"

namespace tdr {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool endsMarker(QStringView line, qsizetype at)
{
    // Without this, "-x" or "1.5" would pass for a list item.
    return at >= line.size() || isBlank(line[at]);
}

// Past the quote or list item marker at `at`, or `at` when there is none.
qsizetype pastMarker(QStringView line, qsizetype at)
{
    // The caller must pass a position inside the line.
    const QChar c = line[at];
    if (c == u'>')
        return at + 1;
    if ((c == u'-' || c == u'*' || c == u'+') && endsMarker(line, at + 1))
        return at + 1;
    qsizetype digits = at;
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9')
        ++digits;
    if (digits > at && digits < line.size() && (line[digits] == u'.' || line[digits] == u')')
        && endsMarker(line, digits + 1))
        return digits + 1;
    return at;
}

} // namespace

MarkdownCensus markdownCensus(QStringView markdown)
{
    MarkdownCensus census;
    qsizetype start = 0;
    while (start < markdown.size()) {
        qsizetype end = markdown.indexOf(u'\n', start);
        if (end < 0)
            end = markdown.size();
        const QStringView line = markdown.mid(start, end - start);
        qsizetype at = 0;
        for (;;) {
            while (at < line.size() && isBlank(line[at]))
                ++at;
            if (at >= line.size())
                break;
            // Each round moves at least one character on or stops. "> - x" counts two markers here
            // and its text below: three elements.
            const qsizetype past = pastMarker(line, at);
            if (past == at)
                break;
            ++census.elements;
            at = past;
        }
        // Trimming drops white space that isBlank does not know, such as the carriage return
        // before a line feed.
        if (at < line.size() && !line.mid(at).trimmed().isEmpty())
            ++census.elements;
        census.elements += line.count(u'|');
        const qsizetype pictures = line.count(u"![");
        census.pictures += pictures;
        census.elements += pictures;
        start = end + 1;
    }
    return census;
}

} // namespace tdr
