#pragma once
// How a find match must sit in its words. The values are the tags of the find panel's search-type
// pop-up. The find panel class takes this type over as TDRThoughtGroupFindPanel::MatchingStrategy;
// it lives here because the matching itself (FindMatching.h) sits below the panel.
#include <optional>

namespace tdr {

enum class MatchingStrategy {
    contains = 2,   // anywhere, inside a word or not
    startsWith = 4, // at the start of a word
    wholeWord = 8,  // exactly a whole word (or a run of whole words)
    endsWith = 16,  // at the end of a word
};

constexpr int rawValue(MatchingStrategy strategy) { return static_cast<int>(strategy); }

// The strategy with this tag; none for any other number.
constexpr std::optional<MatchingStrategy> matchingStrategyFromRawValue(int rawValue)
{
    switch (rawValue) {
    case int(MatchingStrategy::contains): return MatchingStrategy::contains;
    case int(MatchingStrategy::startsWith): return MatchingStrategy::startsWith;
    case int(MatchingStrategy::wholeWord): return MatchingStrategy::wholeWord;
    case int(MatchingStrategy::endsWith): return MatchingStrategy::endsWith;
    default: return std::nullopt;
    }
}

} // namespace tdr
