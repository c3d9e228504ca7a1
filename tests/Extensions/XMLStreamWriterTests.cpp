// Writing through XMLWriter: a stream's bytes must be exactly those the XML layer writes for the
// tree of the same calls, whatever the text holds.
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLStreamWriter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tdr;

namespace {

using Writing = std::function<void(XMLWriter&)>;

// Runs the calls against a fresh writer and takes the whole document. takeData gives nothing while
// an element is open, so a callback has to close each element it starts or there is nothing to
// compare.
QByteArray streamed(const Writing& write)
{
    XMLStreamWriter writer;
    write(writer);
    return writer.takeData();
}

// Runs the same calls into an element tree and prints that tree. This is the reference the
// stream's bytes are held against.
QByteArray throughTree(const Writing& write)
{
    XMLTreeWriter writer;
    write(writer);
    // Calls that make no element leave no root to dereference. The marker returned instead is not
    // XML, so it cannot equal a stream's output and the comparison fails with a readable value.
    if (!writer.firstElement())
        return QByteArray("<no tree>");
    return XMLDocument::adoptingRootElement(*writer.firstElement()).xmlDataWithPrettyPrint();
}

// Runs the callback twice, the stream first and the tree second, so the callback must make the
// same calls each time. The order matters to callers whose elements are taken over by the tree. A
// mismatch is reported without ending the test, which lets the cases after it still run.
void expectSameBytes(const Writing& write, const char* what)
{
    const QByteArray stream = streamed(write);
    EXPECT_EQ(stream, throughTree(write)) << what << "\n" << stream.toStdString();
}

// Builds text with three surrogates that form no pair: U+D800 stands before "b", U+DC00 comes
// after "b", and U+D83D has nothing behind it. They are appended as single units because a
// universal character name in a C++ literal may not name a surrogate.
QString loneSurrogates()
{
    QString text = QStringLiteral("a");
    text.append(QChar(0xD800));
    text.append(QStringLiteral("b"));
    text.append(QChar(0xDC00));
    text.append(QChar(0xD83D)); // a high surrogate at the very end
    return text;
}

// Every character the escapes, the filter and UTF-8 treat apart.
const QString awkward = QStringLiteral("<tag> & \"quoted\" 'single'\ttab\nline\r\nreturn \u00e9\u00df \u20ac \U0001F600 ")
    + QChar(0x01) + QChar(0x0B) + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xFFFD) + QStringLiteral(" ]]> end");

} // namespace

