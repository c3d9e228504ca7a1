/*
 * Picks one kind of content from the pasteboard and reads only that kind, with no falling back to
 * another when it yields nothing. Pictures and text come back decoded, files as paths alone. Both
 * text kinds pass through one helper that applies the byte bounds before any parsing, and RTF is
 * checked once more for its lines after parsing.
 */
#include "Classes/Coordinator/TDRForeignPasteContent.h"

#include "Extensions/ImportLimits.h"
#include "Extensions/PastedTextBounds.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/PictureBudget.h"

namespace tdr {

namespace {

// The text form's bytes within the bounds of pasted text; none, with the refusal, past them.
std::optional<QByteArray> boundedText(const Pasteboard& pasteboard, const QString& type,
                                      std::optional<PasteRefusal>& refusal)
{
    // Tells data refused for its size, which sets this above 0, from a type that is simply not
    // there, which gives no data and no refusal.
    qsizetype refusedBytes = 0;
    std::optional<QByteArray> data = pasteboard.data(type, refusedBytes);
    if (refusedBytes > 0)
        refusal = PasteRefusal{PasteRefusal::Bound::textBytes, refusedBytes, maximumPastedTextBytes};
    else if (data)
        refusal = pastedTextRefusal(*data);
    // Relies on the refusal being empty on entry, as it is in the fresh content passed by the
    // caller.
    if (refusal)
        return std::nullopt;
    return data;
}

} // namespace

ForeignPasteContent foreignPasteContent(const Pasteboard& pasteboard)
{
    using Standard = StandardPasteboardType;
    ForeignPasteContent content;
    const std::optional<QString> type = pasteboard.availableType({Standard::fileURL, Standard::tiff, Standard::rtf});
    if (type == Standard::fileURL) {
        content.kind = ForeignPasteContent::Kind::files;
        for (const QUrl& url : pasteboard.urls(Standard::filenames)) {
            // A URL that is not a local file converts to an empty path and is left out, so the
            // list can end up empty while the kind stays files.
            if (const QString path = url.toLocalFile(); !path.isEmpty())
                content.files << path;
        }
    } else if (type == Standard::tiff) {
        content.kind = ForeignPasteContent::Kind::picture;
        qsizetype refusedBytes = 0;
        if (const std::optional<QByteArray> data = pasteboard.data(Standard::tiff, refusedBytes)) {
            // Must be alive while the picture is decoded, so that the decoding counts against a
            // budget of its own.
            const PictureBudget::Scope pictures;
            if (Image image = Image::fromData(*data); !image.isNull())
                content.picture = std::move(image);
        } else if (refusedBytes > 0) {
            content.refusal =
                PasteRefusal{PasteRefusal::Bound::pictureBytes, refusedBytes, Pasteboard::maximumPayloadBytes};
        }
    } else if (type == Standard::rtf) {
        content.kind = ForeignPasteContent::Kind::richText;
        if (const std::optional<QByteArray> data = boundedText(pasteboard, Standard::rtf, content.refusal)) {
            std::optional<AttributedString> text = RTFReader::read(*data);
            // Its paragraphs are known once it is read, before any note is made of it.
            if (text)
                content.refusal = pastedLinesRefusal(text->string());
            // RTF that cannot be parsed, or that holds no text, leaves neither text nor a refusal;
            // only the kind tells what was tried.
            if (text && !content.refusal && !text->string().isEmpty())
                content.text = std::move(text);
        }
    } else {
        // Also reached when the pasteboard offers none of the types asked for, so even an empty
        // pasteboard is reported as plain text, without any text.
        content.kind = ForeignPasteContent::Kind::plainText;
        if (const std::optional<QByteArray> data = boundedText(pasteboard, Standard::string, content.refusal)) {
            if (QString string = QString::fromUtf8(*data); !string.isEmpty())
                content.text = AttributedString(std::move(string));
        }
    }
    return content;
}

} // namespace tdr
