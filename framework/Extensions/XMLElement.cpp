/*
 * Builds, reads and changes elements of a libxml2 tree through counted handles. Handles take and
 * give back their counts through XMLStorage, so the document under a node lives as long as
 * something still names it. An element made on its own is the root of a new private document,
 * while the methods that append a child create its node directly in the parent's document. Written
 * values pass through XMLSafeText into text, CDATA or attribute nodes, and reads come back through
 * contentOf. Failures that are reported leave the existing tree as it was.
 */
#include "Extensions/XMLElement.h"

#include "Extensions/XMLStorage.h"
#include "Extensions/XMLValidText.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <utility>

namespace tdr {

namespace {
// The one gate for text into XML: every text and attribute value the layer writes passes here,
// through the shared XML-valid filter, so nothing we write fails to parse again. It holds the
// UTF-8 of the filtered text, NUL-terminated; short texts (numbers, words, most notes) are
// converted on the stack, so a tree of many small values leaves no temporary strings on the heap
// between its nodes.
class XMLSafeText {
public:
    explicit XMLSafeText(const QString& text)
    {
        // Filtering comes first, so the size and the bytes below describe the filtered text.
        // requiredSpace is a worst-case bound, and the true length is known only from where the
        // encoder stopped: "é" is one QChar but gives m_size 2. The extra byte is for the NUL,
        // which m_size leaves out.
        const QString valid = validXMLString(text);
        QStringEncoder encoder(QStringConverter::Utf8);
        m_bytes.resize(encoder.requiredSpace(valid.size()) + 1);
        char* end = encoder.appendToBuffer(m_bytes.data(), valid);
        *end = '\0';
        m_size = end - m_bytes.data();
    }
    const xmlChar* get() const { return reinterpret_cast<const xmlChar*>(m_bytes.constData()); }
    qsizetype size() const { return m_size; }
    bool contains(const char* needle) const { return QByteArrayView(m_bytes.constData(), m_size).contains(needle); }

private:
    QVarLengthArray<char, 512> m_bytes;
    qsizetype m_size = 0;
};

xmlNodePtr newTextNode(xmlDocPtr doc, const QString& value)
{
    const XMLSafeText utf8(value);
    // The text is stored literally, so "&" stays one character in the tree and is escaped only
    // when written out.
    return xmlNewDocTextLen(doc, utf8.get(), int(utf8.size()));
}

xmlNodePtr newElementNode(xmlDocPtr doc, QAnyStringView name)
{
    // No content is passed here because xmlNewDocNode would read entity references in it. Callers
    // add the value as a separate text node instead.
    return xmlNewDocNode(doc, nullptr, XMLName(name).get(), nullptr);
}

// An element whose only child is one CDATA section, or null with the error filled.
xmlNodePtr newCDATAElementNode(xmlDocPtr doc, QAnyStringView name, const QString& value, XMLError* error)
{
    const XMLName xmlName(name);
    // xmlValidateName returns 0 for a valid name, and its second argument 0 refuses blanks around
    // it. Both checks run before any node is made, so a failure has nothing to free.
    if (xmlName.size() == 0 || xmlValidateName(xmlName.get(), 0) != 0) {
        setXMLError(error, QStringLiteral("Invalid element name: ") + name.toString());
        return nullptr;
    }
    // Checked after filtering: removing a character may bring "]]" and ">" together.
    const XMLSafeText utf8(value);
    if (utf8.contains("]]>")) {
        setXMLError(error, QStringLiteral("Sequence ']]>' not allowed in a CDATA section"));
        return nullptr;
    }
    xmlNodePtr element = xmlNewDocNode(doc, nullptr, xmlName.get(), nullptr);
    xmlAddChild(element, xmlNewCDataBlock(doc, utf8.get(), int(utf8.size())));
    return element;
}

QString textOf(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// The text of a node and everything below it.
QString contentOf(xmlNodePtr node)
{
    xmlNodePtr only = node->children;
    // A single text or CDATA child, the usual case, is read in place without the temporary copy
    // made below. Attributes can be passed here too, cast to nodes, because xmlAttr begins with
    // the same fields as xmlNode, children and next among them.
    if (only && !only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
        return textOf(only->content);
    // Gathers the text of all descendants, so a<b>c</b>d gives "acd". The returned buffer belongs
    // to the caller and must be freed with xmlFree.
    xmlChar* content = xmlNodeGetContent(node);
    QString text = textOf(content);
    xmlFree(content);
    return text;
}
} // namespace

// ---- Making elements and handles ------------------------------------------------------------

XMLElement::XMLElement(_xmlNode* node)
    : m_node(node)
{
    XMLStorage::retain(m_node);
}

XMLElement::XMLElement(const XMLElement& other)
    : m_node(other.m_node)
{
    if (m_node)
        XMLStorage::retain(m_node);
}

XMLElement& XMLElement::operator=(const XMLElement& other)
{
    // The new node is retained before the old one is released. In self-assignment, or when both
    // are in one document, releasing first could drop the last count and free what is about to be
    // named.
    if (other.m_node)
        XMLStorage::retain(other.m_node);
    if (m_node)
        XMLStorage::release(m_node);
    m_node = other.m_node;
    return *this;
}

XMLElement& XMLElement::operator=(XMLElement&& other) noexcept
{
    // Without this test, a self-move would release the count and still keep the pointer.
    if (this != &other) {
        if (m_node)
            XMLStorage::release(m_node);
        // The count passes over with the pointer, so nothing is retained here.
        m_node = std::exchange(other.m_node, nullptr);
    }
    return *this;
}

XMLElement::~XMLElement()
{
    if (m_node)
        XMLStorage::release(m_node);
}

XMLElement::XMLElement(QAnyStringView name)
{
    xmlDocPtr doc = XMLStorage::newDocument();
    xmlNodePtr node = newElementNode(doc, name);
    xmlDocSetRootElement(doc, node);
    m_node = node;
    XMLStorage::retain(m_node);
}

XMLElement::XMLElement(QAnyStringView name, const QString& stringValue)
    : XMLElement(name)
{
    // The delegated constructor has already finished the object, so its destructor still gives the
    // count back if this call throws.
    setStringValue(stringValue);
}

std::optional<XMLElement> XMLElement::cdataElement(QAnyStringView name, const QString& cdataStringValue,
                                                   XMLError* error)
{
    xmlDocPtr doc = XMLStorage::newDocument();
    xmlNodePtr node = newCDATAElementNode(doc, name, cdataStringValue, error);
    if (!node) {
        XMLStorage::retain(doc); // frees the unused document on release
        XMLStorage::release(doc);
        return std::nullopt;
    }
    xmlDocSetRootElement(doc, node);
    return XMLElement(node);
}

std::optional<XMLElement> XMLElement::fromXMLString(const QString& xml, XMLError* error)
{
    const QByteArray utf8 = xml.toUtf8();
    xmlDocPtr doc = parseXMLDocument(utf8.constData(), utf8.size(), error, true);
    if (!doc)
        return std::nullopt;
    return XMLElement(xmlDocGetRootElement(doc));
}

// ---- Name, text, attributes ------------------------------------------------------------------

QString XMLElement::name() const
{
    return qualifiedName(m_node->ns, m_node->name);
}

QString XMLElement::stringValue() const
{
    return contentOf(m_node);
}

void XMLElement::setStringValue(const QString& value)
{
    // The next sibling is read first because unlinking clears the child's links. Nodes other than
    // elements can be freed at once, since handles name only elements.
    for (xmlNodePtr child = m_node->children; child;) {
        xmlNodePtr next = child->next;
        xmlUnlinkNode(child);
        // Elements may still have handles; they stay alive with the document.
        if (child->type == XML_ELEMENT_NODE)
            XMLStorage::adoptOrphan(child);
        else
            xmlFreeNode(child);
        child = next;
    }
    if (!value.isEmpty())
        xmlAddChild(m_node, newTextNode(m_node->doc, value));
}

std::optional<QString> XMLElement::attribute(QAnyStringView name) const
{
    const XMLNameView xmlName(name);
    // Namespace declarations are kept in a separate list of the node, so "xmlns" is not found
    // here. An attribute with an empty value gives an empty string, not none.
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next) {
        if (xmlName.matches(attribute->ns, attribute->name))
            return contentOf(reinterpret_cast<xmlNodePtr>(attribute));
    }
    return std::nullopt;
}

bool isXMLNCName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // The validator stops at the first NUL, so "a", NUL, "<" would pass as "a" without the test
    // before it. A prefixed name such as "a:b" fails.
    return !utf8.isEmpty() && !utf8.contains('\0') && xmlValidateNCName(BAD_CAST utf8.constData(), 0) == 0;
}

void XMLElement::setAttribute(QAnyStringView name, const QString& value)
{
    // For a name like "p:x", libxml2 looks up the prefix among the declarations in scope, so
    // addNamespace must come first for the attribute to be bound to that namespace. Both
    // temporaries live until the call returns.
    xmlSetProp(m_node, XMLName(name).get(), XMLSafeText(value).get());
}

QList<XMLAttribute> XMLElement::attributes() const
{
    QList<XMLAttribute> list;
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next)
        list.append({qualifiedName(attribute->ns, attribute->name), contentOf(reinterpret_cast<xmlNodePtr>(attribute))});
    return list;
}