TEST(XMLStreamWriter, WritesTheBytesOfTheTreeOfTheSameCalls)
{
    // The writing is kept as a callable because it runs eight times for each case: once streamed,
    // once through the tree, and for each of the three sink sizes once into the sink and once more
    // for the expected bytes. The expectations inside the callbacks are checked on each run.
    const struct {
        const char* what;
        Writing write;
    } cases[] = {
        {"an empty root", [](XMLWriter& w) { w.startElement("Root"); w.endElement(); }},
        {"a root with attributes", [](XMLWriter& w) {
             w.startElement("Root");
             w.attribute("A", QStringLiteral("1"));
             w.attribute("B", awkward);
             // A null string as a value: the attribute has to come out just as the tree writes it.
             w.attribute("Empty", QString());
             w.endElement();
         }},
        {"nested elements, empty and with text", [](XMLWriter& w) {
             w.startElement("Root");
             w.startElement("Empty");
             w.endElement();
             w.textElement("Text", QStringLiteral("plain"));
             w.textElement("Awkward", awkward);
             w.textElement("NothingIn", QString());
             // Here the call passes two units, but U+0001 and a lone surrogate are both forbidden
             // in XML. The text is empty only after filtering, unlike in NothingIn above, where it
             // is empty from the start.
             w.textElement("FilteredAway", QString(QChar(0x01)) + QChar(0xD800));
             w.textElement("Surrogates", loneSurrogates());
             w.startElement("Outer");
             w.attribute("Weight", QStringLiteral("2"));
             w.startElement("Inner");
             w.textElement("Leaf", QStringLiteral("deep"));
             w.endElement();
             w.endElement();
             w.startElement("Attributed");
             // Attributes come straight after startElement and before any text or child, since
             // they belong in the start tag.
             w.attribute("Style", QStringLiteral("Cloud"));
             w.text(QStringLiteral("0.0 0.0 1.0"));
             w.endElement();
             w.endElement();
         }},
        {"CDATA sections", [](XMLWriter& w) {
             w.startElement("Root");
             EXPECT_TRUE(w.cdataElement("Empty", QString()));
             EXPECT_TRUE(w.cdataElement("Blank", QStringLiteral("   \n\t \r\n ")));
             // Once U+0002 is filtered out, two spaces are left, so the section holds nothing but
             // white space.
             EXPECT_TRUE(w.cdataElement("Filtered", QStringLiteral(" ") + QChar(0x02) + QStringLiteral(" ")));
             // A CDATA section ends at the first "]]>" and has no escape for it, so such text is
             // refused and cdataElement returns false.
             EXPECT_FALSE(w.cdataElement("Ended", QStringLiteral(" ]]> ")));
             // The end mark appears only when U+0001 is dropped from between "]]" and ">". A check
             // on the unfiltered text would let it through, so the filtered text is what counts.
             EXPECT_FALSE(w.cdataElement("Joined", QStringLiteral("]]") + QChar(0x01) + QStringLiteral(">")));
             // The text would be acceptable here; the spaces in the element name are the reason
             // for the refusal.
             EXPECT_FALSE(w.cdataElement("not a name", QStringLiteral(" ")));
             // An element after the three refusals shows that they left the writer usable, with
             // the same bytes as the tree.
             w.textElement("After", QStringLiteral("x"));
             w.endElement();
         }},
        {"long text, a pair across the pieces it is written in", [](XMLWriter& w) {
             // With 16383 letters in front, the emoji's high surrogate is the unit at index 16383
             // and its low one is at 16384, so a cut after 16384 units would split the pair. The
             // 20000 letters after it take two bytes each in UTF-8, and a second pair ends the
             // text.
             const QString text = QString(16383, QLatin1Char('a')) + QStringLiteral("\U0001F600&\"") + QString(20000, QChar(0xE9))
                 + QStringLiteral("<\U0001F600");
             w.startElement("Root");
             w.attribute("Long", text);
             w.textElement("Long", text);
             w.endElement();
         }},
        {"more levels than the indent goes", [](XMLWriter& w) {
             // Forty elements are opened inside one another and closed by the loop below. The two
             // counts must match, or the document stays open and takeData returns nothing.
             for (int level = 0; level < 40; ++level)
                 w.startElement("Level");
             w.textElement("Deepest", QStringLiteral("here"));
             w.startElement("Empty");
             w.endElement();
             for (int level = 0; level < 40; ++level)
                 w.endElement();
         }},
    };
    for (const auto& c : cases) {
        expectSameBytes(c.write, c.what);
        // Handed on a piece at a time, however small the pieces: the same bytes in order.
        for (const qsizetype waiting : {qsizetype(1), qsizetype(64), qsizetype(1) << 20}) {
            // Declared before the writer, whose sink refers to it, so it is destroyed after the
            // writer.
            QByteArray handedOn;
            XMLStreamWriter writer;
            writer.setSink(
                [&](QByteArrayView bytes) {
                    handedOn.append(bytes);
                    return true;
                },
                waiting);
            c.write(writer);
            // Bytes that have not reached the waiting size are still held back. None of these
            // documents comes near 1 << 20 bytes, so with that size the comparison depends on
            // flush handing on the rest.
            EXPECT_TRUE(writer.flush());
            EXPECT_EQ(handedOn, streamed(c.write)) << c.what << ", pieces of " << waiting;
        }
    }
}

TEST(XMLStreamWriter, ASinkThatRefusesStopsTheBytesHandedOn)
{
    QByteArray handedOn;
    int pieces = 0;
    XMLStreamWriter writer;
    writer.setSink(
        [&](QByteArrayView bytes) {
            handedOn.append(bytes);
            // The first piece gives 1 < 2 and is accepted, the second gives 2 < 2 and is refused.
            // The bytes are appended before the answer, so handedOn includes the refused piece.
            return ++pieces < 2;
        },
        1);
    writer.startElement("Root");
    for (int note = 0; note < 5; ++note)
        writer.textElement("Note", QStringLiteral("text"));
    writer.endElement();
    // The writing calls after the refusal are made as usual and the failure is told here. The
    // count of two below shows that neither those calls nor flush went back to the sink.
    EXPECT_FALSE(writer.flush());
    EXPECT_TRUE(writer.sinkRefused());
    EXPECT_EQ(pieces, 2);
    EXPECT_TRUE(handedOn.endsWith("<Note>text</Note>\n")) << handedOn.toStdString();
}

