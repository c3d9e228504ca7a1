#pragma once
// The in-memory model of one board: its notes in drawing order with an index from unique id to
// position, the connection labels, the note styles, the print settings, the stack and auto-fit
// record and the right-to-left flag. TDRDataManager names it TDRDataManager::DataStore.
//
// Notes are addressed by their position in notes() (the note index, -1 meaning none); links,
// labels and the fitting record (stacks and auto-fitted notes) use unique ids.
//
// Writing the notes (setNotes) rebuilds the id index and then makes connections symmetric: every
// connection names a note of the store, is listed on both notes, and no note is connected to
// itself. Arrows are left as they are. Both steps walk the notes and the ids they hold, never id
// ranges, so a connection set "0-9223372036854775806" costs no more than the notes it names.
// Putting notes in or taking them out (insertNotes, removeNotes) leaves the store as setNotes of
// the changed list would, at the cost of the notes changed and those connected to them, as long
// as the ids and connections are as the store's last write left them.
//
// Published, like the note (Observable): notes, printInfo, labels, noteStyles,
// noteFittingAdjustments and rightToLeft. Every write announces the will-change signal and then
// the new value, before it is stored and before its follow-up steps (for notes: before the index
// is rebuilt and connections fixed). There is no in-place change: a caller copies, changes and
// writes the whole value, which publishes once; insertNotes and removeNotes publish the whole
// changed list once too, made only when someone listens.
//
// The store reaches the canvas only through its data manager, held weakly
// (TDRThoughtGroupViewProvider.h). Without one, thoughtGroupView() is null and the height
// operations log an error and answer as if the canvas had no frames.
//
// Concerns, each in a file of its own:
//   DataStore.cpp              fields and publishing, labels taken out and put back, the
//                              fitting record's dictionary (the labels' index: LabelIndex.h)
//   DataStoreConstruction.cpp  construction and the default note styles a new store starts with
//   DataStoreJSON.cpp          the coded form
//   DataStoreNotes.cpp         writing the notes: the id index and the connection fix-up
//   DataStoreNoteEdits.cpp     notes put in and taken out without rewriting the board
//   DataStoreQueries.cpp       lookups, property queries for undo, heights, labels
//   DataStoreStacks.cpp        the stack searches (over StackFinder)
//   DataStoreStackRepair.cpp   the repair of stacks and fitted notes after loading
//   DataStoreDescription.cpp   the debug text
//   DataStoreDeepCopy.cpp      deep copies of notes
//   DataStoreSnapshot.cpp      the snapshot a save is written from
// Main thread only, except asXml, which needs nothing but the snapshot it is given.
#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DataStore/NoteFittingAdjustments.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/BlockList.h"
#include "Extensions/IndexShifts.h"
#include "Platform/IndexSet.h"
#include "Platform/Observable.h"

#include <QHash>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QByteArray;
class QJsonObject;
class QJsonValue;

namespace tdr {

class DataStoreSnapshot;
class DocumentUISettings;
class LabelIndex;
class PrintInfo;
class TDRDataManager;
class TDRThoughtGroupViewInterface;
class TDRThoughtGroupViewProvider;

class DataStore : public Observable {
public:
    using NoteStyle = tdr::NoteStyle;
    using CodablePrintInfo = tdr::CodablePrintInfo;
    using Label = tdr::Label;
    using NoteFittingAdjustments = tdr::NoteFittingAdjustments;
    // The board frozen for one save (DataStoreSnapshot.h).
    using Snapshot = DataStoreSnapshot;
    using Notes = std::vector<std::shared_ptr<TDRNote>>;
    // The board's own list: notes put in or taken out move what their blocks hold, not the board.
    using NoteList = BlockList<std::shared_ptr<TDRNote>>;
    // Unique id → note index.
    using NoteIndexesByID = QHash<qint64, qint64>;
    // The board's labels, held as its notes are.
    using LabelList = BlockList<Label>;

