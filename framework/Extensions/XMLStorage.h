#pragma once
// Internal to the XML layer (XMLElement, XMLDocument): ownership of libxml2 documents and the
// safe parser. Outside the layer only the mixed-content parser (Import/MixedContentXML.h) includes
// this, for the library set-up they share.
//
// Ownership is counted inside libxml2's own structures, so a handle is one node pointer and never
// goes stale: every element node with handles counts them in its `_private` field, and every
// document's `_private` points at its XMLStorage, which counts all handles into the document (the
// XMLDocument handles included). A document is freed when its count falls to zero. Moving a
// subtree to another document moves the counts of its handles with it.
#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <libxml/tree.h>

#include <functional>
#include <optional>
#include <vector>

namespace tdr {

class XMLElement;
struct XMLError;
struct XMLStreamedChildren;

class XMLStorage {
public:
    // A new document without a root ("1.0", UTF-8), or a parsed one, with no handle yet.
    static xmlDocPtr newDocument();
    static void manage(xmlDocPtr doc);

    // One handle more or less on the document / on an element node of it.
    static void retain(xmlDocPtr doc);
    static void release(xmlDocPtr doc);
    static void retain(xmlNodePtr element);
    static void release(xmlNodePtr element);
    static qsizetype handleCount(xmlDocPtr doc);
    // One handle less, leaving a document that has no handle left alive (a parse hands it on).
    static void releaseKeepingDocument(xmlDocPtr doc);
    // A new handle on an element node of a managed document.
    static XMLElement handle(xmlNodePtr element);
    // The same for an XMLDocument handle, which is counted apart as well.
    static void retainDocument(xmlDocPtr doc);
    static void releaseDocument(xmlDocPtr doc);
    static bool hasDocumentHandle(xmlDocPtr doc);

    // A node taken out of the tree but still owned by its document: freed with the document
    // unless it is attached again or moved away first (releaseOrphan).
    static void adoptOrphan(xmlNodePtr node);
    static void releaseOrphan(xmlNodePtr node);
    // Takes the node out of its tree and frees it with its subtree, or keeps it as an orphan while
    // a handle is on it or on an element below it.
    static void dropNode(xmlNodePtr node);

    // Appends a subtree (unlinked already) to a parent in another document, or makes it the root
    // of another document (newParent is the document), carrying its handles' counts along;
    // frees the old document when no handle is left on it.
    static void moveSubtree(xmlNodePtr node, xmlNodePtr newParent);

private:
    explicit XMLStorage(xmlDocPtr doc) : m_doc(doc) {}
    ~XMLStorage();
    static XMLStorage* of(xmlDocPtr doc) { return static_cast<XMLStorage*>(doc->_private); }

    xmlDocPtr m_doc;
    qsizetype m_handles = 0;
    qsizetype m_documentHandles = 0;
    std::vector<xmlNodePtr> m_orphans;
};

// Fills the buffer with up to `capacity` more bytes of a document: how many, 0 at its end, -1 when
// reading failed.
using XMLReadFunction = std::function<int(char* buffer, int capacity)>;

// Installs the refusing external-entity loader and initialises libxml2, once per process.
void prepareXMLLibrary();

// Parses a whole document with the layer's safe options into a managed document (no handle yet);
// null, with the error filled, on failure.
// `utf8Text`: the bytes are UTF-8 whatever encoding the XML declaration names.
// `streamed`: children handed out as they are parsed and then dropped (XMLDocument.h); an
// exception from its handlers stops the parse and passes on once the parser is gone.
xmlDocPtr parseXMLDocument(const char* data, qsizetype size, XMLError* error, bool utf8Text = false,
                           const XMLStreamedChildren* streamed = nullptr);
// The same, pulling the bytes from `read` as the parser needs them, a piece at a time.
xmlDocPtr parseXMLDocument(const XMLReadFunction& read, XMLError* error, const XMLStreamedChildren* streamed);

// The most child elements of any one element at `depth` (the root at 0), counted by the same safe
// parser without building a tree, as far as the bytes are well-formed; none when no element at
// that depth was reached.
std::optional<qsizetype> mostChildElementsAtDepth(const char* data, qsizetype size, int depth);

// The node (an element or the whole document) as UTF-8 XML text; empty elements self-closing.
// Empty when libxml2 could not write the node.
QByteArray serializeXML(xmlNodePtr node, bool prettyPrint);

void setXMLError(XMLError* error, const QString& message, int line = 0, int column = 0);

// UTF-8 bytes of a name, NUL-terminated; literal names need no conversion.
class XMLName {
public:
    explicit XMLName(QAnyStringView name);
    const xmlChar* get() const { return reinterpret_cast<const xmlChar*>(m_bytes.constData()); }
    qsizetype size() const { return m_bytes.size() - 1; }
    // Whether the qualified name (prefix:local, or local alone) is this name.
    bool matches(const xmlNs* ns, const xmlChar* localName) const;

private:
    QVarLengthArray<char, 48> m_bytes; // with the terminating NUL
};

// A name to find nodes by: its UTF-8 taken where it stands when it is ASCII (the program's
// constants, looked up many times per element read), converted otherwise.
class XMLNameView {
public:
    explicit XMLNameView(QAnyStringView name);
    // Whether the qualified name (prefix:local, or local alone) is this name.
    bool matches(const xmlNs* ns, const xmlChar* localName) const;

private:
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    QByteArray m_converted;
};

// The qualified name of an element or attribute.
QString qualifiedName(const xmlNs* ns, const xmlChar* localName);

} // namespace tdr
