// Parsing that hands children out as it reads (XMLStreamedChildren): what goes out, what stays in
// the tree, and the parser's safeguards, which hold on this path too.
#include "Extensions/XMLDocument.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tdr;

namespace {

// Hands out the children of every child of the root whose name is `parentName`, noting them as
// "parent/child#n" with the child's own child elements counted, as they were when handed out.
struct Recorder {
    QString parentName;
    QStringList seen;
    std::vector<XMLElement> kept;
    bool keep = false;

    XMLStreamedChildren handlers()
    {
        XMLStreamedChildren streamed;
        streamed.streamsChildrenOf = [this](const XMLElement& root, const XMLElement& element) {
            EXPECT_EQ(root.name(), QStringLiteral("r"));
            EXPECT_EQ(element.childCount(), 0); // its start tag only, so far
            return element.name() == parentName;
        };
        streamed.child = [this](const XMLElement& parent, const XMLElement& child) {
            seen.append(parent.name() + QLatin1Char('/') + child.name() + child.attribute("n").value_or(QString())
                        + QLatin1Char('#') + QString::number(child.childElementCount()));
            if (keep)
                kept.push_back(child);
        };
        return streamed;
    }
};

} // namespace

TEST(XMLDocumentStreaming, HandsOutTheChildrenOfChosenElementsInOrderAndDropsThem)
{
    Recorder recorder{QStringLiteral("a")};
    const QByteArray xml = "<r><a x=\"1\"><i n=\"1\"/>text<i n=\"2\"><deep/><deep/></i><!--c--><i n=\"3\"/></a>"
                           "<b><j/></b><a><i n=\"4\"/></a></r>";
    const std::optional<XMLDocument> document = XMLDocument::fromData(xml, recorder.handlers());
    ASSERT_TRUE(document);
    EXPECT_EQ(recorder.seen, (QStringList{"a/i1#0", "a/i2#2", "a/i3#0", "a/i4#0"}));
    const XMLElement root = *document->rootElement();
    const std::vector<XMLElement> as = root.childElements("a");
    ASSERT_EQ(as.size(), 2u);
    EXPECT_EQ(as[0].attribute("x"), QStringLiteral("1"));
    EXPECT_EQ(as[0].childElementCount(), 0);
    EXPECT_EQ(as[0].childCount(), 2); // the text and the comment stay
    EXPECT_EQ(as[0].stringValue(), QStringLiteral("text"));
    EXPECT_EQ(as[1].childCount(), 0);
    EXPECT_EQ(root.firstChildElement("b")->childElementCount(), 1);
}

// Readers of a container take it only when it holds nothing but elements. With its elements handed
// out, it must then hold nothing, exactly when the whole tree's container held elements only:
// blank text between elements is dropped as in the whole tree.
TEST(XMLDocumentStreaming, AContainerKeepsOnlyWhatIsNotAnElement)
{
    const char* containers[] = {
        "<a/>", "<a></a>", "<a>\n</a>", "<a><i/></a>", "<a>\n  <i/>\n  <i/>\n</a>", "<a>  <i/>  <i/>  </a>",
        "<a><i/>x<i/></a>", "<a>x<i/>\n<i/>\n</a>", "<a>\n<i/>\n<i/>x</a>", "<a><!--c--><i/>\n</a>",
        "<a>\n<i/>\n<!--c-->\n<i/>\n</a>", "<a><i/><![CDATA[ ]]></a>", "<a><i/><![CDATA[]]>\n</a>", "<a> x </a>",
        "<a>\n<i>\n<deep/>\n</i>\n<i/>\n</a>", "<a><?pi x?><i/></a>",
    };
    for (const char* container : containers) {
        const QByteArray xml = QByteArray("<r>\n") + container + "\n<b/>\n</r>";
        const std::optional<XMLDocument> whole = XMLDocument::fromData(xml);
        ASSERT_TRUE(whole) << container;
        const XMLElement wholeContainer = *whole->rootElement()->firstChildElement("a");
        const bool onlyElements = wholeContainer.childCount() == wholeContainer.childElementCount();

        Recorder recorder{QStringLiteral("a")};
        const std::optional<XMLDocument> streamed = XMLDocument::fromData(xml, recorder.handlers());
        ASSERT_TRUE(streamed) << container;
        const XMLElement left = *streamed->rootElement()->firstChildElement("a");
        EXPECT_EQ(left.childElementCount(), 0) << container;
        EXPECT_EQ(left.childCount() == 0, onlyElements) << container;
        EXPECT_EQ(qsizetype(recorder.seen.size()), wholeContainer.childElementCount()) << container;
        // The rest of the tree is the whole tree's.
        EXPECT_EQ(streamed->rootElement()->childCount(), whole->rootElement()->childCount()) << container;
    }
}

