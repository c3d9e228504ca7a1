// Bytes to tree and back: the safe parser and the writer of the XML layer.
#include "Extensions/XMLStorage.h"

#include "Extensions/XMLAttributeScan.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLPlainElement.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace tdr {

namespace {
// Nothing outside the bytes handed to the parser is ever read: no file, no network.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

// Deeper documents are refused: copying and moving subtrees recurse once per level, and none of
// our files nests more than a few levels. (libxml2 itself stops at this depth without HUGE.)
constexpr int maximumDepth = 256;

struct ParseState {
    startElementNsSAX2Func startElement = nullptr;
    bool tooDeep = false;
    std::optional<qsizetype> mostElements; // XMLStreamedChildren::mostElements
    qsizetype elements = 0;
    bool tooManyElements = false;
    bool refusedSubset = false;
    xmlErrorLevel errorLevel = XML_ERR_NONE;
    XMLError error;

    // Handing out children as they are parsed.
    const XMLStreamedChildren* streamed = nullptr;
    startDocumentSAXFunc startDocument = nullptr;
    endElementNsSAX2Func endElement = nullptr;
    xmlDocPtr managedDoc = nullptr;       // managed from its start, with one handle of the parse's
    std::optional<XMLElement> streamedParent; // the child of the root whose children go out
    xmlNodePtr handedOut = nullptr;       // the last child handed out, still in the tree
    std::exception_ptr failure;           // from a handler; the parse stopped

    // Handing out children read without a tree (XMLStreamedChildren::plainChild): the content of
    // the streamed element goes to `plain`, and none of it to the tree. `readsPlain` is the choice
    // for the element whose children go out now.
    bool readsPlain = false;
    bool installedPlain = false; // the handlers below are in place
    XMLPlainTree plain;
    charactersSAXFunc characters = nullptr;
    ignorableWhitespaceSAXFunc ignorableWhitespace = nullptr;
    cdataBlockSAXFunc cdataBlock = nullptr;
    commentSAXFunc comment = nullptr;
    processingInstructionSAXFunc processingInstruction = nullptr;
    referenceSAXFunc reference = nullptr;

