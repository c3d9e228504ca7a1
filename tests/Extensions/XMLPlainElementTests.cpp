// Children handed out without a tree (XMLStreamedChildren::plainChild): the same answers as the
// tree's elements, what they cannot answer told apart, and the parser's safeguards on this path.
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLPlainElement.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tdr;

namespace {

// What a reader asks of an element: its name, two attributes, how many children it has, and each
// child element's name, attributes and text when it has no child elements of its own.
template <typename Element>
QString described(const Element& element)
{
    QString text = element.name();
    for (const char* name : {"a", "b"})
        text += QLatin1Char(' ') + element.attribute(QLatin1StringView(name)).value_or(QStringLiteral("-"));
    text += element.childCount() == 0 ? QStringLiteral(" empty") : QStringLiteral(" full");
    element.enumerateChildElements([&text](const Element& child) {
        text += QStringLiteral(" [") + child.name();
        for (const char* name : {"a", "b"})
            text += QLatin1Char(' ') + child.attribute(QLatin1StringView(name)).value_or(QStringLiteral("-"));
        bool hasChildElements = false;
        child.enumerateChildElements([&hasChildElements](const Element&) { hasChildElements = true; });
        if (!hasChildElements)
            text += QStringLiteral(" '") + child.stringValue() + QLatin1Char('\'');
        text += QLatin1Char(']');
    });
    return text;
}

// The items of <r><c>...</c></r> as the tree's elements describe them, and as plain ones do
// (with whether each was plain).
struct Read {
    QStringList tree;
    QStringList plain;
    std::vector<bool> plainness;
};

XMLStreamedChildren streamingC()
{
    XMLStreamedChildren streamed;
    streamed.streamsChildrenOf = [](const XMLElement&, const XMLElement& element) { return element.name() == "c"; };
    return streamed;
}

Read readBothWays(const QByteArray& items, const QByteArray& prologue = QByteArray())
{
    const QByteArray xml = prologue + "<r><c>" + items + "</c><d>kept</d></r>";
    Read read;
    XMLStreamedChildren tree = streamingC();
    tree.child = [&read](const XMLElement&, const XMLElement& child) { read.tree.append(described(child)); };
    EXPECT_TRUE(XMLDocument::fromData(xml, tree)) << xml.constData();
    XMLStreamedChildren plain = streamingC();
    plain.plainChild = [&read](const XMLElement& parent, const XMLPlainElement& child) {
        EXPECT_EQ(parent.name(), QStringLiteral("c"));
        read.plain.append(described(child));
        read.plainness.push_back(child.isPlain());
    };
    const std::optional<XMLDocument> document = XMLDocument::fromData(xml, plain);
    EXPECT_TRUE(document) << xml.constData();
    // The other children of the root are in the tree as ever.
    if (document)
        EXPECT_EQ(document->rootElement()->stringValueOfFirstChildElement(u"d"), QStringLiteral("kept"));
    return read;
}

} // namespace

TEST(XMLPlainElement, AnswersAsTheTreeDoes)
{
    const char* items[] = {
        "<i/>",
        "<i a=\"1\" b=\"two words\"/>",
        "<i a=\"x &amp; y &lt; z &#38; &#x26; &#65;\" b=\"&quot;&apos;&gt;\"/>",
        "<i a=\"tab\tand&#10;line\nend\"/>",
        "<i>\n  <s a=\"1\">text</s>\n  <s>second</s>\n  <t/>\n  <u>   </u>\n</i>",
        "<i><s>x &amp; &lt;y&gt; &#233; \xc3\xa9</s><s>\r\nlines\r\n\r\n</s></i>",
        "<i>loose text<s>x</s>more</i>",
        "<Note ID=\"3\" Position=\"1,2\"><Appearance><Border Weight=\"2\">red</Border></Appearance>"
        "<String>3 notes</String><Formatting><FormatRange Bold=\"Yes\">0,1</FormatRange></Formatting></Note>",
        "<i><s a=\"1\" b=\"2\">a</s></i><j b=\"only\"><s/></j>",
    };
    for (const char* item : items) {
        SCOPED_TRACE(item);
        const Read read = readBothWays(item);
        EXPECT_EQ(read.plain, read.tree);
        for (bool plain : read.plainness)
            EXPECT_TRUE(plain);
    }
    // A long text, which the parser hands over in pieces, is whole.
    const QByteArray longText = QByteArray(70000, 'x') + QByteArray(5000, ' ') + "&amp;" + QByteArray(3000, '\n');
    const Read read = readBothWays("<i><s>" + longText + "</s><s>" + QByteArray(9000, ' ') + "</s></i>");
    EXPECT_EQ(read.plain, read.tree);
}

