#pragma once
// A board frozen for one save (DataStore::Snapshot): everything the document file holds, taken
// from the live data store, its canvas and the display settings at one moment on the main thread.
//
// Self-contained: nothing in it is shared with the live document in a way the document can
// change. The notes are deep copies (as DataStore::deepCopy makes them; pictures are shared values,
// which nobody changes in place), shared with the notes they were taken from until those change
// (TDRNote::savedCopy) and never changed themselves, the labels, styles, stacks and auto-fitted ids are value copies, and
// the print info and the display settings are copies made for the snapshot. So once made, it can
// be turned into bytes on any thread (DataStore::asXml), while the user goes on editing.
//
// Every field is set once, when the snapshot is made, and never changed; only the stacks are
// found from the frozen frames when first asked, on the thread that writes the file.
#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Platform/IndexSet.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tdr {

class DocumentUISettings;
class StackFinder;
class TDRNote;

class DataStoreSnapshot {
public:
    using Notes = std::vector<std::shared_ptr<TDRNote>>;

    struct Fields {
        QString documentID;
        bool isEditable = true;
        std::optional<Notes> notes;
        std::vector<Label> labels;
        std::vector<NoteStyle> noteStyles;
        CodablePrintInfo printInfo;
        std::vector<IndexSet> stackIDs;
        // When set, the stacks are found with it (over the notes' frames as they were) the first
        // time stackIDs() is asked, in place of the field above; stackNoteIDs holds the unique id
        // of the note at each index (StackFinder::noNote for none).
        std::shared_ptr<StackFinder> stackFinder;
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
    // Copies of the board's notes in drawing order; none for a board without notes.
    const std::optional<Notes>& notes() const { return m_fields.notes; }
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
