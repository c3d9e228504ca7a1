#pragma once
// A whole XML document written straight into bytes through the XMLWriter interface: the
// declaration, then each element as it is written, laid out exactly as
// XMLDocument::xmlDataWithPrettyPrint lays out the tree of the same calls (two spaces a level, an
// element holding text keeps it on its line, empty elements close themselves, the same escapes).
// Nothing but the bytes and the names of the open elements is kept, so a large document costs its
// bytes and no tree. Text and attribute values pass the XML-valid filter on their way in.
//
// With a sink, the bytes written so far are handed on whenever a good many wait (at the end of an
// element), so a document of any size costs about a megabyte. A fragment writer writes elements
// laid out as the children of an element open at some depth of a document; another writer takes
// its bytes as they are (writeChildren), so parts of one document can be written on several
// threads and joined in order.
#include "Extensions/XMLWriter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

struct _xmlNode;

namespace tdr {

class XMLStreamWriter final : public XMLWriter {
public:
    // `expectedSize`: about how many bytes the document will take, reserved at once.
    explicit XMLStreamWriter(qsizetype expectedSize = 0);

    // Takes the bytes in order; false stops the writing (nothing more is handed on).
    using Sink = std::function<bool(QByteArrayView bytes)>;
    // Hands the bytes written so far to `sink` whenever at least `waiting` wait, and at flush();
    // takeData() then gives only what was not handed on.
    void setSink(Sink sink, qsizetype waiting = qsizetype(1) << 20);
    // Hands every byte waiting to the sink; false once the sink has refused any.
    bool flush();
    // Whether the sink refused bytes: the document it took is cut short.
    bool sinkRefused() const { return m_sinkRefused; }

    // A writer of elements that are children of an element open at `depth` (the top element 1):
    // no declaration, laid out at that depth. Its bytes are taken with takeWritten().
    static XMLStreamWriter fragmentAt(int depth);
    // The bytes written so far, taken out of the writer, whether elements are open or not.
    QByteArray takeWritten();
    // Bytes of a fragment writer made at the depth of the element open now, as its next children.
    // Nothing for none: an element given no children stays empty.
    void writeChildren(QByteArrayView fragment);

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
    struct FragmentTag {};
    XMLStreamWriter(FragmentTag, int depth);
    void handOnIfMany();

    struct OpenElement {
        qsizetype nameStart;
        qsizetype nameSize;
    };

    void openElement(QByteArrayView name);
    void closeStartTag(bool holdsText);
    void indent();
    void writeNode(_xmlNode* node);

    Buffer m_bytes;
    Sink m_sink;
    qsizetype m_sinkWaiting = 0;
    bool m_sinkRefused = false;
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