    // A note index and the height of its frame on the canvas, taken before an edit that can
    // change heights.
    class HeightInfoElement {
    public:
        HeightInfoElement(qint64 index, double height) : m_index(index), m_height(height) {}
        qint64 index() const { return m_index; }
        double height() const { return m_height; }
        friend bool operator==(const HeightInfoElement&, const HeightInfoElement&) = default;

    private:
        qint64 m_index;
        double m_height;
    };

    // Which way a stack search looks from its note.
    enum class NoteStackDirection { below, above };

    // ---- Construction and coded form (DataStoreConstruction.cpp, DataStoreJSON.cpp) ----------

    // A new random id, no notes, a copy of the process-wide print info (PrintInfo::shared()) with
    // the page margin (margins(), as it is now) on every side, the default note styles as
    // defaultNoteStyles() gives them now, an empty fitting record, left to right, no data manager.
    // Never fails.
    DataStore();
    // The same, bound to the data manager (held weakly).
    explicit DataStore(std::weak_ptr<TDRThoughtGroupViewProvider> datamanager);
    ~DataStore();

    // Where every new store takes its note styles from: asked anew by each construction (and each
    // decode), so a change of the user's default styles reaches the next board. The reader of the
    // user's default note styles file (DefaultNoteStylesFile.h) installs itself here when the
    // library loads; an empty function gives the stock styles (NoteStyle::builtInDefaultStyles()).
    // Process-wide; set it on the main thread.
    using NoteStylesProvider = std::function<std::vector<NoteStyle>()>;
    static void setDefaultNoteStylesProvider(NoteStylesProvider provider);
    static std::vector<NoteStyle> defaultNoteStyles();

    // The whole board as one JSON object: "id" (the UUID's upper-case text), "notes" (note
    // objects in order), "allNotesIndexedByID" (an object from each unique id in decimal to its
    // index), "isEditable" (the canvas's flag), "codablePrintInfo", "labels", "noteStyles" and
    // "noteFittingAdjustments". The data-manager link, printInfoBridged and rightToLeft are not
    // carried. Without a canvas, "isEditable" is the flag this store was decoded with, else true
    // (a new canvas's flag). Raises EncodingError or ArchiveError when a member has no coded
    // form (a number that is not finite, a colour or print info that cannot be archived).
    QJsonObject encode() const;
    // A new unbound store from such an object, every member required: the notes are written as
    // setNotes writes them (connections made symmetric), then the id index is replaced by the one
    // read, unchecked; the other members are written through their setters. Other members
    // ("uiSettings") are ignored. Raises DecodingError (or ArchiveError from the print info) and
    // hands out nothing when any member fails.
    static std::unique_ptr<DataStore> decode(const QJsonValue& value);
    // The "isEditable" flag the store was decoded with, for the canvas it is shown on; none for a
    // store that was not decoded. A decoded store has no data manager yet, so it cannot hand the
    // flag to a canvas itself.
    std::optional<bool> decodedIsEditable() const { return m_decodedIsEditable; }

    // ---- Fields (DataStore.cpp) ----------------------------------------------------------------

    // The data manager that owns the store; empty when there is none or it is gone.
    std::shared_ptr<TDRThoughtGroupViewProvider> dataManager() const { return m_dataManager.lock(); }
    void setDataManager(std::weak_ptr<TDRThoughtGroupViewProvider> datamanager) { m_dataManager = std::move(datamanager); }

    // The canvas of the data manager; null without a live data manager.
    TDRThoughtGroupViewInterface* thoughtGroupView() const;

    // Silent.
    const QUuid& id() const { return m_id; }
    void setId(const QUuid& id) { m_id = id; }
    // The id's upper-case 36-character text: the document's unique identifier.
    QString idString() const;

    // The board's notes in drawing order. A null entry counts as no note.
    const NoteList& notes() const { return m_notes; }
    // Publishes, stores, rebuilds the id index, then makes connections symmetric.
    void setNotes(Notes notes);
    Publisher<Notes> notesPublisher() { return publisher(notesStream); }

