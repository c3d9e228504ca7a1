// Freezing the board for a save.
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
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

} // namespace

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRDataManager& dataManager) const
{
    return snapshot(dataManager.thoughtGroupView(), *dataManager.documentUISettings());
}

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRThoughtGroupViewInterface& canvas,
                                                       const DocumentUISettings& settings) const
{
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
        notes = deepCopy(m_notes);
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
