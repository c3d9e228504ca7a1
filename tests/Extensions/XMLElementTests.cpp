/*
 * Pins down how an XML element behaves when it is parsed, searched, edited, moved between trees
 * and written out. The tests either compare the exact bytes an element writes or parse those bytes
 * again and compare the values, so escaping and whitespace are checked in both directions. An
 * element object acts as a handle to a shared node: copies, parents and children taken from one
 * another all see the same edits. Several tests therefore change a tree through one handle and
 * check it through another, sometimes after the document it came from is gone.
 */
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLElement.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace tdr;

namespace {
XMLElement parsed(const char* xml)
{
    XMLError error;
    const auto element = XMLElement::fromXMLString(QString::fromUtf8(xml), &error);
    EXPECT_TRUE(element.has_value()) << error.message.toStdString();
    return element ? *element : XMLElement("missing");
}

// The element written into a document and read back again.
XMLElement roundTripped(const XMLElement& element, bool prettyPrint)
{
    // Callers pass the same element twice, once for each layout, and read it afterwards, so
    // putting it in a document and writing it must leave it unchanged.
    const XMLDocument document(element);
    const QByteArray bytes = prettyPrint ? document.xmlDataWithPrettyPrint() : document.compactXmlData();
    XMLError error;
    const auto reread = XMLDocument::fromData(bytes, &error);
    EXPECT_TRUE(reread.has_value()) << error.message.toStdString() << "\n" << bytes.toStdString();
    // The root handle outlives the local document it came from, so the callers depend on a handle
    // keeping its nodes alive.
    return reread ? *reread->rootElement() : XMLElement("missing");
}

QStringList names(const std::vector<XMLElement>& elements)
{
    QStringList list;
    for (const XMLElement& element : elements)
        list << element.name();
    return list;
}
} // namespace

TEST(XMLElement, FirstChildElementFindsDirectChildrenOnlyInDocumentOrder)
{
    // The b inside a comes first in document order but is a grandchild, so a search that went
    // deeper would return "deep" instead of "1".
    const XMLElement root = parsed("<r><a><b id='deep'/></a><b id='1'/>text<b id='2'/><B id='3'/></r>");
    const auto b = root.firstChildElement(u"b");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->attribute("id"), QStringLiteral("1"));
    // Names are case-sensitive: the search passes both b elements and stops at id 3.
    EXPECT_EQ(root.firstChildElement("B")->attribute("id"), QStringLiteral("3"));
    EXPECT_FALSE(root.firstChildElement("c").has_value());
    EXPECT_FALSE(root.firstChildElement(QStringLiteral("")).has_value());
    EXPECT_EQ(names(root.childElements()), (QStringList{"a", "b", "b", "B"}));
    EXPECT_EQ(root.childElements("b").size(), 2u);
    // The loose text counts as a child here: a, b, text, b and B make five, of which four are
    // elements.
    EXPECT_EQ(root.childCount(), 5);
    EXPECT_EQ(root.childElementCount(), 4);
    EXPECT_EQ(b->parent(), root);
    EXPECT_FALSE(root.parent().has_value());
}

TEST(XMLElement, StringValueOfFirstChildConcatenatesTextAndCDATA)
{
    // The two empty elements differ in content, so a search that skipped the first because it has
    // no text would return "2".
    const XMLElement root = parsed("<r><empty/><mixed>x<![CDATA[ <y> ]]><n>z<m>!</m></n>&amp;</mixed><empty>2</empty></r>");
    // An empty optional never equals a string, so this tells a child that is present without text
    // from one that is absent.
    EXPECT_EQ(root.stringValueOfFirstChildElement("empty"), QString(""));
    EXPECT_TRUE(root.stringValueOfFirstChildElement("empty")->isEmpty());
    // Text is gathered from every depth in document order: "x", then " <y> " from the CDATA
    // section, "z" and "!" from the nested elements, and the decoded "&".
    EXPECT_EQ(root.stringValueOfFirstChildElement("mixed"), QStringLiteral("x <y> z!&"));
    EXPECT_FALSE(root.stringValueOfFirstChildElement("missing").has_value());
    EXPECT_EQ(root.stringValue(), QStringLiteral("x <y> z!&2"));
}

