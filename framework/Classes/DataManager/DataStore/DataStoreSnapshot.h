#pragma once
// A board frozen for one save (DataStore::Snapshot): everything the document file holds, taken
// from the live data store, its canvas and the display settings at one moment on the main thread.
//
// Self-contained: nothing in it is shared with the live document in a way the document can
// change. The notes' stored values are held as TDRNote::Contents, shared with the live notes
// until those change (copy-on-write), so taking them costs the main thread a reference count a
// note; the deep copies the file is written from (as DataStore::deepCopy makes them) are made
// from them by the thread that writes. The labels, styles, stacks and auto-fitted ids are value
// copies, and the print info and the display settings are copies made for the snapshot. So once
// made, it can be turned into bytes on any thread (DataStore::asXml), while the user goes on
// editing.
//
// Every field is set once, when the snapshot is made, and never changed; only the stacks are
// found from the frozen frames when first asked, on the thread that writes the file.
#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Platform/IndexSet.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tdr {

class DocumentUISettings;
class StackFinder;
class TDRNote;
struct FrozenNotes; // the notes' contents, in DataStoreSnapshot.cpp

class DataStoreSnapshot {
public:
    using Notes = std::vector<std::shared_ptr<TDRNote>>;

    struct Fields {
        QString documentID;
        bool isEditable = true;
        std::shared_ptr<const FrozenNotes> notes; // null for a board without notes
        std::vector<Label> labels;
        std::vector<NoteStyle> noteStyles;
        CodablePrintInfo printInfo;
        std::vector<IndexSet> stackIDs;
        // When set, the stacks are found with it the first time stackIDs() is asked, in place of
        // the field above; else, when stackFrames is not empty, with a finder made then over
        // those frames (the notes' stored frames by index) and stackMembers (by index, whether
        // the note can be a member). stackNoteIDs holds the unique id of the note at each index
        // (StackFinder::noNote for none).
        std::shared_ptr<StackFinder> stackFinder;
        std::vector<QRectF> stackFrames;
        std::vector<bool> stackMembers;
        bool rightToLeft = false;
        std::vector<qint64> stackNoteIDs;
        IndexSet autoFittedIDs;
        std::shared_ptr<const DocumentUISettings> uiDocumentSettings;
    };

    // Takes the fields as they are; the caller hands over values no one else changes.
    explicit DataStoreSnapshot(Fields fields) : m_fields(std::move(fields)) {}

    // The document's identifier in its text form (the data store's idString()): the file's "ID".
    const QString& documentID() const { return m_fields.documentID; }
    // Whether the canvas was editable; false makes the file say "Locked".
    bool isEditable() const { return m_fields.isEditable; }
    // Deep copies of the board's notes as they were, in drawing order, made now (each call makes
    // new ones, on this thread and free threads); none for a board without notes. Raises
    // ArchiveError when a note cannot be copied.
    std::optional<Notes> notes() const;
    // The connection labels and the note styles, in the data store's order.
    const std::vector<Label>& labels() const { return m_fields.labels; }
    const std::vector<NoteStyle>& noteStyles() const { return m_fields.noteStyles; }
    // The print settings, holding a print info of their own.
    const CodablePrintInfo& printInfo() const { return m_fields.printInfo; }
    // Every stack as the unique ids of its notes (top note and the notes below it), in the order
    // of their top notes. The first call may find them: one thread at a time.
    const std::vector<IndexSet>& stackIDs() const;
    // Unique ids of the text notes and background shapes the canvas fitted to their text.
    const IndexSet& autoFittedIDs() const { return m_fields.autoFittedIDs; }
    // The document's display settings as they were; never null.
    const DocumentUISettings& uiDocumentSettings() const { return *m_fields.uiDocumentSettings; }

private:
    mutable Fields m_fields; // mutable for the stacks found late
};

} // namespace tdr