    // Notes made ready for setNotes on another thread: written, with their id index and their
    // connections made symmetric, into a store of their own that nobody observes. Move only.
    class PreparedNotes {
    public:
        PreparedNotes(PreparedNotes&&) noexcept;
        PreparedNotes& operator=(PreparedNotes&&) noexcept;
        ~PreparedNotes();
        const NoteList& notes() const;

    private:
        friend class DataStore;
        explicit PreparedNotes(std::unique_ptr<DataStore> store);
        std::unique_ptr<DataStore> m_store;
    };
    // Any thread: nothing is shared with a store until setNotes takes them. The notes must be
    // shared with no one else meanwhile (a reading's own).
    static PreparedNotes prepareNotes(Notes notes);
    // setNotes of those notes, on the store's thread: the same announcement and the same list, id
    // index and connections, which were made where they were prepared.
    void setNotes(PreparedNotes prepared);

    // ---- Notes put in and taken out (DataStoreNoteEdits.cpp) -------------------------------
    // Each leaves the store as setNotes of the changed list would: the same list, id index,
    // connections on every note and one announcement of the whole list. When the ids and
    // connections are as the store's last write of the notes left them (the index was not written
    // directly, every note has an id of its own, and no note's id or connections changed since),
    // it touches only the notes changed and the notes connected to them, and moves the positions
    // past the first change in a flat table (see m_slotByID); otherwise, or when a note put in has
    // no id or one the board already has, it is that setNotes.

    // One index per note, ascending, each the note's position in the list once the notes before
    // it are in; an index past the list as it is then appends. Logs an error and changes nothing
    // when the counts differ.
    void insertNotes(const Notes& notes, const IndexSet& indexes);
    // The notes at the indexes go; indexes past the end are ignored.
    void removeNotes(const IndexSet& indexes);
    // The position of this very note object in notes(), the first when it is there twice; none
    // for a null note. From the id index when the ids are as the store left them, else a walk.
    std::optional<qint64> positionOf(const std::shared_ptr<TDRNote>& note) const;

    // Silent, and trusted as written: nothing re-checks it against the notes (setNotes rebuilds
    // it). An entry naming no position of notes() is answered as no note by every lookup.
    const NoteIndexesByID& allNoteIndexesByID() const;
    void setAllNoteIndexesByID(NoteIndexesByID indexes);

    const CodablePrintInfo& printInfo() const { return m_printInfo; }
    void setPrintInfo(CodablePrintInfo printInfo);
    Publisher<CodablePrintInfo> printInfoPublisher() { return publisher(printInfoStream); }

    // The print info handed to the application: on the first read, the very object printInfo()
    // holds then, kept from then on; later writes of printInfo do not refresh it. Silent.
    std::shared_ptr<PrintInfo> printInfoBridged();
    void setPrintInfoBridged(std::shared_ptr<PrintInfo> printInfo) { m_printInfoBridged = std::move(printInfo); }

    const LabelList& labels() const { return m_labels; }
    void setLabels(std::vector<Label> labels);
    // setLabels, handing back the labels replaced, so a caller keeping them need not copy them.
    std::vector<Label> exchangeLabels(std::vector<Label> labels);
    // Labels taken out of the list, with the positions they had there (ascending).
    struct TakenLabels {
        IndexSet positions;
        std::vector<Label> labels;
    };
    // The labels naming any of the ids leave the list, the others keeping their order; handed
    // back for putBackLabels. None is copied; the list is written as setLabels writes it
    // (announced once) when any goes, and not at all otherwise.
    TakenLabels takeLabelsNaming(const IndexSet& ids);
    // The positions of the labels naming any of the ids. Found through an index of the labels by
    // the ids they name (LabelIndex.h), made when first asked and kept through labels taken and
    // put back, so the labels of a few notes cost those labels, not the list.
    IndexSet positionsOfLabelsNaming(const IndexSet& ids);
    // Likewise the labels at the positions given.
    TakenLabels takeLabelsAt(const IndexSet& positions);
    // Puts taken labels back where they were, on the list as it was left by taking them.
    void putBackLabels(TakenLabels taken);
    Publisher<std::vector<Label>> labelsPublisher() { return publisher(labelsStream); }

