/*
 * Computes line positions for a document's paragraphs and answers size, hit-test and paint
 * requests from them. A change of the document or of the container's width or policy runs layOut,
 * which fills the block layouts, the tops and heights by block number, the total height and the
 * widest line. The other methods read these results and do not lay out anything themselves, so
 * they are right only after layOut has run; install runs it once at the start.
 */
#include "Extensions/qt/TextContainerLayout.h"

#include "Platform/AttributedStringConversion.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// As the board's layout takes lengths: not a number counts as 0, the rest stays within what Qt's
// fixed point holds.
double representable(double length)
{
    // An infinite length becomes the unlimited width with its sign kept. The test for not-a-number
    // comes first because clamp would pass such a value through.
    return std::isnan(length) ? 0 : std::clamp(length, -unlimitedTextWidth, unlimitedTextWidth);
}

// The selections of the context that fall in the block, as ranges of the block's layout.
QList<QTextLayout::FormatRange> selectionsIn(const QTextBlock& block,
                                             const QList<QAbstractTextDocumentLayout::Selection>& selections)
{
    QList<QTextLayout::FormatRange> ranges;
    const int start = block.position();
    const int length = block.length();
    for (const QAbstractTextDocumentLayout::Selection& selection : selections) {
        const int from = selection.cursor.selectionStart() - start;
        const int to = selection.cursor.selectionEnd() - start;
        // For a block at 10 of length 5, a selection from 8 to 12 gives from -2 and to 2, which
        // becomes the range {0, 2}. The length includes the paragraph separator, so a selection
        // running on into the next block covers it.
        if (from < length && to > 0 && to > from) {
            ranges.append(QTextLayout::FormatRange{std::max(from, 0), std::min(to, length) - std::max(from, 0),
                                                   selection.format});
        } else if (!selection.cursor.hasSelection() && selection.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(selection.cursor.position())) {
            // A full-width selection without selected text marks the caret's line, so the whole
            // line that holds the caret is returned.
            const QTextLine line = block.layout()->lineForTextPosition(selection.cursor.position() - start);
            if (line.isValid())
                ranges.append(QTextLayout::FormatRange{line.textStart(), line.textLength(), selection.format});
        }
    }
    return ranges;
}

// The text a block's layout holds: the block's, with the input method's text being composed.
QString laidOutText(const QTextBlock& block)
{
    // Line breaking needs the same characters the layout shapes. Without the composed text
    // inserted, positions after it would not match the layout's.
    QString text = block.text();
    const QTextLayout* layout = block.layout();
    if (!layout->preeditAreaText().isEmpty())
        text.insert(std::clamp(layout->preeditAreaPosition(), 0, int(text.size())), layout->preeditAreaText());
    return text;
}

} // namespace

TextContainerLayout::TextContainerLayout(QTextDocument& document) : QAbstractTextDocumentLayout(&document) {}

TextContainerLayout* TextContainerLayout::install(QTextDocument& document)
{
    // The constructor lays nothing out; the explicit layOut call fills the tables for the text the
    // document already has.
    auto* layout = new TextContainerLayout(document);
    document.setDocumentLayout(layout);
    layout->layOut();
    return layout;
}

void TextContainerLayout::setTextContainer(const TextContainer& container)
{
    // Other fields of the container are stored but cause no new layout, since layOut reads just
    // the width and the policy.
    const bool changed = container.width != m_container.width
        || container.lineHeightPolicy != m_container.lineHeightPolicy;
    // Stored before documentChanged, which lays out with the member and not with the argument. The
    // size from before the change is lost here when the width is limited, as documentSize reads
    // the width from the container.
    m_container = container;
    if (changed)
        documentChanged(0, 0, document()->characterCount());
}

void TextContainerLayout::setContainerWidth(double width)
{
    TextContainer container = m_container;
    container.width = width;
    setTextContainer(container);
}

void TextContainerLayout::setLineHeightPolicy(LineHeightPolicy policy)
{
    TextContainer container = m_container;
    container.lineHeightPolicy = policy;
    setTextContainer(container);
}

void TextContainerLayout::documentChanged(int, int, int)
{
    const QSizeF before = documentSize();
    layOut();
    const QSizeF after = documentSize();
    if (after != before)
        emit documentSizeChanged(after);
    // Sent even when the size is the same, because an edit can change what is drawn without
    // changing the size.
    emit update();
}

void TextContainerLayout::layOut()
{
    const QTextDocument* text = document();
    const double padding = representable(text->documentMargin());
    m_blockTops.clear();
    m_blockHeights.clear();
    m_widestLine = 0;
    double top = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        // Hidden blocks get an entry too, with height 0, so that the index in both tables stays
        // equal to the block number.
        m_blockTops.push_back(top);
        if (!block.isVisible()) {
            layout->clearLayout();
            m_blockHeights.push_back(0);
            continue;
        }
        const bool rightToLeft = isRightToLeft(block.blockFormat(), block.text());
        const std::optional<ParagraphStyle> style = fromBlockFormat(block.blockFormat(), rightToLeft);
        QTextOption option = toTextOption(style, rightToLeft);
        // Set after the option is built from the style, and handed to the layout before its lines
        // are made, since it affects their measuring.
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);
        const double firstLineIndent = representable(style ? style->firstLineHeadIndent : 0);
        const double indent = representable(style ? style->headIndent : 0);

        const QString blockText = laidOutText(block);
        double depth = 0;
        layout->beginLayout();
        WrappedLines lines(*layout, blockText);
        for (bool firstLine = true;; firstLine = false) {
            const double headIndent = firstLine ? firstLineIndent : indent;
            // With a width of 200, a margin of 5 and an indent of 20 the line gets 200 - 10 - 20 =
            // 170. Where margins and indent exceed the width, it gets 0 and not a negative width.
            QTextLine line = lines.next(std::max(representable(m_container.width - 2 * padding - headIndent), 0.0));
            if (!line.isValid())
                break;
            // For right-to-left text the line starts at the margin and the indent is left free at
            // its right end: in the same example it spans 5 to 175, against 25 to 195 for
            // left-to-right text.
            line.setPosition(QPointF(representable(rightToLeft ? padding : padding + headIndent), depth));
            depth += lineHeight(line, m_container.lineHeightPolicy);
            m_widestLine = std::max(m_widestLine, 2 * padding + headIndent + line.naturalTextWidth());
        }
        layout->endLayout();
        // Lines are placed relative to the block, and the block's top goes into the layout's
        // position. Drawing and hit testing must therefore not add the top a second time.
        layout->setPosition(QPointF(0, top));
        m_blockHeights.push_back(depth);
        top += depth;
    }
    m_height = top;
}

