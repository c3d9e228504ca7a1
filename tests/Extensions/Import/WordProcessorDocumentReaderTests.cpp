/*
 * Hands document bytes to WordProcessorDocumentReader::read and compares the attributed text or
 * the error message that comes back. Tests go through readDocument where reading must succeed and
 * through refusal where it must fail, and both record a failure themselves when it turns out
 * otherwise. The input is a fixture folder zipped on the spot, a fixture file, or an archive put
 * together from a few entries in the test. expectSharedRuns holds what the Word and OpenDocument
 * samples have in common, and each test adds what differs, such as default fonts.
 */
#include "Extensions/FontUtilities.h"
#include "Extensions/Import/WordProcessorDocumentReader.h"
#include "Extensions/Import/ZipTestArchive.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::ZipEntry;
using tdrtest::zipArchive;
using tdrtest::zipFolder;

namespace {

QByteArray fixtureFile(const QString& name)
{
    QFile file(tdrtest::fixturePath(name));
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
    // void. A file that does not open fails the test and yields an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

AttributedString readDocument(const QByteArray& data)
{
    QString error;
    const std::optional<AttributedString> text = WordProcessorDocumentReader::read(data, error);
    EXPECT_TRUE(text.has_value()) << error.toStdString();
    // After a failed read the caller goes on with an empty text, so the reader's message is logged
    // and later checks may fail as well.
    return text.value_or(AttributedString());
}

// Returns the message for the caller to compare. A document that is read after all is recorded as
// a failure here.
QString refusal(const QByteArray& data)
{
    QString error;
    EXPECT_FALSE(WordProcessorDocumentReader::read(data, error).has_value());
    return error;
}

// Takes the attributes at the first character of the first match, so a part must make its first
// appearance in the run that is meant.
TextAttributes attributesOf(const AttributedString& text, const QString& part)
{
    const qsizetype index = text.string().indexOf(part);
    EXPECT_GE(index, 0) << part.toStdString();
    return text.attributes(index);
}

// The runs both word-processor fixtures share: the same document written by two formats.
void expectSharedRuns(const AttributedString& text)
{
    const TextAttributes title = attributesOf(text, QStringLiteral("Title"));
    EXPECT_EQ(title.font->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(title.font->bold());
    EXPECT_EQ(title.paragraphStyle->alignment, NSTextAlignment::center);

    const TextAttributes plain = attributesOf(text, QStringLiteral("Plain"));
    EXPECT_FALSE(plain.font->bold());
    EXPECT_FALSE(plain.underlineStyle.has_value());
    EXPECT_EQ(plain.paragraphStyle->alignment, NSTextAlignment::right);
    // Both indents count from the margin, so the first line starts 18 points before the lines that
    // follow it.
    EXPECT_EQ(plain.paragraphStyle->headIndent, 36);
    EXPECT_EQ(plain.paragraphStyle->firstLineHeadIndent, 18);
    EXPECT_TRUE(attributesOf(text, QStringLiteral("bold")).font->bold());

    const TextAttributes italic = attributesOf(text, QStringLiteral("italic"));
    EXPECT_TRUE(italic.font->italic());
    EXPECT_FALSE(italic.font->bold());
    // An optional compared with a plain value is equal only if it is set, so this also checks that
    // there is an underline.
    EXPECT_EQ(italic.underlineStyle, NSUnderlineStyle::single);

    const TextAttributes struck = attributesOf(text, QStringLiteral("struck"));
    EXPECT_EQ(struck.strikethroughStyle, NSUnderlineStyle::single);
    EXPECT_EQ(struck.foregroundColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(fontSize(*struck.font), 16);
    // This run directly follows the underlined one, so the check shows that formatting ends with
    // its run.
    EXPECT_FALSE(struck.underlineStyle.has_value());

    // A cell paragraph with no settings of its own has no paragraph style at all, rather than one
    // full of defaults.
    EXPECT_FALSE(attributesOf(text, QStringLiteral("cell one")).paragraphStyle.has_value());
    const TextAttributes link = attributesOf(text, QStringLiteral("link"));
    // Has to be fatal because the next line dereferences the link. It leaves only this function;
    // the calling test goes on.
    ASSERT_TRUE(link.link.has_value());
    EXPECT_EQ(std::get<QUrl>(*link.link), QUrl(QStringLiteral("https://example.com/")));

    const TextAttributes added = attributesOf(text, QStringLiteral("added"));
    EXPECT_EQ(added.strikethroughStyle, NSUnderlineStyle::doubleLine);
    EXPECT_EQ(added.backgroundColor, Color::rgb(1, 1, 0));
    // The text after a link must not inherit it, although in the Word sample the two touch.
    EXPECT_FALSE(added.link.has_value());
}

// A document.xml or content.xml that declares an external entity, as an attacker would write it.
const QByteArray externalEntity = R"(<?xml version="1.0"?>
<!DOCTYPE document [<!ENTITY secret SYSTEM "file:///etc/hostname">]>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>&secret;</w:t></w:r></w:p></w:body></w:document>)";

// The sample Word document with the XML of every entry rewritten, as other programs write it.
QByteArray rewrittenSampleDocx(const std::function<QString(QString)>& rewrite)
{
    // The rewrite is applied to each of the five entries and not to the main document alone,
    // because the styles and relationships bind namespaces too. A rewrite must therefore leave
    // alone whatever its patterns do not find.
    const QString folder = QStringLiteral("import/sample.docx.d/");
    std::vector<ZipEntry> entries;
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml",
                             "word/_rels/document.xml.rels"})
        entries.push_back(ZipEntry{QString::fromLatin1(name),
                                   rewrite(QString::fromUtf8(fixtureFile(folder + QLatin1String(name)))).toUtf8()});
    return zipArchive(entries);
}

// Replaces each match of a regular expression, and \1 in the replacement stands for the first
// group. The attribute pattern of the first form below, for example, turns w:val= into ns0:val=.
QString replaced(QString text, const char* pattern, const char* replacement)
{
    return text.replace(QRegularExpression(QString::fromLatin1(pattern)), QString::fromLatin1(replacement));
}

const char* const wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

} // namespace

