#include "Extensions/FoldedText.h"

#include "Extensions/GraphemeClusters.h"

#include <algorithm>

namespace tdr {

namespace {
bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The boundaries of the units a match must not cut: user-perceived characters, except that a
// carriage return and a line feed count as two (as for the platform's search), or scalars for a
// literal search. 0 and the text's length included.
QList<qsizetype> unitBoundaries(QStringView text, bool literal)
{
    QList<qsizetype> boundaries;
    if (literal || isAscii(text)) {
        boundaries.reserve(text.size() + 1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
                boundaries.append(i);
        }
        boundaries.append(text.size());
        return boundaries;
    }
    const QList<qsizetype> clusters = graphemeBoundaries(text);
    boundaries.reserve(clusters.size());
    for (qsizetype k = 0; k + 1 < clusters.size(); ++k) {
        const qsizetype start = clusters[k];
        boundaries.append(start);
        if (clusters[k + 1] - start == 2 && text[start] == QLatin1Char('\r') && text[start + 1] == QLatin1Char('\n'))
            boundaries.append(start + 1);
    }
    boundaries.append(text.size());
    return boundaries;
}
} // namespace

QString foldedForm(QStringView text, StringCompareOptions options)
{
    const bool ignoreCase = options.testFlag(StringCompareOption::caseInsensitive);
    if (isAscii(text))
        return ignoreCase ? text.toString().toLower() : text.toString();
    const bool literal = options.testFlag(StringCompareOption::literal);
    const bool ignoreDiacritics = options.testFlag(StringCompareOption::diacriticInsensitive);
    QString folded = text.toString();
    if (!literal || ignoreDiacritics)
        folded = folded.normalized(QString::NormalizationForm_D);
    if (ignoreDiacritics)
        folded.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    if (ignoreCase)
        folded = folded.toCaseFolded();
    return folded;
}

FoldedText::FoldedText(QStringView source, StringCompareOptions options)
    : m_source(source)
    , m_options(options)
    , m_sourceStartAt{-1}
    , m_sourceEndAt{-1}
{
}

bool FoldedText::foldMore()
{
    const bool literal = m_options.testFlag(StringCompareOption::literal);
    while (m_sourceFolded < m_source.size()) {
        const qsizetype pieceEnd = std::min(m_source.size(), m_sourceFolded + m_pieceLength);
        m_pieceLength *= 2; // pieces grow, so a long search folds each character a bounded number of times
        const QStringView piece = m_source.sliced(m_sourceFolded, pieceEnd - m_sourceFolded);
        const bool pieceEndsSource = pieceEnd == m_source.size();

        // ASCII folds to itself, one character a unit; only the last character of the run may
        // join what follows it (a combining mark), unless the source ends there.
        const qsizetype asciiRun = std::find_if(piece.begin(), piece.end(), [](QChar c) { return c.unicode() >= 0x80; }) - piece.begin();
        const qsizetype asciiUnits = asciiRun == piece.size() && pieceEndsSource ? asciiRun : asciiRun - 1;
        if (asciiUnits > 0) {
            appendAscii(m_sourceFolded, asciiUnits);
            m_sourceFolded += asciiUnits;
            return true;
        }

        // Units up to the first character of the next ASCII run, which then starts the next piece;
        // the whole piece where that character belongs to the unit before it (after a prepended
        // mark, say).
        const auto asciiAgain = std::find_if(piece.begin() + 1, piece.end(), [](QChar c) { return c.unicode() < 0x80; });
        QList<qsizetype> boundaries;
        qsizetype units = 0;
        if (asciiAgain != piece.end()) {
            boundaries = unitBoundaries(piece.first(asciiAgain - piece.begin() + 1), literal);
            units = boundaries.size() - 2;
        }
        if (units <= 0) {
            boundaries = unitBoundaries(piece, literal);
            // Boundaries inside the piece are final (a piece starts on a boundary and the rules
            // look no further ahead than the next character); its last unit may go on past it.
            units = boundaries.size() - 1 - (pieceEndsSource ? 0 : 1);
        }
        if (units <= 0)
            continue; // one unit longer than the piece: take a longer piece
        m_text.reserve(m_text.size() + boundaries[units]);
        for (qsizetype k = 0; k < units; ++k)
            appendUnit(m_sourceFolded + boundaries[k], m_sourceFolded + boundaries[k + 1]);
        m_sourceFolded += boundaries[units];
        return true;
    }
    return false;
}

void FoldedText::appendAscii(qsizetype start, qsizetype count)
{
    const qsizetype foldedStart = m_text.size();
    const QStringView run = m_source.sliced(start, count);
    if (m_options.testFlag(StringCompareOption::caseInsensitive))
        m_text.append(run.toString().toLower());
    else
        m_text.append(run);
    m_sourceStartAt.resize(m_text.size() + 1, -1);
    m_sourceEndAt.resize(m_text.size() + 1, -1);
    for (qsizetype j = 0; j < count; ++j) {
        m_sourceStartAt[foldedStart + j] = start + j;
        m_sourceEndAt[foldedStart + j + 1] = start + j + 1;
    }
}

void FoldedText::foldAll()
{
    while (foldMore()) {
    }
}

void FoldedText::appendUnit(qsizetype start, qsizetype end)
{
    const qsizetype foldedStart = m_text.size();
    const QStringView unit = m_source.sliced(start, end - start);
    const QChar first = unit[0];
    if (unit.size() == 1 && !first.isSurrogate() && first.decompositionTag() != QChar::Canonical
        && first.category() != QChar::Mark_NonSpacing) {
        // One code unit that decomposition leaves alone: only case can change it.
        m_text.append(m_options.testFlag(StringCompareOption::caseInsensitive) ? first.toCaseFolded() : first);
    } else
        m_text.append(foldedForm(unit, m_options));
    m_sourceStartAt.resize(m_text.size() + 1, -1);
    m_sourceEndAt.resize(m_text.size() + 1, -1);
    m_sourceStartAt[foldedStart] = start; // a later unit at the same place is tighter
    if (m_sourceEndAt[m_text.size()] < 0)
        m_sourceEndAt[m_text.size()] = end;
}

NSRange FoldedText::sourceRange(qsizetype at, qsizetype length) const
{
    const qsizetype start = m_sourceStartAt[at];
    const qsizetype end = m_sourceEndAt[at + length];
    return start < 0 || end < 0 ? notFoundRange() : NSRange{start, end - start};
}

} // namespace tdr
