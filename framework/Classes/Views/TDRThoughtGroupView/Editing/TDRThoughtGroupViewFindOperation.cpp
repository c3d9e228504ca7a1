// The find engine: which notes a search visits, in which order, over which part of each text.
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRThoughtGroupViewFindOperation.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/FindMatching.h"
#include "Extensions/SimpleLogger.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>

namespace tdr {

// Finds the next match for a search that walks the canvas's notes from the selection onwards and
// round to where it began. The first call to result() runs search(), which settles the direction
// and the selection, decides whether the start note needs two visits, lays out the visiting order
// and tests one note after another. Calling anyNoteMayMatch() beforehand is optional: it tests the
// notes without an order and leaves flags that let search() skip notes. Both read text through
// stringForFindForNote and split the start note with the same helpers, so their answers agree as
// long as texts and fields stay unchanged.
QString TDRThoughtGroupView::FindOperation::stringForFindForNote(const TDRThoughtGroupView& view, qint64 index,
                                                                bool useAttributedMethod)
{
    // The note being edited is searched as the editor shows it now, so the editor's selection and
    // the match belong to the same text.
    if (index == view.m_editedNoteIndex && view.m_noteEditor && view.isNoteEditorPlaced())
        return noteEditorString(*view.m_noteEditor);
    if (!view.m_dataSource)
        return QString();
    // The data source takes a non-const canvas, hence the cast in this const lookup.
    auto& asked = const_cast<TDRThoughtGroupView&>(view);
    return useAttributedMethod ? view.m_dataSource->attributedStringValueForNoteAtIndex(asked, index).string()
                               : view.m_dataSource->stringValueForNoteAtIndex(asked, index);
}

TDRThoughtGroupView::FindOperation::FindOperation(QString findString, qint64 startingNote, NSRange selectedRange,
                                                  StringCompareOptions options, MatchingStrategy matchingStrategy,
                                                  std::vector<qint64> notesInForwardSearchOrder,
                                                  TDRThoughtGroupView& thoughtGroup, FindDirection direction)
    : findString(std::move(findString)),
      startingNote(startingNote),
      selectedRange(selectedRange),
      options(options),
      matchingStrategy(matchingStrategy),
      notesInForwardSearchOrder(std::move(notesInForwardSearchOrder)),
      thoughtGroup(&thoughtGroup),
      direction(direction)
{
}

// A separate flag records that the search ran, because finding nothing is also an answer to keep.
// Changing the public fields after the first read does not start a new search.
const std::optional<TDRThoughtGroupView::FindOperation::Result>& TDRThoughtGroupView::FindOperation::result()
{
    if (!m_computed) {
        m_result = search();
        m_computed = true;
    }
    return m_result;
}

// Assigning none counts as an answer too: result() then returns it without searching.
void TDRThoughtGroupView::FindOperation::setResult(std::optional<Result> result)
{
    m_result = std::move(result);
    m_computed = true;
}

bool TDRThoughtGroupView::FindOperation::anyNoteMayMatch()
{
    TDRThoughtGroupView* canvas = thoughtGroup.data();
    if (!canvas)
        return false;
    // The start note's parts as the walk takes them, its direction turned as search() turns it.
    const FindOperation walk(findString, startingNote, selectedRange, options, matchingStrategy, {}, *canvas,
                             options.testFlag(StringCompareOption::backwards) ? FindDirection::backwards : direction);
    const bool richText = canvas->isRichText();
    const qint64 noteCount = canvas->numberOfNotes();
    // One flag per note index. The maximum keeps a negative count from turning into a huge size.
    std::vector<bool> mayMatch(size_t(std::max<qint64>(noteCount, 0)), false);
    bool any = false;
    for (qint64 index = 0; index < noteCount; ++index) {
        const QString text = stringForFindForNote(*canvas, index, richText);
        // Without a selection the start note's parts make up its whole text.
        std::vector<NSRange> ranges{NSRange{0, text.size()}};
        // The two parts leave out the selection itself, so a match that lies in it or reaches into
        // it does not count. With text "abcabc" and {0, 3} selected, going forwards, the parts are
        // {3, 3} and {0, 0}.
        if (index == startingNote && selectedRange.location != NSNotFound && walk.shouldSearchFirstNoteTwice(0, text))
            ranges = {walk.rangeToSearchInFirstNote(text, Enumeration::first),
                      walk.rangeToSearchInFirstNote(text, Enumeration::last)};
        for (const NSRange& range : ranges) {
            const NSRange match = rangeOfString(text, findString, options, matchingStrategy, range);
            if (match.length > 0 && !match.isNotFound()) {
                mayMatch[size_t(index)] = true;
                any = true;
                break;
            }
        }
    }
    // Stored only after the loop has covered all the notes, since search() trusts a false flag
    // enough to skip that note unread.
    m_notesThatMayMatch = std::move(mayMatch);
    return any;
}

// A second visit is needed only when text remains on the side the walk heads for. Forwards in 10
// characters, {4, 3} ends at 7 and gives two visits; {7, 3} ends at 10, so the note is visited
// once, at the end of the walk, over its whole text.
bool TDRThoughtGroupView::FindOperation::shouldSearchFirstNoteTwice(qsizetype, const QString& noteString) const
{
    if (direction == FindDirection::forwards)
        return selectedRange.max() < noteString.size();
    return selectedRange.location != 0;
}

qsizetype TDRThoughtGroupView::FindOperation::adjustedStartNoteIndex(qsizetype position, const QString&) const
{
    const auto count = qsizetype(notesInForwardSearchOrder.size());
    // The place after the last one wraps to 0: with three notes, position 1 gives 2 and position 2
    // gives 0.
    return position + 1 >= count ? 0 : position + 1;
}

// Takes a place in the order, not a note index, and returns note indexes. For the order 5, 2, 8
// and place 1, forwards gives 2, 8, 5, 2 when searched twice and 8, 5, 2 otherwise; backwards
// gives 2, 5, 8, 2 and 5, 8, 2. The start note ends the list in all four cases.
std::optional<std::vector<qint64>> TDRThoughtGroupView::FindOperation::rearrangeSearchIndexes(qsizetype toPrefer,
                                                                                                bool searchTwice) const
{
    const std::vector<qint64>& order = notesInForwardSearchOrder;
    const auto count = qsizetype(order.size());
    if (toPrefer < 0 || toPrefer >= count)
        return std::nullopt;
    std::vector<qint64> list;
    list.reserve(order.size() + 1);
    if (direction == FindDirection::forwards) {
        // The order rotated to begin at the start (or just after it), the start note again last
        // when it is searched twice.
        const qsizetype begin = searchTwice ? toPrefer : adjustedStartNoteIndex(toPrefer, QString());
        list.insert(list.end(), order.begin() + begin, order.end());
        list.insert(list.end(), order.begin(), order.begin() + begin);
        if (searchTwice)
            list.push_back(order[toPrefer]);
        return list;
    }
    // Backwards: the forwards list built from the start, read in reverse; searched twice, the
    // start note comes first as well as last.
    if (searchTwice)
        list.push_back(order[toPrefer]);
    for (qsizetype k = toPrefer - 1; k >= 0; --k)
        list.push_back(order[k]);
    for (qsizetype k = count - 1; k >= toPrefer; --k)
        list.push_back(order[k]);
    return list;
}

// Needs a real selection, as both parts are computed from it. With 10 characters and {4, 3}
// selected, before is {0, 4} and after is {7, 3}; the first visit takes after going forwards and
// before going backwards.
NSRange TDRThoughtGroupView::FindOperation::rangeToSearchInFirstNote(const QString& noteString,
                                                                    Enumeration part) const
{
    const qsizetype length = noteString.size();
    const NSRange before{0, selectedRange.location};
    const NSRange after{selectedRange.max(), length - selectedRange.max()};
    const bool forwards = direction == FindDirection::forwards;
    // A part that starts beyond the text falls back to the whole text; one that merely runs past
    // the end is cut. With 5 characters, {4, 3} puts after at 7, which gives {0, 5}.
    NSRange range = (part == Enumeration::first) == forwards ? after : before;
    // A part cut off by a shorter text than the selection belongs to.
    if (range.location > length)
        return NSRange{0, length};
    range.length = std::clamp<qsizetype>(range.length, 0, length - range.location);
    return range;
}

std::optional<TDRThoughtGroupView::FindOperation::Result> TDRThoughtGroupView::FindOperation::search()
{
    // This must come before anything reads the direction, since the helpers below use the member
    // and not a parameter.
    if (options.testFlag(StringCompareOption::backwards))
        direction = FindDirection::backwards;
    bool didWrap = false;
    TDRThoughtGroupView* canvas = thoughtGroup.data();
    if (!canvas)
        return std::nullopt;
    const qint64 noteCount = canvas->numberOfNotes();
    const bool richText = canvas->isRichText();
    const std::vector<qint64>& order = notesInForwardSearchOrder;
    // The start note has to exist on the canvas and appear in the order; otherwise there is no
    // place to walk from and the result is none.
    if (order.empty() || startingNote < 0 || startingNote >= noteCount)
        return std::nullopt;
    const auto found = std::find(order.begin(), order.end(), startingNote);
    if (found == order.end())
        return std::nullopt;
    const qsizetype position = found - order.begin();
    const bool forwards = direction == FindDirection::forwards;

    const QString startText = stringForFindForNote(*canvas, startingNote, richText);
    // The helpers calculate with the selection, so a missing one is replaced first. An empty range
    // at the near end makes the first visit cover the whole start text and leaves an empty part
    // for the last visit.
    if (selectedRange.location == NSNotFound)
        selectedRange = forwards ? NSRange{0, 0} : NSRange{startText.size(), 0};
    const bool searchTwice = shouldSearchFirstNoteTwice(position, startText);
    const std::optional<std::vector<qint64>> list = rearrangeSearchIndexes(position, searchTwice);
    if (!list) {
        logger.error(QStringLiteral("Error rearranging indexes"));
        return std::nullopt;
    }
    const qint64 firstOfOrder = order.front();
    const qint64 lastOfOrder = order.back();
    const auto lastOffset = qsizetype(list->size()) - 1;
    for (qsizetype k = 0; k <= lastOffset; ++k) {
        const qint64 index = (*list)[k];
        // Reaching the first note of the order (the last going backwards) after the opening step
        // means the walk has passed the end. In 2, 8, 5, 2 from the order 5, 2, 8 that happens at
        // 5, and the flag stays set. It is tested before the skip below, so a skipped note still
        // counts as the turning point.
        if (k != 0 && index == (forwards ? firstOfOrder : lastOfOrder))
            didWrap = true;
        // A note whose whole text holds no match holds none in the walk either.
        if (m_notesThatMayMatch && index != startingNote && index >= 0 && size_t(index) < m_notesThatMayMatch->size()
            && !(*m_notesThatMayMatch)[size_t(index)])
            continue;
        QString text = stringForFindForNote(*canvas, index, richText);
        NSRange range{0, text.size()};
        // The start note's two visits are told apart by their place in the list. A start note
        // visited once matches neither case and keeps its full range.
        if (searchTwice && k == 0)
            range = rangeToSearchInFirstNote(text, Enumeration::first);
        else if (searchTwice && index == startingNote && k == lastOffset)
            range = rangeToSearchInFirstNote(text, Enumeration::last);
        const NSRange match = rangeOfString(text, std::optional<QString>(findString), options, matchingStrategy, range);
        // An empty match is treated as no match, so the walk goes on to the next note.
        if (match.length > 0 && !match.isNotFound())
            return Result{std::move(text), index, match, didWrap};
    }
    return std::nullopt;
}

} // namespace tdr
