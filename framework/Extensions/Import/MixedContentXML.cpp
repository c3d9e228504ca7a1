/*
 * Parses XML with libxml2 into a tree that keeps blank text, and offers small helpers for matching
 * elements and reading attributes by namespace. The parser's handlers are replaced for one parse,
 * and they report through a ParseState that the context's private pointer leads to. The tree is
 * handed on only if it is well-formed, has a root element and no document type declaration;
 * otherwise the caller gets an error text.
 */
#include "Extensions/Import/MixedContentXML.h"

#include "Extensions/XMLStorage.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>

namespace tdr {

namespace {

struct ParseState {
    bool refusedDocumentType = false;
    QString firstError;
};

// Valid only once parseMixedContentXML has set _private, which happens before parsing starts.
ParseState& stateOf(void* context)
{
    return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void refuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    stateOf(context).refusedDocumentType = true;
    // Stops at the declaration itself, so no entity declared inside it is ever processed.
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Keeps the first error for the caller; libxml2 prints nothing.
void collectError(void* context, xmlErrorPtr error)
{
    if (!context || !error || error->level < XML_ERR_ERROR)
        return;
    ParseState& state = stateOf(context);
    if (state.firstError.isEmpty())
        state.firstError = QString::fromUtf8(error->message).trimmed();
}

// Without XML_PARSE_NOBLANKS, so blank text between elements stays; without HUGE, so libxml2
// keeps its limits on nesting and text size; never NOENT, DTDLOAD, DTDATTR or DTDVALID.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

} // namespace

void MixedContentXMLFree::operator()(_xmlDoc* document) const
{
    xmlFreeDoc(document);
}

MixedContentXMLDocument parseMixedContentXML(const QByteArray& data, QString& error)
{
    prepareXMLLibrary(); // the XML layer's refusing external-entity loader
    // libxml2 takes the size as an int, so a larger array would be cut by the conversion below.
    if (data.isEmpty() || data.size() > INT_MAX) {
        error = QStringLiteral("The XML document is empty or too large");
        return nullptr;
    }
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(data.constData(), int(data.size()));
    if (!context) {
        error = QStringLiteral("Could not create the XML parser");
        return nullptr;
    }
    ParseState state;
    context->_private = &state;
    xmlCtxtUseOptions(context, parseOptions);
    // The handlers are set after the options, because applying options can itself change entries
    // of the handler table.
    context->sax->internalSubset = refuseDocumentType;
    context->sax->externalSubset = nullptr;
    context->sax->serror = collectError;
    xmlParseDocument(context);

    // Freeing a parser context does not free its tree, so the tree gets its own owner here. That
    // owner also releases a partial tree on the failing paths.
    MixedContentXMLDocument document(context->myDoc);
    context->myDoc = nullptr;
    const bool wellFormed = context->wellFormed && !state.refusedDocumentType && document
        && xmlDocGetRootElement(document.get());
    xmlFreeParserCtxt(context);
    if (wellFormed)
        return document;
    if (state.refusedDocumentType)
        error = QStringLiteral("Documents with a document type declaration are not read");
    else if (!state.firstError.isEmpty())
        error = state.firstError;
    else
        error = QStringLiteral("The document is not well-formed");
    return nullptr;
}

_xmlNode* rootElement(_xmlDoc* document)
{
    return xmlDocGetRootElement(document);
}

bool isElement(const _xmlNode* node, const char* namespaceURI, const char* localName)
{
    return isInNamespace(node, namespaceURI) && std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// Compares the namespace URI and not the prefix, which each document may choose freely. An element
// without a namespace never matches.
bool isInNamespace(const _xmlNode* node, const char* namespaceURI)
{
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href
        && std::strcmp(reinterpret_cast<const char*>(node->ns->href), namespaceURI) == 0;
}

std::optional<QString> attributeValue(const _xmlNode* node, const char* namespaceURI, const char* localName)
{
    // libxml2 returns a copy that the caller must free. An attribute that is present but empty
    // gives an empty string, not none.
    xmlChar* value = xmlGetNsProp(node, BAD_CAST localName, BAD_CAST namespaceURI);
    if (!value)
        return std::nullopt;
    QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

} // namespace tdr
