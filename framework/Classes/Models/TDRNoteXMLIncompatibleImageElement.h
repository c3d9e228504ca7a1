#pragma once
// A vector picture that the note element cannot carry as a bitmap, kept as its encoded file in
// Base64 (TDRNote::XMLIncompatibleImageElement). Its JSON form lives with the image-note code.
#include <QString>
#include <optional>

namespace tdr {

struct TDRNoteXMLIncompatibleImageElement {
    enum class ImageType : int {
        svg, // "svg"
    };

    ImageType imageType = ImageType::svg;
    std::optional<QString> name;
    QString base64str;

    friend bool operator==(const TDRNoteXMLIncompatibleImageElement&, const TDRNoteXMLIncompatibleImageElement&) = default;
};

} // namespace tdr
