#pragma once
// A board frozen for one save (DataStore::Snapshot): everything the document file holds, taken
// from the live data store, its canvas and the display settings at one moment on the main thread.
//
// Self-contained: nothing in it is shared with the live document in a way the document can
// change. The notes' stored values are held as TDRNote::Contents, shared with the live notes
// until those change (copy-on-write), so taking them costs the main thread a reference count a
// note; the deep copies the file is written from (as DataStore::deepCopy makes them) are made
// from them by the thread that writes, and so are the stacks and the fitted ids, from the notes'
// stored frames and the fit answers frozen with them. The labels and styles are value copies, and
// the print info and the display settings are copies made for the snapshot. So once made, it can
// be turned into bytes on any thread (DataStore::asXml), while the user goes on editing.
//
// Every field is set once, when the snapshot is made, and never changed; only the stacks and the
// fitted ids are found from the frozen notes when first asked, on the thread that writes the file.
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
class TDRNote;
struct FrozenNotes; // the notes' contents and frames, in DataStoreSnapshot.cpp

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
        // The stacks and the fitted ids are found from the notes' frames frozen with them, the
        // first time either is asked.
        std::vector<IndexSet> stackIDs;
        IndexSet autoFittedIDs;
        std::vector<qint64> noteIDs;
        bool recordsFound = false;
        std::shared_ptr<const DocumentUISettings> uiDocumentSettings;
        // A note's text typed in place is in `notes` instead of its stored one.
        bool carriesTextBeingEdited = false;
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
    // The same copies one at a time, for a writer that lets each go once written: the places of the
    // notes in drawing order (an empty place holds no note), whether the note at a place is to be
    // copied on the thread that asks for the file, and its copy (null for an empty place; raises
    // ArchiveError).
    size_t notePlaceCount() const;
    bool copiedOnWritingThread(size_t place) const;
    std::shared_ptr<TDRNote> noteCopy(size_t place) const;
    // The unique ids of the notes by place (StackFinder::noNote for an empty place), found with the
    // stacks and the fitted ids.
    const std::vector<qint64>& noteIDs() const;
    // The connection labels in the data store's order; the note styles by name, the order reading
    // a document gives them (NoteStyle::sortByName), so a board opened again saves them as before
    // whatever order a session added them in.
    const std::vector<Label>& labels() const { return m_fields.labels; }
    const std::vector<NoteStyle>& noteStyles() const { return m_fields.noteStyles; }
    // The print settings, holding a print info of their own.
    const CodablePrintInfo& printInfo() const { return m_fields.printInfo; }
    // Every stack as the unique ids of its notes (top note and the notes below it), in the order
    // of their top notes. The first call of this or the next may find them: one thread at a time.
    const std::vector<IndexSet>& stackIDs() const;
    // Unique ids of the text notes fitted to their text and the background shapes fitted to their
    // items.
    const IndexSet& autoFittedIDs() const;
    // Whether a note's text typed in place and not stored yet is written in place of the note's
    // own (TDRThoughtGroupViewInterface::textBeingEdited).
    bool carriesTextBeingEdited() const { return m_fields.carriesTextBeingEdited; }
    // The document's display settings as they were; never null.
    const DocumentUISettings& uiDocumentSettings() const { return *m_fields.uiDocumentSettings; }

private:
    void findRecords() const;

    mutable Fields m_fields; // mutable for the records found late
};

} // namespace tdr