TEST(XMLStreamWriter, ChildrenWrittenAsFragmentsElsewhereAreTheBytesOfWritingThemInPlace)
{
    const auto child = [](XMLWriter& w, int n) {
        w.startElement("Note");
        w.attribute("ID", QString::number(n));
        w.startElement("Appearance");
        w.endElement();
        w.textElement("String", QStringLiteral("text ") + awkward);
        // Even numbers get a nested Formatting element, so with five children n = 0, 2 and 4
        // differ in shape from 1 and 3.
        if (n % 2 == 0) {
            w.startElement("Formatting");
            w.startElement("Range");
            w.attribute("Bold", QStringLiteral("Yes"));
            w.text(QStringLiteral("0,1"));
            w.endElement();
            w.endElement();
        }
        w.endElement();
    };
    // Zero children matters as much as several: Notes must then come out as the tree writes an
    // element without children.
    for (const int count : {0, 1, 5}) {
        const auto inPlace = [&](XMLWriter& w) {
            w.startElement("Root");
            w.startElement("Notes");
            for (int n = 0; n < count; ++n)
                child(w, n);
            w.endElement();
            w.textElement("After", QStringLiteral("x"));
            w.endElement();
        };
        XMLStreamWriter writer;
        writer.startElement("Root");
        writer.startElement("Notes");
        // Each child by a writer of its own, as threads write them.
        for (int n = 0; n < count; ++n) {
            // The children stand below Root and Notes, two open elements, so the fragment starts
            // at depth 2 to indent its lines as if they were written in place.
            XMLStreamWriter fragment = XMLStreamWriter::fragmentAt(2);
            child(fragment, n);
            writer.writeChildren(fragment.takeWritten());
        }
        // An empty piece must change nothing. With a count of 0 it is the only piece Notes
        // receives, and it must not make Notes look as if it had content.
        writer.writeChildren(QByteArrayView());
        writer.endElement();
        writer.textElement("After", QStringLiteral("x"));
        writer.endElement();
        EXPECT_EQ(writer.takeData(), throughTree(inPlace)) << count << " children";
    }
}

TEST(XMLStreamWriter, WritesElementsMadeElsewhereAsTheTreeHoldsThem)
{
    // A parsed element with a namespace, mixed content, a comment and CDATA holding the section
    // end, which only a parsed tree can hold in pieces.
    const QString parsedText = QStringLiteral(
        "<p:Outer xmlns:p=\"urn:x\" p:a=\"1 &amp; 2\" b=\"&quot;\"><Mixed>one<b>two</b> three</Mixed>"
        "<!-- note --><Kept><![CDATA[a]]]]><![CDATA[>b]]></Kept><Empty/><Blank>  </Blank></p:Outer>");
    // The two CDATA sections hold "a]]" and ">b", which together read "a]]>b".
    const std::optional<XMLElement> parsed = XMLElement::fromXMLString(parsedText);
    ASSERT_TRUE(parsed);
    XMLElement made("ImageData", awkward);
    made.setAttribute("Type", QStringLiteral("png"));
    made.setAttribute("Name", awkward);

    const Writing write = [&](XMLWriter& w) {
        w.startElement("Root");
        w.startElement("Holder");
        w.addElement(*parsed);
        w.endElement();
        w.addElement(made);
        w.endElement();
    };
    // The stream leaves the elements where they are; the tree takes them over, so it goes last.
    const QByteArray stream = streamed(write);
    const QByteArray tree = throughTree(write);
    EXPECT_EQ(stream, tree) << stream.toStdString() << "\ntree:\n" << tree.toStdString();
    // Indentation inside mixed content would become part of its text, so this element has to stay
    // on one line.
    EXPECT_TRUE(stream.contains("<Mixed>one<b>two</b> three</Mixed>")) << stream.toStdString();
}

TEST(XMLStreamWriter, HandsOutBytesOnlyForAWholeDocument)
{
    XMLStreamWriter nothing;
    EXPECT_TRUE(nothing.takeData().isEmpty());

    XMLStreamWriter open;
    open.startElement("Root");
    open.startElement("Child");
    open.endElement();
    // Root is still open, so nothing is handed out. The bytes are not lost by asking: closing Root
    // and asking the same writer again gives the whole document.
    EXPECT_TRUE(open.takeData().isEmpty());
    open.endElement();
    EXPECT_EQ(open.takeData(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n  <Child/>\n</Root>\n"));
}

TEST(XMLStreamWriter, WhatItWritesReadsBackAsWritten)
{
    XMLStreamWriter writer;
    writer.startElement("Root");
    writer.attribute("Value", awkward);
    writer.textElement("Text", awkward);
    writer.endElement();
    const std::optional<XMLDocument> document = XMLDocument::fromData(writer.takeData());
    ASSERT_TRUE(document);
    QString expected = awkward;
    // Only these four characters are expected to vanish. U+FFFD is valid XML and stays, as does
    // the "]]>" in the text.
    expected.remove(QChar(0x01)).remove(QChar(0x0B)).remove(QChar(0xFFFE)).remove(QChar(0xFFFF));
    const XMLElement root = *document->rootElement();
    // An XML parser turns a bare tab or line break in an attribute value into a space, so this
    // equality holds only if the writer put them down as character references.
    EXPECT_EQ(root.attribute("Value"), expected);
    // Line breaks in element text read back as line feeds; a carriage return was escaped, so stays.
    EXPECT_EQ(root.stringValueOfFirstChildElement("Text"), expected);
}
