/*
 * Builds a palette in the constructor and then only answers lookups. One pass over the picture
 * fills a count and channel sums for each 6-bit colour cell and lists the cells in use; split()
 * divides that list into boxes, the mean of each box becomes a palette colour, and assignIndexes()
 * stores the nearest palette index per used cell. The order matters, since each step reads what
 * the one before it filled in.
 */
#include "Platform/MedianCutQuantizer.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <limits>

namespace tdr {

namespace {

constexpr int cellBits = 6;
constexpr std::uint32_t cellCount = 1u << (3 * cellBits);

// Red fills the top six bits: red 255, green 128, blue 0 become 63, 32, 0 and the cell 63 * 4096 +
// 32 * 64 = 260096. channel() undoes this, axis 0 being red.
std::uint32_t cellOf(QRgb color)
{
    constexpr int shift = 8 - cellBits;
    return (std::uint32_t(qRed(color)) >> shift) << (2 * cellBits) | (std::uint32_t(qGreen(color)) >> shift) << cellBits
        | (std::uint32_t(qBlue(color)) >> shift);
}

int channel(std::uint32_t cell, int axis)
{
    return int(cell >> ((2 - axis) * cellBits)) & ((1 << cellBits) - 1);
}

} // namespace

// A run of m_cells with the extent of its colours.
struct MedianCutQuantizer::Box {
    size_t begin = 0;
    size_t end = 0;
    std::uint64_t population = 0;
    std::array<int, 3> low{};
    std::array<int, 3> high{};

    int longestAxis() const
    {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (high[a] - low[a] > high[axis] - low[axis])
                axis = a;
        return axis;
    }
    bool canSplit() const { return end - begin > 1; }
    // Large, populous boxes first: they hide the most error.
    double priority() const { return double(population) * (high[longestAxis()] - low[longestAxis()] + 1); }
};

MedianCutQuantizer::MedianCutQuantizer(const QImage& image, int maximumColors)
    : m_counts(cellCount, 0), m_sums(size_t(cellCount) * 3, 0)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha 127 is skipped and 128 counted.
            if (qAlpha(row[x]) < 128)
                continue;
            const std::uint32_t cell = cellOf(row[x]);
            if (m_counts[cell]++ == 0)
                m_cells.push_back(cell);
            m_sums[cell * 3] += std::uint64_t(qRed(row[x]));
            m_sums[cell * 3 + 1] += std::uint64_t(qGreen(row[x]));
            m_sums[cell * 3 + 2] += std::uint64_t(qBlue(row[x]));
        }
    }
    // With no cells or no colours allowed, m_indexes stays empty too, and indexOf() answers 0.
    if (m_cells.empty() || maximumColors < 1)
        return;
    std::vector<Box> boxes;
    split(boxes, maximumColors);
    for (const Box& box : boxes) {
        std::array<std::uint64_t, 3> sums{};
        for (size_t i = box.begin; i < box.end; ++i)
            for (int a = 0; a < 3; ++a)
                sums[a] += m_sums[m_cells[i] * 3 + a];
        // Adding half the population rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
        // The population is never zero, as a box holds at least one used cell.
        const auto mean = [&](int a) { return int((sums[a] + box.population / 2) / box.population); };
        m_palette.push_back(qRgb(mean(0), mean(1), mean(2)));
    }
    assignIndexes();
}

void MedianCutQuantizer::split(std::vector<Box>& boxes, int maximumColors)
{
    const auto measured = [this](size_t begin, size_t end) {
        Box box{begin, end, 0, {255, 255, 255}, {0, 0, 0}};
        for (size_t i = begin; i < end; ++i) {
            box.population += m_counts[m_cells[i]];
            for (int a = 0; a < 3; ++a) {
                box.low[a] = std::min(box.low[a], channel(m_cells[i], a));
                box.high[a] = std::max(box.high[a], channel(m_cells[i], a));
            }
        }
        return box;
    };
    boxes.push_back(measured(0, m_cells.size()));
    while (int(boxes.size()) < maximumColors) {
        auto chosen = boxes.end();
        // Boxes of one cell are passed over. 50 pixels spanning 20 steps (50 * 21 = 1050) go
        // before 100 spanning 4 (100 * 5 = 500).
        for (auto it = boxes.begin(); it != boxes.end(); ++it)
            if (it->canSplit() && (chosen == boxes.end() || it->priority() > chosen->priority()))
                chosen = it;
        if (chosen == boxes.end())
            break;
        // A copy, because the chosen box is overwritten below while its end is still needed.
        // Sorting touches only this box's run, so the other boxes stay valid.
        const Box box = *chosen;
        const int axis = box.longestAxis();
        std::sort(m_cells.begin() + ptrdiff_t(box.begin), m_cells.begin() + ptrdiff_t(box.end),
                  [axis](std::uint32_t a, std::uint32_t b) { return channel(a, axis) < channel(b, axis); });
        // The first cell that takes the running count past half the box, never at either end.
        size_t middle = box.begin + 1;
        // Counts 1, 2, 5 make a population of 8: the loop adds 2 and stops before the last cell,
        // giving boxes of 3 and 5 pixels.
        std::uint64_t counted = m_counts[m_cells[box.begin]];
        while (middle < box.end - 1 && counted * 2 < box.population)
            counted += m_counts[m_cells[middle++]];
        *chosen = measured(box.begin, middle);
        // Comes last, since push_back may move the boxes and leave chosen dangling.
        boxes.push_back(measured(middle, box.end));
    }
}

void MedianCutQuantizer::assignIndexes()
{
    m_indexes.assign(cellCount, 0);
    for (const std::uint32_t cell : m_cells) {
        const std::uint64_t count = m_counts[cell];
        const int red = int(m_sums[cell * 3] / count), green = int(m_sums[cell * 3 + 1] / count),
                  blue = int(m_sums[cell * 3 + 2] / count);
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const int dr = red - qRed(m_palette[i]), dg = green - qGreen(m_palette[i]), db = blue - qBlue(m_palette[i]);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = int(i);
            }
        }
        // Eight bits hold the index, so maximumColors must not exceed 256.
        m_indexes[cell] = std::uint8_t(best);
    }
}

std::uint8_t MedianCutQuantizer::indexOf(QRgb color) const
{
    return m_indexes.empty() ? 0 : m_indexes[cellOf(color)];
}

} // namespace tdr
