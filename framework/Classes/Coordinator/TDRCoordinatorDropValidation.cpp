// What a drop at the pointer would do, asked on every move of a drag over the board. It changes
// nothing but the canvas's drop highlight, and reads a dragged item once a drag.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ImportLimits.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QMimeData>

namespace tdr {

namespace {

using Operation = TDRCoordinator::DragOperation;

} // namespace

DraggedItem TDRCoordinator::droppedStyleItem(const Pasteboard& pasteboard)
{
    const std::optional<QByteArray> data = pasteboard.data(PasteboardType::TDRNoteStyle());
    if (!data)
        return DraggedItem();
    return DraggedItem::read(*data, maximumPastedNoteCount);
}

bool TDRCoordinator::isOwnCanvasSource(const QObject* source) const
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    return source && canvas && source == canvas->asWidget();
}

Qt::DropActions TDRCoordinator::dropActions(DragOperation operation)
{
    switch (operation) {
    case Operation::none:
        return {};
    case Operation::copy:
        return Qt::CopyAction;
    case Operation::link:
        return Qt::LinkAction;
    case Operation::generic:
        return Qt::MoveAction;
    }
    return {};
}

Qt::DropActions TDRCoordinator::validateDrop(TDRThoughtGroupView& view, const TDRDropInfo& info, qint64 insideNoteIndex)
{
    return dropActions(dropOperation(view, info, insideNoteIndex));
}

TDRCoordinator::DragOperation TDRCoordinator::dropOperation(TDRThoughtGroupView& view, const TDRDropInfo& info,
                                                            qint64 insideNoteAt)
{
    if (!info.mimeData)
        return Operation::none;
    const Pasteboard pasteboard = Pasteboard::reading(*info.mimeData);
    const std::shared_ptr<DataStore> store = dataStore();

    // 1. A style over a note: whether it fits the note; unusable data is judged as what else it is.
    // An item of more notes than a drop takes is refused unread, as the drop refuses it. Read once
    // a drag, not on every move.
    if (pasteboard.hasType(PasteboardType::TDRNoteStyle()) && insideNoteAt != -1) {
        const DraggedItem& item = m_styleDraggedOverNotes.item(info.drag, *info.mimeData,
                                                               PasteboardType::TDRNoteStyle(), maximumPastedNoteCount);
        if (item.reading == DraggedItem::Reading::tooManyNotes)
            return Operation::none;
        if (item.style)
            return canApply(*item.style, IndexSet(insideNoteAt)) ? Operation::copy : Operation::none;
    }

    // 2. Notes.
    if (pasteboard.hasType(PasteboardType::TDRNotes())) {
        if (!info.source)
            return Operation::none;
        const bool fromHere = isOwnCanvasSource(info.source);
        qint64 target = insideNoteAt;
        if (fromHere && m_draggedNoteIndexes.contains(insideNoteAt)) {
            view.setDropOnIndex(-1);
        } else if (insideNoteAt >= 0 && !fromHere) {
            view.setDropOnIndex(-1);
        } else if (insideNoteAt >= 0) {
            const std::shared_ptr<TDRNote> targetNote = store ? store->noteAt(insideNoteAt) : nullptr;
            if (!targetNote)
                return Operation::none;
            // Text and picture notes are placed on a shape, not linked to it.
            for (qint64 index : m_draggedConnectionsIndexes) {
                const std::shared_ptr<TDRNote> dragged = store->noteAt(index);
                const bool sameKind = dragged && dragged->itemType() == targetNote->itemType();
                if (!sameKind && targetNote->itemType() == TDRNote::NoteType::shape) {
                    view.setDropOnIndex(-1);
                    target = -1;
                    break;
                }
            }
        }
        const bool link = target >= 0 && (!fromHere || !m_draggedNoteIndexes.contains(target));
        if (link)
            return Operation::link;
        return info.modifiers.testFlag(Qt::AltModifier) ? Operation::copy : Operation::generic;
    }

    // 3. Files.
    if (pasteboard.hasType(StandardPasteboardType::fileURL)) {
        view.setDropOnIndex(-1);
        return Operation::copy;
    }
    // 4. A style alone, not over a note it fits.
    if (pasteboard.hasType(PasteboardType::TDRNoteStyle()))
        return Operation::none;
    // 5. Anything else.
    return Operation::copy;
}

} // namespace tdr
