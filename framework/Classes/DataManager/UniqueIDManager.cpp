#include "Classes/DataManager/UniqueIDManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QHash>
#include <QUuid>

namespace tdr {

namespace {

struct Counter {
    // The last id handed out; one less than the next one.
    qint64 lastID = 0;
    // Ids handed out since the count reached the largest id: their notes may not be on the board
    // yet, so they are not free again until the counter is seeded anew.
    IndexSet handedOutAtLimit;
};

QHash<QUuid, Counter>& counters()
{
    static QHash<QUuid, Counter> byCanvasID;
    return byCanvasID;
}

std::optional<qint64> lowestUnused(const IndexSet& taken)
{
    const auto& runs = taken.ranges();
    if (runs.empty() || runs.front().first > 0)
        return 0;
    if (runs.front().last == UniqueIDManager::largestUniqueID)
        return std::nullopt;
    return runs.front().last + 1;
}

void seed(const TDRThoughtGroupViewInterface& canvas, qint64 lastID)
{
    counters()[canvas.id()] = Counter{lastID, IndexSet()};
}

} // namespace

qint64 UniqueIDManager::nextUniqueID(const TDRThoughtGroupViewInterface& canvas)
{
    auto& all = counters();
    const auto found = all.find(canvas.id());
    if (found == all.end()) {
        all.insert(canvas.id(), Counter{0, IndexSet()});
        return 0;
    }
    Counter& counter = *found;
    if (counter.lastID < largestUniqueID)
        return ++counter.lastID;

    IndexSet taken = canvas.usedUniqueIDs();
    taken.insert(counter.handedOutAtLimit);
    const std::optional<qint64> free = lowestUnused(taken);
    if (!free) {
        logger.error(QStringLiteral("No unique id is left for the notes of this board"));
        return -1;
    }
    counter.handedOutAtLimit.insert(*free);
    return *free;
}

void UniqueIDManager::registerHighestUniqueID(const TDRThoughtGroupViewInterface& canvas, qint64 highestNoteID)
{
    if (highestNoteID >= largestUniqueID)
        seed(canvas, largestUniqueID); // no next id above it: take free ids from now on
    else
        resetUniqueIDs(highestNoteID + 1, canvas);
}

void UniqueIDManager::registerNotes(const BlockList<std::shared_ptr<TDRNote>>& notes,
                                    const TDRThoughtGroupViewInterface& canvas)
{
    qint64 highest = -1;
    for (const auto& note : notes) {
        if (note && note->uniqueID() > highest)
            highest = note->uniqueID();
    }
    registerHighestUniqueID(canvas, highest);
}

void UniqueIDManager::registerUsing(const DataStore& dataStore)
{
    const TDRThoughtGroupViewInterface* canvas = dataStore.thoughtGroupView();
    if (!canvas) {
        logger.error(QStringLiteral("Cannot seed unique ids: the data store has no canvas"));
        return;
    }
    registerNotes(dataStore.notes(), *canvas);
}

void UniqueIDManager::resetUniqueIDs(qint64 soNextIs, const TDRThoughtGroupViewInterface& canvas)
{
    if (soNextIs < 0)
        return;
    seed(canvas, soNextIs - 1);
}

} // namespace tdr
