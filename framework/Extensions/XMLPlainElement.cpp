/*
 * Fills and reads an element kept as records that refer to one another by index, with names,
 * values and text as offsets into one byte string. The parser's calls must come in document order:
 * startElement, its attributes before a child starts, then text and children, and endElement last.
 * Attributes and text go to the element on top of the stack of open ones. Reading follows the
 * indexes and converts to QString on the way out; isPlain is worth checking only after the
 * reading, since asking can turn it false.
 */
#include "Extensions/XMLPlainElement.h"

#include <cstring>

namespace tdr {

QString XMLPlainElement::name() const
{
    return m_tree->text(m_tree->m_nodes[size_t(m_node)].name);
}

QString XMLPlainElement::stringValue() const
{
    const XMLPlainTree::Node& node = m_tree->m_nodes[size_t(m_node)];
    // The tree keeps or drops blank text between child elements by rules of its own.
    if (node.childElements > 0 || node.textIsSplit)
        m_tree->markNotPlain();
    return m_tree->text(node.text);
}

std::optional<QString> XMLPlainElement::attribute(QLatin1StringView name) const
{
    const XMLPlainTree::Node& node = m_tree->m_nodes[size_t(m_node)];
    // An element's attributes lie side by side from firstAttribute on, which holds because they
    // are added before a child starts.
    for (int index = node.firstAttribute; index < node.firstAttribute + node.attributeCount; ++index) {
        const XMLPlainTree::Attribute& attribute = m_tree->m_attributes[size_t(index)];
        if (m_tree->equals(attribute.name, name))
            return m_tree->text(attribute.value);
    }
    return std::nullopt;
}

std::optional<XMLPlainElement> XMLPlainElement::firstChildElement(QLatin1StringView name) const
{
    for (int child = m_tree->m_nodes[size_t(m_node)].firstChild; child >= 0; child = m_tree->m_nodes[size_t(child)].next)
        if (m_tree->equals(m_tree->m_nodes[size_t(child)].name, name))
            return XMLPlainElement(*m_tree, child);
    return std::nullopt;
}

std::optional<QString> XMLPlainElement::stringValueOfFirstChildElement(QLatin1StringView name) const
{
    // A missing child gives nullopt, an empty one an empty string.
    if (const std::optional<XMLPlainElement> child = firstChildElement(name))
        return child->stringValue();
    return std::nullopt;
}

qsizetype XMLPlainElement::childCount() const
{
    const XMLPlainTree::Node& node = m_tree->m_nodes[size_t(m_node)];
    return node.childElements + (node.hasText ? 1 : 0);
}

bool XMLPlainElement::isPlain() const
{
    return m_tree->isPlain();
}

void XMLPlainElement::markNotPlain() const
{
    m_tree->markNotPlain();
}

// ---- Filling ------------------------------------------------------------------------------------

XMLPlainTree::Span XMLPlainTree::append(const char* bytes, int size)
{
    // The start is the size before appending; an offset stays right when the string moves as it
    // grows.
    const Span span{int(m_bytes.size()), size};
    m_bytes.append(bytes, size);
    return span;
}

bool XMLPlainTree::equals(Span span, QLatin1StringView name) const
{
    return span.size == name.size() && std::memcmp(m_bytes.data() + span.start, name.data(), size_t(span.size)) == 0;
}

void XMLPlainTree::startElement(const char* name)
{
    const int index = int(m_nodes.size());
    Node node;
    node.name = append(name, int(std::strlen(name)));
    node.firstAttribute = int(m_attributes.size());
    if (!m_open.empty()) {
        Node& parent = m_nodes[size_t(m_open.back())];
        if (parent.lastChild >= 0)
            m_nodes[size_t(parent.lastChild)].next = index;
        else
            parent.firstChild = index;
        parent.lastChild = index;
        ++parent.childElements;
    }
    // Appending may move the nodes, so the reference to the parent must not be used from here on.
    m_nodes.push_back(node);
    m_open.push_back(index);
}

void XMLPlainTree::addAttribute(const char* name, const char* value, int size)
{
    Attribute attribute;
    attribute.name = append(name, int(std::strlen(name)));
    attribute.value.start = int(m_bytes.size());
    static constexpr char ampersand[] = "&#38;";
    constexpr int ampersandSize = int(sizeof(ampersand)) - 1;
    // The value "a&#38;b" goes in as "a", "&" and "b": the reference is found at 1, the search
    // resumes at 6, and the span ends up 3 bytes long.
    for (int at = 0; at < size;) {
        const char* found = static_cast<const char*>(std::memchr(value + at, '&', size_t(size - at)));
        const int end = found ? int(found - value) : size;
        m_bytes.append(value + at, end - at);
        if (!found)
            break;
        // Only an ampersand comes through as a reference; another is an entity the tree keeps.
        if (size - end < ampersandSize || std::memcmp(found, ampersand, ampersandSize) != 0) {
            markNotPlain();
            m_bytes.append(value + end, size - end);
            break;
        }
        m_bytes.push_back('&');
        at = end + ampersandSize;
    }
    attribute.value.size = int(m_bytes.size()) - attribute.value.start;
    m_attributes.push_back(attribute);
    ++m_nodes[size_t(m_open.back())].attributeCount;
}

void XMLPlainTree::endElement()
{
    m_open.pop_back();
}

// Pieces join only while the text is still the last thing in m_bytes: text at 10 of size 2 takes
// more when the string ends at 12. A child in between has added its name there, so the later piece
// is dropped and stringValue marks the element not plain.
void XMLPlainTree::addText(const char* text, int size)
{
    Node& node = m_nodes[size_t(m_open.back())];
    if (!node.hasText) {
        node.hasText = true;
        node.text = Span{int(m_bytes.size()), 0};
    } else if (node.text.start + node.text.size != int(m_bytes.size())) {
        // Something was read between the two pieces: they cannot stand side by side.
        node.textIsSplit = true;
        return;
    }
    m_bytes.append(text, size);
    node.text.size += size;
}

// Indexes start again at 0, so an element handed out earlier would read whatever is filled in
// next.
void XMLPlainTree::clear()
{
    m_bytes.clear();
    m_nodes.clear();
    m_attributes.clear();
    m_open.clear();
    m_isPlain = true;
}

} // namespace tdr
