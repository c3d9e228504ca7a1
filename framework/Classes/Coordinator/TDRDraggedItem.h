#pragma once
// What judging a drag of notes or of a note style needs of its transport item, read from the
// bytes as a drop reads them: the notes counted first without decoding (TDRNotesTransportItem::
// noteCountOfJSONData), the item decoded only when a drop would take that many. A drag's moves
// ask about the same bytes again and again, so validation keeps what it read for the rest of
// the drag (DraggedItemMemo) instead of fetching and decoding them on every move.
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

class QMimeData;

namespace tdr {

struct DraggedItem {
    enum class Reading {
        absent,       // no data
        unreadable,   // no note list, or it does not decode
        tooManyNotes, // more than one drop may add; not decoded
        decoded,
    };
    Reading reading = Reading::absent;
    qsizetype noteCount = 0; // when counted
    bool isDraggingFromStyles = false;
    bool hasDraggedNoteIndex = false;
    std::optional<NoteStyle> style{};
    QString error{}; // why it did not decode

    // The item in `json`, decoded when it holds at most `maximumNotes` notes.
    static DraggedItem read(const QByteArray& json, qsizetype maximumNotes);
};

class DraggedItemMemo {
public:
    // The item under the pasteboard type `type` (an identifier, Platform/PasteboardTypes.h) of
    // the drag's data, decoded when it holds at most `maximumNotes` notes. Within one drag (the
    // same `drag`, not 0, and the same data) the first answer is kept and nothing is read again;
    // drag 0 reads afresh every time.
    const DraggedItem& item(quint64 drag, const QMimeData& data, const QString& type, qsizetype maximumNotes);
    // Whether the last answer was kept from an earlier call.
    bool answeredFromMemory() const { return m_answeredFromMemory; }
    void forget();

private:
    quint64 m_drag = 0;
    const QMimeData* m_data = nullptr;
    QString m_type;
    DraggedItem m_item;
    bool m_answeredFromMemory = false;
};

} // namespace tdr
