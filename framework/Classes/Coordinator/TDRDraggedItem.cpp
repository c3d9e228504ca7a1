/*
 * Turns the bytes of a drag into a short summary of the notes they carry and keeps it while the
 * drag lasts. The memo fetches the bytes through the pasteboard and hands them to the static
 * reader, which counts the notes before it decodes any; later calls for the same drag get the kept
 * summary back.
 */
#include "Classes/Coordinator/TDRDraggedItem.h"

#include "Classes/Models/TDRNotesTransportItem.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"

#include <QMimeData>

namespace tdr {

DraggedItem DraggedItem::read(const QByteArray& json, qsizetype maximumNotes)
{
    // Stands when the count fails or the decoding throws one of the two errors caught below; the
    // other outcomes overwrite it.
    DraggedItem item{.reading = Reading::unreadable};
    // Bytes without a note list would not decode.
    const std::optional<qsizetype> count = TDRNotesTransportItem::noteCountOfJSONData(json);
    if (!count) {
        item.error = QStringLiteral("The data holds no list of notes");
        return item;
    }
    item.noteCount = *count;
    if (*count > maximumNotes) {
        item.reading = Reading::tooManyNotes;
        return item;
    }
    try {
        const TDRNotesTransportItem decoded = TDRNotesTransportItem::fromJSONData(json);
        item.reading = Reading::decoded;
        item.noteCount = qsizetype(decoded.notes.size());
        item.isDraggingFromStyles = decoded.isDraggingFromStyles;
        item.hasDraggedNoteIndex = decoded.draggedNoteIndex.has_value();
        item.style = decoded.style;
    } catch (const CodingError& error) {
        item.error = error.description();
    } catch (const ArchiveError& error) {
        item.error = error.message();
    }
    return item;
}

const DraggedItem& DraggedItemMemo::item(quint64 drag, const QMimeData& data, const QString& type,
                                         qsizetype maximumNotes)
{
    // The data object is matched by its address alone. The note limit is not part of the match, so
    // a kept answer stands even if a later call passes another limit.
    m_answeredFromMemory = drag != 0 && drag == m_drag && &data == m_data && type == m_type;
    if (m_answeredFromMemory)
        return m_item;
    // Through the pasteboard, which refuses a payload past its size before anything reads it.
    const std::optional<QByteArray> bytes = Pasteboard::reading(data).data(type);
    // Missing and empty bytes both give a default item, whose reading is absent, and that answer
    // is kept like a decoded one.
    m_item = bytes && !bytes->isEmpty() ? DraggedItem::read(*bytes, maximumNotes) : DraggedItem();
    m_drag = drag;
    m_data = &data;
    m_type = type;
    return m_item;
}

void DraggedItemMemo::forget()
{
    // Drag 0 matches nothing, so the next call reads afresh.
    m_drag = 0;
    m_data = nullptr;
    m_type.clear();
    m_item = DraggedItem();
    m_answeredFromMemory = false;
}

} // namespace tdr
