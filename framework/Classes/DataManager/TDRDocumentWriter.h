#pragma once
// One save of a document: the document file's bytes for the board as it is at that moment. The
// application takes a new writer from TDRDataManager::writer() for every save and asks it once.
//
// A save runs in three steps, in this order:
// 1. the data manager rewrites the document's state file (saveInterfaceUISettings), which stays
//    done whatever happens after;
// 2. the board is frozen into a snapshot (DataStore::snapshot): the notes' stored values, shared
//    copy-on-write with the live notes (a note's text still being typed in place taken from its
//    editor), and copies of everything else the file holds. This reads the live board and its
//    canvas, so it runs on the main thread;
// 3. the snapshot is turned into the file's bytes (DataStore::asXml, or writeXml a piece at a
//    time), which makes the notes' deep copies on the way, a batch at a time. This needs nothing
//    but the snapshot: a caller that wants the main thread free can take steps 1 and 2 there and
//    run step 3 on a QThreadPool.
// No bytes back means the save failed; the application reports it, and whatever is on disk stays
// (RegularFileWriting.h).
#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tdr {

class DataStoreSnapshot;
class TDRDataManager;
class TDRNote;
class XMLWriter;

class TDRDocumentWriter {
public:
    // Holds the data manager weakly: a writer never keeps a document alive.
    explicit TDRDocumentWriter(std::weak_ptr<TDRDataManager> dataManager);

    // The document file's bytes, pretty-printed XML; none when the save fails: the data manager
    // is gone (error line "When trying to save snapshot, no data manager found"), the notes
    // cannot be copied, or two notes share a unique id (see DataStore::asXml). After
    // takeSnapshot() only step 3 is left: it runs on any thread and never reaches the data
    // manager again.
    std::optional<QByteArray> xmlData();
    // The same bytes handed to `sink` in order, a piece at a time (writeXml): the whole file never
    // exists in memory. False when the save fails as above, or is cut short (a note that cannot be
    // copied, a piece the sink refused). May be asked again for the same bytes.
    bool writeXmlData(const std::function<bool(QByteArrayView bytes)>& sink);

    // Step 3 for a snapshot: the bytes DataStore::asXml gives, handed to `sink` in order, a piece
    // at a time, so the whole file never exists in memory and no more than a batch of the notes'
    // copies does. False, with nothing handed on, for duplicate ids (logged as asXml logs them);
    // false, cut short, when a copy fails (logged) or the sink refuses a piece. Any thread; may run
    // again on the same snapshot.
    static bool writeXml(const DataStoreSnapshot& snapshot, const std::function<bool(QByteArrayView bytes)>& sink);

    // Steps 1 and 2 now, on the main thread, for an xmlData() that may follow on another thread.
    // False when the data manager is gone or the snapshot fails; xmlData() then gives
    // none. Throws what the snapshot throws.
    bool takeSnapshot();
    // Once the snapshot is taken: a note's text typed in place and not stored yet is in it, in
    // place of the note's own (DataStoreSnapshot::carriesTextBeingEdited).
    bool carriesTextBeingEdited() const;

    // The document's elements for a snapshot, written through the writer: what DataStore::asXml
    // writes into the file's bytes (after its duplicate check), or into a tree. Makes the
    // snapshot's note copies (DataStoreSnapshot::notes) and throws what that throws.
    static void writeDocument(const DataStoreSnapshot& snapshot, XMLWriter& writer);
    // The same with the copies made already.
    static void writeDocument(const DataStoreSnapshot& snapshot, const std::vector<std::shared_ptr<TDRNote>>& notes,
                              XMLWriter& writer);

private:
    std::weak_ptr<TDRDataManager> m_dataManager;
    bool m_snapshotTaken = false;
    std::shared_ptr<const DataStoreSnapshot> m_snapshot; // null when taking it failed
};

} // namespace tdr
