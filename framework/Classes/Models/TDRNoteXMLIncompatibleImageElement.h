#pragma once
// A picture that the note element cannot carry as a bitmap, kept as its "ImageData" text
// (TDRNote::XMLIncompatibleImageElement). Built by the note element reader when an image's type
// word is "svg", and for a payload that reading cannot decode (no "Type", text that is not
// Base64, bytes no decoder reads), so that no picture is lost; written back by the note element
// writer.
//
// JSON form: {"imageType": "svg", "name": <text>, "base64str": <text>,
// "attributes": [{"name": <text>, "value": <text>}, …]}, "name" and "attributes" only when present.
#include <QString>
#include <array>
#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace tdr {

struct TDRNoteXMLIncompatibleImageElement {
    enum class ImageType : int {
        svg, // "svg"
    };
    static constexpr std::array<ImageType, 1> allImageTypes = {ImageType::svg};

    // One attribute of the "ImageData" element as it stood.
    struct Attribute {
        QString name;
        QString value;
        friend bool operator==(const Attribute&, const Attribute&) = default;
    };

    ImageType imageType = ImageType::svg;
    // The picture's file name, as the document gave it: use it as a label, never as a path.
    std::optional<QString> name = std::nullopt;
    // The element's text exactly as it stood.
    QString base64str = QString();
    // Set for a payload kept because reading could not decode it: the element's attributes as
    // they stood, in order. The element then goes back with exactly these and base64str, so it
    // comes back unchanged; imageType says nothing about it, and name is its "Name", if any.
    // Unset for an SVG picture, which goes back under "Type" "svg" and its name.
    std::optional<std::vector<Attribute>> verbatimAttributes = std::nullopt;

    QJsonObject encode() const;
    // Raises DecodingError when "imageType" is missing or not "svg", "base64str" is missing or no
    // text, or "attributes" is not a list of objects each with a text "name" and "value". An
    // absent or null "name" or "attributes" gives none.
    static TDRNoteXMLIncompatibleImageElement decode(const QJsonValue& value);

    friend bool operator==(const TDRNoteXMLIncompatibleImageElement&, const TDRNoteXMLIncompatibleImageElement&) = default;
};

QString rawValue(TDRNoteXMLIncompatibleImageElement::ImageType type);
// Exactly "svg" gives svg; any other text none.
std::optional<TDRNoteXMLIncompatibleImageElement::ImageType> imageTypeFromRawValue(const QString& rawValue);

} // namespace tdr
