#include "Extensions/qt/BoundedTextEditPaste.h"

#include "Extensions/HTMLNestingDepth.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Pasteboard.h"

#include <QMimeData>

#include <optional>

namespace tdr {

namespace {

const QString markdownType = QStringLiteral("text/markdown");
const QString qtRichTextType = QStringLiteral("application/x-qrichtext");
const QString qtOtherRichTextType = QStringLiteral("application/x-qt-richtext");
const QString htmlType = QStringLiteral("text/html");
// The first of these offered is the plain text QTextEdit reads; links read as their text.
const QStringList plainTextTypes{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain"),
                                 QStringLiteral("text/uri-list")};

// One form of the source, fetched once. Offered without data: over the payload limit.
struct Form {
    bool offered = false;
    std::unique_ptr<QMimeData> data;
};

Form boundedForm(const QMimeData& source, const QString& mimeType)
{
    if (!source.hasFormat(mimeType))
        return {};
    const QByteArray bytes = source.data(mimeType);
    if (bytes.size() > Pasteboard::maximumPayloadBytes) {
        logger.error(QStringLiteral("Pasted %1 refused: %2 bytes is over the limit").arg(mimeType).arg(bytes.size()));
        return {true, nullptr};
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeType, bytes);
    return {true, std::move(data)};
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

bool nestsTooDeep(const QMimeData& form, const QString& type)
{
    if (type == markdownType)
        return false;
    // Decoded as Qt decodes it for its parser.
    const QString html = type == htmlType ? form.html() : QString::fromUtf8(form.data(type));
    if (!htmlNestsDeeperThan(html))
        return false;
    logger.error(QStringLiteral("Pasted %1 not read: its elements nest deeper than %2").arg(type).arg(maximumHTMLNestingDepth));
    return true;
}

} // namespace

BoundedTextEditPaste boundedTextEditPaste(const QMimeData& source, bool acceptsRichText)
{
    if (const std::optional<QString> type = richType(source, acceptsRichText)) {
        Form rich = boundedForm(source, *type);
        if (rich.data && !nestsTooDeep(*rich.data, *type))
            return {std::move(rich.data)};
        Form plain = plainForm(source);
        if (plain.data && !plain.data->text().isEmpty())
            return {std::move(plain.data)};
        return {nullptr};
    }
    Form plain = plainForm(source);
    if (!plain.offered)
        return {std::make_unique<QMimeData>()};
    return {std::move(plain.data)};
}

bool offersTextEditForm(const QMimeData& source, bool acceptsRichText)
{
    if (source.hasText())
        return true;
    return acceptsRichText
           && (source.hasHtml() || source.hasFormat(qtRichTextType) || source.hasFormat(qtOtherRichTextType));
}

} // namespace tdr
