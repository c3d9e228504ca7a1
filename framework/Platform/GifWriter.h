#pragma once
// GIF encoding, which Qt's image writers lack.
#include <QByteArray>
#include <optional>

class QImage;

namespace tdr {

class GifWriter {
public:
    GifWriter() = delete;

    // One frame. A picture of at most 256 colours keeps them exactly; a richer one is reduced to a
    // 256-colour palette by median cut. Pixels less than half opaque become the transparent
    // colour. None for a null image, one wider or taller than GIF allows, or a failing encoder.
    static std::optional<QByteArray> encode(const QImage& image);
};

} // namespace tdr