    const std::vector<NoteStyle>& noteStyles() const { return m_noteStyles; }
    void setNoteStyles(std::vector<NoteStyle> styles);
    Publisher<std::vector<NoteStyle>> noteStylesPublisher() { return publisher(noteStylesStream); }

    const NoteFittingAdjustments& noteFittingAdjustments() const { return m_noteFittingAdjustments; }
    void setNoteFittingAdjustments(NoteFittingAdjustments adjustments);
    Publisher<NoteFittingAdjustments> noteFittingAdjustmentsPublisher() { return publisher(noteFittingAdjustmentsStream); }

    // Stack detection aligns on right edges when set.
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool rightToLeft);
    Publisher<bool> rightToLeftPublisher() { return publisher(rightToLeftStream); }

    // The page margin in points for printing, one value for the whole application; 36 at start.
    static double margins();
    static void setMargins(double margins);

    // ---- Connections (DataStoreNotes.cpp) ----------------------------------------------------

    // One pass over the notes in order: a note's own id and ids that name no note leave its
    // connections; a note it connects to that does not list it back gains its id. Runs by itself
    // after every setNotes. A note without an id (-1) cannot be linked back, so it gives no back
    // links.
    void fixUpConnectedIDs();

    // Writes each note's connections (the i-th set to the i-th index), then its arrows trimmed to
    // them, or its own arrows trimmed when no arrow sets are given. Keeping connections symmetric
    // is the caller's: it passes both ends of every line it makes or takes away. When the links
    // were as the store left them and the written ones are symmetric and name only other notes of
    // the board, they stay as the store left them, so the next note put in or taken out touches
    // only its own links rather than walking every note.
    void writeConnections(const IndexSet& indexes, const std::vector<IndexSet>& connections,
                          const std::vector<IndexSet>& arrows);

    // ---- Lookups (DataStoreQueries.cpp) --------------------------------------------------------
    // None of them fails: what is not found is none (a null note) or left out.

    // The note at the index; null outside 0 … count − 1.
    std::shared_ptr<TDRNote> noteAt(qint64 index) const;
    // The note the id index names for the unique id.
    std::shared_ptr<TDRNote> noteWith(qint64 uniqueID) const;
    // The id index's entry for the unique id.
    std::optional<qint64> indexOfNote(qint64 uniqueID) const;
    // indexOfNote of the note's unique id: any note object carrying a stored note's id is found.
    std::optional<qint64> index(const TDRNote& note) const;
    // One entry per index of the set, ascending; null for an index without a note.
    Notes notesAt(const IndexSet& indexes) const;
    // Note indexes of the ids that name a note.
    IndexSet indexesOfNotes(const IndexSet& uniqueIDs) const;
    // Note indexes of the notes found by index(); others are left out.
    IndexSet indexes(const Notes& notes) const;
    // Unique ids of the notes at the indexes that hold one.
    IndexSet uniqueIDsOfNotes(const IndexSet& indexes) const;
    // Whether a note at one of the indexes is a background shape; false for the empty set.
    bool notesContainBackgroundShapes(const IndexSet& indexes) const;

    // ---- Property queries for undo (DataStoreQueries.cpp) -------------------------------------
    // `property` reads one property of a note: a getter such as &TDRNote::fontSize, or any
    // callable taking const TDRNote&. Kinds default to both, item then shape.

    static const std::vector<TDRNote::NoteType>& bothNoteTypes();

    // The property of every note at the indexes (every note for the empty set) whose kind is
    // listed, in index order. Nothing marks an index left out.
    template <typename Property>
    auto arrayOfNoteProperties(Property property, const IndexSet& fromNotesAt,
                               const std::vector<TDRNote::NoteType>& restrictNoteTypesTo = bothNoteTypes()) const;