TEST(XMLElement, NamesWithAPrefixCompareAsQualifiedNames)
{
    const XMLElement root = parsed("<r xmlns:t='urn:t'><t:a t:k='1' k='2'/></r>");
    const auto a = root.firstChildElement("t:a");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->name(), QStringLiteral("t:a"));
    // A name without a prefix does not match a prefixed element, even though the local part is the
    // same.
    EXPECT_FALSE(root.firstChildElement("a").has_value());
    EXPECT_EQ(a->attribute("t:k"), QStringLiteral("1"));
    EXPECT_EQ(a->attribute("k"), QStringLiteral("2"));
}

TEST(XMLElement, NamesByNamespaceIgnoreThePrefix)
{
    // The same names under a prefix, under another one, and as the default namespace.
    const QString forms[] = {
        QStringLiteral("<p:r xmlns:p='urn:n'><p:c p:k='1' k='plain'/></p:r>"),
        QStringLiteral("<ns0:r xmlns:ns0='urn:n'><ns0:c ns0:k='1' k='plain'/></ns0:r>"),
        QStringLiteral("<r xmlns='urn:n' xmlns:a='urn:n'><c a:k='1' k='plain'/></r>"),
    };
    // A default namespace applies to elements but not to attributes, which is why the third form
    // binds a second prefix to the same URI for its k. All three forms must give identical
    // answers.
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        const std::optional<XMLElement> root = XMLElement::fromXMLString(form);
        ASSERT_TRUE(root.has_value());
        EXPECT_EQ(root->localName(), QStringLiteral("r"));
        EXPECT_EQ(root->namespaceURI(), QStringLiteral("urn:n"));
        EXPECT_TRUE(root->isNamed("urn:n", "r"));
        EXPECT_FALSE(root->isNamed("urn:other", "r"));
        // An empty URI means "in no namespace" and is not a wildcard; the plain document after the
        // loop shows the case where it does match.
        EXPECT_FALSE(root->isNamed("", "r"));
        const std::optional<XMLElement> child = root->firstChildElement("urn:n", "c");
        ASSERT_TRUE(child.has_value());
        EXPECT_EQ(child->attribute("urn:n", "k"), QStringLiteral("1"));
        EXPECT_EQ(child->attribute("", "k"), QStringLiteral("plain")) << "an attribute without a prefix is in no namespace";
        EXPECT_FALSE(child->attribute("urn:other", "k").has_value());
        EXPECT_FALSE(root->firstChildElement("urn:other", "c").has_value());
    }
    const std::optional<XMLElement> plain = XMLElement::fromXMLString(QStringLiteral("<r><c/></r>"));
    EXPECT_TRUE(plain->isNamed("", "r"));
    EXPECT_TRUE(plain->namespaceURI().isEmpty());
    EXPECT_TRUE(plain->firstChildElement("", "c").has_value());
}

TEST(XMLElement, CDATAValuesSurviveAWriteAndAReadExactly)
{
    // The value "]]" sits right against the closing mark, giving "]]]]>" in a section; the first
    // full "]]>" starts at the third bracket, so both brackets of the value survive.
    const QString values[] = {QString(), QStringLiteral(" "), QStringLiteral("   "), QStringLiteral(" \n\t \n"),
                              QStringLiteral("<b>&amp;</b>"), QStringLiteral("]]"), QStringLiteral("x]>")};
    for (const QString& value : values) {
        for (bool pretty : {true, false}) {
            XMLElement note("Note");
            ASSERT_TRUE(note.addCDATAChildElement("String", value));
            // With a second child the parent has element siblings to lay out, so any indentation
            // that leaked into the blank values would show.
            note.addChildElement("After", QStringLiteral("1"));
            const XMLElement reread = roundTripped(note, pretty);
            // Qt treats a null string and an empty one as equal, so the null value passes when it
            // comes back as empty text.
            EXPECT_EQ(reread.stringValueOfFirstChildElement("String"), value) << value.toStdString() << pretty;
            EXPECT_EQ(reread.childElementCount(), 2);
            const auto single = XMLElement::cdataElement("String", value);
            ASSERT_TRUE(single.has_value());
            EXPECT_EQ(roundTripped(*single, pretty).stringValue(), value);
        }
    }
}

