// Parsing that hands children out as it reads (XMLStreamedChildren): what goes out, what stays in
// the tree, and the parser's safeguards, which hold on this path too, and for a file read a piece
// at a time.
#include "Extensions/XMLDocument.h"
#include "Extensions/FileReading.h"
#include "Platform/DataSizeText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <functional>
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

// A bound on elements counts every element, handed out, read plain or kept in the tree, and
// refuses the document past it, naming the bound; at it, the document reads.
TEST(XMLDocumentStreaming, ABoundOnElementsCountsThemAll)
{
    const QByteArray elevenElements = "<r><a><i><d/></i><i/></a><b><c/><c/></b><a><i/><i/></a></r>";
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "read plain" : "through the tree");
        Recorder recorder{QStringLiteral("a")};
        XMLStreamedChildren streamed = recorder.handlers();
        if (plain) {
            streamed.plainChild = [](const XMLElement&, const XMLPlainElement&) {};
            streamed.child = nullptr;
        }
        XMLError error;
        streamed.mostElements = 11;
        EXPECT_TRUE(XMLDocument::fromData(elevenElements, streamed, &error)) << error.message.toStdString();
        streamed.mostElements = 10;
        EXPECT_FALSE(XMLDocument::fromData(elevenElements, streamed, &error));
        EXPECT_EQ(error.message, QStringLiteral("The document holds more than 10 elements"));
    }
}