    // The property of the first note in index order that is at one of the indexes (any note the
    // id index finds, for the empty set) and whose kind is listed; none when no note qualifies.
    template <typename Property>
    auto propertyOfFirstNote(Property property, const IndexSet& fromNotesAt,
                             const std::vector<TDRNote::NoteType>& restrictNoteTypesTo) const;

    // ---- Heights (DataStoreQueries.cpp) ------------------------------------------------------------

    // One element per index, ascending: the height of the note's frame on the canvas (0 for an
    // index the canvas has no frame for).
    std::vector<HeightInfoElement> heightInfoOfNotes(const IndexSet& indexes) const;
    // Current frame height minus the recorded one, for each element in order; the whole list when
    // any difference is not exactly 0 (NaN counts as a change), none otherwise or for no elements.
    std::optional<std::vector<double>> heightDifferences(const std::vector<HeightInfoElement>& elements) const;

    // ---- Labels (DataStoreQueries.cpp) -----------------------------------------------------------

    // The first label whose ids lead to exactly the notes at the two positions (the order of the
    // two does not matter; equal positions ask for a label whose notes are that one note). Reads
    // the labels naming the note at the lower position, so a lookup after notes or labels changed
    // does not walk the list.
    std::optional<Label> label(qint64 between, qint64 and_) const;
    // One label per entry (Label::fromKey), in the dictionary's order, which is no fixed order;
    // none for no dictionary and for an empty one.
    std::optional<std::vector<Label>> labels(const std::optional<Label::Dictionary>& from) const;

    // ---- Stacks (DataStoreStacks.cpp, DataStoreStackRepair.cpp) ----------------------------------
    // A stack is a column of notes found from their canvas frames (rectOfNoteAtIndex), never
    // stored: every note shares the top note's left edge (its right edge when rightToLeft()),
    // compared exactly, and each starts more than 0 and at most 7 points below the bottom of the
    // note above it. Background shapes are never members. The searches change nothing; without a
    // canvas they log an error and find nothing.

    // The stack detector: the notes chained from the note at `at` in the direction, nearest
    // first, looking through the ignored indexes. `at` may be any note, a background shape
    // included, or no note (its frame is then the zero rectangle). The first aligned note that
    // does not fit the gap (touching, overlapping, too far) ends the search.
    IndexSet indexesOfNotesStackedNearNote(qint64 at, const IndexSet& indexesToIgnore, NoteStackDirection direction) const;
    IndexSet indexesOfNotesStackedBelowNote(qint64 at, const IndexSet& indexesToIgnore) const;
    IndexSet indexesOfNotesStackedBelowNote(qint64 at) const;
    IndexSet indexesOfNotesStackedAboveNote(qint64 at, const IndexSet& indexesToIgnore = IndexSet()) const;
    // A list of one element: the search below.
    std::vector<IndexSet> indexArrayOfNotesStackedBelowNote(qint64 at, const IndexSet& indexesToIgnore) const;
    // One element per given index, ascending: the search from that index, empty results included.
    std::vector<IndexSet> indexArrayOfNotesStackedBelowNotes(const IndexSet& at, const IndexSet& indexesToIgnore = IndexSet()) const;
    std::vector<IndexSet> indexArrayOfNotesStackedAboveNotes(const IndexSet& at, const IndexSet& indexesToIgnore) const;
    // The same lists as the two above.
    std::vector<IndexSet> indexesOfNotesStackedBelowNotes(const IndexSet& at, const IndexSet& indexesToIgnore) const;
    std::vector<IndexSet> indexesOfNotesStackedAboveNotes(const IndexSet& at, const IndexSet& indexesToIgnore) const;

    // Every stack of the board as the unique ids of its top note and the notes below it, in the
    // index order of the top notes. A note whose id is already in a stack starts none. Reads each
    // frame once and groups notes by their aligned edge, so a large board costs n log n.
    std::vector<IndexSet> allStackIDs() const;
    // Whether a note is stacked above or below the note at the index.
    bool isStackedNote(qint64 at) const;
    // The indexes together with every note stacked above or below each of them.
    IndexSet indexesIncludingStacksFromIndexes(const IndexSet& noteIndexes) const;

