// Wrapping at word boundaries or anywhere, in time linear in the text.
//
// Qt fills a line a word at a time: it measures each word to its end and, when the word that
// starts the line does not fit on it, fills the line again a character at a time (as WrapAnywhere
// does). So a line is the WrapAnywhere line when its first word is wider than the line, and Qt's
// own otherwise. Inside a long word Qt measures the whole rest of the word on every line. Here a
// line whose first word runs on is filled a character at a time first, and handed to Qt's own
// wrapping only when that word ends within reach (twice what fitted, and a margin), which costs
// about a line: a word that runs on further cannot fit where less than half of it did.
#include "Extensions/TextLayoutRules.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace tdr {

namespace {

// How far ahead of a line's start a word that ends is looked for before the line is filled a
// character at a time: longer than ordinary words, and short enough to cost little.
constexpr qsizetype firstLook = 32;
// What Qt may fit beyond twice the characters that fitted a line, at worst.
constexpr qsizetype reachMargin = 16;
// Characters either side of a stretch that decide where a line may break inside it.
constexpr qsizetype breakContext = 16;
// A search for the end of a word looks at least this far, so a long word is searched in few steps.
constexpr qsizetype searchStep = 256;

// Where Qt stops measuring a word: before blanks a line may break at, and before an object.
bool endsWord(QChar character)
{
    return (character.isSpace() && character.decompositionTag() != QChar::NoBreak)
        || character == QChar::ObjectReplacementCharacter;
}

// The first position in (from, to] before a blank, or the text's end; -1 for none.
qsizetype firstBlank(const QString& text, qsizetype from, qsizetype to)
{
    for (qsizetype index = from + 1; index <= to; ++index)
        if (index == text.size() || endsWord(text[index]))
            return index;
    return -1;
}

// The first position in (from, to] where a line may break, by a finder over the stretch and its
// context; -1 for none. Finding a break too many costs only time (the line goes to Qt's own
// wrapping); missing one would change a line.
qsizetype firstLineBreak(const QString& text, qsizetype from, qsizetype to)
{
    if (to <= from)
        return -1;
    const qsizetype windowStart = std::max<qsizetype>(0, from - breakContext);
    const qsizetype windowEnd = std::min(text.size(), to + breakContext);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData() + windowStart, windowEnd - windowStart);
    finder.setPosition(from - windowStart);
    const qsizetype next = finder.toNextBoundary();
    return next >= 0 && windowStart + next <= to ? windowStart + next : -1;
}

void setWrapMode(QTextLayout& layout, QTextOption::WrapMode mode)
{
    QTextOption option = layout.textOption();
    option.setWrapMode(mode);
    layout.setTextOption(option);
}

} // namespace

WrappedLines::WrappedLines(QTextLayout& layout, const QString& text) : m_layout(layout), m_text(text) {}

bool WrappedLines::wordEndsBy(qsizetype start, qsizetype limit)
{
    limit = std::min(limit, m_text.size());
    // Searched already: no word ends up to m_unbrokenTo.
    const qsizetype from = start >= m_unbrokenFrom && start < m_unbrokenTo ? m_unbrokenTo : start;
    if (from >= limit)
        return false;
    const qsizetype to = std::min(std::max(limit, from + searchStep), m_text.size());
    const qsizetype blank = firstBlank(m_text, from, to);
    if (blank >= 0 && blank <= limit)
        return true;
    const qsizetype searched = blank >= 0 ? blank - 1 : to;
    const qsizetype lineBreak = firstLineBreak(m_text, from, searched);
    if (lineBreak >= 0 && lineBreak <= limit)
        return true;
    m_unbrokenFrom = start;
    m_unbrokenTo = lineBreak >= 0 ? lineBreak - 1 : searched;
    return false;
}

QTextLine WrappedLines::next(double width)
{
    QTextLine line = m_layout.createLine();
    if (!line.isValid())
        return line;
    const qsizetype start = line.textStart();
    if (m_layout.textOption().wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere || start >= m_text.size()
        || endsWord(m_text[start]) || wordEndsBy(start, start + firstLook)) {
        line.setLineWidth(width);
        return line;
    }
    setWrapMode(m_layout, QTextOption::WrapAnywhere);
    line.setLineWidth(width);
    setWrapMode(m_layout, QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (wordEndsBy(start, start + 2 * qsizetype(line.textLength()) + reachMargin))
        line.setLineWidth(width);
    return line;
}

} // namespace tdr