TEST(XMLElement, CDATAElementsRefuseTheSectionEndAndInvalidNames)
{
    XMLError error;
    EXPECT_FALSE(XMLElement::cdataElement("String", QStringLiteral("a]]>b"), &error).has_value());
    EXPECT_FALSE(error.message.isEmpty());
    // Removing a forbidden character must not bring the section end together.
    EXPECT_FALSE(XMLElement::cdataElement("String", QStringLiteral("]]\u0001>")).has_value());
    // The last name would close the element and open another if it were written unchecked.
    for (const char* name : {"", "1abc", "a b", "a>", "a></a><a"}) {
        // Cleared on each pass, so that a message left by the previous name cannot satisfy the
        // check below.
        error = XMLError();
        EXPECT_FALSE(XMLElement::cdataElement(name, QStringLiteral("v"), &error).has_value()) << name;
        EXPECT_FALSE(error.message.isEmpty()) << name;
    }
    XMLElement parent("P");
    EXPECT_FALSE(parent.addCDATAChildElement("String", QStringLiteral("]]>")));
    // A refused value must not leave a half-made child behind.
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(parent.xmlData(), QByteArray("<P/>"));
}

TEST(XMLElement, ForbiddenCharactersAreFilteredFromEveryValueWritten)
{
    // The lone surrogate is appended as a QChar because C++ does not allow one as an escape in a
    // literal. Followed by "f" it has no partner, so it must go, while tab, line feed and carriage
    // return are allowed in XML and stay.
    const QString dirty = QStringLiteral("a\u0001b\u000Cc\u0000d\uFFFEe") + QChar(0xD800) + QStringLiteral("f\t\n\r");
    const QString clean = QStringLiteral("abcdef\t\n\r");
    XMLElement note("Note", dirty);
    note.setAttribute("Label", dirty);
    note.addChildElement("Text", dirty);
    ASSERT_TRUE(note.addCDATAChildElement("Blank", QStringLiteral(" \u000C ")));
    for (bool pretty : {true, false}) {
        const XMLElement reread = roundTripped(note, pretty);
        // Parsers turn raw tabs and line breaks in an attribute into spaces, so this holds only if
        // they are written as character references.
        EXPECT_EQ(reread.attribute("Label"), clean);
        EXPECT_EQ(reread.stringValueOfFirstChildElement("Text"), clean);
        EXPECT_EQ(reread.stringValueOfFirstChildElement("Blank"), QStringLiteral("  "));
    }
    // The emoji is stored as a surrogate pair, so a filter that judged each half alone would
    // wrongly drop it. The last two characters lie close to forbidden ranges but are valid.
    const QString kept = QStringLiteral("\u00E9\u4E2D\U0001F600\uFFFD\uE000");
    EXPECT_EQ(roundTripped(XMLElement("T", kept), false).stringValue(), kept);
}

