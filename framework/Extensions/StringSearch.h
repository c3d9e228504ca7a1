#pragma once
// The one string search of the framework, with the platform's compare options, over ranges of
// UTF-16 code units. Every text operation that looks for text or for a character goes through it.
#include "Platform/NSRange.h"

#include <QFlags>
#include <QStringView>

namespace tdr {

// The platform's numbers, so options stored or passed around elsewhere keep their meaning.
enum class StringCompareOption : unsigned {
    caseInsensitive = 1,
    // Compares UTF-16 code units as they are: no canonical equivalence, and a match may begin or
    // end inside a user-perceived character.
    literal = 2,
    // Finds the last match in the range instead of the first.
    backwards = 4,
    // The match must start at the range's start (with backwards: end at the range's end).
    anchored = 8,
    // Ignores the nonspacing marks of decomposed text: "resume" finds "résumé".
    diacriticInsensitive = 128,
};
Q_DECLARE_FLAGS(StringCompareOptions, StringCompareOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(StringCompareOptions)

// The range of `target` in `text` within `searchRange`, or {NSNotFound, 0}.
//
// Without the literal option the search compares canonically equivalent text (a precomposed "é"
// finds "e" followed by a combining acute accent and the other way round), and a match always
// begins and ends on a user-perceived character boundary, so "e" does not find the "e" of "é".
// A carriage return followed by a line feed counts as two characters here, as it does for the
// platform's search, so "\n" finds the line feed of "\r\n".
//
// An empty target, or one that folds to nothing under the options, is never found. A range that
// does not lie inside the text finds nothing.
NSRange rangeOfString(QStringView text, QStringView target, StringCompareOptions options,
                      NSRange searchRange);
NSRange rangeOfString(QStringView text, QStringView target, StringCompareOptions options = {});

// A test for membership of one Unicode scalar in a character class.
using CharacterPredicate = bool (*)(char32_t);

// The range of the first (with backwards: the last) character within `searchRange` for which
// `inSet` holds, or {NSNotFound, 0}. Characters are Unicode scalars: a surrogate pair is tested
// as one and found with length 2; an unpaired surrogate is tested as its own value. Only the
// backwards and anchored options apply.
NSRange rangeOfCharacter(QStringView text, CharacterPredicate inSet, StringCompareOptions options,
                         NSRange searchRange);
NSRange rangeOfCharacter(QStringView text, CharacterPredicate inSet, StringCompareOptions options = {});

// True when the range lies inside a text of `length` code units.
constexpr bool isValidRange(NSRange range, qsizetype length)
{
    return range.location >= 0 && range.length >= 0 && range.location <= length
        && range.length <= length - range.location;
}

} // namespace tdr
