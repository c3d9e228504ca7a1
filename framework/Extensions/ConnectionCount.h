#pragma once
// How many connections a board may hold, and the count of a board's connections from its notes'
// ids and connection sets before the board is made of them.
//
// A connection joins two notes of which at least one names the other: what the data store keeps
// once it has made connections symmetric, and the lines the canvas draws. An id that names no
// note, or the note's own, makes none; an id several notes hold names the first of them. The
// sets are counted run by run against the notes' sorted ids, never member by member, so a set
// such as "0-9223372036854775806" costs what the notes do: sorting the ids (skipped when they
// come sorted), a search a run outwards from the note's own id, and, only when the sets name
// between `limit` and twice as many notes, a look at each note named to find the connections both
// its notes name.
#include "Platform/IndexSet.h"

#include <QtGlobal>

#include <vector>

namespace tdr {

// The most connections a board holds: the document reader refuses a board of more, naming the
// bound, and the connection commands make no more. The generated board of 1,000,000 notes holds
// 496,176; every line of a board at the bound drawn across a window takes seconds a paint.
inline constexpr qint64 maximumBoardConnections = 1000000;

// One note as the count takes it: its unique id and its connection set, which outlives the count.
struct ConnectionEnds {
    qint64 id = -1;
    const IndexSet* connected = nullptr; // none: no connections
};

// Whether the notes, in their order, make more than `limit` connections.
bool connectionsExceed(const std::vector<ConnectionEnds>& notes, qint64 limit);

} // namespace tdr
