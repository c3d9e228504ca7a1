// The note-styles table's drag and drop: a style row dragged out with a sample note dressed in
// it, a style from another document's table copied in, and a note from a board handed to the
// application to become a new style or to redefine one.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/CollectionUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/TypeIdentifiers.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QMimeData>

#include <algorithm>

namespace tdr {

namespace {

using Drop = TDRCoordinator::NoteStylesTableDrop;
using Operation = TDRCoordinator::DragOperation;

QString styleFormat() { return mimeTypeNameForIdentifier(PasteboardTypeIdentifier::TDRNoteStyle); }
QString notesFormat() { return mimeTypeNameForIdentifier(PasteboardTypeIdentifier::TDRNotes); }

// The item in the bytes; none, with `prefix` and the reason logged, when they do not decode.
std::optional<TDRNotesTransportItem> decodedItem(const QByteArray& data, const QString& prefix)
{
    try {
        return TDRNotesTransportItem::fromJSONData(data);
    } catch (const CodingError& error) {
        logger.error(prefix + error.description());
    }
    return std::nullopt;
}

void retargetToWholeTable(Drop& table)
{
    table.row = -1;
    table.operation = Drop::Operation::on;
}

bool holdsStyleID(const std::vector<NoteStyle>& styles, const NoteStyle& style)
{
    return std::any_of(styles.begin(), styles.end(), [&style](const NoteStyle& held) {
        return held.uniqueID() == style.uniqueID() || held.id() == style.id();
    });
}

} // namespace

bool TDRCoordinator::writeStyle(qint64 from, QMimeData& to)
{
    const std::shared_ptr<DataStore> store = dataStore();
    const std::optional<NoteStyle> style = store ? safeRequest(store->noteStyles(), from) : std::nullopt;
    const std::shared_ptr<TDRNote> sample = textNote();
    if (style)
        applyStyle(*style, *sample);
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const TDRNotesTransportItem item{
        .notes = {sample},
        .thoughtGroupViewID = canvas ? std::optional<QUuid>(canvas->id()) : std::nullopt,
        .draggedNoteIndex = 0,
        .isDraggingFromStyles = true,
        .style = style,
    };

    // What the drag held before is replaced, whether or not the payload can be made.
    to.clear();
    QByteArray data;
    try {
        data = item.jsonData();
    } catch (const CodingError& error) {
        logger.error(QStringLiteral("writeStyle(from:to:) ") + error.description());
        return false;
    } catch (const ArchiveError& error) {
        logger.error(QStringLiteral("writeStyle(from:to:) ") + error.message());
        return false;
    }
    to.setData(styleFormat(), data);
    to.setData(notesFormat(), data);
    return true;
}

TDRCoordinator::DragOperation TDRCoordinator::dragOperation(NoteStylesTableDrop& table, const QMimeData& info)
{
    // A style: copied from another document's table, never reordered within its own. Its
    // payload is not read.
    if (info.hasFormat(styleFormat())) {
        if (table.sourceIsThisTable)
            return Operation::none;
        retargetToWholeTable(table);
        return Operation::copy;
    }
    if (!info.hasFormat(notesFormat()))
        return Operation::none;

    // A note: between rows or on the default row it makes a new style.
    const Drop::Operation proposed = table.operation;
    if (proposed != Drop::Operation::on || table.row == 0)
        retargetToWholeTable(table);
    // One note defines a style; a drag of several (a shape with what stands on it) does not, and
    // is refused by its count, undecoded. Read once a drag, not on every move.
    const DraggedItem& item = m_noteDraggedOverStyles.item(table.drag, info, PasteboardType::TDRNotes(), 1);
    if (!m_noteDraggedOverStyles.answeredFromMemory()) {
        if (item.reading == DraggedItem::Reading::absent)
            logger.error(QStringLiteral("dragOperation(for:validateDrop:proposedRow:proposedDropOperation:) Could not "
                                        "read notes data from the pasteboard"));
        else if (item.reading == DraggedItem::Reading::unreadable)
            logger.error(QStringLiteral("Could not decode notes from pasteboard data: ") + item.error);
    }
    if (item.reading != DraggedItem::Reading::decoded || item.isDraggingFromStyles || !item.hasDraggedNoteIndex
        || item.noteCount != 1)
        return Operation::none;
    return proposed == Drop::Operation::on ? Operation::generic : Operation::copy;
}

bool TDRCoordinator::acceptDrop(const NoteStylesTableDrop& table, const QMimeData& info)
{
    m_noteDraggedOverStyles.forget();
    const Pasteboard pasteboard = Pasteboard::reading(info);
    if (info.hasFormat(styleFormat())) {
        // Counted before it is decoded: an item of more notes than a drop adds is refused.
        const DraggedItem item = droppedStyleItem(pasteboard);
        if (item.reading == DraggedItem::Reading::absent) {
            logger.error(QStringLiteral("Could not read style data from the pasteboard"));
            return false;
        }
        if (item.reading != DraggedItem::Reading::decoded) {
            logger.error(QStringLiteral("Error decoding item from pasteboard: ")
                         + (item.reading == DraggedItem::Reading::tooManyNotes
                                ? QStringLiteral("It holds %1 notes").arg(item.noteCount)
                                : item.error));
            return false;
        }
        if (std::optional<NoteStyle> style = item.style) {
            // Dropped twice, or back into the document it came from, it is a style of its own.
            const std::shared_ptr<DataStore> store = dataStore();
            if (store && holdsStyleID(store->noteStyles(), *style))
                style->resetID();
            addNoteStyle(*style);
            return true;
        }
        // The default row: its sample note stands for a note dropped from a board.
    }
    if (!info.hasFormat(notesFormat()))
        return false;
    const std::optional<QByteArray> data = pasteboard.data(PasteboardType::TDRNotes());
    if (!data) {
        logger.error(QStringLiteral(
            "tableView(_:acceptDrop:row:dropOperation:) Could not read notes data from the pasteboard"));
        return false;
    }
    // One note defines a style, as validation said; several are refused undecoded.
    if (const std::optional<qsizetype> count = TDRNotesTransportItem::noteCountOfJSONData(*data); count && *count > 1)
        return false;
    const std::optional<TDRNotesTransportItem> item =
        decodedItem(*data, QStringLiteral("Error decoding item from pasteboard: "));
    if (!item || item->notes.empty() || !item->draggedNoteIndex)
        return false;
    const std::optional<std::shared_ptr<TDRNote>> note = safeRequest(item->notes, *item->draggedNoteIndex);
    if (!note || !*note)
        return false;

    const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate();
    if (table.row == 0 || table.row == -1 || table.operation != NoteStylesTableDrop::Operation::on) {
        if (delegate)
            delegate->createNewNoteStyleFrom(*this, *note);
        return true;
    }
    const std::shared_ptr<DataStore> store = dataStore();
    const std::optional<NoteStyle> style = store ? safeRequest(store->noteStyles(), table.row - 1) : std::nullopt;
    if (!style)
        return false;
    if (delegate)
        delegate->redefine(*this, style->asBridgedDict(), *note);
    return true;
}

} // namespace tdr