TEST(XMLElement, AttributesKeepTheirOrderAndRoundTripSpecialCharacters)
{
    XMLElement element("E");
    element.setAttribute("B", QStringLiteral("1"));
    element.setAttribute("A", QStringLiteral("2"));
    element.setAttribute("B", QStringLiteral("3")); // replaced in place
    // The value already holds the text "&amp;", whose ampersand must be escaped again on writing,
    // or it would come back as a bare "&".
    const QString special = QStringLiteral("<&\"'> tab\there\nline\r&amp;");
    element.setAttribute("S", special);
    EXPECT_EQ(element.attributes(), (QList<XMLAttribute>{{"B", "3"}, {"A", "2"}, {"S", special}}));
    EXPECT_FALSE(element.attribute("C").has_value());
    EXPECT_EQ(element.attribute("S"), special);
    const XMLElement reread = roundTripped(element, true);
    EXPECT_EQ(reread.attributes(), element.attributes());
}

TEST(XMLElement, StringValuesReplaceTheChildren)
{
    XMLElement element("E", QStringLiteral("a & <b>"));
    EXPECT_EQ(element.xmlData(), QByteArray("<E>a &amp; &lt;b&gt;</E>"));
    XMLElement child = element.addChildElement("C", QStringLiteral("c"));
    EXPECT_EQ(element.stringValue(), QStringLiteral("a & <b>c"));
    // Replaces every child, the C element as well as the text, which leaves the C handle without a
    // parent.
    element.setStringValue(QStringLiteral("new"));
    EXPECT_EQ(element.xmlData(), QByteArray("<E>new</E>"));
    EXPECT_EQ(child.stringValue(), QStringLiteral("c")); // still usable on its own
    EXPECT_FALSE(child.parent().has_value());
    // A null string leaves no text node at all, so the element writes as self-closing.
    element.setStringValue(QString());
    EXPECT_EQ(element.xmlData(), QByteArray("<E/>"));
    EXPECT_EQ(XMLElement("E", QString()).childCount(), 0);
}

