// Reading a document into the data store: the root, the identifier, the lock, the print settings,
// the labels, the note styles, the stacks and the auto-fit record. (The notes:
// TDRDataManagerReadingNotes.cpp.)
//
// Everything below the root is outside input and never fails the reading: absent values keep the
// store's own, unreadable ones take the text forms' fallbacks, malformed items are skipped. Index
// sets stay runs, so a range such as "0-9223372036854775806" costs nothing here. The one bound: a
// board of more connections than a board holds (ConnectionCount.h) is refused, its reason kept as
// the parser's would be.
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/TDRDataManagerParsedDocument.h"

#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DocumentNotesRepair.h"
#include "Classes/DataManager/PrintSettingsReading.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/ConnectionCount.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLDocument.h"
#include "Platform/PictureBudget.h"
#include "Platform/PrintInfo.h"
#include "Platform/ReadingStop.h"
#include "Platform/TDRLocalize.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QLocale>

namespace tdr {

namespace {

using Document = TDRDataManager::Document;

// A container of items is read only when it holds nothing but elements: a comment or text in it
// makes it give no items at all.
bool holdsOnlyElements(const XMLElement& container)
{
    return container.childCount() == container.childElementCount();
}

// Items are recognised by their lower-cased name.
bool isItem(const XMLElement& element, const char* itemName)
{
    return element.name().toLower() == QString::fromLatin1(itemName).toLower();
}

// Calls read(item) for every item element of the container, when it holds only elements.
template <typename Read>
void forEachItem(const XMLElement& container, const char* itemName, Read read)
{
    if (!holdsOnlyElements(container))
        return;
    container.enumerateChildElements([&](const XMLElement& child) {
        if (isItem(child, itemName))
            read(child);
    });
}

IndexSet indexSetFromText(const QString& text)
{
    return fromString<IndexSet>(text).value_or(IndexSet());
}

// The standard 36-character text of a UUID, hexadecimal digits in either case; none for anything
// else (braces included).
std::optional<QUuid> uuidFromText(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        const bool isHyphenPlace = at == 8 || at == 13 || at == 18 || at == 23;
        const bool isHexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (isHyphenPlace ? c != u'-' : !isHexDigit)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace

std::optional<XMLElement> TDRDataManager::xmlRoot(const QByteArray& data)
{
    const std::optional<XMLDocument> document = XMLDocument::fromData(data);
    if (!document)
        return std::nullopt;
    std::optional<XMLElement> root = document->rootElement();
    if (!root || root->name() != QLatin1String(Document::rootNodeName))
        return std::nullopt;
    return root;
}

std::optional<TDRDataManager::TDRDocumentReadError> TDRDataManager::populateDataStore(const QByteArray& data)
{
    ReadDocument document = read(Source(data), true, {});
    const PictureBudget::Scope pictures(*document.m_pictures);
    return populateDataStore(document.m_parsed.get());
}

std::optional<TDRDataManager::TDRDocumentReadError> TDRDataManager::populateDataStore(ParsedDocument* document)
{
    if (!document)
        return TDRDocumentReadError::couldNotParseRootNote;
    const XMLElement& root = document->root;

    readIdentifier(root);
    readLock(root);
    readPrintSettings(root);

    DataStore& store = *m_dataStore;
    if (document->notes || document->exceedsConnectionBound) {
        // The program is ending and asked that reading stop: nobody waits for this board any
        // more, and its document drops it (ReadingStop.h). Filling in a large one takes seconds.
        if (readingStopRequested())
            return std::nullopt;
        // Making every connection of such a board symmetric and drawing it would hold the program
        // for minutes or take all its memory: it is not opened, and the alert names the bound.
        if (document->exceedsConnectionBound) {
            m_documentParseFailure = TDRLocalize::string(QStringLiteral("The board has more than %1 connections"))
                                         .arg(QLocale().toString(maximumBoardConnections));
            return TDRDocumentReadError::couldNotParseRootNote;
        }
        store.setNotes(std::move(*document->notes));
        document->notes.reset();
    }
    const std::vector<DocumentNotesRepair::RenumberedNote> renumbered = std::move(document->renumbered);
    // The labels went out of the tree as they were read; the nodes of other kinds stayed, and
    // any of them makes the container give no labels.
    if (const std::optional<XMLElement> element = root.firstChildElement(Document::labels))
        store.setLabels(element->childCount() == 0 ? std::move(document->labels) : std::vector<Label>());
    if (const std::optional<XMLElement> element = root.firstChildElement(Document::noteStyles)) {
        std::vector<NoteStyle> styles = noteStyles(*element);
        NoteStyle::sortByName(styles);
        store.setNoteStyles(std::move(styles));
    }
    NoteFittingAdjustments adjustments = noteFittingAdjustments(root);
    DocumentNotesRepair::reassignRepeatedIDsInStacks(adjustments, store.notes(), renumbered);
    store.setNoteFittingAdjustments(std::move(adjustments));
    return std::nullopt;
}

void TDRDataManager::readIdentifier(const XMLElement& root)
{
    const std::optional<QString> text = root.attribute(Document::idAttribute);
    const std::optional<QUuid> id = text ? uuidFromText(*text) : std::nullopt;
    m_dataStore->setId(id.value_or(QUuid::createUuid()));
}

void TDRDataManager::readLock(const XMLElement& root)
{
    if (const std::optional<QString> text = root.attribute(Document::lockedAttribute))
        thoughtGroupView().setIsEditable(!fromString<bool>(*text).value_or(false));
}

void TDRDataManager::readPrintSettings(const XMLElement& root)
{
    const std::optional<XMLElement> element = root.firstChildElement(PrintSettingsXML::elementName);
    if (!element)
        return;
    if (std::optional<PrintInfo> info = printInfo(*element))
        m_dataStore->setPrintInfo(CodablePrintInfo(std::make_shared<PrintInfo>(std::move(*info))));
}

std::optional<PrintInfo> TDRDataManager::printInfo(const XMLElement& printSettings)
{
    return tdr::printInfo(printSettings);
}

std::vector<Label> TDRDataManager::labels(const XMLElement& labelsElement)
{
    std::vector<Label> labels;
    forEachItem(labelsElement, Document::label, [&labels](const XMLElement& item) {
        if (std::optional<Label> label = labelFromElement(item))
            labels.push_back(std::move(*label));
    });
    return labels;
}

std::optional<Label> TDRDataManager::labelFromElement(const XMLElement& item)
{
    if (!isItem(item, Document::label))
        return std::nullopt;
    const std::optional<QString> idsText = item.attribute(Document::labelIDsAttribute);
    if (!idsText)
        return std::nullopt;
    IndexSet ids = indexSetFromText(*idsText);
    if (ids.isEmpty())
        return std::nullopt;
    return Label(item.stringValue(), std::move(ids));
}

std::vector<NoteStyle> TDRDataManager::noteStyles(const XMLElement& element)
{
    std::vector<NoteStyle> styles;
    forEachItem(element, Document::style, [&styles](const XMLElement& item) { styles.emplace_back(item); });
    return styles;
}

NoteFittingAdjustments TDRDataManager::noteFittingAdjustments(const XMLElement& root)
{
    NoteFittingAdjustments adjustments;
    if (const std::optional<XMLElement> stacksElement = root.firstChildElement(Document::stacks)) {
        std::vector<IndexSet> stacks;
        forEachItem(*stacksElement, Document::stack, [&stacks](const XMLElement& item) {
            IndexSet ids = indexSetFromText(item.stringValue());
            if (!ids.isEmpty())
                stacks.push_back(std::move(ids));
        });
        adjustments.setStacks(std::move(stacks));
    }
    if (const std::optional<XMLElement> autoFit = root.firstChildElement(Document::autoFit))
        adjustments.setAutoFittedIDs(indexSetFromText(autoFit->stringValue()));
    return adjustments;
}

} // namespace tdr
