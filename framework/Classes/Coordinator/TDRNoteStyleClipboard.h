#pragma once
// A copied note style on the general pasteboard, under PasteboardType::TDRNoteStyle: the property
// list of the style's dictionary form (NoteStyle::asBridgedDict), in which the size, no property
// list value, is the text "width,height" at full precision, and the values that form leaves out
// (a rounded border, natural alignment) are written so that they read back. Colours stay keyed
// archive data. Reading gives the dictionary form again, which the application's enabling check
// takes, and the style an equal record (flags and values; the in-memory id is new).
#include <QVariantMap>

#include <optional>

namespace tdr {

class NoteStyle;
class Pasteboard;

// The property list written for the style.
QVariantMap noteStylePropertyList(const NoteStyle& style);
// Declares TDRNoteStyle alone (emptying the pasteboard) and writes the style's property list.
// False when the list cannot be written (a number that is not finite); the type stays declared
// without data then.
bool writeNoteStyle(Pasteboard& pasteboard, const NoteStyle& style);

// The style dictionary (sizes as QSizeF again) from the pasteboard's property list; none when
// the type holds no data or no dictionary.
std::optional<QVariantMap> noteStyleDictionary(const Pasteboard& pasteboard);
// The style read from that dictionary; none likewise.
std::optional<NoteStyle> noteStyle(const Pasteboard& pasteboard);

} // namespace tdr
