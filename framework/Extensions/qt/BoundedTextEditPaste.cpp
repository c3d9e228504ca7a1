#include "Extensions/qt/BoundedTextEditPaste.h"

#include "Extensions/HTMLNestingDepth.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/MarkdownCensus.h"
#include "Extensions/PastedTextBounds.h"
#include "Extensions/SimpleLogger.h"

#include <QMimeData>

namespace tdr {

namespace {

const QString markdownType = QStringLiteral("text/markdown");
const QString qtRichTextType = QStringLiteral("application/x-qrichtext");
const QString qtOtherRichTextType = QStringLiteral("application/x-qt-richtext");
const QString htmlType = QStringLiteral("text/html");
const QString uriListType = QStringLiteral("text/uri-list");
// The first of these offered is the plain text QTextEdit reads; links read as their text.
const QStringList plainTextTypes{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain"), uriListType};

using Bound = PasteRefusal::Bound;

// One form of the source, fetched once: its data within the bounds, or the bound it passed.
struct Form {
    bool offered = false;
    std::unique_ptr<QMimeData> data;
    std::optional<PasteRefusal> refusal;
};

Form refused(const QString& mimeType, const PasteRefusal& refusal)
{
    logger.error(QStringLiteral("Pasted %1 not read: %2 is over the limit of %3")
                     .arg(mimeType)
                     .arg(refusal.brought)
                     .arg(refusal.limit));
    return {true, nullptr, refusal};
}

// The entries of a list of links, as QMimeData reads them: its lines that are no comment.
qsizetype linkCount(const QByteArray& uriList)
{
    qsizetype count = 0;
    qsizetype start = 0;
    while (start < uriList.size()) {
        qsizetype end = uriList.indexOf('\n', start);
        if (end < 0)
            end = uriList.size();
        const QByteArray line = uriList.mid(start, end - start).trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            ++count;
        start = end + 1;
    }
    return count;
}

Form boundedForm(const QMimeData& source, const QString& mimeType)
{
    if (!source.hasFormat(mimeType))
        return {};
    const QByteArray bytes = source.data(mimeType);
    if (const std::optional<PasteRefusal> refusal = pastedTextRefusal(bytes))
        return refused(mimeType, *refusal);
    if (mimeType == uriListType) {
        if (const qsizetype links = linkCount(bytes); links > maximumDroppedFileCount)
            return refused(mimeType, {Bound::linkCount, links, maximumDroppedFileCount});
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeType, bytes);
    return {true, std::move(data), std::nullopt};
}

Form plainForm(const QMimeData& source)
{
    for (const QString& type : plainTextTypes) {
        if (Form form = boundedForm(source, type); form.offered)
            return form;
    }
    return {};
}

// The rich form QTextEdit would read in preference to plain text; none when it would read none.
std::optional<QString> richType(const QMimeData& source, bool acceptsRichText)
{
    // Markdown is read first even by an editor of plain text.
    if (const QStringList formats = source.formats(); !formats.isEmpty() && formats.first() == markdownType)
        return markdownType;
    if (acceptsRichText && source.hasFormat(qtRichTextType))
        return qtRichTextType;
    if (acceptsRichText && source.hasFormat(htmlType))
        return htmlType;
    return std::nullopt;
}

// The rich form within the bounds of what Qt's readers take, counted as they would read it.
Form boundedRichForm(const QMimeData& source, const QString& type)
{
    Form form = boundedForm(source, type);
    if (!form.data)
        return form;
    if (const qsizetype bytes = form.data->data(type).size(); bytes > maximumPastedFormattedTextBytes)
        return refused(type, {Bound::formattedTextBytes, bytes, maximumPastedFormattedTextBytes});
    qsizetype elements = 0;
    qsizetype pictures = 0;
    if (type == markdownType) {
        const MarkdownCensus census = markdownCensus(QString::fromUtf8(form.data->data(type)));
        elements = census.elements;
        pictures = census.pictures;
    } else {
        // Decoded as Qt decodes it for its parser.
        const QString html = type == htmlType ? form.data->html() : QString::fromUtf8(form.data->data(type));
        if (const std::optional<PasteRefusal> refusal = pastedLinesRefusal(html))
            return refused(type, *refusal);
        const HTMLCensus census = htmlCensus(html);
        if (census.nestsTooDeep)
            return refused(type, {Bound::htmlNestingDepth, maximumHTMLNestingDepth + 1, maximumHTMLNestingDepth});
        elements = census.elements;
        pictures = census.pictures;
    }
    if (elements > maximumPastedFormattingElementCount)
        return refused(type, {Bound::formattingElements, elements, maximumPastedFormattingElementCount});
    if (pictures > maximumPastedPictureCount)
        return refused(type, {Bound::formattedPictures, pictures, maximumPastedPictureCount});
    return form;
}

} // namespace

BoundedTextEditPaste boundedTextEditPaste(const QMimeData& source, bool acceptsRichText)
{
    const std::optional<QString> type = richType(source, acceptsRichText);
    Form rich = type ? boundedRichForm(source, *type) : Form();
    if (rich.data)
        return {std::move(rich.data), std::nullopt};
    // A rich form past a bound gives way to the plain text; an empty text gives nothing to read.
    Form plain = plainForm(source);
    if (plain.data && !plain.data->text().isEmpty())
        return {std::move(plain.data), std::nullopt};
    if (plain.refusal)
        return {nullptr, plain.refusal};
    return {nullptr, rich.refusal};
}

bool offersTextEditForm(const QMimeData& source, bool acceptsRichText)
{
    if (source.hasText())
        return true;
    return acceptsRichText
           && (source.hasHtml() || source.hasFormat(qtRichTextType) || source.hasFormat(qtOtherRichTextType));
}

} // namespace tdr
