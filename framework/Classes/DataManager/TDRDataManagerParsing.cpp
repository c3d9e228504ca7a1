// The one parse of a document for both reading steps, on whatever thread reads it. The notes,
// background shapes and labels are read as the parser hands their elements out and leave the tree
// at once, so a large board's file never exists as one tree: it would take several times the
// memory of the board it holds. The notes are read without a tree at all (plain elements), and
// made on threads of their own as the parse goes on; a document with a note that needs its tree
// (a picture, a comment) is read again through the tree.
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/TDRDataManagerParsedDocument.h"

#include "Classes/DataManager/DocumentNoteBuilder.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/ConnectionCount.h"
#include "Extensions/FileReading.h"
#include "Platform/PictureBudget.h"
#include "Platform/ReadingStop.h"

#include <QFile>

namespace tdr {

namespace {

// A note element of the plain reading that needs its tree: the document is read again.
struct ReadThroughTree {};

// Whether the notes make more connections than a board holds (ConnectionCount.h), counted as the
// store will keep them, before it walks them.
bool passesConnectionBound(const TDRDataManager::Notes& notes)
{
    std::vector<ConnectionEnds> ends;
    ends.reserve(notes.size());
    for (const std::shared_ptr<TDRNote>& note : notes)
        if (note)
            ends.push_back({note->uniqueID(), &note->connectedNoteIDs()});
    return connectionsExceed(ends, maximumBoardConnections);
}

} // namespace

TDRDataManager::ReadDocument::ReadDocument() = default;
TDRDataManager::ReadDocument::ReadDocument(ReadDocument&&) noexcept = default;
TDRDataManager::ReadDocument& TDRDataManager::ReadDocument::operator=(ReadDocument&&) noexcept = default;
TDRDataManager::ReadDocument::~ReadDocument() = default;

TDRDataManager::ReadDocument TDRDataManager::readDocument(const QByteArray& data, const ReadingControl& control)
{
    return read(Source(data), true, control);
}

TDRDataManager::ReadDocument TDRDataManager::readDocumentFile(QFile& file, const OpenedFileStatus& opened,
                                                              const QString& path, const ReadingControl& control)
{
    return read(Source(file, opened, path), true, control);
}

TDRDataManager::ReadDocument TDRDataManager::read(const Source& source, bool readItems, const ReadingControl& control)
{
    ReadDocument read;
    read.m_pictures = std::make_unique<PictureBudget>();
    const PictureBudget::Scope pictures(*read.m_pictures);
    read.m_picturesHeldBackBefore = pictures.budget().heldBackCount();
    const auto stops = [&control] { return readingStopRequested() || (control.stops && control.stops()); };

    Notes shapes;
    Notes notes;
    std::vector<Label> labels;
    // The first element of each name among the root's children is the one read.
    std::optional<XMLElement> shapesContainer;
    std::optional<XMLElement> notesContainer;
    std::optional<XMLElement> labelsContainer;
    std::optional<DocumentNoteBuilder> builder;
    XMLStreamedChildren streamed;
    streamed.streamsChildrenOf = [&](const XMLElement& root, const XMLElement& element) {
        if (!readItems || root.name() != QLatin1String(Document::rootNodeName))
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
    // The labels stay a tree's: their container gives none when it holds anything but elements,
    // which only the tree tells.
    streamed.readsChildrenPlain = [&](const XMLElement& element) { return element != labelsContainer; };
    streamed.child = [&](const XMLElement& container, const XMLElement& child) {
        if (container == labelsContainer) {
            if (std::optional<Label> label = labelFromElement(child))
                labels.push_back(std::move(*label));
            return;
        }
        (container == shapesContainer ? shapes : notes).push_back(documentNoteFromElement(child));
    };
    streamed.plainChild = [&](const XMLElement& container, const XMLPlainElement& child) {
        if (builder->metNoteNotPlain())
            throw ReadThroughTree();
        builder->add(child, container == shapesContainer);
    };
    // A board no one waits for any more is not read to its end.
    streamed.stops = stops;
    streamed.bytesRead = control.bytesRead;

    XMLError error;
    const auto parse = [&]() -> std::optional<XMLDocument> {
        if (source.data)
            return XMLDocument::fromData(*source.data, streamed, &error);
        return XMLDocument::fromOpenedFile(*source.file, *source.opened, source.path, streamed, &error);
    };
    std::optional<XMLDocument> document;
    bool throughTree = !readItems;
    if (!throughTree) {
        try {
            builder.emplace(stops);
            document = parse();
            DocumentNoteBuilder::Notes made = builder->finish();
            if (builder->metNoteNotPlain())
                throw ReadThroughTree();
            shapes = std::move(made.shapes);
            notes = std::move(made.notes);
        } catch (const ReadThroughTree&) {
            throughTree = true;
        }
        builder.reset();
    }
    if (throughTree && readItems) {
        shapesContainer.reset();
        notesContainer.reset();
        labelsContainer.reset();
        shapes.clear();
        notes.clear();
        labels.clear();
        error = XMLError();
        streamed.plainChild = nullptr;
        streamed.readsChildrenPlain = nullptr;
        if (control.rereads)
            control.rereads();
        if (source.file && !source.file->seek(0)) {
            read.m_fileFailure = source.file->errorString();
            return read;
        }
        document = parse();
    } else if (!readItems) {
        document = parse();
    }

    read.m_stopped = stops();
    if (!document) {
        if (error.fileUnread)
            read.m_fileFailure = error.fileReason;
        else if (!error.message.trimmed().isEmpty())
            read.m_parseFailure = error.message.trimmed();
        return read;
    }
    std::optional<XMLElement> root = document->rootElement();
    if (!root || root->name() != QLatin1String(Document::rootNodeName) || read.m_stopped)
        return read;

    auto parsed = std::make_unique<ParsedDocument>(
        ParsedDocument{std::move(*document), std::move(*root), std::nullopt, {}, {}});
    parsed->labels = std::move(labels);
    if (readItems) {
        // Shapes first, so every shape lies below every note.
        Notes all = std::move(shapes);
        all.insert(all.end(), std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()));
        notes.clear();
        // Which notes the repair renumbers: the recorded stacks may mean one of them.
        const std::vector<qint64> fileIDs = DocumentNotesRepair::uniqueIDs(all);
        if (std::optional<Notes> repaired = repairedNotes(std::move(all))) {
            parsed->renumbered = DocumentNotesRepair::renumberedNotes(fileIDs, *repaired);
            // The id index and the connections' fix-up are made here, off the thread that shows
            // the board; never for more connections than a board holds.
            parsed->exceedsConnectionBound = passesConnectionBound(*repaired);
            if (!stops() && !parsed->exceedsConnectionBound)
                parsed->notes = DataStore::prepareNotes(std::move(*repaired));
        }
        read.m_stopped = stops();
    }
    if (!read.m_stopped)
        read.m_parsed = std::move(parsed);
    return read;
}

} // namespace tdr
