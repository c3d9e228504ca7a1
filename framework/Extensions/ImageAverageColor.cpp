#include "Extensions/ImageUtilities.h"

#include "Platform/Color.h"
#include "Platform/Image.h"

#include <array>
#include <cstdint>

namespace tdr {

std::optional<Color> averageColor(const Image& image)
{
    if (!image.isBitmap())
        return std::nullopt;
    // Premultiplied, so a transparent pixel adds nothing but its share of the area.
    const QImage pixels = image.bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::array<std::uint64_t, 4> sums{};
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            sums[0] += std::uint64_t(qRed(row[x]));
            sums[1] += std::uint64_t(qGreen(row[x]));
            sums[2] += std::uint64_t(qBlue(row[x]));
            sums[3] += std::uint64_t(qAlpha(row[x]));
        }
    }
    const std::uint64_t count = std::uint64_t(pixels.width()) * std::uint64_t(pixels.height());
    if (count == 0)
        return std::nullopt;
    // To the nearest 8-bit level, as an 8-bit render of the average does.
    std::array<double, 4> components{};
    for (size_t i = 0; i < sums.size(); ++i)
        components[i] = double((sums[i] + count / 2) / count) / 255.0;
    return Color::rgb(components[0], components[1], components[2], components[3]);
}

} // namespace tdr