void XMLElement::addNamespace(const QString& prefix, const QString& uri)
{
    const QByteArray prefixBytes = prefix.toUtf8();
    // A null prefix is how libxml2 marks the default namespace. This only adds the declaration:
    // the element's own namespace is unchanged.
    xmlNewNs(m_node, XMLSafeText(uri).get(), prefix.isEmpty() ? nullptr : BAD_CAST prefixBytes.constData());
}

bool XMLElement::addCDATAChildElement(QAnyStringView name, const QString& cdataStringValue, XMLError* error)
{
    xmlNodePtr node = newCDATAElementNode(m_node->doc, name, cdataStringValue, error);
    if (!node)
        return false;
    xmlAddChild(m_node, node);
    return true;
}

XMLElement XMLElement::addChildElement(QAnyStringView name, const QString& stringValue)
{
    xmlNodePtr node = newElementNode(m_node->doc, name);
    // An empty value adds no text node, so the new element has no children and is written
    // self-closing.
    if (!stringValue.isEmpty())
        xmlAddChild(node, newTextNode(m_node->doc, stringValue));
    xmlAddChild(m_node, node);
    return XMLElement(node);
}

QByteArray XMLElement::xmlData(bool prettyPrint) const
{
    return serializeXML(m_node, prettyPrint);
}

} // namespace tdr
