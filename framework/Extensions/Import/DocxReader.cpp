/*
 * Turns the parts of a .docx archive into one attributed text. DocxReader::read parses the main
 * part and insists on a document root with a body, then adds styles and external links where they
 * can be read. DocxTextWalker descends from blocks to paragraphs, inline containers and runs, and
 * feeds an AttributedTextBuilder in reading order. The walker holds references to the names,
 * styles and links, so these must outlive it; read keeps them as locals declared before it.
 */
#include "Extensions/Import/DocxReader.h"

#include "Extensions/AttributedTextBuilder.h"
#include "Extensions/Import/DocxNames.h"
#include "Extensions/Import/DocxProperties.h"
#include "Extensions/Import/DocxStyles.h"
#include "Extensions/Import/WordProcessorDocumentReader.h"
#include "Extensions/Import/ZipArchiveReader.h"
#include "Extensions/XMLDocument.h"

#include <QHash>
#include <QSet>
#include <QUrl>

namespace tdr {

namespace {

const QString documentEntry = QStringLiteral("word/document.xml");
const QString stylesEntry = QStringLiteral("word/styles.xml");
const QString relationshipsEntry = QStringLiteral("word/_rels/document.xml.rels");
// This namespace belongs to the package format and not to Word's vocabulary, so DocxNames does not
// cover it.
const char* const packageRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";

// The root element of an entry; none, with the reason, when it is missing or not XML.
std::optional<XMLElement> rootOf(const ZipArchiveReader& archive, const QString& entry, QString& error)
{
    // Each part is read through here under the same size limit, so one oversized entry gives an
    // error instead of being parsed.
    const std::optional<QByteArray> data =
        archive.read(entry, WordProcessorDocumentReader::maximumEntrySize, error);
    if (!data)
        return std::nullopt;
    XMLError xmlError;
    const std::optional<XMLDocument> document = XMLDocument::fromData(*data, &xmlError);
    if (!document) {
        error = QStringLiteral("\"%1\" is not readable XML: %2").arg(entry, xmlError.message);
        return std::nullopt;
    }
    return document->rootElement();
}

// The external link targets of the document's relationships, by id.
QHash<QString, QUrl> externalLinks(const ZipArchiveReader& archive)
{
    QHash<QString, QUrl> links;
    // A missing or unreadable relationships part costs the text its links and nothing else, so the
    // reason is dropped.
    QString ignored;
    if (!archive.contains(relationshipsEntry))
        return links;
    const std::optional<XMLElement> relationships = rootOf(archive, relationshipsEntry, ignored);
    if (!relationships)
        return links;
    for (const XMLElement& relationship : relationships->childElements()) {
        const bool isRelationship = relationship.isNamed(packageRelationshipsNamespace, "Relationship")
            || relationship.isNamed("", "Relationship"); // as read before namespaces were looked at
        // Other relationships point to parts inside the package, such as the styles, and are no
        // use as link addresses. One without a TargetMode is internal too and is skipped by the
        // same comparison.
        if (!isRelationship || relationship.attribute(u"TargetMode") != QStringLiteral("External"))
            continue;
        const QUrl target(relationship.attribute(u"Target").value_or(QString()));
        if (target.isValid() && !target.isEmpty())
            links.insert(relationship.attribute(u"Id").value_or(QString()), target);
    }
    return links;
}

// Walks the document body in reading order. Paragraphs become text ending in "\n", except the
// last; tables give their cells' paragraphs in order.
class DocxTextWalker {
public:
    DocxTextWalker(const DocxNames& names, const DocxStyles& styles, const QHash<QString, QUrl>& links)
        : m_names(names), m_styles(styles), m_links(links)
    {
    }

