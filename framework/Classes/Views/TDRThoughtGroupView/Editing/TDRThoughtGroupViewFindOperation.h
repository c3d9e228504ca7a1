#pragma once
// One search of a canvas's notes for the find panel (TDRThoughtGroupView::FindOperation): the text
// to find, the note where the user is with the selection inside its text, the compare options, the
// matching strategy and the order the notes are visited in. The walk begins just after the
// selection (just before it going backwards), wraps around the end of the order and comes back to
// the start note last; the first note and range that match are the result, with whether the walk
// wrapped. The result is worked out at its first read and kept (it can also be assigned).
//
// Ranges count UTF-16 code units of the note text. Each visit reads the note's text afresh through
// stringForFindForNote, so the note being edited is searched in the editor's current text; the
// clipping of the start note's parts stays as a guard. Main thread only.
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanelDirection.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanelMatchingStrategy.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/StringSearch.h"

#include <QPointer>
#include <optional>
#include <vector>

namespace tdr {

class TDRThoughtGroupView::FindOperation {
public:
    struct Result {
        QString noteString; // the matched note's text, as read for the search
        qint64 index = -1;  // its note index (not its place in the order)
        NSRange range;      // the match within noteString
        bool didWrap = false;
        friend bool operator==(const Result&, const Result&) = default;
    };

    FindOperation(QString findString, qint64 startingNote, NSRange selectedRange, StringCompareOptions options,
                  MatchingStrategy matchingStrategy, std::vector<qint64> notesInForwardSearchOrder,
                  TDRThoughtGroupView& thoughtGroup, FindDirection direction = FindDirection::forwards);

    // The first read searches (and may turn direction to backwards when the options say so, and
    // place a missing selection at the start or end of the start note); later reads answer the
    // kept result.
    const std::optional<Result>& result();
    void setResult(std::optional<Result> result);
    // Whether some note holds a match where a walk in any order looks: each note's whole text, the
    // start note's on either side of its selection. When none does, the result is none whatever
    // the order, which a board still being measured only gives once every note is measured. The
    // notes that may are kept: the search then reads and searches only those (and the start note).
    bool anyNoteMayMatch();

    QString findString;
    qint64 startingNote = -1;
    NSRange selectedRange;
    StringCompareOptions options;
    MatchingStrategy matchingStrategy = MatchingStrategy::contains;
    std::vector<qint64> notesInForwardSearchOrder;
    QPointer<TDRThoughtGroupView> thoughtGroup;
    FindDirection direction = FindDirection::forwards;

    // Which part of the start note a visit searches: after the selection (first) or before it
    // (last), going forwards; the other way round going backwards.
    enum class Enumeration { first, last };
    NSRange rangeToSearchInFirstNote(const QString& noteString, Enumeration part) const;
    bool shouldSearchFirstNoteTwice(qsizetype position, const QString& noteString) const;
    // Where a forwards walk that does not search the start note twice begins.
    qsizetype adjustedStartNoteIndex(qsizetype position, const QString& noteString) const;
    // The notes to visit, in visiting order (the start note twice when `searchTwice`); none when
    // the list cannot be built.
    std::optional<std::vector<qint64>> rearrangeSearchIndexes(qsizetype toPrefer, bool searchTwice) const;

    // The searchable text of a note: the plain text of the data source's formatted text
    // (`useAttributedMethod`) or its plain text; empty without a data source. The note being
    // edited answers the editor's current text.
    static QString stringForFindForNote(const TDRThoughtGroupView& view, qint64 index, bool useAttributedMethod);

private:
    std::optional<Result> search();

    bool m_computed = false;
    std::optional<Result> m_result;
    std::optional<std::vector<bool>> m_notesThatMayMatch; // by note index, from anyNoteMayMatch()
};

} // namespace tdr
