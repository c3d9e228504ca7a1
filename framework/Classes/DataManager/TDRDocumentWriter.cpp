// Writing a document: the save's steps, and the document file built from a snapshot of the board.
#include "Classes/DataManager/TDRDocumentWriter.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Classes/DataManager/DocumentFormat.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLStreamWriter.h"
#include "Platform/FreeThreads.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace tdr {

namespace {

// The notes as a list of their descriptions, for the log.
QString debugDescription(const DataStore::Notes& notes)
{
    QStringList descriptions;
    descriptions.reserve(qsizetype(notes.size()));
    for (const std::shared_ptr<TDRNote>& note : notes)
        descriptions.append(note->description());
    return QLatin1Char('[') + descriptions.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The container of the background shapes, or of the other notes, in drawing order.
void writeNotes(XMLWriter& writer, const char* name, const DataStore::Notes& notes, bool shapes)
{
    writer.startElement(name);
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if ((note->itemType() == TDRNote::NoteType::shape) == shapes)
            note->writeXmlRepresentation(writer);
    }
    writer.endElement();
}

// A container of the items' elements; no container for no items.
template <typename Item>
void writeContainer(XMLWriter& writer, const char* name, const std::vector<Item>& items)
{
    if (items.empty())
        return;
    writer.startElement(name);
    for (const Item& item : items)
        item.writeXml(writer);
    writer.endElement();
}

// What follows the notes: the stacks, labels, fitted ids, styles and settings, up to the end of the
// document.
void writeRecords(const DataStoreSnapshot& snapshot, XMLWriter& writer)
{
    if (!snapshot.stackIDs().empty()) {
        writer.startElement(DocumentFormat::stacks);
        for (const IndexSet& ids : snapshot.stackIDs())
            writer.textElement(DocumentFormat::stack, xmlString(ids));
        writer.endElement();
    }
    writeContainer(writer, DocumentFormat::labels, snapshot.labels());
    if (!snapshot.autoFittedIDs().isEmpty())
        writer.textElement(DocumentFormat::autoFit, xmlString(snapshot.autoFittedIDs()));
    writeContainer(writer, DocumentFormat::noteStyles, snapshot.noteStyles());
    snapshot.uiDocumentSettings().writeXml(writer);
    snapshot.printInfo().writeXml(writer);
    writer.endElement();
}

void writeRoot(const DataStoreSnapshot& snapshot, XMLWriter& writer)
{
    writer.startElement(DocumentFormat::rootNodeName);
    writer.attribute(DocumentFormat::versionAttribute, QString::fromLatin1(DocumentFormat::version));
    writer.attribute(DocumentFormat::idAttribute, snapshot.documentID());
    if (!snapshot.isEditable())
        writer.attribute(DocumentFormat::lockedAttribute, xmlString(true));
}

// The notes' elements are written where the containers "Notes" and "BackgroundShapes" put them:
// as children of the top element's children.
constexpr int noteElementDepth = 2;
// Notes copied and written at a time: their elements wait in memory until the batch is handed on.
constexpr size_t batchSize = 8192;
// Notes one thread copies and writes in a row.
constexpr size_t sliceSize = 64;

// The elements of the notes at `places` (in drawing order) whose copies are shapes, or those whose
// copies are not, as the next children of the container open in `writer`; the places of the notes
// of the other kind go to `otherKind`. Each copy is made, written and let go on a free thread, a
// batch at a time; a slice holding a note with a pattern colour or a picture is copied and written
// on this thread, and so is one whose copy failed there, where the failure is raised.
void writeNotesOfKind(const DataStoreSnapshot& snapshot, const std::vector<size_t>& places, bool shapes,
                      XMLStreamWriter& writer, std::vector<size_t>& otherKind)
{
    // Copies a note and writes it when it is of the kind; false to leave it to this thread.
    const auto writeNote = [&](size_t at, XMLStreamWriter& fragment, std::vector<std::uint8_t>& isOther,
                               size_t batchStart, bool onFreeThread) {
        const size_t place = places[at];
        if (onFreeThread && snapshot.copiedOnWritingThread(place))
            return false;
        const std::shared_ptr<TDRNote> copy = snapshot.noteCopy(place);
        if (!copy)
            return true;
        if (onFreeThread && copy->image())
            return false;
        if ((copy->itemType() == TDRNote::NoteType::shape) != shapes)
            isOther[at - batchStart] = 1;
        else
            copy->writeXmlRepresentation(fragment);
        return true;
    };
    for (size_t batchStart = 0; batchStart < places.size() && !writer.sinkRefused(); batchStart += batchSize) {
        const size_t batchEnd = std::min(places.size(), batchStart + batchSize);
        const size_t slices = (batchEnd - batchStart + sliceSize - 1) / sliceSize;
        std::vector<QByteArray> fragments(slices);
        std::vector<std::uint8_t> leftHere(slices, 0);
        std::vector<std::uint8_t> isOther(batchEnd - batchStart, 0);
        const auto sliceRange = [&](size_t slice) {
            const size_t first = batchStart + slice * sliceSize;
            return std::pair(first, std::min(batchEnd, first + sliceSize));
        };
        runOnFreeThreads(slices, 1, [&](size_t firstSlice, size_t endSlice) {
            for (size_t slice = firstSlice; slice < endSlice; ++slice) {
                XMLStreamWriter fragment = XMLStreamWriter::fragmentAt(noteElementDepth);
                const auto [first, end] = sliceRange(slice);
                bool written = true;
                try {
                    for (size_t at = first; at < end && written; ++at)
                        written = writeNote(at, fragment, isOther, batchStart, true);
                } catch (const std::exception&) {
                    written = false;
                }
                if (written)
                    fragments[slice] = fragment.takeWritten();
                else
                    leftHere[slice] = 1;
            }
        });
        for (size_t slice = 0; slice < slices; ++slice) {
            if (leftHere[slice]) {
                XMLStreamWriter fragment = XMLStreamWriter::fragmentAt(noteElementDepth);
                const auto [first, end] = sliceRange(slice);
                std::fill(isOther.begin() + std::ptrdiff_t(first - batchStart),
                          isOther.begin() + std::ptrdiff_t(end - batchStart), std::uint8_t(0));
                for (size_t at = first; at < end; ++at)
                    writeNote(at, fragment, isOther, batchStart, false);
                fragments[slice] = fragment.takeWritten();
            }
            writer.writeChildren(std::exchange(fragments[slice], QByteArray()));
        }
        for (size_t at = batchStart; at < batchEnd; ++at) {
            if (isOther[at - batchStart])
                otherKind.push_back(places[at]);
        }
    }
}

// The container of the notes of one kind, written from the snapshot's copies a batch at a time.
void writeStreamedNotes(XMLStreamWriter& writer, const char* name, const DataStoreSnapshot& snapshot,
                        const std::vector<size_t>& places, bool shapes, std::vector<size_t>& otherKind)
{
    writer.startElement(name);
    writeNotesOfKind(snapshot, places, shapes, writer, otherKind);
    writer.endElement();
}

// About the bytes a board takes, reserved at once: growing step by step copies a large file
// several times.
qsizetype expectedSize(const DataStore::Snapshot& snapshot)
{
    return 4096 + 512 * qsizetype(snapshot.notePlaceCount()) + 48 * qsizetype(snapshot.labels().size());
}

// The places of the notes in drawing order, with a note or not.
std::vector<size_t> allPlaces(const DataStoreSnapshot& snapshot)
{
    std::vector<size_t> places(snapshot.notePlaceCount());
    for (size_t place = 0; place < places.size(); ++place)
        places[place] = place;
    return places;
}

// Sorted in one block rather than hashed id by id: a large board's check then costs one
// allocation.
bool hasDuplicateIDs(const std::vector<qint64>& idsByPlace)
{
    std::vector<qint64> ids;
    ids.reserve(idsByPlace.size());
    for (const qint64 id : idsByPlace) {
        if (id != StackFinder::noNote)
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

} // namespace

TDRDocumentWriter::TDRDocumentWriter(std::weak_ptr<TDRDataManager> dataManager)
    : m_dataManager(std::move(dataManager))
{
}

std::optional<QByteArray> TDRDocumentWriter::xmlData()
{
    if (!m_snapshotTaken)
        takeSnapshot();
    if (!m_snapshot)
        return std::nullopt;
    return DataStore::asXml(*m_snapshot);
}

bool TDRDocumentWriter::takeSnapshot()
{
    m_snapshotTaken = true;
    m_snapshot.reset();
    const std::shared_ptr<TDRDataManager> dataManager = m_dataManager.lock();
    if (!dataManager) {
        logger.error(QStringLiteral("When trying to save snapshot, no data manager found"));
        return false;
    }
    dataManager->saveInterfaceUISettings();
    std::optional<DataStore::Snapshot> snapshot = dataManager->dataStore()->snapshot(*dataManager);
    if (!snapshot)
        return false;
    m_snapshot = std::make_shared<const DataStore::Snapshot>(std::move(*snapshot));
    return true;
}

bool TDRDocumentWriter::carriesTextBeingEdited() const { return m_snapshot && m_snapshot->carriesTextBeingEdited(); }

void TDRDocumentWriter::writeDocument(const DataStoreSnapshot& snapshot, XMLWriter& writer)
{
    writeDocument(snapshot, snapshot.notes().value_or(DataStore::Notes()), writer);
}

void TDRDocumentWriter::writeDocument(const DataStoreSnapshot& snapshot, const DataStore::Notes& notes, XMLWriter& writer)
{
    writeRoot(snapshot, writer);
    writeNotes(writer, DocumentFormat::notes, notes, false);
    writeNotes(writer, DocumentFormat::backgroundShapes, notes, true);
    writeRecords(snapshot, writer);
}

bool TDRDocumentWriter::writeXmlData(const std::function<bool(QByteArrayView bytes)>& sink)
{
    if (!m_snapshotTaken)
        takeSnapshot();
    if (!m_snapshot)
        return false;
    return writeXml(*m_snapshot, sink);
}

bool TDRDocumentWriter::writeXml(const DataStoreSnapshot& snapshot,
                                 const std::function<bool(QByteArrayView bytes)>& sink)
{
    // The copies carry the board's ids, so checking the ids as frozen is checking the copies.
    if (hasDuplicateIDs(snapshot.noteIDs())) {
        logger.error(QStringLiteral("There are duplicate note IDs"));
        try {
            logger.info(debugDescription(snapshot.notes().value_or(DataStore::Notes())));
        } catch (const std::exception& error) {
            logger.error(QString::fromUtf8(error.what()));
        }
        return false;
    }
    XMLStreamWriter writer;
    writer.setSink(sink);
    try {
        // The copies are made here, on the thread that writes, and let go here too.
        writeRoot(snapshot, writer);
        std::vector<size_t> shapes;
        std::vector<size_t> notes;
        writeStreamedNotes(writer, DocumentFormat::notes, snapshot, allPlaces(snapshot), false, shapes);
        writeStreamedNotes(writer, DocumentFormat::backgroundShapes, snapshot, shapes, true, notes);
        writeRecords(snapshot, writer);
    } catch (const std::exception& error) {
        // ArchiveError: what() is the description.
        logger.error(QString::fromUtf8(error.what()));
        return false;
    }
    return writer.flush();
}

std::optional<QByteArray> DataStore::asXml(const Snapshot& snapshot)
{
    QByteArray data;
    data.reserve(expectedSize(snapshot));
    if (!TDRDocumentWriter::writeXml(snapshot, [&data](QByteArrayView bytes) {
            data.append(bytes);
            return true;
        }))
        return std::nullopt;
    if (data.isEmpty()) { // a whole document always has its declaration and root
        logger.error(QStringLiteral("Could not write the document's XML"));
        return std::nullopt;
    }
    return data;
}

} // namespace tdr
