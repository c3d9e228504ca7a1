/*
 * Reads the text of an OpenDocument text file from its archive. The content entry is parsed and
 * must hold a text body; then the common styles, if readable, and the content's own styles are
 * gathered and resolved. Only after that does a walker go through the body, looking up styles and
 * passing text and formats to the builder. The walker also carries the white space state from one
 * piece of text to the next, so the pieces must be visited in document order.
 */
#include "Extensions/Import/OdtReader.h"

#include "Extensions/AttributedTextBuilder.h"
#include "Extensions/Import/MixedContentXML.h"
#include "Extensions/Import/OdfNames.h"
#include "Extensions/Import/OdtStyles.h"
#include "Extensions/Import/WordProcessorDocumentReader.h"
#include "Extensions/Import/ZipArchiveReader.h"

#include <QUrl>
#include <libxml/tree.h>

namespace tdr {

using namespace odf;

namespace {

const QString contentEntry = QStringLiteral("content.xml");
const QString stylesEntry = QStringLiteral("styles.xml");
const QString mimeTypeEntry = QStringLiteral("mimetype");
const QByteArray textMimeType = "application/vnd.oasis.opendocument.text"; // templates add "-template"

MixedContentXMLDocument parsedEntry(const ZipArchiveReader& archive, const QString& entry, QString& error)
{
    const std::optional<QByteArray> data = archive.read(entry, WordProcessorDocumentReader::maximumEntrySize, error);
    if (!data)
        return nullptr;
    // On failure `error` first holds the parser's reason, which the message below wraps together
    // with the entry's name.
    MixedContentXMLDocument document = parseMixedContentXML(*data, error);
    if (!document)
        error = QStringLiteral("\"%1\" is not readable XML: %2").arg(entry, error);
    return document;
}

// Looks at direct children only. A null parent gives null, so calls can be nested without a check
// in between.
const xmlNode* firstChild(const xmlNode* parent, const char* namespaceURI, const char* localName)
{
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (isElement(child, namespaceURI, localName))
            return child;
    return nullptr;
}

bool isText(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// Walks the document's text in reading order. Paragraphs and headings become text ending in "\n",
// except the last; lists, sections and tables give their paragraphs in order.
class OdtTextWalker {
public:
    explicit OdtTextWalker(const OdtStyles& styles) : m_styles(styles) {}

    void blocks(const xmlNode* container);
    AttributedString finish() { return m_builder.finish(); }

private:
    void paragraph(const xmlNode* paragraph);
    void inlineContent(const xmlNode* container, const CharacterFormat& format);
    void appendCollapsingWhitespace(const QString& text, const CharacterFormat& format);
    void appendSpaces(const xmlNode* element, const CharacterFormat& format);
    CharacterFormat spanFormat(const xmlNode* span, CharacterFormat format) const;

    // Held by reference: the styles must be resolved before the walk and outlive the walker.
    const OdtStyles& m_styles;
    // The most spaces "text:s" elements may add all together, so a small document cannot ask for
    // billions of them; past it each adds one.
    qsizetype m_spaceBudget = 1 << 20;
    AttributedTextBuilder m_builder;
    bool m_afterSpace = false; // white space is collapsed, and dropped at a paragraph's start
};

// Descends only into the containers listed here and skips other children with all they hold.
// Everything in the table namespace counts as a container, so rows and cells are passed through
// down to their paragraphs. The recursion goes as deep as the document nests, which libxml2's own
// depth limit bounds.
void OdtTextWalker::blocks(const xmlNode* container)
{
    for (const xmlNode* child = container->children; child; child = child->next) {
        if (isElement(child, textNamespace, "p") || isElement(child, textNamespace, "h")) {
            paragraph(child);
        } else if (isElement(child, textNamespace, "list") || isElement(child, textNamespace, "list-item")
                   || isElement(child, textNamespace, "list-header") || isElement(child, textNamespace, "section")
                   || isElement(child, textNamespace, "table-of-content") || isElement(child, textNamespace, "index-body")
                   || isInNamespace(child, tableNamespace)) {
            blocks(child);
        }
    }
}

void OdtTextWalker::paragraph(const xmlNode* element)
{
    // The paragraph's start counts as following a space, so that its leading white space is
    // dropped.
    m_afterSpace = true;

    StyleFormat style;
    if (const std::optional<QString> name = attributeValue(element, textNamespace, "style-name"))
        if (const StyleFormat* named = m_styles.paragraphStyle(*name))
            style = *named;
    // Inheriting fills only what the named style leaves unset. With no style name, or an unknown
    // one, the default paragraph style supplies everything.
    style.inherit(m_styles.defaultParagraphStyle());
    CharacterFormat format;
    style.character.applyTo(format);
    m_builder.beginParagraph(format, style.paragraph.paragraphStyle());
    inlineContent(element, format);
}

// Each nested element gets its own format and the caller's stays unchanged, so text after a span
// returns to the surrounding format. The order of the cases matters: notes and tracked changes are
// in the text namespace too and must be caught before the general case that descends into fields.
void OdtTextWalker::inlineContent(const xmlNode* container, const CharacterFormat& format)
{
    for (const xmlNode* child = container->children; child; child = child->next) {
        if (isText(child)) {
            appendCollapsingWhitespace(QString::fromUtf8(reinterpret_cast<const char*>(child->content)), format);
            continue;
        }
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isElement(child, textNamespace, "span")) {
            inlineContent(child, spanFormat(child, format));
        } else if (isElement(child, textNamespace, "a")) {
            // A link may name a text style like a span does. With a missing or invalid target its
            // text is still kept, with the link left as it was.
            CharacterFormat linked = spanFormat(child, format);
            const QUrl target(attributeValue(child, xlinkNamespace, "href").value_or(QString()));
            if (target.isValid() && !target.isEmpty())
                linked.link = target;
            inlineContent(child, linked);
        } else if (isElement(child, textNamespace, "s")) {
            appendSpaces(child, format);
        } else if (isElement(child, textNamespace, "tab")) {
            m_builder.append(QStringLiteral("\t"), format);
            m_afterSpace = false;
        } else if (isElement(child, textNamespace, "line-break")) {
            // A line separator instead of "\n", which stands for the end of a paragraph.
            m_builder.append(QString(QChar(QChar::LineSeparator)), format);
            // A tab or line break is not collapsible white space, so one space right after it is
            // kept.
            m_afterSpace = false;
        } else if (isElement(child, textNamespace, "note") || isElement(child, textNamespace, "tracked-changes")) {
            // Notes are not part of the running text.
        } else if (isInNamespace(child, textNamespace)) {
            // Fields (dates, page numbers, references) hold the text they show.
            inlineContent(child, format);
        }
        // Frames, drawings and annotations add no text.
    }
}

// Turns each run of spaces, tabs and line ends into one space. The state outlives the call, so a
// run split between elements also collapses: "one " followed by a span with " two" gives "one
// two". At a paragraph's start, "  a \n b" becomes "a b". Other characters, including no-break
// spaces, pass unchanged.
void OdtTextWalker::appendCollapsingWhitespace(const QString& text, const CharacterFormat& format)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar character : text) {
        const bool isSpace = character == QLatin1Char(' ') || character == QLatin1Char('\t')
            || character == QLatin1Char('\n') || character == QLatin1Char('\r');
        if (isSpace && m_afterSpace)
            continue;
        collapsed += isSpace ? QChar(QLatin1Char(' ')) : character;
        m_afterSpace = isSpace;
    }
    m_builder.append(collapsed, format);
}

