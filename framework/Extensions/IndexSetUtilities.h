#pragma once
// Debug text, guarded bulk edits and the text raw value of index sets.
#include "Platform/IndexSet.h"

#include <QString>
#include <concepts>
#include <unordered_set>
#include <vector>

namespace tdr {

// Every member followed by ", " (the last one too); empty for the empty set.
QString tdrDescription(const IndexSet& set);

// Inserts the other set's members, unless it holds -1: then logs and changes nothing.
void add(IndexSet& set, const IndexSet& contentsOf);

// This set minus the other.
void remove(IndexSet& set, const IndexSet& indexes);

// The document format's text form of the set, and the set read back from it (empty when unreadable).
QString rawValue(const IndexSet& set);
IndexSet indexSetFromRawValue(const QString& rawValue);

// True when the integers, duplicates collapsed, are exactly the set's members.
template <std::integral Int>
bool operator==(const std::vector<Int>& values, const IndexSet& set)
{
    std::unordered_set<IndexSet::Index> distinct(values.begin(), values.end());
    if (IndexSet::Index(distinct.size()) != set.count())
        return false;
    for (IndexSet::Index value : distinct) {
        if (!set.contains(value))
            return false;
    }
    return true;
}

} // namespace tdr
