// The "ImageData" child of a note element: reading it into a picture (TDRNote::ImageManager and
// its Reader) and building it from an image note's picture.
#include "Classes/Models/TDRNoteImageManager.h"

#include "Classes/Localization/TDRLocalize.h"
#include "Classes/Models/TDRNoteVocabulary.h"
#include "Classes/Preferences/TDRPref.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/ImageUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/BitmapEncoding.h"
#include "Platform/Color.h"
#include "Platform/PictureBudget.h"
#include "Platform/UserDefaults.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

using Key = TDRNoteXMLKeys;

// Placeholders larger than this many pixels a side are drawn smaller.
constexpr double largestPlaceholderSide = 2048.0;
// Once the reader's picture budget cannot pay for a placeholder, it is drawn this small (at most
// 16 KiB), so a document of many placeholders costs no more per note than its text would.
constexpr double largestPlaceholderSideOverBudget = 64.0;

QString word(Key key)
{
    return rawValue(key);
}

// ---- Reading ---------------------------------------------------------------------------------

// Base64 as the document writes it, with the blanks and line breaks other writers put in skipped.
std::optional<QByteArray> base64Bytes(const QString& text)
{
    QByteArray compact = text.toLatin1();
    compact.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
    // toLatin1() turns characters beyond Latin-1 into "?", which the strict decoder refuses.
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || bytes.decoded.isEmpty())
        return std::nullopt;
    return bytes.decoded;
}

bool isKeptTypeWord(const QString& lowerCasedType)
{
    return imageTypeFromRawValue(lowerCasedType).has_value();
}

// The placeholder's size in pixels and its pixel ratio: every side at least one pixel, none
// beyond the largest side, the proportions kept.
std::pair<QSizeF, double> placeholderPixels(QSizeF points, double largestSide)
{
    auto atLeastOne = [](double side) { return std::isfinite(side) && side >= 1.0 ? side : 1.0; };
    const double width = atLeastOne(points.width());
    const double height = atLeastOne(points.height());
    const double scale = std::min(1.0, largestSide / std::max(width, height));
    return {QSizeF(std::max(1.0, std::round(width * scale)), std::max(1.0, std::round(height * scale))), scale};
}

// The placeholder's pixels, paid for from the reader's picture budget when one is open.
std::pair<QSizeF, double> affordablePlaceholderPixels(QSizeF points)
{
    const std::pair<QSizeF, double> pixels = placeholderPixels(points, largestPlaceholderSide);
    PictureBudget* const budget = PictureBudget::current();
    if (!budget)
        return pixels;
    const qint64 bytes = qint64(pixels.first.width() * pixels.first.height() * 4.0);
    if (budget->canAfford(bytes)) {
        budget->charge(bytes);
        return pixels;
    }
    return placeholderPixels(points, largestPlaceholderSideOverBudget);
}

// Dark grey, the centred white label "Unsupported Image Type" and a one-point light grey frame.
std::optional<Image> unsupportedImagePlaceholder(QSizeF size)
{
    const auto [pixels, scale] = affordablePlaceholderPixels(size);
    const Image filled = image(Color::gray(1.0 / 3.0), pixels);
    if (filled.isNull())
        return std::nullopt;
    const Image labelled = withLabel(filled, TDRLocalize::string(QStringLiteral("Unsupported Image Type")), Color::whiteColor());
    QImage bitmap = withBorder(labelled, 1.0, Color::gray(2.0 / 3.0)).bitmap();
    bitmap.setDevicePixelRatio(scale);
    return Image(bitmap);
}

// ---- Writing ---------------------------------------------------------------------------------

struct Payload {
    QByteArray bytes;
    QString type;
};

// The word of a decoder's format name, for the formats a document names.
std::optional<QString> wordForFormat(const QString& format)
{
    if (format == QLatin1String("png"))
        return word(Key::png);
    if (format == QLatin1String("jpeg") || format == QLatin1String("jpg"))
        return word(Key::jpg);
    if (format == QLatin1String("gif"))
        return word(Key::gif);
    if (format == QLatin1String("tiff") || format == QLatin1String("tif"))
        return word(Key::tif);
    if (format == QLatin1String("bmp"))
        return word(Key::bmp);
    if (format == QLatin1String("pdf"))
        return word(Key::pdf);
    return std::nullopt;
}

