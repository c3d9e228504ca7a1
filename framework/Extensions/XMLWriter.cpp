/*
 * Builds the tree through a stack of open elements: startElement pushes, endElement pops, and
 * content goes to the element on top. With the stack empty, new elements go under the parent if
 * there is one, and otherwise stand alone. The first of these top elements is remembered for
 * firstElement().
 */
#include "Extensions/XMLWriter.h"

namespace tdr {

void XMLTreeWriter::startElement(QAnyStringView name)
{
    if (!m_open.empty()) {
        m_open.push_back(m_open.back().addChildElement(name, QString()));
        return;
    }
    XMLElement element = m_parent ? m_parent->addChildElement(name, QString()) : XMLElement(name);
    // Content is added later through the copy on the stack, so this copy must refer to the same
    // node for firstElement() to show it.
    if (!m_first)
        m_first = element;
    m_open.push_back(std::move(element));
}

void XMLTreeWriter::attribute(QAnyStringView name, const QString& value)
{
    if (!m_open.empty())
        m_open.back().setAttribute(name, value);
}

void XMLTreeWriter::text(const QString& value)
{
    if (!m_open.empty() && !value.isEmpty())
        m_open.back().setStringValue(value);
}

bool XMLTreeWriter::cdataElement(QAnyStringView name, const QString& value, XMLError* error)
{
    if (!m_open.empty())
        return m_open.back().addCDATAChildElement(name, value, error);
    if (m_parent) {
        if (!m_parent->addCDATAChildElement(name, value, error))
            return false;
        // The call above reports only success, so the new element is fetched as the parent's last
        // child.
        if (!m_first)
            m_first = m_parent->childElements().back();
        return true;
    }
    std::optional<XMLElement> element = XMLElement::cdataElement(name, value, error);
    if (!element)
        return false;
    if (!m_first)
        m_first = std::move(element);
    return true;
}

void XMLTreeWriter::endElement()
{
    if (!m_open.empty())
        m_open.pop_back();
}

void XMLTreeWriter::addElement(const XMLElement& element)
{
    if (!m_open.empty()) {
        m_open.back().addChild(element);
    } else if (m_parent) {
        m_parent->addChild(element);
        if (!m_first)
            m_first = element;
    } else if (!m_first) {
        m_first = element;
    }
}

} // namespace tdr
