#pragma once
// A whole XML document written straight into bytes through the XMLWriter interface: the
// declaration, then each element as it is written, laid out exactly as
// XMLDocument::xmlDataWithPrettyPrint lays out the tree of the same calls (two spaces a level, an
// element holding text keeps it on its line, empty elements close themselves, the same escapes).
// Nothing but the bytes and the names of the open elements is kept, so a large document costs its
// bytes and no tree. Text and attribute values pass the XML-valid filter on their way in.
#include "Extensions/XMLWriter.h"

#include <QByteArray>

#include <vector>

struct _xmlNode;

namespace tdr {

class XMLStreamWriter final : public XMLWriter {
public:
    // `expectedSize`: about how many bytes the document will take, reserved at once.
    explicit XMLStreamWriter(qsizetype expectedSize = 0);

    void startElement(QAnyStringView name) override;
    void attribute(QAnyStringView name, const QString& value) override;
    void text(const QString& value) override;
    bool cdataElement(QAnyStringView name, const QString& value, XMLError* error = nullptr) override;
    void endElement() override;
    // Element, text, CDATA and comment nodes are written; nodes of other kinds are left out.
    void addElement(const XMLElement& element) override;

    // The document's bytes, taken out of the writer, once its top element is closed; empty while
    // an element is open or before any was written.
    QByteArray takeData();

    // Bytes written so far, and the room behind them for more.
    struct Buffer {
        QByteArray bytes; // its size is the room; `size` bytes of it are written
        qsizetype size = 0;
    };

private:
    struct OpenElement {
        qsizetype nameStart;
        qsizetype nameSize;
    };

    void openElement(QByteArrayView name);
    void closeStartTag(bool holdsText);
    void indent();
    void writeNode(_xmlNode* node);

    Buffer m_bytes;
    QByteArray m_names; // of the open elements, back to back
    std::vector<OpenElement> m_open;
    bool m_startTagOpen = false;
    bool m_wroteTop = false;
    // Inside an element holding text nothing is indented, as in the tree's layout.
    bool m_format = true;
    size_t m_unformattedElement = 0; // the open element that turned indenting off, plus one
    int m_level = 0;
};

} // namespace tdr
