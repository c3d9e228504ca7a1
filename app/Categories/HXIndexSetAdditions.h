#pragma once
// Two questions of index sets the application asks (menu validation, selections), and the key
// path under which a preference is bound to a control.
#include "Platform/IndexSet.h"

#include <QString>

namespace tdr::hx {

// Whether the set holds any index of `other`; false for an empty `other`.
inline bool containsAnyIndexesInSet(const IndexSet& set, const IndexSet& other)
{
    return !set.intersected(other).isEmpty();
}

// The indexes of `other` that the set holds.
inline IndexSet intersectionSetFromIndexes(const IndexSet& set, const IndexSet& other)
{
    return set.intersected(other);
}

// "values.<key>": the path of a preference in the defaults controller's bindings.
inline QString keyPathForKey(const QString& key) { return QStringLiteral("values.") + key; }

} // namespace tdr::hx
