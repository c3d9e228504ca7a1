// Writing a document: the document file built from a snapshot of the board.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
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

// ---- PRIVATE, TEMPORARY: the document format's names until the reader's DocumentFormat.h is
// merged; then these go and DocumentFormat's are used.
struct Format {
    static constexpr char rootNodeName[] = "TandrelDocument";
    static constexpr char version[] = "1.2";
    static constexpr char versionAttribute[] = "Version";
    static constexpr char idAttribute[] = "ID";
    static constexpr char lockedAttribute[] = "Locked";
    static constexpr char notes[] = "Notes";
    static constexpr char backgroundShapes[] = "BackgroundShapes";
    static constexpr char stacks[] = "Stacks";
    static constexpr char stack[] = "Stack";
    static constexpr char labels[] = "Labels";
    static constexpr char noteStyles[] = "NoteStyles";
    static constexpr char autoFit[] = "AutoFit";
};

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
    XMLElement items = root.addChildElement(Format::notes, QString());
    XMLElement shapes = root.addChildElement(Format::backgroundShapes, QString());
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

    XMLElement root(Format::rootNodeName);
    root.setAttribute(Format::versionAttribute, QString::fromLatin1(Format::version));
    root.setAttribute(Format::idAttribute, snapshot.documentID());
    if (!snapshot.isEditable())
        root.setAttribute(Format::lockedAttribute, xmlString(true));

    addNotes(root, notes);
    if (!snapshot.stackIDs().empty()) {
        XMLElement stacks = root.addChildElement(Format::stacks, QString());
        for (const IndexSet& ids : snapshot.stackIDs())
            stacks.addChildElement(Format::stack, xmlString(ids));
    }
    addContainer(root, Format::labels, snapshot.labels(), [](const Label& label) { return label.asXml(); });
    if (!snapshot.autoFittedIDs().isEmpty())
        root.addChildElement(Format::autoFit, xmlString(snapshot.autoFittedIDs()));
    addContainer(root, Format::noteStyles, snapshot.noteStyles(), [](const NoteStyle& style) { return style.asXml(); });
    root.addChild(snapshot.uiDocumentSettings().asXml());
    root.addChild(snapshot.printInfo().asXml());

    // The tree is built only to be written: the document takes it over rather than copying it.
    return XMLDocument::adoptingRootElement(std::move(root)).xmlDataWithPrettyPrint();
}

} // namespace tdr
