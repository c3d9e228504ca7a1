/*
 * Forwards edits and text conversion to IndexSet and the value text forms, adding a refusal of -1
 * and an empty-set fallback.
 */
#include "Extensions/IndexSetUtilities.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"

namespace tdr {

QString tdrDescription(const IndexSet& set)
{
    QString text;
    for (IndexSet::Index index : set)
        text += QString::number(index) + QStringLiteral(", ");
    return text;
}

void add(IndexSet& set, const IndexSet& contentsOf)
{
    // Members are non-negative by construction; the check stays for callers that mean "none" by -1.
    if (contentsOf.contains(-1)) {
        // Nothing of contentsOf goes in, not even its other members, and the caller learns of it
        // only through the log.
        logger.error(QStringLiteral("Attempted to add negative index"));
        return;
    }
    set.insert(contentsOf);
}

void remove(IndexSet& set, const IndexSet& indexes)
{
    set.remove(indexes);
}

QString rawValue(const IndexSet& set)
{
    return xmlString(set);
}

IndexSet indexSetFromRawValue(const QString& rawValue)
{
    // The caller cannot tell unreadable text from an empty set.
    return fromString<IndexSet>(rawValue).value_or(IndexSet());
}

} // namespace tdr