TEST(XMLElement, EnumerateVisitsElementChildrenOnlyAndStopsOnDemand)
{
    const XMLElement root = parsed("<r>t<a/><!--c--><![CDATA[d]]><b/><?pi x?><c/></r>");
    QStringList seen;
    root.enumerateChildElements([&](const XMLElement& child) { seen << child.name(); });
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));

    int calls = 0;
    parsed("<r>only text</r>").enumerateChildElements([&](const XMLElement&) { ++calls; });
    XMLElement("empty").enumerateChildElements([&](const XMLElement&) { ++calls; });
    EXPECT_EQ(calls, 0);

    seen.clear();
    // The exception passes through the enumeration to the caller, and c is never visited.
    EXPECT_THROW(root.enumerateChildElements([&](const XMLElement& child) {
        seen << child.name();
        if (seen.size() == 2)
            throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(seen, (QStringList{"a", "b"}));

    seen.clear();
    root.enumerateChildElements([&](const XMLElement& child) {
        seen << child.name();
        // A callback may return a bool, where false ends the walk: after b the size is 2, so 2 < 2
        // is false and c is skipped.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (QStringList{"a", "b"}));
}

TEST(XMLElement, ChildrenMoveBetweenDocumentsAndHandlesFollowThem)
{
    XMLElement target("Target");
    std::optional<XMLElement> moved;
    {
        auto source = XMLDocument::fromData("<S><Keep/><Move a='1'><Inner>x</Inner></Move></S>");
        ASSERT_TRUE(source.has_value());
        moved = source->rootElement()->firstChildElement("Move");
        const XMLElement inner = *moved->firstChildElement("Inner");
        // This moves the node instead of copying it, so the source keeps only Keep, and the handle
        // to Inner taken beforehand still reads its text.
        target += *moved;
        EXPECT_EQ(moved->parent(), target);
        EXPECT_EQ(inner.stringValue(), QStringLiteral("x"));
        EXPECT_EQ(source->compactXmlData(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S><Keep/></S>\n"));
    } // the source document goes; what moved stays
    EXPECT_EQ(target.xmlData(), QByteArray("<Target><Move a=\"1\"><Inner>x</Inner></Move></Target>"));
    moved->setAttribute("a", QStringLiteral("2"));
    EXPECT_EQ(moved->firstChildElement("Inner")->stringValue(), QStringLiteral("x"));
    EXPECT_EQ(target.xmlData(), QByteArray("<Target><Move a=\"2\"><Inner>x</Inner></Move></Target>"));

    // A copy of a handle made before the move names the moved element too.
    XMLElement free("Free");
    const XMLElement copy = free;
    // The vector holds copies of the handle, yet they name the same node, so adding the list also
    // gives the earlier copy a parent.
    std::vector<XMLElement> list{XMLElement("One"), free, XMLElement("Two")};
    target += list;
    copy.parent()->setAttribute("seen", QStringLiteral("yes"));
    EXPECT_EQ(target.attribute("seen"), QStringLiteral("yes"));
    EXPECT_EQ(names(target.childElements()), (QStringList{"Move", "One", "Free", "Two"}));
}

TEST(XMLElement, AddingAnElementMovesItAndNeverMakesACycle)
{
    XMLElement root("R");
    XMLElement a = root.addChildElement("A", QString());
    XMLElement b = a.addChildElement("B", QString());
    root += b; // moved out of A
    EXPECT_EQ(root.xmlData(), QByteArray("<R><A/><B/></R>"));
    // Adding an element to itself or to one of its own descendants does nothing; the output after
    // these three calls matches the one before them.
    a += a;
    a += root; // root is an ancestor of A
    b.addChild(b);
    EXPECT_EQ(root.xmlData(), QByteArray("<R><A/><B/></R>"));

    a.detach();
    EXPECT_EQ(root.xmlData(), QByteArray("<R><B/></R>"));
    EXPECT_FALSE(a.parent().has_value());
    b += a;
    EXPECT_EQ(root.xmlData(), QByteArray("<R><B><A/></B></R>"));
    b.detach();
    // Detaching an element that has no parent is harmless, and B still carries A into the next
    // tree.
    b.detach();
    XMLElement other("O");
    other += b;
    EXPECT_EQ(other.xmlData(), QByteArray("<O><B><A/></B></O>"));
    EXPECT_EQ(root.xmlData(), QByteArray("<R/>"));
}

TEST(XMLElement, NamespacesAreDeclaredWhereverTheElementGoes)
{
    XMLElement root("opml");
    root.addNamespace(QStringLiteral("t"), QStringLiteral("urn:tandrel"));
    // A null prefix declares the default namespace, written as plain xmlns.
    root.addNamespace(QString(), QStringLiteral("urn:default"));
    EXPECT_EQ(root.xmlData(), QByteArray("<opml xmlns:t=\"urn:tandrel\" xmlns=\"urn:default\"/>"));

    // The prefix is declared on s, not on the element that moves, so the declaration has to be
    // carried over to the target for p:a and p:k to stay bound.
    auto source = XMLElement::fromXMLString(QStringLiteral("<s xmlns:p='urn:p'><p:a p:k='v'/></s>"));
    XMLElement a = *source->firstChildElement("p:a");
    XMLElement target("T");
    target += a;
    // Drops the source before writing, so the output cannot lean on the declaration there.
    source.reset();
    const auto reread = XMLElement::fromXMLString(QString::fromUtf8(target.xmlData()));
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->firstChildElement("p:a")->attribute("p:k"), QStringLiteral("v"));
}

TEST(XMLElement, ParsingTextIgnoresTheDeclaredEncoding)
{
    // The string is already decoded, so the declared encoding no longer describes it; the second
    // character does not even exist in ISO-8859-1.
    const auto element = XMLElement::fromXMLString(QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?><a>\u00E9\u4E2D</a>"));
    ASSERT_TRUE(element.has_value());
    EXPECT_EQ(element->stringValue(), QStringLiteral("\u00E9\u4E2D"));
    XMLError error;
    EXPECT_FALSE(XMLElement::fromXMLString(QStringLiteral("<a><b></a>"), &error).has_value());
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_EQ(error.line, 1);
}
