#pragma once
// What a document remembers about the fit of its notes from one save to the next opening: which
// notes formed stacks, and which notes and background shapes had their auto-fitted size. The
// document reader builds it, the data store keeps it (as DataStore::NoteFittingAdjustments), and
// the repair after loading fits and lays out those notes again. Editing never updates it; each
// save records the board afresh.
//
// Stack members and fitted notes are unique ids, as the document stores them, so the record means
// the same notes whatever their drawing order. Nothing checks it against the board: an id whose
// note is gone stays, and the repair passes over it.
#include "Platform/IndexSet.h"

#include <vector>

class QJsonObject;
class QJsonValue;

namespace tdr {

class NoteFittingAdjustments {
public:
    NoteFittingAdjustments() = default;
    explicit NoteFittingAdjustments(std::vector<IndexSet> stacks, IndexSet autoFittedIDs = IndexSet());

    // One set per stack: the unique ids of the top note and of the notes stacked below it.
    const std::vector<IndexSet>& stacks() const { return m_stacks; }
    void setStacks(std::vector<IndexSet> stacks) { m_stacks = std::move(stacks); }

    // Unique ids of the notes and background shapes that were auto-fitted when saved.
    const IndexSet& autoFittedIDs() const { return m_autoFittedIDs; }
    void setAutoFittedIDs(IndexSet ids) { m_autoFittedIDs = std::move(ids); }

    friend bool operator==(const NoteFittingAdjustments&, const NoteFittingAdjustments&) = default;

    // {"stacks": [index set, …], "autoFittedIDs": index set}, index sets in their JSON coding;
    // both keys required. decode raises DecodingError.
    QJsonObject encode() const;
    static NoteFittingAdjustments decode(const QJsonValue& value);

private:
    std::vector<IndexSet> m_stacks;
    IndexSet m_autoFittedIDs;
};

} // namespace tdr
