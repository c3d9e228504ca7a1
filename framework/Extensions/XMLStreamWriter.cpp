// The document straight into bytes. The layout and the escapes are those of libxml2's serialiser
// with its format option, as XMLDocument::xmlDataWithPrettyPrint uses it: the tests hold the two
// to the same bytes.
#include "Extensions/XMLStreamWriter.h"

#include "Extensions/XMLStorage.h"
#include "Extensions/XMLValidText.h"
#include "Platform/LargePages.h"

#include <libxml/tree.h>

#include <algorithm>
#include <utility>

namespace tdr {

namespace {

enum class Escapes { none, text, attribute };

// libxml2 indents by two spaces a level, up to 30 levels.
constexpr int maximumIndentLevel = 30;
const char spaces[2 * maximumIndentLevel + 1] = "                                                            ";

using Buffer = XMLStreamWriter::Buffer;

void makeRoom(Buffer& buffer, qsizetype size)
{
    buffer.bytes.resize(size);
    // A large board's file is megabytes written once, front to back.
    adviseLargePages(buffer.bytes.data() + buffer.size, size_t(size - buffer.size));
}

// Room for `extra` more bytes behind those written; the pointer to write them at. `finish` then
// counts what was written. The room grows by half each time: a large file is moved rarely.
char* grow(Buffer& buffer, qsizetype extra)
{
    const qsizetype needed = buffer.size + extra;
    if (needed > buffer.bytes.size())
        makeRoom(buffer, std::max(needed, buffer.bytes.size() + buffer.bytes.size() / 2));
    return buffer.bytes.data() + buffer.size;
}

void finish(Buffer& buffer, const char* end)
{
    buffer.size = end - buffer.bytes.constData();
}

// The escape of an ASCII character in content of that kind; none when it is written as it is.
const char* escapeOf(char16_t c, Escapes escapes)
{
    if (escapes == Escapes::none)
        return nullptr;
    switch (c) {
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    case u'&': return "&amp;";
    case u'\r': return "&#13;";
    default: break;
    }
    if (escapes == Escapes::attribute) {
        switch (c) {
        case u'"': return "&quot;";
        case u'\n': return "&#10;";
        case u'\t': return "&#9;";
        default: break;
        }
    }
    return nullptr;
}

char* put(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

// Room is asked for a piece of a long text at a time, so a picture's text does not reserve six
// times its size.
constexpr qsizetype pieceSize = 16384;

// The UTF-8 of the text without the characters XML 1.0 forbids (as validXMLString), reserved
// characters escaped for the kind of content.
void appendText(Buffer& bytes, QStringView text, Escapes escapes)
{
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < size;) {
        const qsizetype pieceEnd = std::min(size, i + pieceSize);
        char* out = grow(bytes, (pieceEnd - i) * 6); // "&quot;" is the longest any unit becomes
        for (; i < pieceEnd; ++i) {
            const char16_t c = units[i];
            if (c < 0x80) {
                if (const char* escape = escapeOf(c, escapes))
                    out = put(out, escape);
                else if (!ValidXML::isInvalidCharacter(c))
                    *out++ = char(c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c)) {
                // A pair may end just past the piece: its four bytes fit the room of one unit.
                if (i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
                    const char32_t scalar = QChar::surrogateToUcs4(c, units[++i]);
                    *out++ = char(0xF0 | (scalar >> 18));
                    *out++ = char(0x80 | ((scalar >> 12) & 0x3F));
                    *out++ = char(0x80 | ((scalar >> 6) & 0x3F));
                    *out++ = char(0x80 | (scalar & 0x3F));
                }
            } else if (!ValidXML::isInvalidCharacter(c)) { // lone low surrogates, U+FFFE and U+FFFF go
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        finish(bytes, out);
    }
}

// UTF-8 text already in the tree, escaped for the kind of content.
void appendEscapedUtf8(Buffer& bytes, const xmlChar* text, Escapes escapes)
{
    if (!text)
        return;
    const qsizetype size = qsizetype(xmlStrlen(text));
    for (qsizetype i = 0; i < size;) {
        const qsizetype pieceEnd = std::min(size, i + pieceSize);
        char* out = grow(bytes, (pieceEnd - i) * 6);
        for (; i < pieceEnd; ++i) {
            const char c = char(text[i]);
            if (const char* escape = static_cast<unsigned char>(c) < 0x80 ? escapeOf(char16_t(c), escapes) : nullptr)
                out = put(out, escape);
            else
                *out++ = c;
        }
        finish(bytes, out);
    }
}

void appendRaw(Buffer& bytes, const char* text, qsizetype size)
{
    char* out = grow(bytes, size);
    std::copy(text, text + size, out);
    finish(bytes, out + size);
}

void appendRaw(Buffer& bytes, const char* text)
{
    appendRaw(bytes, text, qsizetype(std::char_traits<char>::length(text)));
}

void appendQualifiedName(Buffer& bytes, const xmlNs* ns, const xmlChar* name)
{
    if (ns && ns->prefix) {
        appendRaw(bytes, reinterpret_cast<const char*>(ns->prefix));
        appendRaw(bytes, ":", 1);
    }
    appendRaw(bytes, reinterpret_cast<const char*>(name));
}

bool holdsText(xmlNodePtr element)
{
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE || child->type == XML_ENTITY_REF_NODE)
            return true;
    }
    return false;
}

} // namespace

XMLStreamWriter::XMLStreamWriter(qsizetype expectedSize)
{
    makeRoom(m_bytes, std::max<qsizetype>(expectedSize, 256));
    appendRaw(m_bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

XMLStreamWriter::XMLStreamWriter(FragmentTag, int depth)
{
    makeRoom(m_bytes, 4096);
    // Elements with no name of their own stand for the open ones the fragment goes into.
    m_open.assign(size_t(std::max(depth, 0)), OpenElement{0, 0});
    m_level = std::max(depth, 0);
    m_wroteTop = true;
}

XMLStreamWriter XMLStreamWriter::fragmentAt(int depth) { return XMLStreamWriter(FragmentTag{}, depth); }

void XMLStreamWriter::setSink(Sink sink, qsizetype waiting)
{
    m_sink = std::move(sink);
    m_sinkWaiting = std::max<qsizetype>(waiting, 1);
}

bool XMLStreamWriter::flush()
{
    if (m_sinkRefused || !m_sink)
        return !m_sinkRefused;
    if (m_bytes.size > 0 && !m_sink(QByteArrayView(m_bytes.bytes.constData(), m_bytes.size)))
        m_sinkRefused = true;
    m_bytes.size = 0;
    return !m_sinkRefused;
}

void XMLStreamWriter::handOnIfMany()
{
    if (m_sink && m_bytes.size >= m_sinkWaiting)
        flush();
}

QByteArray XMLStreamWriter::takeWritten()
{
    QByteArray bytes = std::exchange(m_bytes.bytes, QByteArray());
    bytes.truncate(std::exchange(m_bytes.size, 0));
    return bytes;
}

void XMLStreamWriter::writeChildren(QByteArrayView fragment)
{
    if (fragment.isEmpty() || m_open.empty())
        return;
    if (m_startTagOpen)
        closeStartTag(false);
    appendRaw(m_bytes, fragment.constData(), fragment.size());
    handOnIfMany();
}

void XMLStreamWriter::indent()
{
    appendRaw(m_bytes, spaces, 2 * std::min(m_level, maximumIndentLevel));
}

void XMLStreamWriter::openElement(QByteArrayView name)
{
    if (m_startTagOpen)
        closeStartTag(false);
    if (m_format && !m_open.empty())
        indent();
    char* out = grow(m_bytes, name.size() + 1);
    *out++ = '<';
    out = std::copy(name.begin(), name.end(), out);
    finish(m_bytes, out);
    m_open.push_back({m_names.size(), name.size()});
    m_names.append(name);
    m_startTagOpen = true;
    m_wroteTop = true;
}

void XMLStreamWriter::startElement(QAnyStringView name)
{
    const XMLName bytes(name);
    openElement(QByteArrayView(reinterpret_cast<const char*>(bytes.get()), bytes.size()));
}

void XMLStreamWriter::closeStartTag(bool holdsText)
{
    if (m_format && holdsText) {
        m_format = false;
        m_unformattedElement = m_open.size();
    }
    appendRaw(m_bytes, m_format ? ">\n" : ">");
    ++m_level;
    m_startTagOpen = false;
}

void XMLStreamWriter::attribute(QAnyStringView name, const QString& value)
{
    if (!m_startTagOpen)
        return;
    appendRaw(m_bytes, " ", 1);
    const XMLName bytes(name);
    appendRaw(m_bytes, reinterpret_cast<const char*>(bytes.get()), bytes.size());
    appendRaw(m_bytes, "=\"", 2);
    appendText(m_bytes, value, Escapes::attribute);
    appendRaw(m_bytes, "\"", 1);
}

void XMLStreamWriter::text(const QString& value)
{
    if (m_open.empty() || value.isEmpty())
        return;
    if (m_startTagOpen)
        closeStartTag(true);
    appendText(m_bytes, value, Escapes::text);
}

bool XMLStreamWriter::cdataElement(QAnyStringView name, const QString& value, XMLError* error)
{
    const XMLName xmlName(name);
    if (xmlName.size() == 0 || xmlValidateName(xmlName.get(), 0) != 0) {
        setXMLError(error, QStringLiteral("Invalid element name: ") + name.toString());
        return false;
    }
    // Checked after filtering: removing a character may bring "]]" and ">" together.
    Buffer section;
    appendText(section, value, Escapes::none);
    const QByteArrayView content(section.bytes.constData(), section.size);
    if (content.contains("]]>")) {
        setXMLError(error, QStringLiteral("Sequence ']]>' not allowed in a CDATA section"));
        return false;
    }
    startElement(name);
    closeStartTag(true);
    appendRaw(m_bytes, "<![CDATA[", 9);
    appendRaw(m_bytes, content.constData(), content.size());
    appendRaw(m_bytes, "]]>", 3);
    endElement();
    return true;
}

void XMLStreamWriter::endElement()
{
    if (m_open.empty())
        return;
    const OpenElement element = m_open.back();
    if (m_startTagOpen) {
        appendRaw(m_bytes, "/>", 2);
        m_startTagOpen = false;
    } else {
        if (m_level > 0)
            --m_level;
        if (m_format)
            indent();
        char* out = grow(m_bytes, element.nameSize + 3);
        *out++ = '<';
        *out++ = '/';
        const char* name = m_names.constData() + element.nameStart;
        out = std::copy(name, name + element.nameSize, out);
        *out++ = '>';
        finish(m_bytes, out);
        if (m_unformattedElement == m_open.size()) {
            m_format = true;
            m_unformattedElement = 0;
        }
    }
    m_open.pop_back();
    m_names.truncate(element.nameStart);
    // A line break after the top element, and after every element where indenting is on.
    if (m_open.empty() || m_format)
        appendRaw(m_bytes, "\n", 1);
    handOnIfMany();
}

void XMLStreamWriter::writeNode(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
        break;
    case XML_TEXT_NODE:
        appendEscapedUtf8(m_bytes, node->content, Escapes::text);
        return;
    case XML_CDATA_SECTION_NODE: {
        // A section holding the end marker is split, as libxml2 splits it.
        const char* start = reinterpret_cast<const char*>(node->content ? node->content : BAD_CAST "");
        const char* end = start;
        if (!*start)
            appendRaw(m_bytes, "<![CDATA[]]>");
        for (; *end; ++end) {
            if (end[0] == ']' && end[1] == ']' && end[2] == '>') {
                end += 2;
                appendRaw(m_bytes, "<![CDATA[", 9);
                appendRaw(m_bytes, start, end - start);
                appendRaw(m_bytes, "]]>", 3);
                start = end;
            }
        }
        if (start != end) {
            appendRaw(m_bytes, "<![CDATA[", 9);
            appendRaw(m_bytes, start, end - start);
            appendRaw(m_bytes, "]]>", 3);
        }
        return;
    }
    case XML_COMMENT_NODE:
        // Indented like an element.
        if (m_format && !m_open.empty())
            indent();
        if (node->content) {
            appendRaw(m_bytes, "<!--", 4);
            appendRaw(m_bytes, reinterpret_cast<const char*>(node->content));
            appendRaw(m_bytes, "-->", 3);
        }
        if (m_format)
            appendRaw(m_bytes, "\n", 1);
        return;
    default:
        return;
    }

    QByteArray name;
    if (node->ns && node->ns->prefix)
        name = QByteArray(reinterpret_cast<const char*>(node->ns->prefix)) + ':';
    name += reinterpret_cast<const char*>(node->name);
    openElement(name);
    for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
        appendRaw(m_bytes, ns->prefix ? " xmlns:" : " xmlns");
        if (ns->prefix)
            appendRaw(m_bytes, reinterpret_cast<const char*>(ns->prefix));
        appendRaw(m_bytes, "=\"", 2);
        appendEscapedUtf8(m_bytes, ns->href, Escapes::attribute);
        appendRaw(m_bytes, "\"", 1);
    }
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        appendRaw(m_bytes, " ", 1);
        appendQualifiedName(m_bytes, attribute->ns, attribute->name);
        appendRaw(m_bytes, "=\"", 2);
        for (xmlNodePtr part = attribute->children; part; part = part->next)
            appendEscapedUtf8(m_bytes, part->content, Escapes::attribute);
        appendRaw(m_bytes, "\"", 1);
    }
    if (node->children) {
        closeStartTag(holdsText(node));
        for (xmlNodePtr child = node->children; child; child = child->next)
            writeNode(child);
    }
    endElement();
}

void XMLStreamWriter::addElement(const XMLElement& element)
{
    if (element.m_node)
        writeNode(element.m_node);
}

QByteArray XMLStreamWriter::takeData()
{
    if (!m_open.empty() || !m_wroteTop)
        return QByteArray();
    QByteArray bytes = std::exchange(m_bytes.bytes, QByteArray());
    bytes.truncate(std::exchange(m_bytes.size, 0));
    return bytes;
}

} // namespace tdr
