// Arriving notes keep their connections and arrows among themselves, under their new ids, however
// their sets are written.
#include "Classes/Coordinator/TDRArrivingNotes.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/IndexSet.h"

#include <gtest/gtest.h>

using namespace tdr;

// A set from another program may name a huge range: it costs what the arriving notes do.
TEST(TDRArrivingNotes, ConnectionsAndArrowsFollowTheRenumberingWhateverTheSetHolds)
{
    const struct {
        IndexSet connected;
        IndexSet pointsTo;
        IndexSet expectedConnections;
        IndexSet expectedArrows;
    } rows[] = {
        {IndexSet{5, 8, 9}, IndexSet{9}, IndexSet{100, 102}, IndexSet{102}},
        {IndexSet::fromRange(0, 9000000000000000000), IndexSet::fromRange(7, 9000000000000000000),
         IndexSet{100, 101, 102}, IndexSet{101, 102}},
        {IndexSet::fromRange(10, 9223372036854775806), IndexSet(), IndexSet(), IndexSet()},
    };
    for (const auto& row : rows) {
        UpdatedIDs ids;
        ids.append(5, 100);
        ids.append(7, 101);
        ids.append(9, 102);
        ids.append(5, 103); // a repeated id: its first record counts
        TDRNote note(qint64(0), QPointF(0, 0), 120.0);
        note.setConnectedNoteIDs(row.connected);
        note.setPointsToNoteIDs(row.pointsTo);
        ids.remapConnections(note);
        EXPECT_EQ(note.connectedNoteIDs(), row.expectedConnections);
        EXPECT_EQ(note.pointsToNoteIDs(), row.expectedArrows);
    }
}