// A parse asked to stop stops at the next piece of its bytes (what the parser holds already is the
// most it still reads) and fails saying it was stopped. Answered no, it reads to the end.
TEST(XMLDocumentStreaming, AParseAskedToStopStopsAtTheNextPiece)
{
    QByteArray items;
    for (int index = 0; index < 20000; ++index)
        items += "<i>" + QByteArray::number(index) + "</i>";
    const QByteArray document = "<r><a>" + items + "</a></r>";
    for (const int stopAfter : {0, 3, -1}) {
        SCOPED_TRACE(stopAfter);
        Recorder recorder{QStringLiteral("a")};
        XMLStreamedChildren streamed = recorder.handlers();
        int asked = 0;
        streamed.stops = [&] { return stopAfter >= 0 && asked++ >= stopAfter; };
        XMLError error;
        const bool read = XMLDocument::fromData(document, streamed, &error).has_value();
        if (stopAfter < 0) {
            EXPECT_TRUE(read) << error.message.toStdString();
            EXPECT_EQ(recorder.seen.size(), 20000);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(error.message, QStringLiteral("The reading was stopped"));
        EXPECT_LT(recorder.seen.size(), 5000);
    }
}

// Read from a file a piece at a time, a document parses as its bytes do: the same children go out,
// the same tree is left, the same safeguards refuse it.
TEST(XMLDocumentStreaming, AFileParsesAsItsBytesDo)
{
    QByteArray many = "<r><a>";
    for (int n = 0; n < 3000; ++n)
        many += "<i n=\"" + QByteArray::number(n) + "\">text " + QByteArray::number(n) + "</i>\n";
    many += "</a><b x=\"y\"/></r>";
    const QByteArray cases[] = {
        "<r><a><i n=\"1\"/>text<i n=\"2\"><deep/></i></a><b/></r>",
        many,
        "<r><a><i n=\"1\">" + QByteArray(12 * 1024 * 1024, 'A') + "</i></a></r>",
        "<!DOCTYPE r [<!ENTITY e \"x\">]><r><a><i>&e;</i></a></r>",
        "<r><a><i>" + QByteArray("<d>").repeated(300) + QByteArray("</d>").repeated(300) + "</i></a></r>",
        "<r><a><i n=\"1\"/><i n=\"2\"/></a><broken></r>",
        "",
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.xml"));
    for (const QByteArray& xml : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        file.close();
        Recorder fromBytes{QStringLiteral("a")};
        Recorder fromFile{QStringLiteral("a")};
        XMLError bytesError;
        XMLError fileError;
        const std::optional<XMLDocument> expected = XMLDocument::fromData(xml, fromBytes.handlers(), &bytesError);
        const std::optional<XMLDocument> document = XMLDocument::fromFile(path, fromFile.handlers(), 1 << 30, &fileError);
        const std::string shown = xml.left(60).toStdString();
        EXPECT_EQ(fromFile.seen, fromBytes.seen) << shown;
        ASSERT_EQ(document.has_value(), expected.has_value()) << shown;
        if (expected)
            EXPECT_EQ(document->compactXmlData(), expected->compactXmlData()) << shown;
        else
            EXPECT_FALSE(fileError.message.isEmpty()) << shown;
        if (bytesError.message.contains(QStringLiteral("DTD")) || bytesError.message.contains(QStringLiteral("256")))
            EXPECT_EQ(fileError.message, bytesError.message) << shown;
    }
}

TEST(XMLDocumentStreaming, OnlyARegularFileWithinTheBoundIsRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray xml = "<r><a><i/></a></r>";
    file.write(xml);
    file.close();
    const QString pipe = folder.filePath(QStringLiteral("pipe.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString path;
        qint64 bound;
        QString reason; // empty: read
    } cases[] = {
        {path, xml.size(), QString()},
        {path, xml.size() - 1, QStringLiteral("it is larger than %1").arg(dataSizeText(xml.size() - 1))},
        // Blocks until a writer comes, if it is ever opened.
        {pipe, 1 << 20, QStringLiteral("it is not a regular file")},
        {folder.path(), 1 << 20, QStringLiteral("it is a folder")},
        // A regular file whose size says 0 but whose reading goes on: refused at its first byte,
        // within the bound or not.
        {QStringLiteral("/proc/self/status"), 10, QStringLiteral("it holds more than the 0 bytes its size says")},
        {QStringLiteral("/proc/self/status"), 1 << 20, QStringLiteral("it holds more than the 0 bytes its size says")},
    };
    for (const auto& [name, bound, reason] : cases) {
        Recorder recorder{QStringLiteral("a")};
        XMLError error;
        const std::optional<XMLDocument> document = XMLDocument::fromFile(name, recorder.handlers(), bound, &error);
        EXPECT_EQ(document.has_value(), reason.isEmpty()) << name.toStdString();
        if (!reason.isEmpty())
            EXPECT_EQ(error.message, QStringLiteral("Could not read the file ") + name + QStringLiteral(": ") + reason);
    }
    XMLError error;
    Recorder recorder{QStringLiteral("a")};
    EXPECT_FALSE(XMLDocument::fromFile(folder.filePath(QStringLiteral("missing.xml")), recorder.handlers(), 100, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("missing.xml")));
    EXPECT_TRUE(recorder.seen.isEmpty());
}

// Another program may make the file larger (a sparse 100 GB), smaller, or write it again between
// the open, where the bound passed it, and the parse: no more than the size the bound saw and one
// byte is read, and the file is refused as changed rather than parsed as whatever it became.
TEST(XMLDocumentStreaming, AFileThatChangesOnceOpenedIsRefusedNotReadByItsNewSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.xml"));
    const QByteArray name = QFile::encodeName(path);
    const QByteArray xml = "<r><a><i n=\"1\"/></a></r>";
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const auto sized = [&](off_t size) { return [&name, size] { ASSERT_EQ(::truncate(name.constData(), size), 0); }; };
    const QString changed = QStringLiteral("refused: Could not read the file ") + path
                            + QStringLiteral(": it changed while it was read");
    const struct {
        const char* what;
        std::function<void()> change;
        QString outcome;
    } cases[] = {
        {"left alone", [] {}, QStringLiteral("read a/i1#0")},
        {"made 100 GB, sparse", sized(off_t(100) << 30), changed},
        {"made smaller", sized(4), changed},
        {"written again, longer",
         [&] { write("<r><a><i n=\"1\"/>" + QByteArray("<i n=\"2\"/>").repeated(1000) + "</a></r>"); }, changed},
        {"written again at its size",
         [&] {
             write("<r><a><i n=\"9\"/></a></r>");
             // Its time moves on, as it does past the clock's tick.
             const struct timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
             ASSERT_EQ(::utimes(name.constData(), later), 0);
         },
         changed},
    };
    for (const auto& [what, change, outcome] : cases) {
        SCOPED_TRACE(what);
        write(xml);
        QFile file;
        QString reason;
        const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason, 1 << 20);
        ASSERT_TRUE(opened.has_value()) << reason.toStdString();
        ASSERT_EQ(opened->size, xml.size());
        change();
        Recorder recorder{QStringLiteral("a")};
        XMLError error;
        const std::optional<XMLDocument> document
            = XMLDocument::fromOpenedFile(file, *opened, path, recorder.handlers(), &error);
        EXPECT_EQ(document ? QStringLiteral("read ") + recorder.seen.join(QLatin1Char(' '))
                           : QStringLiteral("refused: ") + error.message,
                  outcome);
        EXPECT_LE(file.pos(), opened->size + 1) << "read past the size the bound saw";
    }
}

// A file that reads shorter than its size says, though its status stays the same (as files under
// /sys do, or a network file system's cached status), is refused as the whole-file reader refuses
// it, not parsed as though what was read were all of it.
TEST(XMLDocumentStreaming, AFileThatReadsShorterThanItsSizeIsRefused)
{
    const QString path = QStringLiteral("/sys/devices/system/cpu/online");
    QString reason;
    const std::optional<QByteArray> whole = readRegularFile(path, reason, 1 << 20);
    if (whole || !QFileInfo(path).isFile() || QFileInfo(path).size() <= 0)
        GTEST_SKIP() << "no file here reads shorter than its size";
    ASSERT_EQ(reason, QStringLiteral("it changed while it was read"));
    Recorder recorder{QStringLiteral("a")};
    XMLError error;
    EXPECT_FALSE(XMLDocument::fromFile(path, recorder.handlers(), 1 << 20, &error));
    EXPECT_EQ(error.message, QStringLiteral("Could not read the file ") + path + QStringLiteral(": ") + reason);
}

namespace {

// The process's resident kilobytes at their highest since the last reset of the high-water mark.
long highestResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void resetHighestResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Many children of the root's "a", each with an attribute and a text of characters of one, two,
// three and four UTF-8 bytes, so that characters and markup straddle every place the parser's
// pieces of the bytes can end.
QByteArray manyChildren(int count, const QByteArray& declaration)
{
    QByteArray xml = declaration + "<r><a>";
    for (int n = 0; n < count; ++n)
        xml += "<i n=\"" + QByteArray::number(n) + "\">x\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x98\x80" + QByteArray::number(n)
            + "</i>";
    return xml + "</a></r>";
}

} // namespace

// The bytes in memory reach the parser a piece at a time: what every child reads is the same
// wherever a piece ends, and an encoding the declaration names applies past the first piece.
TEST(XMLDocumentStreaming, ALargeDocumentInMemoryReadsTheSameWhereverItsPiecesEnd)
{
    const int count = 20000;
    const QString expectedText = QStringLiteral("x\u00e9\u6f22") + QString::fromUtf8("\xf0\x9f\x98\x80");
    for (const QByteArray& declaration : {QByteArray(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")}) {
        int seen = 0;
        XMLStreamedChildren streamed;
        streamed.streamsChildrenOf = [](const XMLElement&, const XMLElement& element) { return element.name() == "a"; };
        streamed.child = [&](const XMLElement&, const XMLElement& child) {
            EXPECT_EQ(child.attribute("n"), QString::number(seen));
            EXPECT_EQ(child.stringValue(), expectedText + QString::number(seen));
            ++seen;
        };
        XMLError error;
        ASSERT_TRUE(XMLDocument::fromData(manyChildren(count, declaration), streamed, &error)) << error.message.toStdString();
        EXPECT_EQ(seen, count);
    }
    // Latin-1 bytes named by the declaration, far past the first piece.
    QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>";
    latin1 += QByteArray(100000, ' ');
    latin1 += "<t>caf\xe9</t></r>";
    const std::optional<XMLDocument> document = XMLDocument::fromData(latin1);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->rootElement()->stringValueOfFirstChildElement("t"), QStringLiteral("caf\u00e9"));
    // An error in a later piece is told at its line.
    XMLError error;
    EXPECT_FALSE(XMLDocument::fromData(manyChildren(count, QByteArray()) + "\n<extra/>", &error));
    EXPECT_EQ(error.line, 2);
}

// Parsing a document handed over in memory takes no copy of its bytes: children handed out and
// dropped, the parse of a large document grows the process by a small part of its size.
TEST(XMLDocumentStreaming, ALargeDocumentInMemoryIsNotCopiedWhole)
{
    const QByteArray xml = manyChildren(1'000'000, QByteArray()); // about 40 MB
    XMLStreamedChildren streamed;
    streamed.streamsChildrenOf = [](const XMLElement&, const XMLElement& element) { return element.name() == "a"; };
    int seen = 0;
    streamed.child = [&](const XMLElement&, const XMLElement&) { ++seen; };
    resetHighestResident();
    const long before = highestResidentKilobytes();
    ASSERT_TRUE(XMLDocument::fromData(xml, streamed));
    const long grownKilobytes = highestResidentKilobytes() - before;
    EXPECT_EQ(seen, 1'000'000);
    EXPECT_LT(grownKilobytes, xml.size() / 1024 / 4) << xml.size();
}
