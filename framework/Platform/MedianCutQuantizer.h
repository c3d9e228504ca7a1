#pragma once
// Reduces the colours of a picture to a small palette by median cut, for formats with a colour
// table (GIF). Colours are counted at 6 bits a channel; palette colours are the mean of the pixels
// they stand for, and each pixel maps to the nearest palette colour.
#include <QRgb>
#include <cstdint>
#include <vector>

class QImage;

namespace tdr {

class MedianCutQuantizer {
public:
    // `image` in QImage::Format_ARGB32; only pixels at least half opaque count.
    MedianCutQuantizer(const QImage& image, int maximumColors);

    // Opaque colours, at most `maximumColors` of them.
    const std::vector<QRgb>& palette() const { return m_palette; }
    // The palette index for an opaque colour of the picture.
    std::uint8_t indexOf(QRgb color) const;

private:
    struct Box;
    void split(std::vector<Box>& boxes, int maximumColors);
    void assignIndexes();

    std::vector<std::uint32_t> m_counts; // per 6-bit cell
    std::vector<std::uint64_t> m_sums;   // red, green and blue sums per cell
    std::vector<std::uint32_t> m_cells;  // the cells in use
    std::vector<QRgb> m_palette;
    std::vector<std::uint8_t> m_indexes; // per cell
};

} // namespace tdr
