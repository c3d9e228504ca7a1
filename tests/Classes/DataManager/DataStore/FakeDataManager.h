#pragma once
// A data manager for data store tests: it hands out a fake canvas, and notes are made with ids.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/FakeThoughtGroupView.h"
#include "Classes/Models/TDRNote.h"
#include "Protocols/TDRThoughtGroupViewProvider.h"

#include <memory>

namespace tdrtest {

class FakeDataManager : public tdr::TDRThoughtGroupViewProvider {
public:
    tdr::TDRThoughtGroupViewInterface& thoughtGroupView() const override { return canvas; }

    mutable FakeThoughtGroupView canvas;
};

inline std::shared_ptr<tdr::TDRNote> noteWithID(qint64 uniqueID, tdr::IndexSet connections = {},
                                                tdr::TDRNote::NoteType kind = tdr::TDRNote::NoteType::item)
{
    auto note = std::make_shared<tdr::TDRNote>();
    note->setUniqueID(uniqueID);
    note->setItemType(kind);
    note->setConnectedNoteIDs(std::move(connections));
    return note;
}

// Notes with the ids given, in order, without connections.
inline tdr::DataStore::Notes notesWithIDs(std::initializer_list<qint64> ids)
{
    tdr::DataStore::Notes notes;
    for (qint64 id : ids)
        notes.push_back(noteWithID(id));
    return notes;
}

} // namespace tdrtest