    // The repair after a document is loaded and laid out, from noteFittingAdjustments(): fits
    // the recorded auto-fitted notes the canvas no longer reports as fitted (notes before the
    // stacks, background shapes after), then lays each recorded stack (unique ids, turned into
    // the notes' indexes now) out again top down with 6-point gaps, moving notes vertically only,
    // and reloads the canvas after a stack once anything has moved. Stack members are outside
    // input: only ids that name a note are walked, so a range such as "0-9223372036854775806"
    // costs no more than the notes; a stack holding ids of notes that are gone logs one line
    // ("Could not find stacked note in index") and is laid out from the notes still there, if
    // two or more are. Never writes the record.
    void fixUpStackedAndSingleLineNotes();
    // The notes whose exact heights that repair reads: the recorded stacks' members and the
    // recorded auto-fitted notes. None when a background shape is recorded: its fit is checked
    // against every note.
    std::optional<IndexSet> notesMeasuredByStackRepair() const;

    // ---- Dictionary forms for the application (DataStore.cpp) -------------------------------------

    // "Stacks": the members (unique ids) of every stack one after the other (qint64), when any
    // stack has one; "AutoFittedIDs": the auto-fitted ids (IndexSet), when there are any. Every
    // member is listed, whether or not it names a note of the board, except that ids naming no
    // note are listed only up to unnamedStackMembersListed all together: past that, a stack
    // gives only the ids of its notes, so a damaged record ("0-9223372036854775806") stays small.
    QVariantMap noteFittingAdjustmentsAsBridgedDict() const;
    static constexpr qint64 unnamedStackMembersListed = 65536;
    // The dictionary form of each note style, in order.
    QVariantList stylesAsBridgedDict() const;

    // The attributes of the two built-in styles made from the preferences, and their attributes
    // dictionaries.
    static NoteStyle::Attributes defaultNoteStyleAttributes();
    static NoteStyle::Attributes defaultBackgroundShapeStyleAttributes();
    static QVariantMap defaultNotesStyleAttributesAsBridgedDict();
    static QVariantMap defaultBackgroundShapeStyleAttributesAsBridgedDict();

    // ---- Deep copies (DataStoreDeepCopy.cpp) ---------------------------------------------------------

    // New, independent notes for the given ones, in order: the notes that writing them to a keyed
    // archive and reading it back gives (TDRNote's keyed-archive form), equal in every archived
    // value, unique id included, as the archive's reader rebuilds them (positions rounded to one
    // decimal place, numbers within the board). They are made field by field without the archive
    // (archiveRoundTripCopy, TDRNoteKeyedArchive.h). Null entries are left out; none when no note
    // is left. Pictures are shared with the originals rather than encoded and decoded again.
    // Throws ArchiveError where the archive could not be written or read back (a pattern colour
    // whose picture does not decode again); what() is the description.
    static std::optional<Notes> deepCopy(const Notes& notes);

    // ---- Saving (DataStoreSnapshot.cpp, TDRDocumentWriter.cpp) ------------------------------------

    // The board frozen for a save, on the main thread: the id, the canvas's editable flag, the
    // notes' stored values (copy-on-write: their deep copies are made by the writing), the labels,
    // styles, stacks (allStackIDs) and print settings, the unique ids of the text notes and
    // background shapes the canvas reports as auto-fitted, and a copy of the display settings.
    // A note whose text is being typed in place (the canvas's textBeingEdited) is frozen with
    // that text; the note itself keeps its own. Never none today; callers keep handling none. The
    // canvas and the display settings are the data manager's.
    std::optional<Snapshot> snapshot(const TDRDataManager& dataManager) const;
    // The same with the canvas and the display settings given; stacks are still found on the
    // store's own canvas (its data manager's).
    std::optional<Snapshot> snapshot(const TDRThoughtGroupViewInterface& canvas, const DocumentUISettings& settings) const;