    void blocks(const XMLElement& container);
    AttributedString finish() { return m_builder.finish(); }

private:
    // What the runs of a paragraph inherit from their surroundings. It is handed down by reference
    // and copied where a hyperlink changes it, so a link ends with its element. `style` stays null
    // when there is no default paragraph style and the paragraph names no known one.
    struct ParagraphContext {
        const StyleFormat* style = nullptr;
        std::optional<QUrl> link;
    };
    void paragraph(const XMLElement& paragraph);
    void inlineContent(const XMLElement& container, const ParagraphContext& context);
    void run(const XMLElement& run, const ParagraphContext& context);
    CharacterFormat format(const ParagraphContext& context, const CharacterFormatChanges& runStyle,
                           const CharacterFormatChanges& direct) const;

    const DocxNames& m_names;
    const DocxStyles& m_styles;
    const QHash<QString, QUrl>& m_links;
    AttributedTextBuilder m_builder;
};

void DocxTextWalker::blocks(const XMLElement& container)
{
    // The walk goes down through these names alone, so each level of nesting has to be listed: a
    // cell's text is reached by way of "tbl", "tr" and "tc". A block element that is neither here
    // nor a paragraph is skipped with its whole content.
    static const QSet<QString> blockContainers = {
        QStringLiteral("tbl"), QStringLiteral("tr"), QStringLiteral("tc"), QStringLiteral("sdt"),
        QStringLiteral("sdtContent"), QStringLiteral("customXml"), QStringLiteral("ins"),
    };
    container.enumerateChildElements([this](const XMLElement& child) {
        const QString name = m_names.localName(child);
        if (name == QLatin1String("p"))
            paragraph(child);
        else if (blockContainers.contains(name))
            blocks(child);
    });
}

void DocxTextWalker::paragraph(const XMLElement& element)
{
    // The default paragraph style holds until a named style is found; an unknown style name leaves
    // it in place.
    ParagraphContext context{m_styles.defaultParagraphStyle(), std::nullopt};
    ParagraphFormatChanges paragraphFormat;
    if (const std::optional<XMLElement> properties = m_names.child(element, "pPr")) {
        paragraphFormat = docxParagraphProperties(*properties, m_names);
        if (const std::optional<XMLElement> styleName = m_names.child(*properties, "pStyle"))
            if (const StyleFormat* style = m_styles.style(m_names.attribute(*styleName, "val").value_or(QString())))
                context.style = style;
    }
    // The nearest source comes first: the paragraph's own properties, then its style, then the
    // document defaults. This order relies on inherit filling just the fields that are still
    // unset, so swapping the calls would let the defaults beat the style.
    if (context.style)
        paragraphFormat.inherit(context.style->paragraph);
    paragraphFormat.inherit(m_styles.defaults().paragraph);
    // The paragraph is opened before its runs are appended, with the format of its style and no
    // run changes. A paragraph without runs therefore still gives the builder a format.
    m_builder.beginParagraph(format(context, {}, {}), paragraphFormat.paragraphStyle());
    inlineContent(element, context);
}

void DocxTextWalker::inlineContent(const XMLElement& container, const ParagraphContext& context)
{
    // "moveTo" is listed and "moveFrom" is not, so text moved with change tracking appears once,
    // in its new place. "fldSimple" is entered because the runs inside it hold the field's
    // displayed result.
    static const QSet<QString> inlineContainers = {
        QStringLiteral("ins"), QStringLiteral("smartTag"), QStringLiteral("sdt"),
        QStringLiteral("sdtContent"), QStringLiteral("customXml"), QStringLiteral("fldSimple"),
        QStringLiteral("dir"), QStringLiteral("bdo"), QStringLiteral("moveTo"),
    };
    container.enumerateChildElements([&](const XMLElement& child) {
        const QString name = m_names.localName(child);
        if (name == QLatin1String("r")) {
            run(child, context);
        } else if (name == QLatin1String("hyperlink")) {
            // The copy keeps the link from reaching the runs after this element. A hyperlink whose
            // relationship is not among the external links, such as a jump within the document,
            // still gives its text.
            ParagraphContext linked = context;
            const auto link = m_links.constFind(m_names.relationshipID(child).value_or(QString()));
            if (link != m_links.cend())
                linked.link = *link;
            inlineContent(child, linked);
        } else if (inlineContainers.contains(name)) {
            inlineContent(child, context);
        }
        // Deleted text, bookmarks, proofing marks and the like add nothing.
    });
}

void DocxTextWalker::run(const XMLElement& element, const ParagraphContext& context)
{
    // Both sets come from the same "rPr" element but are kept apart, because the named run style
    // has to be applied before the direct properties, wherever "rStyle" stands among them.
    CharacterFormatChanges runStyle;
    CharacterFormatChanges direct;
    if (const std::optional<XMLElement> properties = m_names.child(element, "rPr")) {
        direct = docxRunProperties(*properties, m_names);
        if (const std::optional<XMLElement> styleName = m_names.child(*properties, "rStyle"))
            if (const StyleFormat* style = m_styles.style(m_names.attribute(*styleName, "val").value_or(QString())))
                runStyle = style->character;
    }
    const CharacterFormat runFormat = format(context, runStyle, direct);
    // A run can mix text, tabs and breaks, so its children are appended one by one in the same
    // format. Breaks become the Unicode line separator, which leaves "\n" to mark the ends of
    // paragraphs.
    element.enumerateChildElements([&](const XMLElement& child) {
        const QString name = m_names.localName(child);
        if (name == QLatin1String("t"))
            m_builder.append(child.stringValue(), runFormat);
        else if (name == QLatin1String("tab") || name == QLatin1String("ptab"))
            m_builder.append(QStringLiteral("\t"), runFormat);
        else if (name == QLatin1String("br") || name == QLatin1String("cr"))
            m_builder.append(QString(QChar(QChar::LineSeparator)), runFormat);
        else if (name == QLatin1String("noBreakHyphen"))
            m_builder.append(QString(QChar(0x2011)), runFormat);
    });
}

CharacterFormat DocxTextWalker::format(const ParagraphContext& context, const CharacterFormatChanges& runStyle,
                                       const CharacterFormatChanges& direct) const
{
    // Later layers override earlier ones. With a default size of 11, a paragraph style of 14, a
    // bold run style and a direct size of 12, the run comes out bold at 12 points. The link is
    // taken from the surroundings and not from any of the layers.
    CharacterFormat format;
    m_styles.defaults().character.applyTo(format);
    if (context.style)
        context.style->character.applyTo(format);
    runStyle.applyTo(format);
    direct.applyTo(format);
    format.link = context.link;
    return format;
}

} // namespace

bool DocxReader::isDocx(const ZipArchiveReader& archive)
{
    // Looks for the entry without opening it; whether it holds a usable document is found out in
    // read.
    return archive.contains(documentEntry);
}

std::optional<AttributedString> DocxReader::read(const ZipArchiveReader& archive, QString& error)
{
    const std::optional<XMLElement> document = rootOf(archive, documentEntry, error);
    if (!document)
        return std::nullopt;
    const std::optional<DocxNames> names = DocxNames::of(*document);
    const std::optional<XMLElement> body = names ? names->child(*document, "body") : std::nullopt;
    // A recognised namespace is not enough, since a styles part has it too: the root must be
    // "document" and have a body. `names` is tested first because the next condition dereferences
    // it.
    if (!names || !names->is(*document, "document") || !body) {
        error = QStringLiteral("\"%1\" holds no Word document body").arg(documentEntry);
        return std::nullopt;
    }
    // Styles and links are extras: a document whose styles cannot be read is read without them.
    DocxStyles styles;
    QString ignored;
    if (archive.contains(stylesEntry))
        if (const std::optional<XMLElement> root = rootOf(archive, stylesEntry, ignored))
            if (const std::optional<DocxNames> stylesNames = DocxNames::of(*root))
                styles = DocxStyles(*root, *stylesNames);
    const QHash<QString, QUrl> links = externalLinks(archive);

    DocxTextWalker walker(*names, styles, links);
    walker.blocks(*body);
    return walker.finish();
}

} // namespace tdr
