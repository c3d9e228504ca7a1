#pragma once
// The file formats in which a picture is stored or encoded.
//
// BridgedImageFileType is the image file type of an image note, passed across the framework's
// published interface as a plain integer. (The framework groups it with the other platform
// constants as Agnostic::BridgedImageFileType; in C++ it is tdr::BridgedImageFileType.)
// NSBitmapImageFileType is the format an encoder takes; both use the same numbers.
#include <optional>

namespace tdr {

enum class BridgedImageFileType : int {
    tiff = 0,
    bmp = 1,
    gif = 2,
    jpeg = 3,
    png = 4,
};

enum class NSBitmapImageFileType : int {
    tiff = 0,
    bmp = 1,
    gif = 2,
    jpeg = 3,
    png = 4,
};

// The type with that number; none outside 0 to 4. Readers of stored numbers pick their own default.
std::optional<BridgedImageFileType> bridgedImageFileType(long long number);
// The same type again: the form the canvas's data source answers in; never none.
std::optional<BridgedImageFileType> bridgedImageFileType(BridgedImageFileType from);

constexpr int rawValue(BridgedImageFileType type) { return static_cast<int>(type); }
constexpr BridgedImageFileType to(BridgedImageFileType type) { return type; }
constexpr NSBitmapImageFileType toNSBitmapImageFileType(BridgedImageFileType type)
{
    return static_cast<NSBitmapImageFileType>(static_cast<int>(type));
}

} // namespace tdr
