#include "Extensions/TextLayoutRules.h"

#include "Platform/AttributedStringConversion.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Qt keeps text positions in 26.6 fixed point and caps line widths at this many points itself.
constexpr double widestLine = 8388607.0;

// A length Qt can hold: not a number counts as 0, and the rest is capped.
double representable(double length)
{
    return std::isnan(length) ? 0 : std::clamp(length, -widestLine, widestLine);
}

double usableLineWidth(double width)
{
    return std::max(representable(width), 0.0);
}

double lineHeight(const QTextLine& line, LineHeightPolicy policy)
{
    const double exact = line.ascent() + line.descent() + std::max(line.leading(), 0.0);
    return policy == LineHeightPolicy::wholePoints ? std::ceil(exact) : exact;
}

} // namespace

ParagraphLayoutResult layOutParagraph(QTextLayout& layout, const LayoutParagraph& paragraph,
                                      const TextContainer& container, double top)
{
    layout.setText(paragraph.text);
    // Formats carry the fonts of the characters that have one; the rest resolve against this.
    layout.setFont(paragraph.text.isEmpty() ? paragraph.font : attributedStringDefaultFont());
    layout.setFormats(paragraph.formats);
    QTextOption option = paragraph.option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);

    const double firstLineIndent = representable(paragraph.style ? paragraph.style->firstLineHeadIndent : 0);
    const double indent = representable(paragraph.style ? paragraph.style->headIndent : 0);
    const bool rightToLeft = isRightToLeft(paragraph.style, paragraph.text);
    const double padding = representable(container.lineFragmentPadding);

    ParagraphLayoutResult result{top, true};
    layout.beginLayout();
    for (bool firstLine = true;; firstLine = false) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const double headIndent = firstLine ? firstLineIndent : indent;
        line.setLineWidth(usableLineWidth(container.width - 2 * padding - headIndent));
        line.setPosition(QPointF(representable(rightToLeft ? padding : padding + headIndent), result.bottom));
        const double height = lineHeight(line, container.lineHeightPolicy);
        if (result.bottom + height > container.height) {
            result.complete = false;
            break;
        }
        result.bottom += height;
        result.widestLine = std::max(result.widestLine, 2 * padding + headIndent + line.naturalTextWidth());
    }
    layout.endLayout();
    return result;
}

} // namespace tdr
