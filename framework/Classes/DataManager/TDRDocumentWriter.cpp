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
#include "Extensions/XMLDocument.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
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

void addNotes(XMLElement& root, const DataStore::Notes& notes)
{
    XMLElement items = root.addChildElement(DocumentFormat::notes, QString());
    XMLElement shapes = root.addChildElement(DocumentFormat::backgroundShapes, QString());
    for (const std::shared_ptr<TDRNote>& note : notes)
        note->appendXmlRepresentation(note->itemType() == TDRNote::NoteType::shape ? shapes : items);
}

// A container of the elements `asXml` makes of the items; no container for no items.
template <typename Item, typename AsXml>
void addContainer(XMLElement& root, const char* name, const std::vector<Item>& items, AsXml asXml)
{
    if (items.empty())
        return;
    XMLElement container = root.addChildElement(name, QString());
    for (const Item& item : items)
        container.addChild(asXml(item));
}

} // namespace

TDRDocumentWriter::TDRDocumentWriter(std::weak_ptr<TDRDataManager> dataManager)
    : m_dataManager(std::move(dataManager))
{
}

std::optional<QByteArray> TDRDocumentWriter::xmlData()
{
    const std::shared_ptr<TDRDataManager> dataManager = m_dataManager.lock();
    if (!dataManager) {
        logger.error(QStringLiteral("When trying to save snapshot, no data manager found"));
        return std::nullopt;
    }
    dataManager->saveInterfaceUISettings();
    const std::optional<DataStore::Snapshot> snapshot = dataManager->dataStore()->snapshot(*dataManager);
    if (!snapshot)
        return std::nullopt;
    return DataStore::asXml(*snapshot);
}

std::optional<QByteArray> DataStore::asXml(const Snapshot& snapshot)
{
    static const Notes noNotes;
    const Notes& notes = snapshot.notes() ? *snapshot.notes() : noNotes;
    // The copies carry the board's ids, so checking them is checking the board as it was.
    if (hasDuplicateIDs(notes)) {
        logger.error(QStringLiteral("There are duplicate note IDs"));
        logger.info(debugDescription(notes));
        return std::nullopt;
    }

    XMLElement root(DocumentFormat::rootNodeName);
    root.setAttribute(DocumentFormat::versionAttribute, QString::fromLatin1(DocumentFormat::version));
    root.setAttribute(DocumentFormat::idAttribute, snapshot.documentID());
    if (!snapshot.isEditable())
        root.setAttribute(DocumentFormat::lockedAttribute, xmlString(true));

    addNotes(root, notes);
    if (!snapshot.stackIDs().empty()) {
        XMLElement stacks = root.addChildElement(DocumentFormat::stacks, QString());
        for (const IndexSet& ids : snapshot.stackIDs())
            stacks.addChildElement(DocumentFormat::stack, xmlString(ids));
    }
    addContainer(root, DocumentFormat::labels, snapshot.labels(), [](const Label& label) { return label.asXml(); });
    if (!snapshot.autoFittedIDs().isEmpty())
        root.addChildElement(DocumentFormat::autoFit, xmlString(snapshot.autoFittedIDs()));
    addContainer(root, DocumentFormat::noteStyles, snapshot.noteStyles(), [](const NoteStyle& style) { return style.asXml(); });
    root.addChild(snapshot.uiDocumentSettings().asXml());
    root.addChild(snapshot.printInfo().asXml());

    // The tree is built only to be written: the document takes it over rather than copying it.
    QByteArray data = XMLDocument::adoptingRootElement(std::move(root)).xmlDataWithPrettyPrint();
    if (data.isEmpty()) { // a written document always has at least its declaration
        logger.error(QStringLiteral("Could not write the document's XML"));
        return std::nullopt;
    }
    return data;
}

} // namespace tdr
