#pragma once
// A vector picture that the note element cannot carry as a bitmap, kept as its encoded file in
// Base64 (TDRNote::XMLIncompatibleImageElement). Built by the note element reader when an image's
// type word is "svg"; written back by the note element writer.
//
// JSON form: {"imageType": "svg", "name": <text>, "base64str": <text>}, "name" only when present.
#include <QString>
#include <array>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace tdr {

struct TDRNoteXMLIncompatibleImageElement {
    enum class ImageType : int {
        svg, // "svg"
    };
    static constexpr std::array<ImageType, 1> allImageTypes = {ImageType::svg};

    ImageType imageType = ImageType::svg;
    // The picture's file name, as the document gave it: use it as a label, never as a path.
    std::optional<QString> name = std::nullopt;
    QString base64str = QString();

    QJsonObject encode() const;
    // Raises DecodingError when "imageType" is missing or not "svg", or "base64str" is missing or
    // no text. An absent or null "name" gives none.
    static TDRNoteXMLIncompatibleImageElement decode(const QJsonValue& value);

    friend bool operator==(const TDRNoteXMLIncompatibleImageElement&, const TDRNoteXMLIncompatibleImageElement&) = default;
};

QString rawValue(TDRNoteXMLIncompatibleImageElement::ImageType type);
// Exactly "svg" gives svg; any other text none.
std::optional<TDRNoteXMLIncompatibleImageElement::ImageType> imageTypeFromRawValue(const QString& rawValue);

} // namespace tdr