    // Counting the children of the elements at one depth instead of building a tree.
    int countedDepth = -1;
    qsizetype children = 0; // of the element at that depth being read
    std::optional<qsizetype> mostChildren;
};

ParseState& stateOf(void* context)
{
    // Every callback here is a parser's made without handlers, whose user data is its own context.
    return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// Keeps the first of the gravest errors for the caller; libxml2 prints nothing.
void collectError(void* context, xmlErrorPtr error)
{
    if (!context || !error)
        return;
    ParseState& state = stateOf(context);
    if (error->level < XML_ERR_ERROR || error->level <= state.errorLevel)
        return;
    state.errorLevel = error->level;
    state.error = XMLError{QString::fromUtf8(error->message).trimmed(), error->line, error->int2, false, QString()};
}

// Called once the DOCTYPE's name and external id are read, before anything inside "[ ... ]".
// A document that declares an internal subset is not read at all: no entity is ever declared,
// so none can be expanded and none can name a file.
void refuseInternalSubset(void* context, const xmlChar* name, const xmlChar* externalID, const xmlChar* systemID)
{
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (ctxt->input && ctxt->input->cur && *ctxt->input->cur == '[') {
        stateOf(context).refusedSubset = true;
        xmlStopParser(ctxt);
        return;
    }
    xmlSAX2InternalSubset(context, name, externalID, systemID);
}

// Whether the parser is within the streamed element and its children are read without a tree.
bool readsPlainHere(xmlParserCtxtPtr ctxt, const ParseState& state)
{
    return state.readsPlain && state.streamedParent && ctxt->nameNr >= 2;
}

const char* bytesOf(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

void startPlainElement(ParseState& state, const xmlChar* localName, const xmlChar* prefix, int attributeCount,
                       int defaultedCount, const xmlChar** attributes)
{
    XMLPlainTree& plain = state.plain;
    // Qualified names and attributes a declaration adds are the tree's alone.
    if (prefix || defaultedCount > 0)
        plain.markNotPlain();
    plain.startElement(bytesOf(localName));
    for (int index = 0; index < attributeCount; ++index) {
        const xmlChar* const* attribute = attributes + 5 * index; // name, prefix, URI, value, value's end
        if (attribute[1])
            plain.markNotPlain();
        plain.addAttribute(bytesOf(attribute[0]), bytesOf(attribute[3]), int(attribute[4] - attribute[3]));
    }
}

void startElementWithinDepth(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount,
                             int defaultedCount, const xmlChar** attributes)
{
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    ParseState& state = stateOf(context);
    if (ctxt->nameNr >= maximumDepth) { // the open ancestors of this element
        state.tooDeep = true;
        xmlStopParser(ctxt);
        return;
    }
    if (state.mostElements && ++state.elements > *state.mostElements) {
        state.tooManyElements = true;
        xmlStopParser(ctxt);
        return;
    }
    if (readsPlainHere(ctxt, state)) {
        startPlainElement(state, localName, prefix, attributeCount, defaultedCount, attributes);
        return;
    }
    state.startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                       attributes);
    // A child of the root (its ancestors: the root) whose children may go out as they end.
    if (state.managedDoc && ctxt->nameNr == 1 && ctxt->node && ctxt->node->parent && !state.failure) {
        try {
            const XMLElement element = XMLStorage::handle(ctxt->node);
            if (state.streamed->streamsChildrenOf(XMLStorage::handle(ctxt->node->parent), element)) {
                state.streamedParent = element;
                state.readsPlain = state.installedPlain
                    && (!state.streamed->readsChildrenPlain || state.streamed->readsChildrenPlain(element));
            }
        } catch (...) {
            state.failure = std::current_exception();
            xmlStopParser(ctxt);
        }
    }
}

void startElementCounting(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                          int, const xmlChar**)
{
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    ParseState& state = stateOf(context);
    const int depth = ctxt->nameNr; // the open ancestors of this element
    if (depth >= maximumDepth) {
        state.tooDeep = true;
        xmlStopParser(ctxt);
        return;
    }
    if (depth == state.countedDepth) {
        state.children = 0;
        if (!state.mostChildren)
            state.mostChildren = 0; // reached
    } else if (depth == state.countedDepth + 1) {
        state.mostChildren = std::max(*state.mostChildren, ++state.children);
    }
}

void startDocumentManaged(void* context)
{
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    ParseState& state = stateOf(context);
    state.startDocument(context);
    if (ctxt->myDoc && !state.managedDoc) {
        XMLStorage::manage(ctxt->myDoc);
        XMLStorage::retain(ctxt->myDoc);
        state.managedDoc = ctxt->myDoc;
    }
}

// An ended child of a streamed element goes out; the one before it leaves the tree. It stays
// until then so that the parser sees the element's children as it would in the whole tree
// (libxml2 keeps blank text in an element that has no child yet).
void endElementStreaming(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
{
    const auto ctxt = static_cast<xmlParserCtxtPtr>(context);
    ParseState& state = stateOf(context);
    xmlNodePtr ended = ctxt->node;
    const int depth = ctxt->nameNr; // this element and its ancestors
    if (state.readsPlain && state.streamedParent && depth >= 3) {
        state.plain.endElement();
        if (depth == 3 && !state.failure) {
            try {
                state.streamed->plainChild(*state.streamedParent, XMLPlainElement(state.plain, 0));
            } catch (...) {
                state.failure = std::current_exception();
                xmlStopParser(ctxt);
            }
            state.plain.clear();
        }
        return;
    }
    state.endElement(context, localName, prefix, uri);
    if (!state.streamedParent || state.failure)
        return;
    if (depth == 2) { // the streamed element itself
        if (state.handedOut)
            XMLStorage::dropNode(std::exchange(state.handedOut, nullptr));
        state.streamedParent.reset();
        return;
    }
    if (depth != 3 || !ended || ended->type != XML_ELEMENT_NODE)
        return;
    try {
        state.streamed->child(*state.streamedParent, XMLStorage::handle(ended));
    } catch (...) {
        state.failure = std::current_exception();
        xmlStopParser(ctxt);
    }
    if (state.handedOut)
        XMLStorage::dropNode(state.handedOut);
    state.handedOut = ended;
}

// Text within a child read without a tree goes to it; anything else there is more than it keeps.
// The streamed element's own text and other nodes are dropped: no one reads them.
void charactersPlain(void* context, const xmlChar* text, int size)
{
    ParseState& state = stateOf(context);
    if (state.plain.isOpen())
        state.plain.addText(bytesOf(text), size);
    else if (!readsPlainHere(static_cast<xmlParserCtxtPtr>(context), state))
        state.characters(context, text, size);
}

void ignorableWhitespacePlain(void* context, const xmlChar* text, int size)
{
    ParseState& state = stateOf(context);
    if (state.plain.isOpen())
        state.plain.addText(bytesOf(text), size);
    else if (!readsPlainHere(static_cast<xmlParserCtxtPtr>(context), state) && state.ignorableWhitespace)
        state.ignorableWhitespace(context, text, size);
}

// Whether the node the parser read belongs to the tree; marks a child read without one.
bool goesToTree(void* context)
{
    ParseState& state = stateOf(context);
    if (state.plain.isOpen())
        state.plain.markNotPlain();
    return !readsPlainHere(static_cast<xmlParserCtxtPtr>(context), state);
}

void cdataBlockPlain(void* context, const xmlChar* text, int size)
{
    if (goesToTree(context) && stateOf(context).cdataBlock)
        stateOf(context).cdataBlock(context, text, size);
}

void commentPlain(void* context, const xmlChar* text)
{
    if (goesToTree(context) && stateOf(context).comment)
        stateOf(context).comment(context, text);
}

void processingInstructionPlain(void* context, const xmlChar* target, const xmlChar* data)
{
    if (goesToTree(context) && stateOf(context).processingInstruction)
        stateOf(context).processingInstruction(context, target, data);
}

void referencePlain(void* context, const xmlChar* name)
{
    if (goesToTree(context) && stateOf(context).reference)
        stateOf(context).reference(context, name);
}

// No dictionary, so nodes move between documents freely. HUGE lifts the 10 MB text-node limit
// (pictures) and the entity guards, which never come into play: the internal subset is refused
// before any entity can be declared. Entities are never substituted and no DTD is loaded.
// Fuzzing builds keep libxml2's own limits on, so a fault they would hide is not mistaken for one
// of ours and inputs stay small.
#ifdef TANDREL_FUZZING
constexpr int hugeOption = 0;
#else
constexpr int hugeOption = XML_PARSE_HUGE;
#endif
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NODICT | XML_PARSE_COMPACT
    | hugeOption;
} // namespace

void prepareXMLLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
}

namespace {

// Bytes in memory handed to the parser a piece at a time. libxml2 (2.9) copies a document given
// to it in memory whole into a buffer of its own, which grows to half as large again as the
// document: a large board's file would be held twice while its notes are made. Reading in pieces,
// it keeps only what it has not parsed yet.
struct MemoryPieces {
    const char* data;
    qsizetype left;

