// The one parse of a document for both reading steps. The notes, background shapes and labels are
// read as the parser hands their elements out and leave the tree at once, so a large board's file
// never exists as one tree: it would take several times the memory of the board it holds.
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/TDRDataManagerParsedDocument.h"

#include "Classes/Models/TDRNote.h"
#include "Platform/ReadingStop.h"

namespace tdr {

std::unique_ptr<TDRDataManager::ParsedDocument> TDRDataManager::parsedDocument(const QByteArray& data, bool readItems,
                                                                               std::optional<QString>* parseFailure) const
{
    Notes shapes;
    Notes notes;
    std::vector<Label> labels;
    // The first element of each name among the root's children is the one read.
    std::optional<XMLElement> shapesContainer;
    std::optional<XMLElement> notesContainer;
    std::optional<XMLElement> labelsContainer;
    XMLStreamedChildren streamed;
    streamed.streamsChildrenOf = [&](const XMLElement& root, const XMLElement& element) {
        if (root.name() != QLatin1String(Document::rootNodeName))
            return false;
        const QString name = element.name();
        std::optional<XMLElement>* container = nullptr;
        if (name == QLatin1String(Document::backgroundShapes))
            container = &shapesContainer;
        else if (name == QLatin1String(Document::notes))
            container = &notesContainer;
        else if (name == QLatin1String(Document::labels))
            container = &labelsContainer;
        if (!container || *container)
            return false;
        *container = element;
        return true;
    };
    streamed.child = [&](const XMLElement& container, const XMLElement& child) {
        if (!readItems)
            return;
        if (container == labelsContainer) {
            if (std::optional<Label> label = labelFromElement(child))
                labels.push_back(std::move(*label));
            return;
        }
        (container == shapesContainer ? shapes : notes).push_back(noteFromElement(child, thoughtGroupView()));
    };
    // A board no one waits for any more is not read to its end.
    streamed.stops = [] { return readingStopRequested(); };
    XMLError error;
    std::optional<XMLDocument> document = XMLDocument::fromData(data, streamed, &error);
    if (!document) {
        if (parseFailure && !error.message.trimmed().isEmpty())
            *parseFailure = error.message.trimmed();
        return nullptr;
    }
    std::optional<XMLElement> root = document->rootElement();
    if (!root || root->name() != QLatin1String(Document::rootNodeName))
        return nullptr;
    return std::make_unique<ParsedDocument>(
        ParsedDocument{std::move(*document), std::move(*root), std::move(shapes), std::move(notes), std::move(labels)});
}

} // namespace tdr
