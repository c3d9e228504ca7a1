#pragma once
// Documents of the XML layer: a handle on one libxml2 document (see XMLElement.h for ownership).
// Copies of an XMLDocument name the same document.
//
// Reading is safe for any input: no network, no file, no DTD is ever loaded, entities are never
// substituted, and a document that declares an internal DTD subset is refused before any of it
// is read. Blank text between elements is dropped; whitespace that is an element's only content
// and CDATA sections are kept. Text nodes have no size limit (pictures are large).
#include "Extensions/XMLElement.h"

struct _xmlDoc;

namespace tdr {

class XMLDocument {
public:
    // A new document whose root is a copy of the element and its subtree; the element stays where
    // it was. (An element handed over with std::move and no other handle on its document is taken
    // over without copying, which no one can tell apart.)
    explicit XMLDocument(XMLElement rootElement);

    // A new document whose root is the element itself, moved (taken out of its parent) rather than
    // copied: handles into its tree name the document's nodes from now on. For writers that build
    // a tree only to write it; no copy of a large tree is made.
    static XMLDocument adoptingRootElement(XMLElement rootElement);

    // The bytes parsed as a whole document; none, with the error filled, when they are not
    // well-formed XML or are refused.
    static std::optional<XMLDocument> fromData(const QByteArray& data, XMLError* error = nullptr);
    // The whole file read into memory first, then parsed as fromData; none when either fails.
    static std::optional<XMLDocument> fromFile(const QString& path, XMLError* error = nullptr);

    XMLDocument(const XMLDocument& other);
    XMLDocument(XMLDocument&& other) noexcept : m_doc(std::exchange(other.m_doc, nullptr)) {}
    XMLDocument& operator=(const XMLDocument& other);
    XMLDocument& operator=(XMLDocument&& other) noexcept;
    ~XMLDocument();

    // The root element; none only after the root was detached.
    std::optional<XMLElement> rootElement() const;

    // The document as UTF-8 bytes with an XML declaration, empty elements self-closing: indented
    // (each element on a line of its own, text kept on its element's line), or compact.
    QByteArray xmlDataWithPrettyPrint() const;
    QByteArray compactXmlData() const;

private:
    explicit XMLDocument(_xmlDoc* doc); // a new handle on the document

    _xmlDoc* m_doc = nullptr; // null only once moved from
};

} // namespace tdr