TEST(XMLDocumentStreaming, ChildrenKeptByAHandlerStayValid)
{
    Recorder recorder{QStringLiteral("a")};
    recorder.keep = true;
    std::optional<XMLElement> grandchild;
    XMLStreamedChildren streamed = recorder.handlers();
    const auto record = streamed.child;
    streamed.child = [&](const XMLElement& parent, const XMLElement& child) {
        record(parent, child);
        if (!grandchild)
            grandchild = child.firstChildElement("deep");
    };
    std::optional<XMLDocument> document =
        XMLDocument::fromData("<r><a><i n=\"1\"><deep d=\"yes\"/></i><i n=\"2\"/><i n=\"3\"/></a></r>", streamed);
    ASSERT_TRUE(document);
    document.reset(); // the handles keep what they name alive
    ASSERT_EQ(recorder.kept.size(), 3u);
    EXPECT_EQ(recorder.kept[0].attribute("n"), QStringLiteral("1"));
    EXPECT_EQ(recorder.kept[2].attribute("n"), QStringLiteral("3"));
    EXPECT_FALSE(recorder.kept[1].parent()); // out of the tree
    ASSERT_TRUE(grandchild);
    EXPECT_EQ(grandchild->attribute("d"), QStringLiteral("yes"));
    EXPECT_EQ(grandchild->parent(), recorder.kept[0]);
}

TEST(XMLDocumentStreaming, AnExceptionFromAHandlerStopsTheParseAndPassesOn)
{
    Recorder recorder{QStringLiteral("a")};
    XMLStreamedChildren streamed = recorder.handlers();
    const auto record = streamed.child;
    streamed.child = [&](const XMLElement& parent, const XMLElement& child) {
        record(parent, child);
        if (recorder.seen.size() == 2)
            throw std::runtime_error("enough");
    };
    EXPECT_THROW(XMLDocument::fromData("<r><a><i n=\"1\"/><i n=\"2\"/><i n=\"3\"/></a></r>", streamed), std::runtime_error);
    EXPECT_EQ(recorder.seen.size(), 2);

    streamed = recorder.handlers();
    streamed.streamsChildrenOf = [](const XMLElement&, const XMLElement&) -> bool { throw std::runtime_error("no"); };
    EXPECT_THROW(XMLDocument::fromData("<r><a><i/></a></r>", streamed), std::runtime_error);
}

TEST(XMLDocumentStreaming, TheParsersSafeguardsHold)
{
    Recorder recorder{QStringLiteral("a")};
    const XMLStreamedChildren streamed = recorder.handlers();
    XMLError error;
    // An internal subset is refused before any of it is read.
    EXPECT_FALSE(XMLDocument::fromData("<!DOCTYPE r [<!ENTITY e \"x\">]><r><a><i>&e;</i></a></r>", streamed, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("DTD"))) << error.message.toStdString();
    EXPECT_TRUE(recorder.seen.isEmpty());
    // Depth is limited inside handed-out children too.
    const QByteArray deep = "<r><a><i>" + QByteArray("<d>").repeated(300) + QByteArray("</d>").repeated(300) + "</i></a></r>";
    EXPECT_FALSE(XMLDocument::fromData(deep, streamed, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("256"))) << error.message.toStdString();
    // Children go out before the parser knows the rest is broken: the parse still fails.
    recorder.seen.clear();
    EXPECT_FALSE(XMLDocument::fromData("<r><a><i n=\"1\"/><i n=\"2\"/></a><broken></r>", streamed, &error));
    EXPECT_EQ(recorder.seen.size(), 2);
    // Large text inside a handed-out child reads.
    recorder.seen.clear();
    const QByteArray huge = "<r><a><i n=\"1\">" + QByteArray(12 * 1024 * 1024, 'A') + "</i></a></r>";
    EXPECT_TRUE(XMLDocument::fromData(huge, streamed, &error)) << error.message.toStdString();
    EXPECT_EQ(recorder.seen, QStringList{"a/i1#0"});
}
