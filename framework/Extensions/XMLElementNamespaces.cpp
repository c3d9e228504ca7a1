// Names of an XMLElement by namespace URI and local name, for documents that choose their own
// prefixes.
#include "Extensions/XMLElement.h"

#include "Extensions/XMLStorage.h"

#include <libxml/tree.h>

namespace tdr {

namespace {

QString textOf(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// An empty URI stands for no namespace; libxml2 gives a node without one no xmlNs.
bool inNamespace(const xmlNs* ns, const XMLName& uri)
{
    if (uri.size() == 0)
        return !ns || !ns->href || !*ns->href;
    return ns && xmlStrEqual(ns->href, uri.get());
}

bool isElementNamed(const xmlNode* node, const XMLName& uri, const XMLName& localName)
{
    return node->type == XML_ELEMENT_NODE && inNamespace(node->ns, uri) && xmlStrEqual(node->name, localName.get());
}

} // namespace

QString XMLElement::localName() const
{
    return textOf(m_node->name);
}

QString XMLElement::namespaceURI() const
{
    return m_node->ns && m_node->ns->href ? textOf(m_node->ns->href) : QString();
}

bool XMLElement::isNamed(QAnyStringView namespaceURI, QAnyStringView localName) const
{
    return isElementNamed(m_node, XMLName(namespaceURI), XMLName(localName));
}

std::optional<QString> XMLElement::attribute(QAnyStringView namespaceURI, QAnyStringView localName) const
{
    const XMLName uri(namespaceURI);
    const XMLName local(localName);
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next) {
        if (inNamespace(attribute->ns, uri) && xmlStrEqual(attribute->name, local.get())) {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
            QString text = value ? textOf(value) : QString();
            xmlFree(value);
            return text;
        }
    }
    return std::nullopt;
}

std::optional<XMLElement> XMLElement::firstChildElement(QAnyStringView namespaceURI, QAnyStringView localName) const
{
    const XMLName uri(namespaceURI);
    const XMLName local(localName);
    for (xmlNodePtr child = m_node->children; child; child = child->next)
        if (isElementNamed(child, uri, local))
            return XMLElement(child);
    return std::nullopt;
}

} // namespace tdr
