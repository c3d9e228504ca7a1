// Walking and changing the tree of an XMLElement.
#include "Extensions/XMLElement.h"

#include "Extensions/XMLStorage.h"

#include <libxml/tree.h>

namespace tdr {

namespace {
xmlNodePtr firstElementFrom(xmlNodePtr node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

xmlNodePtr firstElementNamed(xmlNodePtr node, const XMLNameView& name)
{
    for (node = firstElementFrom(node); node; node = firstElementFrom(node->next)) {
        if (name.matches(node->ns, node->name))
            return node;
    }
    return nullptr;
}
} // namespace

std::optional<XMLElement> XMLElement::parent() const
{
    if (!m_node->parent || m_node->parent->type != XML_ELEMENT_NODE)
        return std::nullopt;
    return XMLElement(m_node->parent);
}

std::optional<XMLElement> XMLElement::firstChildElement() const
{
    if (xmlNodePtr child = firstElementFrom(m_node->children))
        return XMLElement(child);
    return std::nullopt;
}

std::optional<XMLElement> XMLElement::nextSiblingElement() const
{
    if (xmlNodePtr sibling = firstElementFrom(m_node->next))
        return XMLElement(sibling);
    return std::nullopt;
}

std::optional<XMLElement> XMLElement::firstChildElement(QAnyStringView name) const
{
    if (xmlNodePtr child = firstElementNamed(m_node->children, XMLNameView(name)))
        return XMLElement(child);
    return std::nullopt;
}

std::optional<QString> XMLElement::stringValueOfFirstChildElement(QAnyStringView name) const
{
    if (const auto child = firstChildElement(name))
        return child->stringValue();
    return std::nullopt;
}

std::vector<XMLElement> XMLElement::childElements() const
{
    std::vector<XMLElement> children;
    for (xmlNodePtr child = firstElementFrom(m_node->children); child; child = firstElementFrom(child->next))
        children.push_back(XMLElement(child));
    return children;
}

std::vector<XMLElement> XMLElement::childElements(QAnyStringView name) const
{
    const XMLNameView xmlName(name);
    std::vector<XMLElement> children;
    for (xmlNodePtr child = firstElementNamed(m_node->children, xmlName); child;
         child = firstElementNamed(child->next, xmlName))
        children.push_back(XMLElement(child));
    return children;
}

qsizetype XMLElement::childCount() const
{
    qsizetype count = 0;
    for (xmlNodePtr child = m_node->children; child; child = child->next)
        ++count;
    return count;
}

qsizetype XMLElement::childElementCount() const
{
    qsizetype count = 0;
    for (xmlNodePtr child = firstElementFrom(m_node->children); child; child = firstElementFrom(child->next))
        ++count;
    return count;
}

void XMLElement::addChild(const XMLElement& child)
{
    xmlNodePtr node = child.m_node;
    if (!node || !m_node)
        return;
    for (xmlNodePtr ancestor = m_node; ancestor; ancestor = ancestor->parent) {
        if (ancestor == node)
            return; // would make a cycle
    }
    xmlUnlinkNode(node);
    if (node->doc == m_node->doc) {
        XMLStorage::releaseOrphan(node);
        xmlAddChild(m_node, node);
    } else {
        XMLStorage::moveSubtree(node, m_node);
    }
}

void XMLElement::addChildren(const std::vector<XMLElement>& children)
{
    for (const XMLElement& child : children)
        addChild(child);
}

void XMLElement::detach()
{
    if (!m_node->parent)
        return;
    xmlUnlinkNode(m_node);
    XMLStorage::adoptOrphan(m_node);
}

} // namespace tdr