TEST(WordProcessorDocumentReader, ReadsTheRunsOfAWordDocument)
{
    // In the expected text paragraphs and table cells are parted by a newline, a line break within
    // a paragraph is U+2028, and nothing follows the last paragraph.
    const AttributedString text = readDocument(zipFolder(tdrtest::fixturePath(QStringLiteral("import/sample.docx.d"))));
    EXPECT_EQ(text.string(), QStringLiteral("Title\nPlain bold italic underlinedstruck\tafter tab\u2028next line\n"
                                            "cell one\ncell two\nlinkadded"));
    expectSharedRuns(text);
    // The document defaults: 11 points in the family they name.
    EXPECT_EQ(fontSize(*attributesOf(text, QStringLiteral("Plain")).font), 11);
    EXPECT_EQ(attributesOf(text, QStringLiteral("Plain")).font->family(), QStringLiteral("DejaVu Sans"));
    // The title's size is checked here and not among the shared runs, since the OpenDocument
    // sample has 18 where this one has 16.
    EXPECT_EQ(fontSize(*attributesOf(text, QStringLiteral("Title")).font), 16);
}

// Namespaces count, not the prefixes a program happens to bind them to.
TEST(WordProcessorDocumentReader, ReadsAWordDocumentWhateverItsPrefixes)
{
    const AttributedString original = readDocument(zipFolder(tdrtest::fixturePath(QStringLiteral("import/sample.docx.d"))));
    // Each form spells the same XML differently, and the reader must give the same attributed text
    // for all of them.
    const struct {
        const char* name;
        std::function<QString(QString)> rewrite;
    } forms[] = {
        {"other prefixes", [](QString xml) {
             xml = replaced(xml, "xmlns:w=", "xmlns:ns0=");
             xml = replaced(xml, "(</?)w:", "\\1ns0:");
             xml = replaced(xml, " w:(\\w+)=", " ns0:\\1=");
             xml = replaced(xml, "xmlns:r=", "xmlns:ns1=");
             xml = replaced(xml, " r:id=", " ns1:id=");
             // The root's opening tag has to go first. Once it begins with pr: the next pattern
             // passes it by, and takes the single Relationship elements and the root's closing
             // tag.
             xml = replaced(xml, "<Relationships xmlns=", "<pr:Relationships xmlns:pr=");
             xml = replaced(xml, "(</?)Relationship", "\\1pr:Relationship");
             return xml;
         }},
        {"the default namespace", [](QString xml) {
             // Attributes without a prefix are in no namespace, so they take one of their own.
             xml = replaced(xml, "xmlns:w=(\"[^\"]*\")", "xmlns=\\1 xmlns:a=\\1");
             // The step before bound the same address twice, as the default namespace and as a:,
             // so elements can now go bare while attributes move to a:.
             xml = replaced(xml, "(</?)w:", "\\1");
             return replaced(xml, " w:(\\w+)=", " a:\\1=");
         }},
        {"the strict namespaces", [](QString xml) {
             xml = replaced(xml, "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                            "http://purl.oclc.org/ooxml/wordprocessingml/main");
             // The quote at the end of the pattern limits it to the namespace itself. Relationship
             // types begin with the same address but go on with a slash, so they stay as they are.
             return replaced(xml, "http://schemas.openxmlformats.org/officeDocument/2006/relationships\"",
                             "http://purl.oclc.org/ooxml/officeDocument/relationships\"");
         }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const QByteArray docx = rewrittenSampleDocx(form.rewrite);
        // Guards the test itself: if no pattern matched, the sample would only be compared with
        // itself and the form would pass without testing anything.
        ASSERT_NE(docx, rewrittenSampleDocx([](QString xml) { return xml; }));
        const AttributedString text = readDocument(docx);
        EXPECT_EQ(text.string(), original.string());
        // Unlike the line above, this compares the attributes as well as the characters.
        EXPECT_EQ(text, original);
        expectSharedRuns(text);
    }

    // The "w" prefix on another namespace is not Word's.
    const QByteArray foreign = rewrittenSampleDocx([](QString xml) {
        // Every w: prefix stays in place and only the address behind it changes, so a reader that
        // went by the prefix would accept this document.
        return xml.replace(QString::fromLatin1(wordNamespace), QStringLiteral("urn:not-word"));
    });
    EXPECT_EQ(refusal(foreign), QStringLiteral("\"word/document.xml\" holds no Word document body"));
}

TEST(WordProcessorDocumentReader, ReadsTheRunsOfAnOpenDocumentText)
{
    const AttributedString text = readDocument(zipFolder(tdrtest::fixturePath(QStringLiteral("import/sample.odt.d"))));
    // White space collapses as the format says, but a space between two spans is text.
    EXPECT_EQ(text.string(), QStringLiteral("Title\nPlain bold italic underlinedstruck\tafter tab\u2028three   spaces\n"
                                            "cell one\ncell two\nitem\nlink added"));
    expectSharedRuns(text);
    // The defaults differ from the Word sample, 12 points of DejaVu Serif against 11 of DejaVu
    // Sans, which is why expectSharedRuns leaves them out.
    EXPECT_EQ(fontSize(*attributesOf(text, QStringLiteral("Plain")).font), 12);
    EXPECT_EQ(attributesOf(text, QStringLiteral("Plain")).font->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fontSize(*attributesOf(text, QStringLiteral("Title")).font), 18);
}

TEST(WordProcessorDocumentReader, TellsTheFormatFromTheContent)
{
    // read gets the bytes and no file name, so nothing but the content can decide the format.
    EXPECT_EQ(readDocument(fixtureFile(QStringLiteral("import/formatted.rtf"))).string().left(5), QStringLiteral("Plain"));
    EXPECT_EQ(readDocument(fixtureFile(QStringLiteral("import/sample.doc"))).string().left(6), QStringLiteral("Title\n"));
    // The leading bytes are enough to send the data to antiword, and the refusal is then
    // antiword's own. The path in it is the name the data had for that program.
    EXPECT_EQ(refusal(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and the rest of a Word 97 file")),
              QStringLiteral("antiword could not read the Word 97-2004 document: ./document.doc is not a Word Document."));
    EXPECT_EQ(refusal(QByteArray("just some text")), QStringLiteral("The document's format is not recognised"));
    // The opening marks this as RTF, so the message is about reading it and not about an unknown
    // format. The 1000 groups that follow are never closed.
    EXPECT_EQ(refusal(QByteArray("{\\rtf1 ") + QByteArray(1000, '{')), QStringLiteral("The RTF document cannot be read"));
    EXPECT_EQ(refusal(zipArchive({{QStringLiteral("other.txt"), QByteArray("text")}})),
              QStringLiteral("The archive is neither a Word nor an OpenDocument text document"));
    // A content.xml is present, but the mimetype entry names a spreadsheet and that decides.
    // Without a mimetype entry, as in the next test, the same entry name is taken for an
    // OpenDocument text and judged by its content.
    EXPECT_EQ(refusal(zipArchive({{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet"), false},
                                  {QStringLiteral("content.xml"), QByteArray("<x/>")}})),
              QStringLiteral("The archive is neither a Word nor an OpenDocument text document"));
}

TEST(WordProcessorDocumentReader, RefusesDamagedAndHostileDocuments)
{
    const QString notXML = refusal(zipArchive({{QStringLiteral("word/document.xml"), QByteArray("<w:document>")}}));
    // Only the beginning is compared, because the rest of the message is the XML parser's wording.
    EXPECT_TRUE(notXML.startsWith(QStringLiteral("\"word/document.xml\" is not readable XML: "))) << notXML.toStdString();
    EXPECT_EQ(refusal(zipArchive({{QStringLiteral("word/document.xml"), QByteArray("<other/>")}})),
              QStringLiteral("\"word/document.xml\" holds no Word document body"));
    EXPECT_EQ(refusal(zipArchive({{QStringLiteral("content.xml"), QByteArray("<other/>")}})),
              QStringLiteral("\"content.xml\" holds no OpenDocument text"));

    // No entity is declared, no file is read, no network is reached: the document is refused.
    const QString docx = refusal(zipArchive({{QStringLiteral("word/document.xml"), externalEntity}}));
    EXPECT_TRUE(docx.startsWith(QStringLiteral("\"word/document.xml\" is not readable XML: "))) << docx.toStdString();
    // The Word-shaped XML serves here too: the document type declaration is refused before it
    // matters that the root element is not OpenDocument's.
    const QString odt = refusal(zipArchive({{QStringLiteral("content.xml"), externalEntity}}));
    EXPECT_EQ(odt, QStringLiteral("\"content.xml\" is not readable XML: Documents with a document type declaration are not read"));

    // Inflating stops at the limit, whatever the headers declare.
    const QByteArray bomb = tdrtest::zipBomb(QStringLiteral("word/document.xml"), 1LL << 30, 100);
    // The entry inflates to 1 << 30 bytes while its header declares 100, so a look at the header
    // alone would let it through. The bytes have to be counted as they come out.
    EXPECT_EQ(refusal(bomb), QStringLiteral("The entry \"word/document.xml\" holds more than %1 bytes")
                                 .arg(WordProcessorDocumentReader::maximumEntrySize));
}

TEST(WordProcessorDocumentReader, BoundsWhatOpenDocumentSpacesCanAdd)
{
    // Three counts are tried: a huge one, a negative one and one that is no number. The line
    // breaks between the elements lie outside the paragraph and add nothing to the text.
    const QByteArray content = R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
        xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>
        <text:p>a<text:s text:c="2000000000"/>b<text:s text:c="-4"/>c<text:s text:c="x"/>d</text:p>
        </office:text></office:body></office:document-content>)";
    const AttributedString text = readDocument(zipArchive({{QStringLiteral("content.xml"), content}}));
    // Four letters, 1 << 20 spaces where two billion were asked for, and one space for each of the
    // two unusable counts: 1,048,582 characters in all.
    EXPECT_EQ(text.length(), 4 + (1 << 20) + 2);
    EXPECT_TRUE(text.string().endsWith(QStringLiteral("b c d")));
}