    int read(char* buffer, int capacity)
    {
        const int piece = int(std::min<qsizetype>(capacity, left));
        std::memcpy(buffer, data, size_t(piece));
        data += piece;
        left -= piece;
        return piece;
    }
};

// What the parser reads, looked at before it sees it (XMLAttributeScan.h): a refused piece never
// reaches it, and the parse fails for want of the rest.
struct ScannedSource {
    ScannedSource(std::function<int(char* buffer, int capacity)> reader, bool utf8Text)
        : read(std::move(reader)), scan(utf8Text)
    {
    }

    std::function<int(char* buffer, int capacity)> read;
    XMLAttributeScan scan;
    std::function<bool()> stops;                         // XMLStreamedChildren::stops
    std::function<void(const char*, qsizetype)> bytesRead; // XMLStreamedChildren::bytesRead
    bool stopped = false;
};

int readScanned(void* context, char* buffer, int capacity)
{
    auto& source = *static_cast<ScannedSource*>(context);
    if (source.stopped || (source.stops && source.stops())) {
        source.stopped = true;
        return -1;
    }
    const int count = source.read(buffer, capacity);
    if (count > 0 && source.bytesRead)
        source.bytesRead(buffer, count);
    if (count > 0 && !source.scan.take(buffer, count))
        return -1;
    return count;
}

xmlParserCtxtPtr scannedParserContext(ScannedSource& source)
{
    // No close callback: the caller owns what the source reads from.
    return xmlCreateIOParserCtxt(nullptr, nullptr, readScanned, nullptr, &source, XML_CHAR_ENCODING_NONE);
}

// The document the context's parser reads, with the layer's safe options and handlers; the
// context is freed either way.
xmlDocPtr parseWithContext(xmlParserCtxtPtr ctxt, XMLError* error, bool utf8Text, const XMLStreamedChildren* streamed,
                           ScannedSource& source)
{
    const XMLAttributeScan& scan = source.scan;
    if (streamed) {
        source.stops = streamed->stops;
        source.bytesRead = streamed->bytesRead;
    }
    if (!ctxt) {
        setXMLError(error, QStringLiteral("Could not create the XML parser"));
        return nullptr;
    }
    ParseState state;
    ctxt->_private = &state;
    xmlCtxtUseOptions(ctxt, parseOptions | (utf8Text ? XML_PARSE_IGNORE_ENC : 0));
    ctxt->sax->internalSubset = refuseInternalSubset;
    ctxt->sax->externalSubset = nullptr; // never loaded anyway: no DTD loading, no validation
    ctxt->sax->serror = collectError;
    state.startElement = ctxt->sax->startElementNs;
    ctxt->sax->startElementNs = startElementWithinDepth;
    if (streamed)
        state.mostElements = streamed->mostElements;
    if (streamed && streamed->streamsChildrenOf && (streamed->child || streamed->plainChild)) {
        state.streamed = streamed;
        state.startDocument = ctxt->sax->startDocument;
        ctxt->sax->startDocument = startDocumentManaged;
        state.endElement = ctxt->sax->endElementNs;
        ctxt->sax->endElementNs = endElementStreaming;
    }
    if (state.streamed && streamed->plainChild) {
        state.installedPlain = true;
        xmlSAXHandler& sax = *ctxt->sax;
        state.characters = std::exchange(sax.characters, charactersPlain);
        state.ignorableWhitespace = std::exchange(sax.ignorableWhitespace, ignorableWhitespacePlain);
        state.cdataBlock = std::exchange(sax.cdataBlock, cdataBlockPlain);
        state.comment = std::exchange(sax.comment, commentPlain);
        state.processingInstruction = std::exchange(sax.processingInstruction, processingInstructionPlain);
        state.reference = std::exchange(sax.reference, referencePlain);
    }
    xmlParseDocument(ctxt);

    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed && !source.stopped && scan.refusal().isEmpty() && !state.refusedSubset
        && !state.tooDeep && !state.tooManyElements && !state.failure && doc && xmlDocGetRootElement(doc);
    xmlFreeParserCtxt(ctxt);
    state.streamedParent.reset();
    if (state.managedDoc) {
        // Managed from the start: it goes with its last handle.
        if (wellFormed) {
            XMLStorage::releaseKeepingDocument(doc);
            return doc;
        }
        XMLStorage::release(doc);
        doc = nullptr;
    }
    if (state.failure)
        std::rethrow_exception(state.failure);
    if (wellFormed) {
        XMLStorage::manage(doc);
        return doc;
    }
    if (doc)
        xmlFreeDoc(doc);
    if (source.stopped)
        setXMLError(error, QStringLiteral("The reading was stopped"));
    else if (!scan.refusal().isEmpty())
        setXMLError(error, scan.refusal());
    else if (state.refusedSubset)
        setXMLError(error, QStringLiteral("Documents with an internal DTD subset are not read"));
    else if (state.tooDeep)
        setXMLError(error, QStringLiteral("Elements are nested more than %1 deep").arg(maximumDepth));
    else if (state.tooManyElements)
        setXMLError(error, QStringLiteral("The document holds more than %1 elements").arg(*state.mostElements));
    else if (state.errorLevel != XML_ERR_NONE)
        setXMLError(error, state.error.message, state.error.line, state.error.column);
    else
        setXMLError(error, QStringLiteral("The document is not well-formed"));
    return nullptr;
}

} // namespace

xmlDocPtr parseXMLDocument(const char* data, qsizetype size, XMLError* error, bool utf8Text,
                           const XMLStreamedChildren* streamed)
{
    prepareXMLLibrary();
    if (size <= 0) {
        setXMLError(error, QStringLiteral("Document is empty"));
        return nullptr;
    }
    if (size > INT_MAX) {
        setXMLError(error, QStringLiteral("Document is too large"));
        return nullptr;
    }
    MemoryPieces pieces{data, size};
    ScannedSource source([&pieces](char* buffer, int capacity) { return pieces.read(buffer, capacity); }, utf8Text);
    xmlDocPtr doc = parseWithContext(scannedParserContext(source), error, utf8Text, streamed, source);
    // Whatever the parser left unread after the document: every byte is handed on once.
    if (doc && pieces.left > 0 && streamed && streamed->bytesRead)
        streamed->bytesRead(pieces.data, pieces.left);
    return doc;
}

xmlDocPtr parseXMLDocument(const XMLReadFunction& read, XMLError* error, const XMLStreamedChildren* streamed)
{
    prepareXMLLibrary();
    ScannedSource source(read, false);
    return parseWithContext(scannedParserContext(source), error, false, streamed, source);
}

std::optional<qsizetype> mostChildElementsAtDepth(const char* data, qsizetype size, int depth)
{
    prepareXMLLibrary();
    if (size <= 0 || size > INT_MAX || depth < 0)
        return std::nullopt;
    MemoryPieces pieces{data, size};
    ScannedSource source([&pieces](char* buffer, int capacity) { return pieces.read(buffer, capacity); }, false);
    xmlParserCtxtPtr ctxt = scannedParserContext(source);
    if (!ctxt)
        return std::nullopt;
    ParseState state;
    state.countedDepth = depth;
    ctxt->_private = &state;
    xmlCtxtUseOptions(ctxt, parseOptions);
    // Start tags only: no callback builds a node, so no document is ever made.
    xmlSAXHandler& sax = *ctxt->sax;
    sax.internalSubset = refuseInternalSubset;
    sax.externalSubset = nullptr;
    sax.serror = collectError;
    sax.startDocument = nullptr;
    sax.endDocument = nullptr;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.startElementNs = startElementCounting;
    sax.endElementNs = nullptr;
    sax.characters = nullptr;
    sax.ignorableWhitespace = nullptr;
    sax.cdataBlock = nullptr;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.reference = nullptr;
    xmlParseDocument(ctxt);
    if (ctxt->myDoc)
        xmlFreeDoc(std::exchange(ctxt->myDoc, nullptr));
    xmlFreeParserCtxt(ctxt);
    return state.mostChildren;
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {
// About how many bytes the node writes: its names, attribute values and text, with the markup
// and indentation around them. Walked without recursion.
qsizetype estimatedSize(xmlNodePtr top)
{
    qsizetype size = 64;
    int depth = 0;
    xmlNodePtr node = top->type == XML_DOCUMENT_NODE ? top->children : top;
    const xmlNodePtr end = top->type == XML_DOCUMENT_NODE ? nullptr : top->next;
    while (node && node != end) {
        if (node->type == XML_ELEMENT_NODE) {
            const qsizetype name = qsizetype(xmlStrlen(node->name));
            size += 2 * name + 6 + 2 * depth;
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
                size += xmlStrlen(attribute->name) + 4 + (attribute->children ? xmlStrlen(attribute->children->content) : 0);
        } else if (node->content) {
            size += xmlStrlen(node->content) + 12;
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            ++depth;
            continue;
        }
        while (node && node != top && !node->next) {
            node = node->parent;
            --depth;
        }
        if (!node || node == top)
            break;
        node = node->next;
    }
    // Entity references for reserved characters make the text a little longer.
    return size + size / 16;
}

int appendToByteArray(void* context, const char* buffer, int length)
{
    static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}
} // namespace

QByteArray serializeXML(xmlNodePtr node, bool prettyPrint)
{
    prepareXMLLibrary();
    QByteArray bytes;
    // Grown step by step, a large document's buffer leaves freed blocks of megabytes between the
    // tree's nodes, and freeing the tree then costs twice as much in the allocator.
    bytes.reserve(estimatedSize(node));
    // Empty elements are written self-closing by default; only the indentation differs.
    const int options = prettyPrint ? XML_SAVE_FORMAT : 0;
    xmlSaveCtxtPtr save = xmlSaveToIO(appendToByteArray, nullptr, &bytes, "UTF-8", options);
    if (!save)
        return QByteArray();
    if (node->type == XML_DOCUMENT_NODE)
        xmlSaveDoc(save, reinterpret_cast<xmlDocPtr>(node));
    else
        xmlSaveTree(save, node);
    // A writer that failed part way must not pass for a short document.
    if (xmlSaveClose(save) < 0)
        return QByteArray();
    return bytes;
}

} // namespace tdr
