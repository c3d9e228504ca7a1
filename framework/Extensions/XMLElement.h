#pragma once
// Elements of the XML layer: thin handles over libxml2 nodes.
//
// Ownership: a handle keeps the document that holds its element alive, so any handle stays valid
// as long as it exists, whatever happens to the other handles or to the XMLDocument, and it
// follows its element wherever the element moves. Handles have reference semantics: copies name
// the same element, and a change through one is seen by all. An element made on its own (the
// constructors, cdataElement, fromXMLString) lives in a private document until it is added to a
// parent; adding a child moves it, with its subtree, into the parent's document (no copy). Only
// XMLDocument(rootElement) copies. A moved-from handle may only be assigned to or destroyed.
// A handle is one pointer; its counts are not atomic, so one document (with every handle into it)
// belongs to one thread at a time.
//
// Text: every text and attribute value written goes through the XML-valid filter first, so what
// the layer writes always parses again; element and attribute names are used as given (they are
// the program's own constants). Reading gives text exactly as stored. Names compare exactly, with
// letter case, as qualified names ("prefix:local" when the node has a namespace prefix), or by
// namespace URI and local name where a document may choose its prefixes.
//
// Failures: operations that can fail return none (or false) and fill the optional XMLError;
// nothing is logged here.
#include <QAnyStringView>
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

struct _xmlNode;

namespace tdr {

class XMLDocument;

// Why an operation of the layer failed: libxml2's message, or ours. Line and column are 1-based
// positions in the parsed text when known, else 0.
struct XMLError {
    QString message;
    int line = 0;
    int column = 0;
    // The file itself could not be read to its end (XMLDocument::fromOpenedFile), for the reason
    // given: what was read says nothing about the document.
    bool fileUnread = false;
    QString fileReason;
};

struct XMLAttribute {
    QString name;
    QString value;
    friend bool operator==(const XMLAttribute&, const XMLAttribute&) = default;
};

// Whether the text is an XML name without a namespace prefix, and so can name an element or an
// attribute written on its own. Names that come from data rather than from the program's
// constants must pass it before they are written.
bool isXMLNCName(const QString& name);

class XMLElement {
public:
    // A new element of that name, on its own; with a value, its only child is that text.
    explicit XMLElement(QAnyStringView name);
    XMLElement(QAnyStringView name, const QString& stringValue);

    // A new element of that name whose only child is one CDATA section holding the value (after
    // the XML-valid filter; the empty value gives an empty section). None when the name is not a
    // valid XML name or the value holds the section end "]]>".
    static std::optional<XMLElement> cdataElement(QAnyStringView name, const QString& cdataStringValue,
                                                  XMLError* error = nullptr);

    // The root element of a whole XML text, parsed like a document (see XMLDocument::fromData).
    static std::optional<XMLElement> fromXMLString(const QString& xml, XMLError* error = nullptr);

