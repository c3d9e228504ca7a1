#pragma once
// An element read without a libxml2 tree: its name, attributes and text and its child elements,
// kept in a few flat arrays that the parser refills for every element it hands out this way
// (XMLStreamedChildren::plainChild). It answers the reading questions an XMLElement answers, with
// the same results, for elements of names, attributes and text alone.
//
// What such an element cannot answer as the tree would is told apart: anything with a namespace
// prefix, a comment, a processing instruction, a CDATA section or an entity reference in it is not
// plain (isPlain), and asking for the text of an element that has child elements makes it not
// plain too. A reader of one that is not plain reads the same element through the tree instead.
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tdr {

class XMLPlainTree;

class XMLPlainElement {
public:
    XMLPlainElement(const XMLPlainTree& tree, int node) : m_tree(&tree), m_node(node) {}

    QString name() const;
    // The text of the element; an element with child elements is not plain once asked.
    QString stringValue() const;
    std::optional<QString> attribute(QLatin1StringView name) const;
    std::optional<XMLPlainElement> firstChildElement(QLatin1StringView name) const;
    std::optional<QString> stringValueOfFirstChildElement(QLatin1StringView name) const;
    // Child elements, and the text as one node when there is any.
    qsizetype childCount() const;
    template <typename Body>
    void enumerateChildElements(Body&& body) const;

    // The arrays the element lies in and its place there: a copy of the arrays keeps the element
    // once the parser refills them.
    const XMLPlainTree& tree() const { return *m_tree; }
    int node() const { return m_node; }

    // Whether everything asked of the element it was read from was answered as the tree would.
    bool isPlain() const;
    // For a reader that met what it reads from the tree's element only.
    void markNotPlain() const;

private:
    std::optional<XMLPlainElement> firstChildFrom(int node, std::optional<QLatin1StringView> name) const;

    const XMLPlainTree* m_tree;
    int m_node;
};

// The flat arrays of the element being read, and how the parser fills them.
class XMLPlainTree {
public:
    // Names and values are UTF-8 as the parser gives them. The parser passes an ampersand of an
    // attribute value as "&#38;" and any other reference it left as it stood.
    void startElement(const char* name);
    void addAttribute(const char* name, const char* value, int size);
    void endElement();
    void addText(const char* text, int size);
    // Something the flat arrays do not keep.
    void markNotPlain() const { m_isPlain = false; }
    bool isPlain() const { return m_isPlain; }
    bool isOpen() const { return !m_open.empty(); }
    // Empties the arrays for the next element, keeping their room.
    void clear();

private:
    friend class XMLPlainElement;
    struct Span {
        int start = 0;
        int size = 0;
    };
    struct Node {
        Span name;
        int firstAttribute = 0;
        int attributeCount = 0;
        Span text;
        bool hasText = false;
        bool textIsSplit = false; // text on both sides of a child element
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        int childElements = 0;
    };
    struct Attribute {
        Span name;
        Span value;
    };
    Span append(const char* bytes, int size);
    bool equals(Span span, QLatin1StringView name) const;
    QString text(Span span) const { return QString::fromUtf8(m_bytes.data() + span.start, span.size); }

    std::string m_bytes;
    std::vector<Node> m_nodes;
    std::vector<Attribute> m_attributes;
    std::vector<int> m_open;
    mutable bool m_isPlain = true;
};

template <typename Body>
void XMLPlainElement::enumerateChildElements(Body&& body) const
{
    for (int child = m_tree->m_nodes[size_t(m_node)].firstChild; child >= 0; child = m_tree->m_nodes[size_t(child)].next)
        body(XMLPlainElement(*m_tree, child));
}

} // namespace tdr
