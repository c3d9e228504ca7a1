#pragma once
// The bytes the document writer gives for a board as it stands, with the writer's log kept off the
// test's output; none when the board cannot be written.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "support/TestSupport.h"

#include <QByteArray>

#include <optional>

namespace tdrtest {

inline std::optional<QByteArray> boardFileBytes(tdr::TDRDataManager& manager)
{
    std::optional<QByteArray> bytes;
    captureStdout([&] {
        if (std::optional<tdr::DataStore::Snapshot> snapshot = manager.dataStore()->snapshot(manager))
            bytes = tdr::DataStore::asXml(*snapshot);
    });
    return bytes;
}

// The same with nothing an earlier save kept on the notes (their frames and fit answers): every
// note asked afresh. Any setter lets them go; assigning the id a note has changes nothing else.
inline std::optional<QByteArray> boardFileBytesAfresh(tdr::TDRDataManager& manager)
{
    for (const std::shared_ptr<tdr::TDRNote>& note : manager.dataStore()->notes()) {
        if (note)
            note->setUniqueID(note->uniqueID());
    }
    return boardFileBytes(manager);
}

} // namespace tdrtest
