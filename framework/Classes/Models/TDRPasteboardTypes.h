#pragma once
// The framework's eleven pasteboard types, named by the note model's type identifiers
// (TDRNote::UTIString), and the type lists the two drop targets take. Each is made once, on
// first use (thread-safe), and lives for the rest of the process.
//
//   TDRInternal, TDRInternalV1     notes on the clipboard (transport item JSON; its legacy archive)
//   TDRNotes                       dragged notes (transport item JSON)
//   TDRFlat                        flat property list of dragged notes, written only
//   TDRStructured, TDRStructuredV1 note trees of dragged notes, written only
//   TDRNoteStyle                   a dragged or copied note style
//   Draftwell*                     Draftwell's cards and note objects, read on drop
#include <QString>
#include <QStringList>

namespace tdr::PasteboardType {

const QString& TDRInternal();
const QString& TDRInternalV1();
const QString& TDRNotes();
const QString& TDRFlat();
const QString& TDRStructured();
const QString& TDRStructuredV1();
const QString& TDRNoteStyle();
const QString& DraftwellFreeformV3();
const QString& DraftwellFreeformV2();
const QString& DraftwellNotesV3();
const QString& DraftwellNotesV2();

// The twelve types the canvas takes drops of, in registration order.
const QStringList& canvasDropTypes();
// The two types the note-styles table takes drops of, in registration order.
const QStringList& noteStylesTableDropTypes();

} // namespace tdr::PasteboardType