    XMLElement(const XMLElement& other);
    XMLElement(XMLElement&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    XMLElement& operator=(const XMLElement& other);
    XMLElement& operator=(XMLElement&& other) noexcept;
    ~XMLElement();

    // Same element (not same content).
    friend bool operator==(const XMLElement& a, const XMLElement& b) { return a.m_node == b.m_node; }

    // ---- Name, text, attributes ----

    QString name() const;

    // All text and CDATA below the element, concatenated in document order; empty when none.
    QString stringValue() const;
    // Replaces every child by the text (no child at all for the empty text).
    void setStringValue(const QString& value);

    // The attribute's value, or none when the element has no attribute of that name.
    std::optional<QString> attribute(QAnyStringView name) const;
    // Sets the attribute, keeping its place when it exists, else adding it last.
    void setAttribute(QAnyStringView name, const QString& value);
    // Every attribute in document order.
    QList<XMLAttribute> attributes() const;

    // Declares a namespace on the element; the empty prefix declares the default namespace.
    void addNamespace(const QString& prefix, const QString& uri);

    // ---- Names by namespace, whatever prefix a document binds it to (or none) ----

    // The name without its prefix, and the URI of its namespace (empty when it has none).
    QString localName() const;
    QString namespaceURI() const;
    // Whether the element is `localName` in the namespace `namespaceURI` (empty: in none).
    bool isNamed(QAnyStringView namespaceURI, QAnyStringView localName) const;
    // The value of the attribute `localName` in the namespace `namespaceURI` (empty: an attribute
    // without a prefix), or none.
    std::optional<QString> attribute(QAnyStringView namespaceURI, QAnyStringView localName) const;
    // The first direct child element that isNamed so, in document order.
    std::optional<XMLElement> firstChildElement(QAnyStringView namespaceURI, QAnyStringView localName) const;

    // ---- Tree ----

    // The parent element; none for a root or an element on its own.
    std::optional<XMLElement> parent() const;

    // The first direct child element, and the next element after this one among its siblings.
    std::optional<XMLElement> firstChildElement() const;
    std::optional<XMLElement> nextSiblingElement() const;

    // The first direct child element with exactly that name, in document order.
    std::optional<XMLElement> firstChildElement(QAnyStringView name) const;
    // stringValue() of that child; none when there is no such child.
    std::optional<QString> stringValueOfFirstChildElement(QAnyStringView name) const;

    // Direct child elements (all of them, or those with exactly that name), in document order.
    std::vector<XMLElement> childElements() const;
    std::vector<XMLElement> childElements(QAnyStringView name) const;

    // Calls body(const XMLElement&) for each direct child element in document order, skipping
    // text, CDATA, comments and other nodes. A body that returns bool stops the walk by returning
    // false; an exception from the body stops it at once and passes on.
    template <typename Body>
    void enumerateChildElements(Body&& body) const;

    // Direct child nodes of every kind (text, CDATA, comments too), and direct child elements.
    // Blank text between elements is dropped when a document is parsed, so it never counts.
    qsizetype childCount() const;
    qsizetype childElementCount() const;

    // ---- Changes ----

    // Appends the element as the last child. An element that already has a parent is taken out of
    // it first; an element of another document moves, with its subtree, into this one.
    // Adding the element to itself or to one of its ancestors does nothing.
    void addChild(const XMLElement& child);
    XMLElement& operator+=(const XMLElement& child) { addChild(child); return *this; }

    // addChild for each element, in order.
    void addChildren(const std::vector<XMLElement>& children);
    XMLElement& operator+=(const std::vector<XMLElement>& children) { addChildren(children); return *this; }

    // Appends a new element holding the value as text (none for the empty value); returns it.
    XMLElement addChildElement(QAnyStringView name, const QString& stringValue);
    // Appends a new element built like cdataElement; on failure appends nothing.
    bool addCDATAChildElement(QAnyStringView name, const QString& cdataStringValue, XMLError* error = nullptr);

    // Takes the element out of its parent; it stays usable and can be added elsewhere.
    void detach();

    // ---- Output ----

    // The element and its subtree as UTF-8 XML text, without declaration; empty elements are
    // written self-closing.
    QByteArray xmlData(bool prettyPrint = false) const;

private:
    friend class XMLDocument;
    friend class XMLStorage;
    friend class XMLStreamWriter;
    explicit XMLElement(_xmlNode* node); // a new handle on the node

    _xmlNode* m_node = nullptr; // null only once moved from
};

template <typename Body>
void XMLElement::enumerateChildElements(Body&& body) const
{
    std::optional<XMLElement> child = firstChildElement();
    while (child) {
        // Taken first, so a body may move or detach the element it is given.
        std::optional<XMLElement> next = child->nextSiblingElement();
        if constexpr (std::is_same_v<std::invoke_result_t<Body&, const XMLElement&>, bool>) {
            if (!body(std::as_const(*child)))
                return;
        } else {
            body(std::as_const(*child));
        }
        child = std::move(next);
    }
}

} // namespace tdr