// A stored file type outside the five counts as JPEG, as its word does.
BridgedImageFileType knownFileType(BridgedImageFileType type)
{
    return bridgedImageFileType(rawValue(type)).value_or(BridgedImageFileType::jpeg);
}

QString wordForFileType(BridgedImageFileType type)
{
    switch (knownFileType(type)) {
    case BridgedImageFileType::tiff: return word(Key::tif);
    case BridgedImageFileType::bmp: return word(Key::bmp);
    case BridgedImageFileType::gif: return word(Key::gif);
    case BridgedImageFileType::png: return word(Key::png);
    case BridgedImageFileType::jpeg: break;
    }
    return word(Key::jpg);
}

struct ConversionPreference {
    bool convert = false;
    double compressionFactor = 0.0;
};

ConversionPreference conversionPreference()
{
    const UserDefaults& defaults = TDRPref::defaults();
    ConversionPreference preference;
    preference.convert = defaults.boolForKey(rawValue(TDRNoteImageKeys::convertAndCompressImagesKey));
    if (preference.convert) {
        const double factor = defaults.doubleForKey(rawValue(TDRNoteImageKeys::compressionFactorKey));
        preference.compressionFactor = std::isnan(factor) ? 0.0 : std::clamp(factor, 0.0, 1.0);
    }
    return preference;
}

std::optional<Payload> compressedJPEG(const QImage& bitmap, double compressionFactor)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(std::lround(compressionFactor * 100.0)));
    if (!writer.write(bitmap))
        return std::nullopt;
    return Payload{bytes, word(Key::jpg)};
}

std::optional<Payload> payloadFor(const Image& image, BridgedImageFileType fileType)
{
    if (image.isPDF())
        return Payload{image.originalData(), word(Key::pdf)};
    const ConversionPreference preference = conversionPreference();
    if (image.hasOriginalData()) {
        const std::optional<QString> formatWord = wordForFormat(image.originalFormat());
        // Bytes that never decoded have no bitmap to convert: they go back as they came.
        if (image.isNull() || image.isStandIn())
            return Payload{image.originalData(), formatWord.value_or(wordForFileType(fileType))};
        if (formatWord && (!preference.convert || *formatWord == word(Key::jpg)))
            return Payload{image.originalData(), *formatWord};
        // Otherwise converted, or encoded like a picture made in memory.
    }
    if (image.isNull())
        return std::nullopt;
    if (preference.convert)
        return compressedJPEG(image.bitmap(), preference.compressionFactor);
    const std::optional<QByteArray> bytes =
        representationUsingType(image.bitmap(), toNSBitmapImageFileType(knownFileType(fileType)));
    if (!bytes)
        return std::nullopt;
    return Payload{*bytes, wordForFileType(fileType)};
}

} // namespace

// ---- ImageManager ------------------------------------------------------------------------------

TDRNote::ImageManager::ImageManager(const TDRNote* note, XMLElement noteElement, QSizeF size,
                                    TDRThoughtGroupViewInterface* thoughtGroupView)
    : m_note(note), m_thoughtGroupView(thoughtGroupView), m_noteElement(std::move(noteElement)), m_size(size)
{
}

std::optional<XMLElement> TDRNote::ImageManager::imageElement() const
{
    return m_noteElement.firstChildElement(word(Key::imageData));
}

std::optional<QByteArray> TDRNote::ImageManager::data() const
{
    const std::optional<XMLElement> element = imageElement();
    if (!element)
        return std::nullopt;
    return base64Bytes(element->stringValue());
}

std::optional<QString> TDRNote::ImageManager::typeString() const
{
    const std::optional<XMLElement> element = imageElement();
    if (!element)
        return std::nullopt;
    return element->attribute(word(Key::type));
}

std::optional<TDRNote::ImageManager::Reader> TDRNote::ImageManager::reader() const
{
    const std::optional<QByteArray> bytes = data();
    const std::optional<QString> type = typeString();
    if (!bytes || !type) {
        logger.error(QStringLiteral("Could not get image data from XML"));
        return std::nullopt;
    }
    return Reader(*bytes, *type, m_size);
}

bool TDRNote::ImageManager::isIncompatible() const
{
    // What a fresh reader would say, without drawing its placeholder.
    const std::optional<QString> type = typeString();
    return type && isKeptTypeWord(type->toLower()) && data();
}

