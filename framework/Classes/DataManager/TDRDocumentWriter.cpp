// Writing a document: the save's steps, and the document file built from a snapshot of the board.
#include "Classes/DataManager/TDRDocumentWriter.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/DocumentFormat.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLStreamWriter.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <vector>

namespace tdr {

namespace {

// Sorted in one block rather than hashed node by node: a large board's check then costs one
// allocation.
bool hasDuplicateIDs(const DataStore::Notes& notes)
{
    std::vector<qint64> ids;
    ids.reserve(notes.size());
    for (const std::shared_ptr<TDRNote>& note : notes)
        ids.push_back(note->uniqueID());
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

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

// About the bytes a board takes, reserved at once: growing step by step copies a large file
// several times.
qsizetype expectedSize(const DataStore::Snapshot& snapshot, const DataStore::Notes& notes)
{
    return 4096 + 512 * qsizetype(notes.size()) + 48 * qsizetype(snapshot.labels().size());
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
    writer.startElement(DocumentFormat::rootNodeName);
    writer.attribute(DocumentFormat::versionAttribute, QString::fromLatin1(DocumentFormat::version));
    writer.attribute(DocumentFormat::idAttribute, snapshot.documentID());
    if (!snapshot.isEditable())
        writer.attribute(DocumentFormat::lockedAttribute, xmlString(true));

    writeNotes(writer, DocumentFormat::notes, notes, false);
    writeNotes(writer, DocumentFormat::backgroundShapes, notes, true);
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

std::optional<QByteArray> DataStore::asXml(const Snapshot& snapshot)
{
    // The copies are made here, on the thread that writes, and let go here too.
    Notes notes;
    try {
        notes = snapshot.notes().value_or(Notes());
    } catch (const std::exception& error) {
        // ArchiveError: what() is the description.
        logger.error(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    // The copies carry the board's ids, so checking them is checking the board as it was.
    if (hasDuplicateIDs(notes)) {
        logger.error(QStringLiteral("There are duplicate note IDs"));
        logger.info(debugDescription(notes));
        return std::nullopt;
    }

    // Written straight into the bytes: a large board's file never exists as a tree.
    XMLStreamWriter writer(expectedSize(snapshot, notes));
    TDRDocumentWriter::writeDocument(snapshot, notes, writer);
    QByteArray data = writer.takeData();
    if (data.isEmpty()) { // a whole document always has its declaration and root
        logger.error(QStringLiteral("Could not write the document's XML"));
        return std::nullopt;
    }
    return data;
}

} // namespace tdr