    // The document file of a snapshot, pretty-printed XML; on any thread. None, with an error line
    // ("There are duplicate note IDs") and the notes' description at info level, when two notes
    // share a unique id: such a board is not saved. None, with the copy's error logged, when the
    // notes cannot be copied.
    static std::optional<QByteArray> asXml(const Snapshot& snapshot);

    // ---- Debug text (DataStoreDescription.cpp) -------------------------------------------------------

    // The id, the number of notes, the id index, the labels and the number of note styles.
    QString tdrDebugDescription() const;

private:
    // A store that holds notes only (prepareNotes): no id of its own, no styles, a default print
    // info; made on any thread.
    struct NotesOnly {};
    explicit DataStore(NotesOnly);
    // The labels' index (m_labelIndex), made on first use.
    LabelIndex& labelIndex() const;
    // The id index's entry for the unique id, whatever position it names.
    std::optional<qint64> indexEntry(qint64 uniqueID) const;
    qsizetype indexedIDCount() const;
    // The position the id index names for the unique id, when it names a note of notes().
    std::optional<qint64> validIndexOfNote(qint64 uniqueID) const;
    // Calls visit(id, index) for every id of the set that validIndexOfNote finds, ascending. Walks
    // the set's members when they are no more than the indexed ids, else only the indexed ids
    // inside its runs, so a huge range costs no more than the notes.
    void forEachIndexedID(const IndexSet& ids, const std::function<void(qint64 id, qint64 index)>& visit) const;
    // The ids the id index holds, as a set; made on demand and kept until the index changes.
    const IndexSet& indexedIDs() const;
    void rebuildIndex();

    // Whether the ids and connections are as the store's last write of the notes left them (see
    // insertNotes): then every note is indexed under its own id and the connections are symmetric
    // and name only notes of the store. Walks the notes' stamps only when some held note anywhere
    // changed its links since the last look (TDRNote::linksStamp).
    bool linksAreAsLeft() const;
    // Whether the notes can join the index as they are: each has an id, none the board or another
    // of them has.
    bool canBeIndexedAsNew(const Notes& notes) const;
    // The id index's side of an edit: the notes put in are filed at their positions (ascending),
    // the notes taken out (positions before the edit) unfiled, and the slots of the notes that
    // moved pointed at their positions now.
    void indexInsertedNotes(const Notes& notes, const std::vector<size_t>& positions);
    void unindexNotes(const IndexSet& positions);
    std::uint32_t freshSlot();
    // Records an edit's positions (see IndexShifts), folding the edits into the slots' positions
    // once they are many.
    void recordSlotShift(const std::vector<size_t>& positions, bool opened);
    // The connections of the notes put in, and the back links they give, once they are indexed.
    void linkInsertedNotes(const Notes& notes, const std::vector<size_t>& positions);

    // Indexes of the notes a property query reads, in index order.
    std::vector<qint64> indexesForArrayOfNoteProperties(const IndexSet& fromNotesAt,
                                                        const std::vector<TDRNote::NoteType>& kinds) const;
    std::optional<qint64> indexForPropertyOfFirstNote(const IndexSet& fromNotesAt,
                                                      const std::vector<TDRNote::NoteType>& kinds) const;
    // The canvas frame height at the index; canvas may be null (no frames).
    static double frameHeight(const TDRThoughtGroupViewInterface* canvas, qint64 index);

    static constexpr ChangeStream<Notes> notesStream{0};
    static constexpr ChangeStream<CodablePrintInfo> printInfoStream{1};
    static constexpr ChangeStream<std::vector<Label>> labelsStream{2};
    static constexpr ChangeStream<std::vector<NoteStyle>> noteStylesStream{3};
    static constexpr ChangeStream<NoteFittingAdjustments> noteFittingAdjustmentsStream{4};
    static constexpr ChangeStream<bool> rightToLeftStream{5};

