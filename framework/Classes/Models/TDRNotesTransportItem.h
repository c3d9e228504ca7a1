#pragma once
// What a drag or a copy of notes carries between boards (and between documents): the notes, the
// canvas they come from, their connection labels, which note was under the pointer, and, for a
// style dragged out of the styles table, the style itself. It travels as JSON under the clipboard
// types PasteboardTypeIdentifier::TDRNotes and ::TDRNoteStyle (Extensions/TypeIdentifiers.h).
//
// A plain aggregate: build it with designated initialisers in field order, leaving out what keeps
// its default (no labels, offsets (0, 0)):
//   TDRNotesTransportItem{.notes = {note}, .draggedNoteIndex = 0, .isDraggingFromStyles = true}
//
// JSON form: an object keyed by the field names, "notes", "thoughtGroupViewID", "labels",
// "draggedNoteIndex", "isDraggingFromStyles", "style", "centerOffset" and "mouseOffset". The
// optional fields are written only when present. A null note (an empty entry) is written as null.
// The canvas id is the UUID's upper-case text; sizes are [width, height]. Readers look members up
// by key, so the object is a plain QJsonObject (whose text lists members alphabetically).
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include <QByteArray>
#include <QSizeF>
#include <QUuid>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace tdr {

class TDRNote;

struct TDRNotesTransportItem {
    // The transported notes; an entry may be null (an empty entry).
    std::vector<std::shared_ptr<TDRNote>> notes{};
    // The id of the canvas the notes come from.
    std::optional<QUuid> thoughtGroupViewID{};
    // The connection labels among the transported notes.
    std::vector<Label> labels{};
    // The position within `notes` of the note under the pointer.
    std::optional<qint64> draggedNoteIndex{};
    // Set when the item comes from the note-styles table.
    bool isDraggingFromStyles = false;
    // The dragged note style.
    std::optional<NoteStyle> style{};
    QSizeF centerOffset{0.0, 0.0};
    QSizeF mouseOffset{0.0, 0.0};

    // Raises EncodingError when a note or an offset holds a number that is not finite, and
    // ArchiveError when a colour of the style cannot be archived.
    QJsonObject encode() const;
    // Raises DecodingError when the value is no object, when "notes", "labels",
    // "isDraggingFromStyles", "centerOffset" or "mouseOffset" is missing or of another kind, or
    // when a present optional member cannot be read. Notes are read leniently (TDRNote::decode),
    // all of them within one picture budget.
    static TDRNotesTransportItem decode(const QJsonValue& value);

    // The compact JSON text of encode(); raises what encode raises.
    QByteArray jsonData() const;
    // Reads jsonData() bytes; raises DecodingError for bytes that are no JSON, and what decode
    // raises.
    static TDRNotesTransportItem fromJSONData(const QByteArray& data);

    // How many entries the note list of jsonData() bytes holds, counted in one pass over the bytes
    // without parsing them (Extensions/JSONScanning.h), so that a reader can refuse an item by its
    // size first; none when the bytes hold no object with a "notes" list, which fromJSONData
    // refuses too.
    static std::optional<qsizetype> noteCountOfJSONData(const QByteArray& data);

    // The older dictionary form (TDRNotesTransportItemDictionary.cpp): "Notes" (the note list
    // itself, a TDRNotesTransportItem::Notes in the variant), "Labels" ("low,high" → text, the
    // later label of a pair winning), "CenterOffset", "ThoughtGroupViewID" (when present),
    // "DraggedNoteIndex" (when present), "IsDraggingFromStyles", "Style" (the style's bridged
    // dictionary, when present), "MouseOffset" (only when a side is positive); offsets in the
    // size text form at a tenth.
    using Notes = std::vector<std::shared_ptr<TDRNote>>;
    QVariantMap asDict() const;
    // Never fails: each entry of the right kind is taken, anything else keeps the default.
    static TDRNotesTransportItem fromDict(const QVariantMap& dictionary);
    // The dictionary form in our keyed archive (TDRNotesTransportItemArchive.cpp), what copy
    // writes under the older clipboard type; none, with the reason in `error`, when a value cannot
    // be archived.
    std::optional<QByteArray> archivedDict(QString* error = nullptr) const;
    // The dictionary of such an archive, class-checked at every object (the dictionary, sizes,
    // notes and what a note holds); none, with the reason in `error`, for anything else. An
    // array of notes reads as the note list (a Notes), null entries kept as absent notes.
    static std::optional<QVariantMap> unarchivedDict(const QByteArray& data, QString* error = nullptr);
    // How many entries the "Notes" list of such an archive holds, read without building the
    // archive; none when the bytes hold no such list.
    static std::optional<qsizetype> noteCountOfArchivedDict(const QByteArray& data);
};

} // namespace tdr