TEST(XMLPlainElement, WhatOnlyTheTreeKeepsIsNotPlain)
{
    const char* items[] = {
        "<i><!--c--></i>",
        "<i><s><?pi x?></s></i>",
        "<i><s><![CDATA[text]]></s></i>",
        "<p:i xmlns:p=\"urn:x\"/>",
        "<i xmlns:p=\"urn:x\" p:a=\"1\"/>",
        "<i><p:s xmlns:p=\"urn:x\">x</p:s></i>",
    };
    for (const char* item : items) {
        SCOPED_TRACE(item);
        const Read read = readBothWays(item);
        ASSERT_EQ(read.plainness.size(), 1u);
        EXPECT_FALSE(read.plainness[0]);
    }
    // An entity the parser leaves unresolved (its declaration is in a DTD never loaded).
    const Read entity = readBothWays("<i><s>a&undeclared;b</s></i>", "<!DOCTYPE r SYSTEM \"r.dtd\">");
    ASSERT_EQ(entity.plainness.size(), 1u);
    EXPECT_FALSE(entity.plainness[0]);

    // The text of an element with child elements: the tree keeps blank text by rules of its own.
    XMLStreamedChildren plain = streamingC();
    std::vector<bool> plainness;
    plain.plainChild = [&plainness](const XMLElement&, const XMLPlainElement& child) {
        EXPECT_TRUE(child.isPlain());
        child.stringValue();
        plainness.push_back(child.isPlain());
    };
    EXPECT_TRUE(XMLDocument::fromData("<r><c><i>a<s/>b</i><i/></c></r>", plain));
    EXPECT_EQ(plainness, (std::vector<bool>{false, true})); // the next child starts plain again
}

TEST(XMLPlainElement, TheParsersSafeguardsHold)
{
    XMLStreamedChildren plain = streamingC();
    int handedOut = 0;
    plain.plainChild = [&handedOut](const XMLElement&, const XMLPlainElement&) { ++handedOut; };
    XMLError error;
    QByteArray deep = "<r><c><i>";
    for (int level = 0; level < 300; ++level)
        deep += "<s>";
    EXPECT_FALSE(XMLDocument::fromData(deep, plain, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("nested"))) << error.message.toStdString();
    EXPECT_FALSE(XMLDocument::fromData("<!DOCTYPE r [<!ENTITY e \"x\">]><r><c><i a=\"&e;\"/></c></r>", plain));
    EXPECT_FALSE(XMLDocument::fromData("<r><c><i a=\"1\" a=\"2\"/></c></r>", plain));
    EXPECT_FALSE(XMLDocument::fromData("<r><c><i></c></r>", plain));
    EXPECT_EQ(handedOut, 0);

    // An exception from the handler stops the parse and passes on.
    plain.plainChild = [&handedOut](const XMLElement&, const XMLPlainElement&) {
        ++handedOut;
        throw std::runtime_error("stop");
    };
    EXPECT_THROW(XMLDocument::fromData("<r><c><i/><i/></c></r>", plain), std::runtime_error);
    EXPECT_EQ(handedOut, 1);
}
