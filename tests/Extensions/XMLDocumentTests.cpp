/*
 * Checks how documents are built from element trees, printed, read from bytes and files, and
 * refused. Most tests make a tree or a byte string, pass it through XMLDocument, and compare the
 * exact output or the message left in an XMLError. Element handles share nodes, so several tests
 * change one handle and look through another to tell a copy from a move. Memory limits are checked
 * by taking the process's peak before and after a call, and network silence by a local socket that
 * must receive no connection.
 */
#include "Extensions/XMLDocument.h"
#include "Platform/DataSizeText.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tdr;
using tdrtest::fileTouched;

namespace {
// Both the pretty and the compact output begin with this line, its newline included, so the
// expected strings are built on it.
const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Each call builds a new tree, so a test may change its own. The child is added through the handle
// `parent` after that was attached, and still appears under the root because the handle names the
// node in the tree.
XMLElement sampleTree()
{
    XMLElement root("Root");
    root.setAttribute("Version", QStringLiteral("1.2"));
    root.addChildElement("Empty", QString());
    root.addChildElement("Text", QStringLiteral("abc"));
    XMLElement parent = root.addChildElement("Parent", QString());
    parent.addChildElement("Child", QString());
    return root;
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark that never falls. A difference of
// two calls therefore shows only growth beyond the highest point reached so far, not the memory in
// use.
long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A listening local socket: whether anyone connected to it.
class Listener {
public:
    // Port 0, left by the zeroed address, lets the system choose a free port. The port can be
    // asked for only after bind, which is why getsockname comes last. Binding to the loopback
    // address keeps the socket off other machines' reach.
    Listener()
    {
        // Non-blocking, so that accept in connected() returns at once with -1 when nobody has
        // come, instead of hanging the test.
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // From here the system completes connections by itself and queues them, so one made during
        // a parse is still there to be found afterwards.
        listen(m_socket, 4);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_socket); }
    int port() const { return m_port; }
    bool connected() const
    {
        // Takes one waiting connection off the queue, so a second call answers for the next one
        // and not again for the same.
        const int client = accept(m_socket, nullptr, nullptr);
        if (client >= 0)
            close(client);
        return client >= 0;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};
} // namespace

TEST(XMLDocument, PrettyAndCompactOutputWithSelfClosingEmptyElements)
{
    const XMLDocument document(sampleTree());
    EXPECT_EQ(document.xmlDataWithPrettyPrint(), declaration
                  + "<Root Version=\"1.2\">\n"
                    "  <Empty/>\n"
                    "  <Text>abc</Text>\n"
                    "  <Parent>\n"
                    "    <Child/>\n"
                    "  </Parent>\n"
                    "</Root>\n");
    EXPECT_EQ(document.compactXmlData(),
              declaration + "<Root Version=\"1.2\"><Empty/><Text>abc</Text><Parent><Child/></Parent></Root>\n");
    // A root with neither children nor text closes itself too, not just an inner element.
    EXPECT_EQ(XMLDocument(XMLElement("Notes")).xmlDataWithPrettyPrint(), declaration + "<Notes/>\n");
}

// Indentation written by the pretty printer must not come back as text nodes, or readers that
// expect only elements in a container would refuse a file this code wrote itself.
TEST(XMLDocument, PrettyPrintedContainersReadBackWithElementChildrenOnly)
{
    XMLElement root("TandrelDocument");
    XMLElement labels = root.addChildElement("Labels", QString());
    labels.addChildElement("Label", QStringLiteral("one"));
    labels.addChildElement("Label", QStringLiteral("two"));
    XMLElement note = root.addChildElement("Notes", QString()).addChildElement("Note", QString());
    // Blank text is the hard case: two spaces in CDATA here, and a space, newline and space as
    // plain text below. Both are content and must survive, while the blank indentation around them
    // is dropped.
    ASSERT_TRUE(note.addCDATAChildElement("String", QStringLiteral("  ")));
    note.addChildElement("Name", QStringLiteral(" \n "));

    const QByteArray bytes = XMLDocument(root).xmlDataWithPrettyPrint();
    const auto reread = XMLDocument::fromData(bytes);
    ASSERT_TRUE(reread.has_value());
    const XMLElement rereadRoot = *reread->rootElement();
    // childCount counts nodes of every kind and childElementCount only elements, so the two are
    // equal exactly when nothing but elements is left.
    for (const XMLElement& container : rereadRoot.childElements())
        EXPECT_EQ(container.childCount(), container.childElementCount()) << container.name().toStdString();
    EXPECT_EQ(rereadRoot.childCount(), 2);
    const XMLElement rereadNote = *rereadRoot.firstChildElement("Notes")->firstChildElement("Note");
    EXPECT_EQ(rereadNote.childCount(), 2);
    EXPECT_EQ(rereadNote.stringValueOfFirstChildElement("String"), QStringLiteral("  "));
    EXPECT_EQ(rereadNote.stringValueOfFirstChildElement("Name"), QStringLiteral(" \n ")); // sole content is kept

    // A comment is a node of its own; blank text between elements is not.
    const auto withComment = XMLDocument::fromData("<r>\n  <Labels>\n    <!-- c -->\n    <Label/>\n  </Labels>\n</r>");
    const XMLElement commented = *withComment->rootElement()->firstChildElement("Labels");
    // The comment and the Label make two; the three runs of line breaks and spaces around them add
    // nothing.
    EXPECT_EQ(commented.childCount(), 2);
    EXPECT_EQ(commented.childElementCount(), 1);
}

// Changes go both ways here: first to the original after the document is made, then to the
// document's own root. Neither may show in the other.
TEST(XMLDocument, MadeFromARootElementIsIndependentOfIt)
{
    XMLElement root = sampleTree();
    const XMLDocument document(root);
    root.setAttribute("Version", QStringLiteral("9"));
    root.firstChildElement("Text")->setStringValue(QStringLiteral("changed"));
    XMLElement documentRoot = *document.rootElement();
    EXPECT_EQ(documentRoot.attribute("Version"), QStringLiteral("1.2"));
    EXPECT_EQ(documentRoot.stringValueOfFirstChildElement("Text"), QStringLiteral("abc"));
    documentRoot.addChildElement("Added", QString());
    EXPECT_FALSE(root.firstChildElement("Added").has_value());
    EXPECT_FALSE(root.parent().has_value());

    // An element inside another tree is copied and stays where it was.
    const XMLElement parent = *root.firstChildElement("Parent");
    const XMLDocument partial(parent);
    EXPECT_EQ(partial.compactXmlData(), declaration + "<Parent><Child/></Parent>\n");
    EXPECT_EQ(parent.parent(), root);

    // Handing over the only handle gives the same document without a copy.
    XMLElement sole("Sole");
    sole.addChildElement("C", QStringLiteral("x"));
    // The move leaves no other handle on the node, unlike the two cases above, where `root` and
    // `parent` still name theirs.
    const XMLDocument taken(std::move(sole));
    EXPECT_EQ(taken.compactXmlData(), declaration + "<Sole><C>x</C></Sole>\n");
}

TEST(XMLDocument, ReadsFilesWholeAndReportsFailures)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(XMLDocument(sampleTree()).xmlDataWithPrettyPrint());
    file.close();
    const auto document = XMLDocument::fromFile(path, 1 << 20);
    ASSERT_TRUE(document.has_value());
    // The file holds the indented form, yet its compact form equals that of the tree never
    // written, because the indentation is dropped on reading.
    EXPECT_EQ(document->compactXmlData(), XMLDocument(sampleTree()).compactXmlData());

