#pragma once
// A QTextDocument laid out the way note text is measured and drawn (TextLayoutRules.h), so a view
// editing the text shows the lines the board shows: each paragraph (block) is laid out in a
// TextContainer with design metrics, wrapping at word boundaries, its paragraph style's indents
// and alignment, and lines stacked with no gap, each as tall as the container's line-height policy
// says (exact metrics, or whole points). Qt's own document layout rounds every line up to a whole
// pixel, which the board does not.
//
// The container's width is this layout's own (a text view sets it from its frame); the document's
// page size is not consulted. The document's margin stands for the line fragment padding: blank
// at both ends of every line, none above or below. Frames and tables lay out as the paragraphs
// they hold; pictures take no room. Positions are in the container's coordinates, its top-left
// corner at (0, 0): each block's QTextLayout stands at its block's top, its lines relative to it.
//
// The whole document is laid out again on every change, synchronously: note texts are short.
#include "Extensions/TextLayoutRules.h"

#include <QAbstractTextDocumentLayout>
#include <vector>

namespace tdr {

class TextContainerLayout final : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    // Becomes the document's layout; the document owns it. The container is unlimited in width.
    static TextContainerLayout* install(QTextDocument& document);

    const TextContainer& textContainer() const { return m_container; }
    // Lays the document out again when the width or the policy changes. The container's height is
    // not a limit here: every line is laid out.
    void setTextContainer(const TextContainer& container);
    void setContainerWidth(double width);
    void setLineHeightPolicy(LineHeightPolicy policy);

    // The bottom of the last line; the widest line with its indent and padding.
    double usedHeight() const { return m_height; }
    double widestLine() const { return m_widestLine; }

    // Paints the blocks meeting the context's clip, the context's selections over them, and the
    // caret at the context's cursor position, filled with the palette's Text colour. Text without
    // a colour of its own is drawn in the palette's Text colour.
    void draw(QPainter* painter, const PaintContext& context) override;
    // FuzzyHit: the nearest cursor position (the nearer edge of the character under the point;
    // above the text the first line, below it the last). ExactHit: the character under the point,
    // -1 off the text.
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    // The container's width (the widest line while the width is unlimited) by the used height.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    explicit TextContainerLayout(QTextDocument& document);
    void layOut();
    // The block's top and height, by block number; none for a block laid out since.
    bool blockExtent(const QTextBlock& block, double& top, double& height) const;

    TextContainer m_container{unlimitedTextWidth, unlimitedTextHeight, 0.0, LineHeightPolicy::exact};
    std::vector<double> m_blockTops;
    std::vector<double> m_blockHeights;
    double m_height = 0;
    double m_widestLine = 0;
};

} // namespace tdr
