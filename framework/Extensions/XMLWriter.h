#pragma once
// Writing elements of the XML layer through one interface, whatever they go into: a tree
// (XMLTreeWriter, for callers that want an XMLElement) or the bytes of a whole document
// (XMLStreamWriter, XMLStreamWriter.h, for large files, which then never exist as a tree). Each
// element's writer takes an XMLWriter, so the structure of an element is written in one place only.
// Both give the same document: a stream's bytes are those XMLDocument::xmlDataWithPrettyPrint
// writes for the tree of the same calls.
//
// An element holds its attributes (each name once), then either text (one text or one CDATA
// section) or child elements, never both. Every text and attribute value passes the XML-valid
// filter; names are used as given (the program's own constants).
#include "Extensions/XMLElement.h"

#include <QAnyStringView>
#include <QString>

#include <optional>
#include <vector>

namespace tdr {

class XMLWriter {
public:
    virtual ~XMLWriter() = default;

    // Opens a new element: the last child of the element open now, or the top element.
    virtual void startElement(QAnyStringView name) = 0;
    // Adds an attribute to the element opened last, before anything is put into it.
    virtual void attribute(QAnyStringView name, const QString& value) = 0;
    // Puts the text into the element open now as its content; the empty text puts nothing in, so
    // the element stays empty (a text that the filter empties still counts as content).
    virtual void text(const QString& value) = 0;
    // A new element whose only child is one CDATA section holding the value (the empty value gives
    // an empty section), as XMLElement::cdataElement builds it; nothing is written, and false
    // returned with the error filled, when the name is not a valid XML name or the filtered value
    // holds the section end "]]>".
    virtual bool cdataElement(QAnyStringView name, const QString& value, XMLError* error = nullptr) = 0;
    // Closes the element open now.
    virtual void endElement() = 0;
    // An element made elsewhere, with its subtree, as the last child of the element open now: a
    // tree takes it over (as XMLElement::addChild does), a stream writes it out.
    virtual void addElement(const XMLElement& element) = 0;

    // An element holding only the text (nothing for the empty text).
    void textElement(QAnyStringView name, const QString& value)
    {
        startElement(name);
        text(value);
        endElement();
    }
};

// Builds the elements as a tree of the XML layer.
class XMLTreeWriter final : public XMLWriter {
public:
    // The first element opened becomes an element on its own (in a document of its own).
    XMLTreeWriter() = default;
    // Elements opened at the top become the last children of `parent`.
    explicit XMLTreeWriter(const XMLElement& parent) : m_parent(parent) {}

    // The first element opened at the top; none until one is.
    const std::optional<XMLElement>& firstElement() const { return m_first; }

    void startElement(QAnyStringView name) override;
    void attribute(QAnyStringView name, const QString& value) override;
    void text(const QString& value) override;
    bool cdataElement(QAnyStringView name, const QString& value, XMLError* error = nullptr) override;
    void endElement() override;
    void addElement(const XMLElement& element) override;

private:
    std::optional<XMLElement> m_parent;
    std::optional<XMLElement> m_first;
    std::vector<XMLElement> m_open;
};

} // namespace tdr
