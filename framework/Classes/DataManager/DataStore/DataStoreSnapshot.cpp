// Freezing the board for a save.
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/PrintInfo.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <exception>

namespace tdr {

namespace {

// A settings object of the snapshot's own with the live one's values: the live object stays the
// user's to change while the bytes are built, maybe on another thread.
std::shared_ptr<const DocumentUISettings> frozenCopy(const DocumentUISettings& live)
{
    auto copy = std::make_shared<DocumentUISettings>();
    copy->setBackgroundColor(live.backgroundColor());
    copy->setDefaultTextColor(live.defaultTextColor());
    copy->setDefaultFont(live.defaultFont());
    copy->setRightToLeft(live.rightToLeft());
    copy->setNoteXPadding(live.noteXPadding());
    copy->setUseLegacyDrawing(live.useLegacyDrawing());
    return copy;
}

// Copies of the notes as deepCopy makes them, but a note unchanged since the last save gives the
// copy that save made (and kept on the note): a later save copies only what changed, and a large
// board's save no longer makes and frees a copy of every note each time.
std::optional<DataStore::Notes> savedCopies(const DataStore::Notes& notes)
{
    DataStore::Notes copies;
    copies.reserve(notes.size());
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (!note)
            continue;
        if (!note->savedCopy())
            note->keepSavedCopy(archiveRoundTripCopy(*note));
        copies.push_back(note->savedCopy());
    }
    if (copies.empty())
        return std::nullopt;
    return copies;
}

} // namespace

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRDataManager& dataManager) const
{
    return snapshot(dataManager.thoughtGroupView(), *dataManager.documentUISettings());
}

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRThoughtGroupViewInterface& canvas,
                                                       const DocumentUISettings& settings) const
{
    // Every stack search below (the items on each shape, the stacks) reads one finder.
    const StackFinderScope stackSearches(*this);

    // Pictures are never fitted to text, so only text notes and background shapes are asked.
    std::vector<IndexSet::Range> autoFitted;
    for (size_t index = 0; index < m_notes.size(); ++index) {
        const std::shared_ptr<TDRNote>& note = m_notes[index];
        if (note && !note->image() && note->uniqueID() >= 0 && canvas.isAutoFittedItemAtIndex(qint64(index)))
            autoFitted.push_back({note->uniqueID(), note->uniqueID()});
    }

    const bool isEditable = canvas.isEditable();

    std::optional<Notes> notes;
    try {
        notes = savedCopies(m_notes);
    } catch (const std::exception& error) {
        // ArchiveError: what() is the description.
        logger.error(QString::fromUtf8(error.what()));
        return std::nullopt;
    }

    return Snapshot(Snapshot::Fields{
        .documentID = idString(),
        .isEditable = isEditable,
        .notes = std::move(notes),
        .labels = m_labels,
        .noteStyles = m_noteStyles,
        .printInfo = CodablePrintInfo(std::make_shared<PrintInfo>(*m_printInfo.value())),
        .stackIDs = allStackIDs(),
        .autoFittedIDs = IndexSet::fromRanges(std::move(autoFitted)),
        .uiDocumentSettings = frozenCopy(settings),
    });
}

} // namespace tdr