std::optional<TDRNote::XMLIncompatibleImageElement> TDRNote::ImageManager::xmlIncompatibleElement() const
{
    if (!isIncompatible())
        return std::nullopt;
    const std::optional<XMLElement> element = imageElement();
    XMLIncompatibleImageElement kept;
    kept.imageType = *imageTypeFromRawValue(typeString()->toLower());
    kept.name = element->attribute(word(Key::name));
    kept.base64str = element->stringValue();
    return kept;
}

void TDRNote::ImageManager::keepUndecodedPayload(TDRNote& note) const
{
    const std::optional<XMLElement> element = imageElement();
    if (!element)
        return;
    XMLIncompatibleImageElement kept;
    kept.base64str = element->stringValue();
    if (kept.base64str.trimmed().isEmpty())
        return;
    kept.name = element->attribute(word(Key::name));
    kept.verbatimAttributes.emplace();
    for (const XMLAttribute& attribute : element->attributes())
        kept.verbatimAttributes->push_back({attribute.name, attribute.value});
    if (!note.image())
        note.setImage(unsupportedImagePlaceholder(m_size));
    if (kept.name && !note.imageFileName())
        note.setImageFileName(kept.name);
    note.setXmlIncompatibleSVGElement(std::move(kept));
}

std::optional<XMLElement> TDRNote::ImageManager::imageDataElement(const TDRNote& note)
{
    auto element = [](const QString& base64, const QString& type, const std::optional<QString>& name) {
        XMLElement imageData(word(Key::imageData), base64);
        imageData.setAttribute(word(Key::type), type);
        if (name)
            imageData.setAttribute(word(Key::name), *name);
        return imageData;
    };
    // A kept payload goes back as it came; the placeholder shown for it is not stored.
    if (const std::optional<XMLIncompatibleImageElement>& kept = note.xmlIncompatibleSVGElement()) {
        if (!kept->verbatimAttributes)
            return element(kept->base64str, rawValue(kept->imageType), kept->name);
        XMLElement imageData(word(Key::imageData), kept->base64str);
        for (const XMLIncompatibleImageElement::Attribute& attribute : *kept->verbatimAttributes) {
            if (isXMLNCName(attribute.name)) // a name from data: only one that reads back
                imageData.setAttribute(attribute.name, attribute.value);
        }
        return imageData;
    }
    if (!note.image())
        return std::nullopt;
    const std::optional<Payload> payload = payloadFor(*note.image(), note.imageFileType());
    if (!payload)
        return std::nullopt;
    return element(QString::fromLatin1(payload->bytes.toBase64()), payload->type, note.imageFileName());
}

// ---- Reader ------------------------------------------------------------------------------------

TDRNote::ImageManager::Reader::Reader(QByteArray data, const QString& typeString, QSizeF size)
    : m_data(std::move(data)), m_size(size), m_typeString(typeString.toLower())
{
    createPlaceholdersIfNeeded();
}

void TDRNote::ImageManager::Reader::createPlaceholdersIfNeeded()
{
    if (!isKeptTypeWord(m_typeString))
        return;
    m_isIncompatible = true;
    m_placeholderImage = unsupportedImagePlaceholder(m_size);
}

BridgedImageFileType TDRNote::ImageManager::Reader::fileType()
{
    if (!m_isIncompatible) {
        m_rep = Image::fromData(m_data, m_typeString);
        if (m_rep->isNull())
            m_placeholderImage = unsupportedImagePlaceholder(m_size);
    }
    if (m_typeString == word(Key::png))
        return BridgedImageFileType::png;
    if (m_typeString == word(Key::tif))
        return BridgedImageFileType::tiff;
    if (m_typeString == word(Key::bmp))
        return BridgedImageFileType::bmp;
    if (m_typeString == word(Key::gif))
        return BridgedImageFileType::gif;
    // PDF pictures take the type of a note made from a PDF file; the writer knows them by their bytes.
    return BridgedImageFileType::jpeg;
}

std::optional<Image> TDRNote::ImageManager::Reader::image() const
{
    if (!m_rep)
        return std::nullopt;
    if (m_rep->isNull() && m_placeholderImage)
        return m_rep->withStandIn(m_placeholderImage->bitmap());
    return m_rep;
}

} // namespace tdr
