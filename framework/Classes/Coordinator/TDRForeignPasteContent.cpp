#include "Classes/Coordinator/TDRForeignPasteContent.h"

#include "Extensions/RTF/RTFReader.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/PictureBudget.h"

namespace tdr {

ForeignPasteContent foreignPasteContent(const Pasteboard& pasteboard)
{
    using Standard = StandardPasteboardType;
    ForeignPasteContent content;
    const std::optional<QString> type = pasteboard.availableType({Standard::fileURL, Standard::tiff, Standard::rtf});
    if (type == Standard::fileURL) {
        content.kind = ForeignPasteContent::Kind::files;
        for (const QUrl& url : pasteboard.urls(Standard::filenames)) {
            if (const QString path = url.toLocalFile(); !path.isEmpty())
                content.files << path;
        }
    } else if (type == Standard::tiff) {
        content.kind = ForeignPasteContent::Kind::picture;
        if (const std::optional<QByteArray> data = pasteboard.data(Standard::tiff)) {
            const PictureBudget::Scope pictures;
            if (Image image = Image::fromData(*data); !image.isNull())
                content.picture = std::move(image);
        }
    } else if (type == Standard::rtf) {
        content.kind = ForeignPasteContent::Kind::richText;
        if (const std::optional<QByteArray> data = pasteboard.data(Standard::rtf)) {
            if (std::optional<AttributedString> text = RTFReader::read(*data); text && !text->string().isEmpty())
                content.text = std::move(text);
        }
    } else {
        content.kind = ForeignPasteContent::Kind::plainText;
        if (const std::optional<QString> string = pasteboard.string(Standard::string); string && !string->isEmpty())
            content.text = AttributedString(*string);
    }
    return content;
}

} // namespace tdr
