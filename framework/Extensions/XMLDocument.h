#pragma once
// Documents of the XML layer: a handle on one libxml2 document (see XMLElement.h for ownership).
// Copies of an XMLDocument name the same document.
//
// Reading is safe for any input: no network, no file, no DTD is ever loaded, entities are never
// substituted, and a document that declares an internal DTD subset is refused before any of it
// is read, as is one nested more than 256 elements deep (copying a subtree recurses per level).
// Blank text between elements is dropped; whitespace that is an element's only content and CDATA
// sections are kept. Text nodes have no size limit (pictures are large).
#include "Extensions/XMLElement.h"

#include <functional>

class QFile;
struct _xmlDoc;

namespace tdr {

class XMLPlainElement;
struct OpenedFileStatus;

// What a parse hands out while it reads (XMLDocument::fromData): the child elements of chosen
// children of the root, each as soon as it is complete. Each then leaves the tree (after the next
// is handed out, or when its parent ends), so a long list of items never exists as a tree at once;
// the nodes of other kinds stay in the parent. What a handler keeps a handle on stays valid. Items
// are handed out before the parser knows whether the rest is well-formed: what a caller made of
// them is to be dropped when the parse fails.
struct XMLStreamedChildren {
    // Asked once for each child of the root when its start tag has been read (its attributes are
    // there, its children not yet): whether its child elements are handed out.
    std::function<bool(const XMLElement& root, const XMLElement& element)> streamsChildrenOf;
    // Each child element of such an element, whole, in document order.
    std::function<void(const XMLElement& parent, const XMLElement& child)> child;
    // Instead of `child`: each child element read without building its tree (XMLPlainElement.h),
    // which is cheaper; what it holds is valid during the call only. The chosen element then keeps
    // none of its content, its text and comments included.
    std::function<void(const XMLElement& parent, const XMLPlainElement& child)> plainChild;
    // When set, a document with more elements than this (handed out or not) is refused, its
    // reason naming the bound: reading that many would take far longer than the caller waits.
    std::optional<qsizetype> mostElements;
    // When set, asked before each piece of the bytes goes to the parser (every few kilobytes), from
    // the thread that parses: true stops the parse, which fails saying it was stopped.
    std::function<bool()> stops;
    // When set, given each piece of the bytes as it goes to the parser, on the thread that parses,
    // and, once the document has parsed, whatever the parser left after it: every byte once, in
    // order (a file's stamp is made from them). A file's pieces are its own, read once.
    std::function<void(const char* bytes, qsizetype size)> bytesRead;
    // When set, asked for each element whose children are handed out: false hands them to `child`
    // even where `plainChild` is set. Without it every such element's children are read plain.
    std::function<bool(const XMLElement& element)> readsChildrenPlain;
};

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
    // The same, handing out the children chosen as it reads (XMLStreamedChildren); the document
    // keeps what was not handed out. An exception from a handler stops the parse and passes on.
    static std::optional<XMLDocument> fromData(const QByteArray& data, const XMLStreamedChildren& streamed,
                                               XMLError* error = nullptr);
    // The most child elements that any one element at `depth` (the root at 0) has, counted in one
    // pass of the same safe parser that builds no tree, so that a reader can refuse a long list
    // before parsing it; counted as far as the bytes are well-formed. None when no element at that
    // depth was reached.
    static std::optional<qsizetype> mostChildElementsAtDepth(const QByteArray& data, int depth);
    // The whole file read into memory first, then parsed as fromData; none when either fails.
    // Only a regular file (or a link to one) of at most `maximumBytes` is read (FileReading.h).
    static std::optional<XMLDocument> fromFile(const QString& path, qint64 maximumBytes, XMLError* error = nullptr);
    // The file parsed as it is read, a piece at a time, handing out the children chosen as the
    // streaming fromData does: its bytes are never all in memory at once. Only a regular file (or
    // a link to one) of at most `maximumBytes` is read (FileReading.h), its size checked before
    // any of it is read; one that holds more or less than its size says, or changes while it is
    // read, fails.
    // None, with the error filled, when the file cannot be read or its bytes are not a document.
    static std::optional<XMLDocument> fromFile(const QString& path, const XMLStreamedChildren& streamed,
                                               qint64 maximumBytes, XMLError* error = nullptr);
    // The same for a file that openRegularFile (FileReading.h) opened with that status: no more
    // than the status's size is read, and a file that changed since it was opened fails. The error
    // names the file as `path`.
    static std::optional<XMLDocument> fromOpenedFile(QFile& file, const OpenedFileStatus& opened, const QString& path,
                                                     const XMLStreamedChildren& streamed, XMLError* error = nullptr);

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