// These spaces are explicit, so they bypass the collapsing. A count that is missing, not a number,
// too large to convert or below 1 is taken as 1.
void OdtTextWalker::appendSpaces(const xmlNode* element, const CharacterFormat& format)
{
    bool ok = false;
    qsizetype count = attributeValue(element, textNamespace, "c").value_or(QStringLiteral("1")).toLongLong(&ok);
    if (!ok || count < 1)
        count = 1;
    // With the full budget of 1048576, a count of 2000000 is cut to 1048576 and leaves 0; a later
    // count of 5 then gives max(1, min(5, 0)) = 1.
    count = std::max<qsizetype>(1, std::min(count, m_spaceBudget));
    m_spaceBudget = std::max<qsizetype>(0, m_spaceBudget - count);
    m_builder.append(QString(count, QLatin1Char(' ')), format);
    m_afterSpace = false;
}

// Takes the format by value and changes the copy. Only what the text style sets is replaced; an
// unknown style name leaves the surrounding format as it is.
CharacterFormat OdtTextWalker::spanFormat(const xmlNode* span, CharacterFormat format) const
{
    if (const std::optional<QString> name = attributeValue(span, textNamespace, "style-name"))
        if (const StyleFormat* style = m_styles.textStyle(*name))
            style->character.applyTo(format);
    return format;
}

} // namespace

bool OdtReader::isOdt(const ZipArchiveReader& archive)
{
    if (!archive.contains(contentEntry))
        return false;
    if (!archive.contains(mimeTypeEntry))
        return true; // the mime type entry is only recommended
    QString ignored;
    const std::optional<QByteArray> mimeType = archive.read(mimeTypeEntry, 256, ignored);
    // Comparing the start lets the template type through as well as the plain text type. A mime
    // type entry that cannot be read means the archive is not accepted.
    return mimeType && mimeType->trimmed().startsWith(textMimeType);
}

std::optional<AttributedString> OdtReader::read(const ZipArchiveReader& archive, QString& error)
{
    // Owns the tree that root and text point into, so it has to stay alive until the walk is done.
    const MixedContentXMLDocument content = parsedEntry(archive, contentEntry, error);
    if (!content)
        return std::nullopt;
    const xmlNode* root = rootElement(content.get());
    // Other kinds of OpenDocument files have a body without a text element, so this ends up null
    // and the check below reports it.
    const xmlNode* text = firstChild(firstChild(root, officeNamespace, "body"), officeNamespace, "text");
    if (!isElement(root, officeNamespace, "document-content") || !text) {
        error = QStringLiteral("\"%1\" holds no OpenDocument text").arg(contentEntry);
        return std::nullopt;
    }
    // The common styles are an extra: a document whose styles cannot be read is read without them.
    OdtStyles styles;
    // Takes the reason for unreadable common styles, so that a successful read does not leave a
    // message in `error`.
    QString ignored;
    if (archive.contains(stylesEntry))
        if (const MixedContentXMLDocument common = parsedEntry(archive, stylesEntry, ignored))
            styles.add(rootElement(common.get()));
    // Styles in the content may have common styles as parents, so both sets are added before they
    // are resolved.
    styles.add(root);
    styles.resolve();

    OdtTextWalker walker(styles);
    walker.blocks(text);
    return walker.finish();
}

} // namespace tdr