// Returns false for a block of another document or one whose number lies beyond the tables; the
// two outputs are then left untouched.
bool TextContainerLayout::blockExtent(const QTextBlock& block, double& top, double& height) const
{
    if (!block.isValid() || block.document() != document())
        return false;
    const int number = block.blockNumber();
    if (number < 0 || size_t(number) >= m_blockTops.size())
        return false;
    top = m_blockTops[size_t(number)];
    height = m_blockHeights[size_t(number)];
    return true;
}

QSizeF TextContainerLayout::documentSize() const
{
    const bool limited = m_container.width < unlimitedTextWidth;
    return QSizeF(limited ? std::max(representable(m_container.width), 0.0) : m_widestLine, m_height);
}

QRectF TextContainerLayout::frameBoundingRect(QTextFrame* frame) const
{
    if (frame && frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    return QRectF();
}

QRectF TextContainerLayout::blockBoundingRect(const QTextBlock& block) const
{
    double top = 0;
    double height = 0;
    if (!blockExtent(block, top, height))
        return QRectF();
    return QRectF(0, top, documentSize().width(), height);
}

// Finds the block by height, then the line in it, then the position in the line. Hidden blocks are
// passed over.
int TextContainerLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    // The block at the height of the point; above the text the first, below it the last.
    QTextBlock block = document()->begin();
    double top = 0;
    double height = 0;
    for (QTextBlock candidate = block; candidate.isValid(); candidate = candidate.next()) {
        if (!candidate.isVisible() || !blockExtent(candidate, top, height))
            continue;
        block = candidate;
        // With blocks at 0 to 20 and 20 to 35, a point at -3 stops at the first, one at 20 goes to
        // the second, and one at 50 runs through the loop and keeps the last visible block.
        if (point.y() < top + height)
            break;
    }
    if (!blockExtent(block, top, height))
        return accuracy == Qt::ExactHit ? -1 : 0;
    const bool inside = point.y() >= top && point.y() < top + height;
    const QTextLayout* layout = block.layout();
    const QPointF local = point - layout->position();
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        // A line reaches down to the top of the next one and the last line to the block's height,
        // so the line-height policy leaves no gap between them. The last line also takes points
        // below it.
        const double bottom = index + 1 < layout->lineCount() ? layout->lineAt(index + 1).y() : height;
        if (local.y() >= bottom && index + 1 < layout->lineCount())
            continue;
        if (accuracy == Qt::ExactHit) {
            const QRectF text = line.naturalTextRect();
            // The right edge is exclusive, so a point exactly on it is already off the text.
            if (!inside || local.x() < text.left() || local.x() >= text.right())
                return -1;
            return block.position() + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        }
        return block.position() + line.xToCursor(local.x(), QTextLine::CursorBetweenCharacters);
    }
    // Reached when the block's layout has no lines; a fuzzy hit then falls back to the block's
    // start.
    return accuracy == Qt::ExactHit ? -1 : block.position();
}

void TextContainerLayout::draw(QPainter* painter, const PaintContext& context)
{
    const QColor textColor = context.palette.color(QPalette::Text);
    const QRectF clip = context.clip;
    bool ok = false;
    // The width is a dynamic property of this object; where it is missing or not a number, ok is
    // false and the caret is 1 wide.
    const int caretWidth = property("cursorWidth").toInt(&ok);
    painter->save();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        double top = 0;
        double height = 0;
        if (!block.isVisible() || !blockExtent(block, top, height))
            continue;
        // A caret on a last empty line stands below the text: let it count as the block's height.
        const QTextLayout* layout = block.layout();
        // Text can be wider than a narrow container, so the widest line counts as well; otherwise
        // a clip over the overhanging part would skip the block.
        const QRectF extent(0, top, std::max(documentSize().width(), m_widestLine), std::max(height, 1.0));
        if (clip.isValid() && !clip.intersects(extent))
            continue;
        painter->setPen(textColor);
        // The offset is zero because the layout's own position already holds the block's top.
        layout->draw(painter, QPointF(0, 0), selectionsIn(block, context.selections), clip);
        // The caret in the Text colour itself (Qt's own caret inverts what lies under it).
        int position = context.cursorPosition - block.position();
        // The length includes the separator, so a caret at the paragraph's end still belongs to
        // this block: with "ab" it may stand at 0, 1 or 2.
        if (context.cursorPosition >= 0 && position >= 0 && position < block.length()) {
            const QTextLine line = layout->lineForTextPosition(position);
            if (line.isValid()) {
                const double x = line.cursorToX(&position);
                const QPointF origin = layout->position();
                painter->fillRect(QRectF(origin.x() + x, origin.y() + line.y(), ok ? caretWidth : 1,
                                         line.ascent() + line.descent()),
                                  textColor);
            }
        }
    }
    painter->restore();
}

} // namespace tdr