    XMLError error;
    EXPECT_FALSE(XMLDocument::fromFile(folder.filePath(QStringLiteral("missing.xml")), 1 << 20, &error).has_value());
    EXPECT_TRUE(error.message.contains(QStringLiteral("missing.xml")));
    // Past its bound, the file is refused by its size.
    const qint64 size = QFileInfo(path).size();
    // Cleared before each further failure, so that a message left by the one before cannot satisfy
    // the next check.
    error = XMLError();
    // The bound is inclusive: a file of exactly that many bytes reads, and one byte less refuses
    // it.
    EXPECT_TRUE(XMLDocument::fromFile(path, size).has_value());
    EXPECT_FALSE(XMLDocument::fromFile(path, size - 1, &error).has_value());
    EXPECT_EQ(error.message, QStringLiteral("Could not read the file %1: it is larger than %2").arg(path, dataSizeText(size - 1)));
    // A pipe would block the reader until someone writes to it; it is refused without waiting.
    const QString pipe = folder.filePath(QStringLiteral("pipe.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    error = XMLError();
    EXPECT_FALSE(XMLDocument::fromFile(pipe, 1 << 20, &error).has_value());
    EXPECT_EQ(error.message, QStringLiteral("Could not read the file ") + pipe + QStringLiteral(": it is not a regular file"));
    // Nothing at all, a root left open, a second root, and text without a root: each must fail and
    // also say something.
    for (const QByteArray& bad : {QByteArray(), QByteArray("<a>"), QByteArray("<a/><b/>"), QByteArray("text")}) {
        error = XMLError();
        EXPECT_FALSE(XMLDocument::fromData(bad, &error).has_value()) << bad.toStdString();
        EXPECT_FALSE(error.message.isEmpty()) << bad.toStdString();
    }
    error = XMLError();
    EXPECT_FALSE(XMLDocument::fromData("<a>\n<b>\n</a>", &error).has_value());
    EXPECT_EQ(error.line, 3);
}

TEST(XMLDocument, EntityExpansionIsRefusedAtOnceWithSmallMemory)
{
    // Each entity stands for ten of the one before: lol1 is 10 times \"lol\", lol2 is 100, and
    // lol9 is 1,000,000,000, about 3 GB of text from a document of under a kilobyte or so.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + QByteArray::number(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<lolz>&lol9;</lolz>\n";
    const long before = peakResidentKilobytes();
    XMLError error;
    EXPECT_FALSE(XMLDocument::fromData(laughs, &error).has_value());
    EXPECT_TRUE(error.message.contains(QStringLiteral("DTD")));
    // The growth allowed is 32 MB, far below what even lol8, some 300 MB, would need if it were
    // expanded.
    EXPECT_LT(peakResidentKilobytes() - before, 32 * 1024);
}

TEST(XMLDocument, NeitherTheFileSystemNorTheNetworkIsReached)
{
    QTemporaryDir folder;
    const QString secretPath = folder.filePath(QStringLiteral("secret.txt"));
    const QString dtdPath = folder.filePath(QStringLiteral("evil.dtd"));
    for (const auto& [path, content] : {std::pair{secretPath, QByteArray("SECRET")},
                                        std::pair{dtdPath, QByteArray("<!ENTITY e \"SECRET\">")}}) {
        // The file closes at the end of each round, which flushes its content to disk before any
        // document naming it is parsed.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Listener listener;
    const QByteArray secretURL = QUrl::fromLocalFile(secretPath).toEncoded();
    const QByteArray dtdURL = QUrl::fromLocalFile(dtdPath).toEncoded();
    const QByteArray web = "http://127.0.0.1:" + QByteArray::number(listener.port()) + "/x";
    // `refused` marks the documents with an internal subset, which must fail with a message about
    // the DTD. The others may read or not; what counts is that nothing outside was fetched.
    struct Case { QByteArray xml; bool refused; };
    const Case cases[] = {
        {"<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretURL + "\">]><r>&x;</r>", true},
        {"<!DOCTYPE r [<!ENTITY x SYSTEM \"" + web + "\">]><r>&x;</r>", true},
        {"<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdURL + "\"> %p;]><r>&e;</r>", true},
        {"<!DOCTYPE r SYSTEM \"" + dtdURL + "\"><r>&e;</r>", false},
        {"<!DOCTYPE r SYSTEM \"" + web + "\"><r>&e;</r>", false},
        {"<?xml-stylesheet href=\"" + web + "\"?><r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\""
             + secretURL + "\" parse=\"text\"/></r>",
         false},
    };
    for (const Case& c : cases) {
        std::optional<XMLDocument> document;
        XMLError error;
        // The parse runs inside the callback, so any touch of the folder during it is noticed; the
        // result leaves through the captured `document` and `error`.
        const bool touched = fileTouched(folder.path(), [&] { document = XMLDocument::fromData(c.xml, &error); });
        EXPECT_FALSE(touched) << c.xml.toStdString();
        EXPECT_FALSE(listener.connected()) << c.xml.toStdString();
        if (c.refused) {
            EXPECT_FALSE(document.has_value()) << c.xml.toStdString();
            EXPECT_TRUE(error.message.contains(QStringLiteral("DTD"))) << error.message.toStdString();
        } else if (document) {
            // Reading without the outside content is fine, but the text of the file must not have
            // been drawn in.
            EXPECT_FALSE(document->rootElement()->stringValue().contains(QStringLiteral("SECRET")));
        }
    }
    // A document type without an internal subset is harmless and reads.
    const auto opml = XMLDocument::fromData("<?xml version=\"1.0\"?>\n<!DOCTYPE opml>\n<opml version=\"1.0\"/>");
    ASSERT_TRUE(opml.has_value());
    EXPECT_EQ(opml->rootElement()->attribute("version"), QStringLiteral("1.0"));
}

TEST(XMLDocument, AHugeTextNodeLoads)
{
    const qsizetype size = 20 * 1024 * 1024;
    QByteArray xml = "<Note><ImageData>";
    xml += QByteArray(size, 'A');
    xml += "</ImageData></Note>";
    XMLError error;
    const auto document = XMLDocument::fromData(xml, &error);
    ASSERT_TRUE(document.has_value()) << error.message.toStdString();
    // The characters are ASCII, so the length of the text equals the number of bytes put in, and a
    // shortened text would show.
    EXPECT_EQ(document->rootElement()->stringValueOfFirstChildElement("ImageData")->size(), size);
}

TEST(XMLDocument, TheRootCanBeDetached)
{
    auto document = XMLDocument::fromData("<r><c/></r>");
    XMLElement root = *document->rootElement();
    // After this the document has no root, and `root` alone holds the nodes: they must outlive the
    // document, which is reset below.
    root.detach();
    EXPECT_FALSE(document->rootElement().has_value());
    EXPECT_EQ(root.xmlData(), QByteArray("<r><c/></r>"));
    document.reset();
    EXPECT_EQ(root.childElementCount(), 1);
}

TEST(XMLDocument, DeeplyNestedDocumentsAreRefused)
{
    auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
    };
    // 256 nested elements is the deepest that reads; the loop below takes one more, and then a
    // depth far past it.
    const auto deepest = XMLDocument::fromData(nested(256));
    ASSERT_TRUE(deepest.has_value());
    XMLElement holder("H");
    holder += *deepest->rootElement(); // moving and copying walk every level
    // With the holder the tree is 257 levels deep, one more than a parse accepts: the bound is on
    // reading, and copying a built tree goes beyond it.
    EXPECT_EQ(XMLDocument(holder).rootElement()->stringValue(), QStringLiteral("x"));
    for (int depth : {257, 200000}) {
        XMLError error;
        EXPECT_FALSE(XMLDocument::fromData(nested(depth), &error).has_value());
        EXPECT_TRUE(error.message.contains(QStringLiteral("256"))) << error.message.toStdString();
    }
}

// Adopting differs from constructing: no second set of nodes is made, so a handle taken before it
// still changes the document, as the Note added through `notes` shows.
TEST(XMLDocument, AdoptingARootMovesItWithoutACopy)
{
    XMLElement root("Root");
    XMLElement notes = root.addChildElement("Notes", QString());
    const XMLDocument document = XMLDocument::adoptingRootElement(root);
    notes.addChildElement("Note", QString()); // the handles now name the document's nodes
    EXPECT_EQ(document.compactXmlData(), declaration + "<Root><Notes><Note/></Notes></Root>\n");
    EXPECT_EQ(*document.rootElement(), root);

    // An element inside another tree is taken out of it.
    auto source = XMLDocument::fromData("<S><Inner a=\"1\"/><Other/></S>");
    XMLElement inner = *source->rootElement()->firstChildElement("Inner");
    const XMLDocument adopted = XMLDocument::adoptingRootElement(inner);
    EXPECT_EQ(source->compactXmlData(), declaration + "<S><Other/></S>\n");
    // The first document goes away, and the adopted element and the old handle `inner` must both
    // go on working without it.
    source.reset();
    EXPECT_EQ(adopted.compactXmlData(), declaration + "<Inner a=\"1\"/>\n");
    EXPECT_EQ(inner.attribute("a"), QStringLiteral("1"));

    // The root of a document is taken from it as well.
    const auto whole = XMLDocument::fromData("<W/>");
    const XMLDocument taken = XMLDocument::adoptingRootElement(*whole->rootElement());
    EXPECT_FALSE(whole->rootElement().has_value());
    EXPECT_EQ(taken.compactXmlData(), declaration + "<W/>\n");
}

// Depth 0 is the root, and the answer is the largest number of direct child elements that one
// element at that depth has.
TEST(XMLDocument, ChildElementsAreCountedAtADepthWithoutATree)
{
    const QByteArray plist = "<plist><dict><key>Notes</key><array><dict/><dict><key>a</key><array><x/><x/><x/><x/>"
                             "</array></dict><dict/></array><key>n</key><integer>1</integer></dict></plist>";
    // Each depth's most: plist 1, dict 4, the outer array 3, the second card 2, the inner array 4;
    // deeper elements never count for their grandparents.
    const std::optional<qsizetype> expected[] = {1, 4, 3, 2, 4, 0, std::nullopt};
    // Depth 5 holds the four x elements, which have no children, so the answer is 0. Depth 6 has
    // no element at all, and the answer is then nullopt, which keeps the two cases apart.
    for (int depth = 0; depth < int(std::size(expected)); ++depth)
        EXPECT_EQ(XMLDocument::mostChildElementsAtDepth(plist, depth), expected[depth]) << depth;

    // Text, comments and CDATA are no elements.
    EXPECT_EQ(XMLDocument::mostChildElementsAtDepth("<r><!-- <a/><a/> --><![CDATA[<a/>]]>text<b/></r>", 0), 1);
    // Counted as far as the bytes are well-formed.
    EXPECT_EQ(XMLDocument::mostChildElementsAtDepth("<r><a/><a/><", 0), 2);
    // The wrong end tag stops the count: the third `a` comes after it and is not included.
    EXPECT_EQ(XMLDocument::mostChildElementsAtDepth("<r><a/><a/></q><a/></r>", 0), 2);
    // What the parser refuses is refused here too.
    EXPECT_EQ(XMLDocument::mostChildElementsAtDepth("<!DOCTYPE r [<!ENTITY e \"x\">]><r><a/></r>", 0), std::nullopt);
    // Without a single element there is nothing to count for, so empty bytes give nullopt and not
    // 0; a depth below the root does the same.
    EXPECT_EQ(XMLDocument::mostChildElementsAtDepth(QByteArray(), 0), std::nullopt);
    EXPECT_EQ(XMLDocument::mostChildElementsAtDepth("<r/>", -1), std::nullopt);

    // A long list costs no tree.
    const QByteArray list = "<r>" + QByteArray("<a><b/></a>").repeated(1'000'000) + "</r>";
    // Taken after the list, about 11 MB, is built, so its own bytes are in the peak already and
    // only what the count uses is measured.
    const long before = peakResidentKilobytes();
    EXPECT_EQ(XMLDocument::mostChildElementsAtDepth(list, 0), 1'000'000);
    EXPECT_LT(peakResidentKilobytes() - before, 16 * 1024);
}

// Several lists at the counted depth: the longest counts wherever it stands among them, as a
// reader's limit must see the longest list and not the last or the first.
TEST(XMLDocument, TheLongestOfSeveralListsAtADepthIsCounted)
{
    // Puts the dict at depth 1 and the arrays at depth 2, one array for each length, each with a
    // key before it.
    const auto lists = [](const std::vector<int>& lengths) {
        QByteArray xml = "<plist><dict>";
        for (const int length : lengths) {
            xml += "<key>k</key><array>";
            for (int k = 0; k < length; ++k)
                xml += "<dict/>";
            xml += "</array>";
        }
        return xml + "</dict></plist>";
    };
    // The longest list stands first, last and in the middle, with an empty list among the others.
    // Two empty lists give 0 and not nullopt, since the arrays themselves are there.
    const struct {
        std::vector<int> lengths;
        qsizetype longest;
    } cases[] = {
        {{12000, 9000}, 12000}, {{9000, 12000}, 12000}, {{3, 12000, 9000}, 12000},
        {{9000, 0, 12000, 5}, 12000}, {{0, 0}, 0},
    };
    for (const auto& list : cases) {
        const QByteArray xml = lists(list.lengths);
        EXPECT_EQ(XMLDocument::mostChildElementsAtDepth(xml, 2), list.longest) << list.lengths.size() << " lists";
        // One level up, each list adds a key and an array to the dict: two lists make 4 children
        // and four make 8, however long the lists are.
        EXPECT_EQ(XMLDocument::mostChildElementsAtDepth(xml, 1), qsizetype(2 * list.lengths.size()));
    }
}
