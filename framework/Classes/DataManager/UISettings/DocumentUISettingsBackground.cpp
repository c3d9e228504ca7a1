// The text forms of the board's background: "r g b" for a plain colour, "pttnimg{…}" for a
// picture repeated as a pattern, and the old "pttn{…}" archive form, which is recognised only.
#include "Classes/DataManager/UISettings/DocumentUISettings.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/BitmapEncoding.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"

namespace tdr {

namespace {

const QString picturePatternPrefix = QStringLiteral("pttnimg{");
const QString archivedPatternPrefix = QStringLiteral("pttn{");

// The part between the prefix and the last character, whatever that is; none when nothing is
// left to drop at the end.
std::optional<QStringView> payload(const QString& text, const QString& prefix)
{
    if (text.size() <= prefix.size())
        return std::nullopt;
    return QStringView(text).sliced(prefix.size(), text.size() - prefix.size() - 1);
}

// Standard Base64 with padding; line breaks and other white space are skipped.
std::optional<QByteArray> base64Data(QStringView text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

// PostScript and EPS, plain or with the binary EPS header. Decoding them means running a
// PostScript interpreter on document data, which we never do.
bool isPostScript(const QByteArray& data)
{
    return data.startsWith("%!") || data.startsWith("\xC5\xD0\xD3\xC6");
}

std::optional<Color> picturePattern(QStringView encoded)
{
    const std::optional<QByteArray> data = base64Data(encoded);
    if (!data || data->isEmpty())
        return std::nullopt;
    if (isPostScript(*data)) {
        logger.warning(QStringLiteral("The document's background is an EPS picture, which is not supported; "
                                      "the background is left as it was."));
        return std::nullopt;
    }
    // SVG bytes are never drawn (they could name local files), so they leave the background as
    // it was, like any picture that does not decode. One held back by the document's picture
    // budget is kept with its bytes, to be saved unchanged, and draws no pattern.
    auto image = std::make_shared<const Image>(Image::fromData(*data));
    if (image->isNull() && !image->isOverBudget())
        return std::nullopt;
    return Color::pattern(std::move(image));
}

// The bytes a pattern's picture is written with: those it was read from (a PDF picture's, or one
// held back by the picture budget, even without a bitmap), so it comes back unchanged; else the
// PNG encoding of its bitmap.
std::optional<QByteArray> patternData(const Image& image)
{
    if (image.hasOriginalData() && (!image.isNull() || image.isPDF() || image.isOverBudget()))
        return image.originalData();
    return representationUsingType(image.bitmap(), NSBitmapImageFileType::png);
}

} // namespace

std::optional<QString> DocumentUISettings::backgroundColorToXmlString() const
{
    if (!m_backgroundColor.isPattern())
        return xmlString(m_backgroundColor);
    const std::shared_ptr<const Image>& image = m_backgroundColor.patternImage();
    if (!image)
        return std::nullopt;
    const std::optional<QByteArray> data = patternData(*image);
    if (!data)
        return std::nullopt;
    return picturePatternPrefix + QString::fromLatin1(data->toBase64()) + QLatin1Char('}');
}

std::optional<Color> DocumentUISettings::backgroundColorFromXmlString(const QString& text)
{
    if (text.startsWith(picturePatternPrefix)) {
        if (const std::optional<QStringView> encoded = payload(text, picturePatternPrefix))
            return picturePattern(*encoded);
        return std::nullopt;
    }
    if (text.startsWith(archivedPatternPrefix)) {
        if (payload(text, archivedPatternPrefix))
            logger.warning(QStringLiteral("The document's background is a pattern archived in an older format, "
                                          "which cannot be read; the background is left as it was."));
        return std::nullopt;
    }
    return fromString<Color>(text);
}

} // namespace tdr
