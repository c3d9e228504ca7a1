#include "Extensions/TextLayoutRules.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedStringConversion.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Qt keeps text positions in 26.6 fixed point and caps line widths at this many units itself.
constexpr double widestLine = 8388607.0;
// How far below its top a paragraph's lines may stand, in layout units: half of what Qt's fixed
// point holds, so a line's height and Qt's own sums still fit.
constexpr double deepestLine = 16777215.0;
// Fonts in layouts stay within the sizes whose metrics Qt gets right, scaled or not.
constexpr double largestPixelSize = largestFontSize;

// A length Qt can hold: not a number counts as 0, and the rest is capped.
double representable(double length)
{
    return std::isnan(length) ? 0 : std::clamp(length, -widestLine, widestLine);
}

double usableLineWidth(double width)
{
    return std::max(representable(width), 0.0);
}

bool isWhole(double size)
{
    return size == std::floor(size);
}

int layoutPixelSize(double size, double scale)
{
    return int(std::clamp(std::round(size * scale), 1.0, largestPixelSize));
}

QFont layoutFont(const QFont& font, double scale)
{
    const int pixels = layoutPixelSize(fontSize(font), scale);
    if (font.pixelSize() == pixels)
        return font;
    QFont result = font;
    result.setPixelSize(pixels);
    return result;
}

// Layout units per point: 1 when every size is whole, else the smallest power of two up to
// largestLayoutScale that makes them all whole, as long as the largest stays within
// largestPixelSize pixels.
double layoutScale(const QFont& font, const QList<QTextLayout::FormatRange>& formats)
{
    auto wholeAt = [&](double scale, double* largest) {
        bool whole = isWhole(fontSize(font) * scale);
        for (const QTextLayout::FormatRange& range : formats) {
            const double size = layoutFontSize(range.format);
            whole = whole && isWhole(size * scale);
            if (largest)
                *largest = std::max(*largest, size);
        }
        return whole;
    };
    double largest = fontSize(font);
    if (wholeAt(1, &largest))
        return 1;
    double scale = 1;
    while (scale < largestLayoutScale && largest * scale * 2 <= largestPixelSize) {
        scale *= 2;
        if (wholeAt(scale, nullptr))
            break;
    }
    return scale;
}

// The formats with every font at its pixel size in layout units.
QList<QTextLayout::FormatRange> scaledFormats(QList<QTextLayout::FormatRange> formats, double scale)
{
    for (QTextLayout::FormatRange& range : formats) {
        const double size = layoutFontSize(range.format);
        if (size <= 0)
            continue;
        range.format.clearProperty(QTextFormat::FontPointSize);
        range.format.setProperty(QTextFormat::FontPixelSize, layoutPixelSize(size, scale));
    }
    return formats;
}

} // namespace

double lineHeight(const QTextLine& line, LineHeightPolicy policy, double scale)
{
    const double exact = (line.ascent() + line.descent() + std::max(line.leading(), 0.0)) / scale;
    return policy == LineHeightPolicy::wholePoints ? std::ceil(exact) : exact;
}

ParagraphLayoutResult layOutParagraph(QTextLayout& layout, const LayoutParagraph& paragraph,
                                      const TextContainer& container, double top)
{
    // Formats carry the fonts of the characters that have one; the rest resolve against this.
    const QFont font = paragraph.runFont     ? *paragraph.runFont
                       : paragraph.text.isEmpty() ? paragraph.font
                                                  : attributedStringDefaultFont();
    const double scale = layoutScale(font, paragraph.formats);
    layout.setText(paragraph.text);
    layout.setFont(layoutFont(font, scale));
    layout.setFormats(scale == 1 ? paragraph.formats : scaledFormats(paragraph.formats, scale));
    QTextOption option = paragraph.option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setPosition(QPointF(0, top * scale));

    auto units = [scale](double points) { return std::clamp(points * scale, -widestLine, widestLine); };
    const double firstLineIndent = representable(paragraph.style ? paragraph.style->firstLineHeadIndent : 0);
    const double indent = representable(paragraph.style ? paragraph.style->headIndent : 0);
    const bool rightToLeft = isRightToLeft(paragraph.style, paragraph.text);
    const double padding = representable(container.lineFragmentPadding);

    ParagraphLayoutResult result{top, true, scale};
    double depth = 0; // of the next line below the paragraph's top, in layout units
    layout.beginLayout();
    WrappedLines lines(layout, paragraph.text);
    for (bool firstLine = true;; firstLine = false) {
        const double headIndent = firstLine ? firstLineIndent : indent;
        QTextLine line = lines.next(units(usableLineWidth(container.width - 2 * padding - headIndent)));
        if (!line.isValid())
            break;
        line.setPosition(QPointF(units(representable(rightToLeft ? padding : padding + headIndent)), depth));
        const double height = lineHeight(line, container.lineHeightPolicy, scale);
        if (result.bottom + height > container.height || depth + height * scale > deepestLine) {
            result.complete = false;
            break;
        }
        result.bottom += height;
        depth += height * scale;
        ++result.lines;
        result.widestLine = std::max(result.widestLine, 2 * padding + headIndent + line.naturalTextWidth() / scale);
    }
    layout.endLayout();
    return result;
}

void drawParagraph(QPainter& painter, const QTextLayout& layout, double scale, const QPointF& origin)
{
    painter.save();
    painter.translate(origin);
    painter.scale(1 / scale, 1 / scale);
    layout.draw(&painter, QPointF(0, 0));
    painter.restore();
}

} // namespace tdr