    std::weak_ptr<TDRThoughtGroupViewProvider> m_dataManager;
    QUuid m_id;
    NoteList m_notes;
    // The id index: each indexed id names a slot and each slot a position, so notes put in or
    // taken out move positions in a flat table rather than in the hash. One slot per position of
    // m_notes, with the id it was filed under (none for a null note).
    QHash<qint64, std::uint32_t> m_slotByID;
    BlockList<std::uint32_t> m_slotAt;    // by position
    std::vector<qint64> m_positionOfSlot; // by slot, before the shifts from
    std::vector<std::uint8_t> m_shiftsOfSlot; // by slot: this one of m_slotShifts on
    IndexShifts m_slotShifts;                 // since the positions were last folded
    std::vector<qint64> m_idOfSlot;       // by slot
    std::vector<std::uint32_t> m_freeSlots;
    // Every slot is its position, as rebuildIndex files them, until an edit moves one: lookups
    // after a whole write (the fix-up's) then skip the table.
    bool m_slotIsPosition = true;
    // The index as setAllNoteIndexesByID wrote it, answered as written until the notes are next
    // written; otherwise allNoteIndexesByID() made when asked and dropped when the index changes.
    mutable std::optional<NoteIndexesByID> m_indexByID;
    bool m_indexWritten = false;
    CodablePrintInfo m_printInfo;
    std::shared_ptr<PrintInfo> m_printInfoBridged;
    LabelList m_labels;
    std::vector<NoteStyle> m_noteStyles;
    NoteFittingAdjustments m_noteFittingAdjustments;
    bool m_rightToLeft = false;

    mutable std::optional<IndexSet> m_indexedIDs;
    // What linksAreAsLeft() rests on: rebuildIndex found every id assigned and unique (cleared by
    // a direct write of the index); the last fix-up or edit left the connections consistent, as
    // of the note stamp count then; a counter of writes of the list, so an edit sees a receiver
    // of its announcement that wrote the notes itself.
    bool m_idsIndexed = true;
    mutable bool m_linksFixed = true;
    mutable quint64 m_linksCheckedAt = 0;
    quint64 m_notesWrites = 0;
    // The first label of each pair of note positions (the lower first; one note twice for a label
    // whose notes are one note), made when first asked and dropped when notes or labels are set:
    // drawing asks for the label of every visible connection. Only for an id index written
    // directly or a label naming many ids; otherwise the label index answers.
    mutable std::optional<QHash<std::pair<qint64, qint64>, size_t>> m_labelPositionsByNotes;
    // The labels by the ids they name: made when labels are first looked up by note, kept through
    // labels taken and put back, dropped when the list is written whole.
    mutable std::unique_ptr<LabelIndex> m_labelIndex;
    std::optional<bool> m_decodedIsEditable;
    // The rules the notes' kept fit answers were given under (TDRNote::savedFitAnswer): the
    // canvas's text-note rules with the document's font and direction; none when not kept.
    mutable std::optional<QString> m_savedFitRules;
};

template <typename Property>
auto DataStore::arrayOfNoteProperties(Property property, const IndexSet& fromNotesAt,
                                      const std::vector<TDRNote::NoteType>& restrictNoteTypesTo) const
{
    using Value = std::decay_t<std::invoke_result_t<Property&, const TDRNote&>>;
    std::vector<Value> values;
    for (qint64 index : indexesForArrayOfNoteProperties(fromNotesAt, restrictNoteTypesTo))
        values.push_back(std::invoke(property, std::as_const(*m_notes[size_t(index)])));
    return values;
}

template <typename Property>
auto DataStore::propertyOfFirstNote(Property property, const IndexSet& fromNotesAt,
                                    const std::vector<TDRNote::NoteType>& restrictNoteTypesTo) const
{
    using Value = std::decay_t<std::invoke_result_t<Property&, const TDRNote&>>;
    if (const std::optional<qint64> index = indexForPropertyOfFirstNote(fromNotesAt, restrictNoteTypesTo))
        return std::optional<Value>(std::invoke(property, std::as_const(*m_notes[size_t(*index)])));
    return std::optional<Value>();
}

} // namespace tdr
