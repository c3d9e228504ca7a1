#pragma once
// What counts as a match for the find panel: loose punctuation (a straight quotation mark in the
// search text also finds the curly ones) and the matching strategies (anywhere, at the start or end
// of a word, whole words). Ranges are NSRange in UTF-16 code units; not found is {NSNotFound, 0}.
#include "Extensions/MatchingStrategy.h"
#include "Extensions/StringSearch.h"
#include "Platform/NSRange.h"

#include <QString>
#include <functional>
#include <optional>

namespace tdr {

// True unless the search text holds a curly quotation mark (U+2018, U+2019, U+201C, U+201D):
// a search text that names curly marks wants them compared as they are.
bool shouldUseLoosePunctuationForFind(const QString& searchText);

// The first match (the last under the backwards option) of `target` within `range` of `text`.
// With `loosePunctuation`, curly quotation marks on both sides compare as their straight forms
// (U+2018 and U+2019 as "'", U+201C and U+201D as '"'); the range returned is a range of `text`
// itself. With it, a range that does not lie inside the text or cuts a user-perceived character
// finds nothing.
NSRange rangeOfString(const QString& text, const QString& target, StringCompareOptions options, NSRange range,
                      bool loosePunctuation);

// Every occurrence of `target` in the whole of `text`, the last first: a backwards search of the
// text, then of the text before each occurrence found (of two overlapping occurrences the earlier
// is cut off), with loose punctuation as rangeOfString above. Every occurrence is visited, also
// where the text before one does not end between user-perceived characters.
void forEachOccurrenceBackwards(const QString& text, const QString& target, StringCompareOptions options,
                                bool loosePunctuation, const std::function<void(NSRange)>& visit);

// The first match (the last under the backwards option) within `range` that sits in its words as
// `findType` asks; loose punctuation applies when shouldUseLoosePunctuationForFind(target). Word
// boundaries are those of Unicode word segmentation. No target finds nothing.
NSRange rangeOfString(const QString& text, const std::optional<QString>& target, StringCompareOptions options,
                      MatchingStrategy findType, NSRange range);

// `range` widened to whole words by the word boundaries the matching strategies use: from the last
// boundary at or before its start to the first at or after its end. A range outside the text
// comes back as it is.
NSRange wordRange(const QString& text, NSRange range);

// Whether an occurrence sits in its words as `findType` asks, judged against its word range:
// always (contains), the same start (startsWith), the same end (endsWith), or the same range
// (wholeWord).
bool occurrenceFitsWordRange(NSRange occurrence, NSRange wordRange, MatchingStrategy findType);

} // namespace tdr
