#pragma once
// The rules by which note text is laid out, shared by measuring and drawing so the two always agree:
// whatever draws note text lays its paragraphs out with layOutParagraph, at the same width, padding
// and line-height policy it was measured with, and draws them with drawParagraph.
//
// Font sizes with a fraction: Qt lays text out only at whole pixel sizes, so a paragraph holding
// one is laid out at a scale (2, 4, 8 or 16 layout units per point) at which its sizes are whole,
// or nearly so, and drawn scaled back. Whole sizes lay out at scale 1, exactly as Qt gives them:
// Qt draws scaled glyphs unhinted, which would change the look of all text at zoom 1.
// Fonts in a layout carry pixel sizes only, so a layout measures and draws the same on every
// device.
#include <QtGlobal>

class QPainter;
class QPointF;
class QString;
class QTextLayout;
class QTextLine;

namespace tdr {

struct LayoutParagraph;

// How tall a line is. Both put the baseline at the line's top plus its ascent, and the font's
// leading below the descent.
enum class LineHeightPolicy {
    // Ascent plus descent plus leading of the line's tallest fonts, exactly as the fonts give them
    // (Qt's font metrics are in 1/64 point), so a line may be 13.96875 points tall.
    exact,
    // The same, rounded up to a whole point: the older typesetter behaviour, kept for string
    // drawing compatibility.
    wholePoints,
};

// The policy for the platform's typesetter choice: the compatibility behaviour rounds lines.
constexpr LineHeightPolicy lineHeightPolicy(bool usesCompatibilityTypesetterBehavior)
{
    return usesCompatibilityTypesetterBehavior ? LineHeightPolicy::wholePoints : LineHeightPolicy::exact;
}

// The height in points of a laid-out line under the policy, at `scale` layout units per point.
double lineHeight(const QTextLine& line, LineHeightPolicy policy, double scale = 1);

// The blank inset at each end of every line when line padding is asked for.
inline constexpr double standardLineFragmentPadding = 2.0;
// The height text is laid out in: more than any text reaches.
inline constexpr double unlimitedTextHeight = 10000000.0;
// The widest line Qt lays out (its text positions are 26.6 fixed point): a container this wide
// sets no width limit.
inline constexpr double unlimitedTextWidth = 8388607.0;

// The area text is laid out in, with its top-left corner at (0, 0).
struct TextContainer {
    double width = 0;               // taken as it is; less than 0 (or not a number) lays out like 0
    double height = unlimitedTextHeight;
    double lineFragmentPadding = 0; // blank at each end of every line
    LineHeightPolicy lineHeightPolicy = LineHeightPolicy::exact;
};

struct ParagraphLayoutResult {
    double bottom = 0;     // the bottom of its last line inside the container, in points
    bool complete = false; // false when the container's height ran out before the paragraph did
    // Layout units per point: every position and length the layout reports is this many times
    // the points it stands for. 1 unless a font size of the paragraph has a fraction.
    double scale = 1;
    // The room its widest line takes: the line's natural text width (blanks that end the
    // paragraph included, as drawing sizes count them), its head indent and the padding at both
    // ends. A container at least this wide breaks none of its lines anywhere else. 0 for no lines.
    double widestLine = 0;
    // Lines laid out; more than one in a paragraph without a forced line break means it wrapped.
    int lines = 0;
};

// The finest scale: sizes are laid out to a sixteenth of a point at worst. A paragraph whose
// largest size would pass largestFontSize pixels at that scale takes the largest scale it allows.
inline constexpr double largestLayoutScale = 16;

// Lays one paragraph out into `layout` (its text, font, formats and options are all set here, so a
// layout can be reused for any paragraph) with its first line's top at `top`:
// - design metrics on, so glyph advances and line breaks do not depend on hinting, and scale
//   exactly when the board is zoomed or printed;
// - wrapping at word boundaries, inside a word only when it does not fit on a line of its own
//   (WrappedLines);
// - every line starts after the padding and the paragraph's head indent (first-line head indent on
//   the first line) on its leading side, and is as wide as the container less both paddings and
//   that indent; the paragraph's alignment applies within that width;
// - lines stack with no gap, each as tall as the container's line-height policy says;
// - characters without a font attribute are in attributedStringDefaultFont(); an empty paragraph
//   is one line as tall as the paragraph's font (the font of its terminator).
// A line that would pass the container's bottom is not laid out, nor is anything after it; at a
// scale above 1 the same holds for a paragraph taller than Qt's fixed-point positions reach there
// (about 16.7 million layout units: a million points at scale 16).
// The layout's lines stand relative to its position, which is the paragraph's top.
ParagraphLayoutResult layOutParagraph(QTextLayout& layout, const LayoutParagraph& paragraph,
                                      const TextContainer& container, double top);

// The lines of one paragraph, filled one after another as its layout's wrap mode says. When
// wrapping at word boundaries or anywhere, a word wider than the line breaks inside it at exactly
// the places Qt's own wrapping chooses, at a cost that follows the lines rather than the word: Qt
// measures the whole rest of a word before it gives up on it, line after line, which makes one
// long word quadratic.
class WrappedLines {
public:
    // `layout` is between its beginLayout and endLayout; `text` is the text it holds. Both outlive
    // this.
    WrappedLines(QTextLayout& layout, const QString& text);

    // Adds the next line, filled to `width` layout units; an invalid line when the text is all
    // laid out.
    QTextLine next(double width);

private:
    bool wordEndsBy(qsizetype start, qsizetype limit);

    QTextLayout& m_layout;
    const QString& m_text;
    // No word ends after m_unbrokenFrom up to m_unbrokenTo: what the last searches found.
    qsizetype m_unbrokenFrom = 0;
    qsizetype m_unbrokenTo = 0;
};

// Draws a layout made by layOutParagraph (with its result's scale) with the container's top-left
// corner at `origin`, in the painter's coordinates (points on the board).
void drawParagraph(QPainter& painter, const QTextLayout& layout, double scale, const QPointF& origin);

} // namespace tdr
