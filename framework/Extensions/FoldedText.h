#pragma once
// The comparison form of a text for the string search: decomposed, and folded for case and
// diacritics as the compare options ask, with the way back to positions in the original text.
// Built piece by piece, so a forward search that stops early folds little of a long text.
#include "Extensions/StringSearch.h"

#include <QList>
#include <QString>

namespace tdr {

// The text a piece of text stands for under the options: decomposed unless literal, without
// nonspacing marks when diacritics are ignored, case-folded when case is ignored.
QString foldedForm(QStringView text, StringCompareOptions options);

class FoldedText {
public:
    FoldedText(QStringView source, StringCompareOptions options);

    // Folds the next piece of the source; false when all of it is folded.
    bool foldMore();
    void foldAll();

    const QString& text() const { return m_text; }

    // The source range of the folded range [at, at + length), or not found when either end of it
    // falls inside a unit the search must not cut (a user-perceived character, or a scalar for a
    // literal search). Only ranges inside the text folded so far may be asked for.
    NSRange sourceRange(qsizetype at, qsizetype length) const;

private:
    void appendUnit(qsizetype start, qsizetype end);
    void appendAscii(qsizetype start, qsizetype count);

    QStringView m_source;
    StringCompareOptions m_options;
    qsizetype m_sourceFolded = 0; // always a unit boundary
    qsizetype m_pieceLength = 64;
    QString m_text;
    // Per folded position: where a match starting there begins in the source, and where one ending
    // there ends; -1 where units do not meet. Where units fold to nothing, matches keep to the
    // tightest source range.
    QList<qsizetype> m_sourceStartAt;
    QList<qsizetype> m_sourceEndAt;
};

} // namespace tdr
