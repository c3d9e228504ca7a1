// Notes dragged out of the board: what the drag carries (the transport item of deep copies,
// the flat list and the note trees for other programs) and which notes a drop on this board
// moves, copies or links.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCarriedLabels.h"
#include "Classes/Coordinator/TDRFlatBoardPropertyList.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/PropertyList.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tdr {

namespace {

// Both members describe the same notes: the node tree is encoded as JSON for the structured type,
// the variant list is archived for its V1 type.
struct StructuredForms {
    TDRItemNode groupedNotes;
    QVariantList groupedNotesLegacy;
};

// Builds both forms while the coordinator's drag-info flag is up. They are held in a local so that
// the flag is down again before the caller starts encoding them.
StructuredForms groupedNotesForStructuredPboardType(TDRCoordinator& coordinator, TDRThoughtGroupView& view,
                                                     const IndexSet& notesAt)
{
    coordinator.setIsCreatingDragInfo(true);
    StructuredForms forms{itemNode(view, notesAt, false), structuredNoteInfo(view, notesAt, false)};
    coordinator.setIsCreatingDragInfo(false);
    return forms;
}

} // namespace

QStringList TDRCoordinator::allowedPasteTypes()
{
    using Standard = StandardPasteboardType;
    return {PasteboardType::TDRInternal(), PasteboardType::TDRInternalV1(), Standard::fileURL,
            Standard::tiff,                Standard::rtf,                   Standard::string};
}

bool TDRCoordinator::writeNotesWithIndexes(TDRThoughtGroupView&, const IndexSet& indexes, qint64 draggedNoteIndex,
                                           QMimeData& pasteboard, QPointF mouseLocation)
{
    Pasteboard board = Pasteboard::writing(pasteboard);
    return writeNotes(indexes, draggedNoteIndex, board, mouseLocation);
}

// Returns false, with no drag indexes recorded, when there is no store, when the pressed note is
// missing or not among the dragged ones, or when the copying fails. Past those checks it returns
// true, even if a single form could not be written.
bool TDRCoordinator::writeNotes(const IndexSet& indexes, qint64 draggedNote, Pasteboard& to, QPointF mouseLocation)
{
    to.declareTypes({PasteboardType::TDRNotes(), PasteboardType::TDRFlat(), PasteboardType::TDRStructured()});
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return false;
    const DataStore::Notes notes = store->notesAt(indexes);
    const std::shared_ptr<TDRNote> pressed = store->noteAt(draggedNote);
    if (!pressed)
        return false;
    // Compares pointers, so the pressed note must be the very object the store lists under one of
    // the indexes. The offset found here is a place in the dragged list, not a board index:
    // dragging 2, 5 and 9 by note 5 gives 1.
    const auto found = std::find(notes.begin(), notes.end(), pressed);
    if (found == notes.end())
        return false;

    // Copies in place of the notes; an index without a note stays an empty entry.
    DataStore::Notes present;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(present), [](const auto& note) { return bool(note); });
    std::optional<DataStore::Notes> copies;
    try {
        copies = DataStore::deepCopy(present);
    } catch (const ArchiveError&) {
        return false;
    }
    // The loop below hands the copies out by position, so a count that differs would pair notes
    // with the wrong copies or read past the end.
    if (!copies || copies->size() != present.size())
        return false;
    DataStore::Notes carried;
    size_t next = 0;
    // The counter advances only for real notes: A, empty, B with the copies A', B' becomes A',
    // empty, B'. Keeping the gap keeps the pressed note's offset valid for the carried list.
    for (const std::shared_ptr<TDRNote>& note : notes)
        carried.push_back(note ? (*copies)[next++] : nullptr);

    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const TDRNotesTransportItem item{
        .notes = std::move(carried),
        .thoughtGroupViewID = canvas ? std::optional<QUuid>(canvas->id()) : std::nullopt,
        // The labels among the dragged notes: a drop keeps no other, and the board's every
        // label would make a drag on a large board cost the board.
        .labels = labelsAmongNotes(*store, indexes),
        .draggedNoteIndex = qint64(found - notes.begin()),
        .isDraggingFromStyles = false,
        .style = std::nullopt,
    };
    const QString failure = QStringLiteral("thoughtGroupView(_:writeNotesWith:draggedNote:to:mouseLocation:)"
                                           " Could not create data. ");
    // A failure here costs only the transport item. It is logged, and the other forms and the drag
    // indexes still follow.
    try {
        to.setData(item.jsonData(), PasteboardType::TDRNotes());
    } catch (const CodingError& error) {
        logger.error(failure + error.description());
    } catch (const ArchiveError& error) {
        logger.error(failure + error.message());
    }
    writeDraggedNotesForOtherPrograms(indexes, to, mouseLocation);

    setDraggedNoteIndexes(indexes);
    setupDraggedConnectionsIndexes(indexes, draggedNote);
    return true;
}

// Records the dragged notes and, apart from them, those whose connections count. A note is left
// out only if it lies on a dragged shape and is neither selected nor the pressed one. With shape 3
// selected and pressed and unselected note 5 on it, dragging both counts 3 alone; had 5 been
// selected too, both would count.
void TDRCoordinator::setupDraggedConnectionsIndexes(const IndexSet& indexes, qint64 draggedNoteIndex)
{
    setDraggedNoteIndexes(indexes);
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    // Without a canvas no shapes can be looked up, so every dragged note ends up counted.
    const IndexSet selected = canvas ? canvas->selectedNoteIndexes() : IndexSet();
    IndexSet counted;
    for (qint64 index : indexes) {
        bool ridesOnDraggedShape = false;
        if (canvas) {
            for (qint64 shape : canvas->indexesOfBackgroundShapesBehindNote(index)) {
                // One dragged shape behind the note is enough; shapes that stay on the board do
                // not matter.
                if (indexes.contains(shape)) {
                    ridesOnDraggedShape = true;
                    break;
                }
            }
        }
        if (index == draggedNoteIndex || selected.contains(index) || !ridesOnDraggedShape)
            counted.insert(index);
    }
    setDraggedConnectionsIndexes(counted);
}

void TDRCoordinator::writeDraggedNotesForOtherPrograms(const IndexSet& indexes, Pasteboard& to, QPointF mouseLocation)
{
    if (const std::optional<QVariantMap> flat = plistForFlatPboardType(*this, indexes, mouseLocation))
        setPropertyList(to, *flat, PasteboardType::TDRFlat());
    // The note trees, built with the texts' own colours (isCreatingDragInfo).
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    // The tree builders take the concrete view class, so with any other canvas widget, or none,
    // the flat list is the only form written here.
    auto* view = canvas ? qobject_cast<TDRThoughtGroupView*>(canvas->asWidget()) : nullptr;
    if (!view)
        return;
    const StructuredForms forms = groupedNotesForStructuredPboardType(*this, *view, indexes);
    // An archive error drops just the JSON form; the V1 form below is still tried.
    try {
        to.setData(QJsonDocument(forms.groupedNotes.encode().toObject()).toJson(QJsonDocument::Compact),
                   PasteboardType::TDRStructured());
    } catch (const ArchiveError&) {
    }
    if (const std::optional<QByteArray> archived = archivedStructuredNoteInfo(forms.groupedNotesLegacy))
        to.setData(*archived, PasteboardType::TDRStructuredV1());
}

} // namespace tdr
