#pragma once
// XML whose text mixes characters and elements, where a space between two elements is text
// (OpenDocument paragraphs): parsed with libxml2 as safely as the XML layer parses, but keeping
// blank text nodes, which the layer drops. No network, no file, no DTD, no entity substitution;
// a document with a document type declaration is refused (the formats read here have none), and
// libxml2's own limits on depth and text size stay on.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct _xmlDoc;
struct _xmlNode;

namespace tdr {

struct MixedContentXMLFree {
    void operator()(_xmlDoc* document) const;
};
using MixedContentXMLDocument = std::unique_ptr<_xmlDoc, MixedContentXMLFree>;

// The parsed document; null, with the reason in `error`, when the data is refused or not
// well-formed.
MixedContentXMLDocument parseMixedContentXML(const QByteArray& data, QString& error);

// The root element of a parsed document.
_xmlNode* rootElement(_xmlDoc* document);

// Whether the node is an element with that namespace and local name.
bool isElement(const _xmlNode* node, const char* namespaceURI, const char* localName);
// Whether the node is an element of that namespace.
bool isInNamespace(const _xmlNode* node, const char* namespaceURI);
// The value of the attribute with that namespace and local name, or none.
std::optional<QString> attributeValue(const _xmlNode* node, const char* namespaceURI, const char* localName);

} // namespace tdr
