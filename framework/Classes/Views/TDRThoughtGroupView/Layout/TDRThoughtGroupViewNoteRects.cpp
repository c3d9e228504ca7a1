// Where a note lies: its laid-out rectangle by kind, the room its border takes, and the widths
// and heights that resizing, fitting and placing notes ask for without laying the board out.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Height over width of a picture; none for a picture of no width or without a finite ratio,
// which lays out like a missing picture.
std::optional<double> aspectRatio(const std::optional<Image>& image)
{
    if (!image)
        return std::nullopt;
    const QSizeF size = image->size();
    // The negated comparison also turns away a NaN width, which a plain test for zero would let
    // through to the division.
    if (!(size.width() > 0.0))
        return std::nullopt;
    const double ratio = size.height() / size.width();
    // A finite width can still give an infinite or NaN ratio when the height is not finite or the
    // quotient overflows. A 400 by 300 picture gives 0.75.
    if (!std::isfinite(ratio))
        return std::nullopt;
    return ratio;
}

// Origin rounded down, far edges rounded up.
QRectF integralRect(const QRectF& rect)
{
    // Both edges are rounded before the size is taken, so the result covers the whole input: from
    // 10.4 to 30.7 becomes from 10 to 31, a width of 21, where rounding up the width of 20.3 and
    // keeping the floored origin could fall short of the far edge.
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

// Rounded to the nearest whole point, halves away from zero, then raised to 0.
double visibleOrigin(double value)
{
    const double rounded = std::round(value);
    // The comparison also turns the negative zero that rounding -0.4 yields, and a NaN, into plain
    // 0.
    return rounded > 0.0 ? rounded : 0.0;
}

} // namespace

// The partial rectangle gives the position and width; its height is a placeholder, which
// layOutNotesAgain sets to the width. Nothing comes back when the note's content cannot be laid
// out, and the callers then keep the partial rectangle, a square.
std::optional<QRectF> TDRCanvasBoardLayout::rectForNote(qint64 index, const QRectF& partialRect,
                                                        bool returnsIntegralRect) const
{
    // While the editor is placed, the note takes its size from it, not from the data source, so
    // its rectangle follows typing.
    if (index == m_view.m_editedNoteIndex && m_view.isNoteEditorPlaced())
        return adjustRectForVisibleArea(rectForEditedNote(index, partialRect));
    return rectForNoteByKind(index, partialRect, returnsIntegralRect);
}

// Kept apart from rectForNote so that storedRectOfNoteAtIndex can ask for the stored geometry even
// of the note under edit. The whole-point flag matters for pictures only; each kind gets its
// origin adjusted here.
std::optional<QRectF> TDRCanvasBoardLayout::rectForNoteByKind(qint64 index, const QRectF& partialRect,
                                                              bool returnsIntegralRect) const
{
    switch (m_view.noteType(index)) {
    case NoteType::image: return adjustRectForVisibleArea(rectForImageNote(index, partialRect, returnsIntegralRect));
    case NoteType::backgroundShape: return adjustRectForVisibleArea(rectForBackgroundShape(index, partialRect));
    default:
        return adjustRectForVisibleArea(m_view.m_isRichText ? rectForAttributedStringNote(index, partialRect)
                                                     : rectForPlainTextNote(index, partialRect));
    }
}

std::optional<QRectF> TDRCanvasBoardLayout::rectForImageNote(qint64 index, const QRectF& partialNoteRect,
                                                             bool returnsIntegralRect) const
{
    if (!m_view.m_dataSource)
        return std::nullopt;
    const std::optional<double> ratio =
        aspectRatio(m_view.m_dataSource->imageForNoteAtIndex(m_view.asked(), index, nullptr));
    if (!ratio)
        return std::nullopt;
    const QRectF rect(partialNoteRect.topLeft(), QSizeF(partialNoteRect.width(), partialNoteRect.width() * *ratio));
    // Rounding comes before the origin is clamped, so the size is that of the unclamped rectangle:
    // 100 by 75 at (10.5, 20.2) becomes 101 by 76 at (10, 20).
    return returnsIntegralRect ? integralRect(rect) : rect;
}

QRectF TDRCanvasBoardLayout::rectForBackgroundShape(qint64 index, const QRectF& partialNoteRect) const
{
    double height =
        m_view.m_dataSource ? m_view.m_dataSource->heightOfBackgroundShapeAtIndex(m_view.asked(), index) : 0.0;
    // A stored height that is zero, negative or NaN counts as none, as does a lacking data source:
    // a shape 200 wide is then 140 high. A shape therefore gets a rectangle in every case.
    if (!(height > 0.0))
        height = 0.7 * partialNoteRect.width();
    return QRectF(partialNoteRect.topLeft(), QSizeF(partialNoteRect.width(), height));
}

std::optional<QRectF> TDRCanvasBoardLayout::rectForAttributedStringNote(qint64 index,
                                                                        const QRectF& partialNoteRect) const
{
    if (!m_view.m_dataSource)
        return std::nullopt;
    const AttributedString text = m_view.m_dataSource->attributedStringValueForNoteAtIndex(m_view.asked(), index);
    const double textWidth = partialNoteRect.width() - 2 * m_view.m_textNotePadding.width();
    // An empty text is sized from the note's attributes, and that height is used as it stands;
    // padding is added only to a measured text. The measured height must stay a plain addend,
    // since a deferred pass gets 0 for it and adds the real height later.
    const double height = text.isEmpty() ? m_view.heightForNote(m_view.attributesForNote(index), textWidth)
                                         : measuredHeight(text, textWidth) + 2 * m_view.m_textNotePadding.height();
    return QRectF(partialNoteRect.topLeft(), QSizeF(partialNoteRect.width(), height));
}

std::optional<QRectF> TDRCanvasBoardLayout::rectForPlainTextNote(qint64 index, const QRectF& partialNoteRect) const
{
    if (!m_view.m_dataSource)
        return std::nullopt;
    const QString text = m_view.m_dataSource->stringValueForNoteAtIndex(m_view.asked(), index);
    const TextAttributes attributes = m_view.attributesForNote(index);
    // The padding is taken off both sides, so a note 200 wide with a padding of 8 wraps its text
    // at 184.
    const double textWidth = partialNoteRect.width() - 2 * m_view.m_textNotePadding.width();
    const double height = text.isEmpty() ? m_view.heightForNote(attributes, textWidth)
                                         : measuredHeight(text, attributes, textWidth)
                                               + 2 * m_view.m_textNotePadding.height();
    return QRectF(partialNoteRect.topLeft(), QSizeF(partialNoteRect.width(), height));
}

std::optional<QRectF> TDRCanvasBoardLayout::rectForEditedNote(qint64 index, const QRectF& partialNoteRect) const
{
    if (!m_view.m_noteEditor)
        return std::nullopt;
    QRectF rect = partialNoteRect;
    const QRectF editor = m_view.noteEditorFrame();
    bool moved = false;
    // With right or centered text the editor's left edge may shift as its width changes, so the
    // note's left edge is taken from the editor, if the delegate allows it. The top stays that of
    // the partial rectangle.
    if (m_view.m_delegate
        && m_view.m_delegate->autoSizingCanChangeHorizontalPositionOfNoteAtIndex(m_view.asked(), index)) {
        const NSTextAlignment alignment = m_view.textAlignment(m_view.m_editedNoteIndex);
        if (alignment == NSTextAlignment::right || alignment == NSTextAlignment::center) {
            rect.moveLeft(editor.left() - m_view.m_textNotePadding.width());
            moved = true;
        }
    }
    // A right-to-left board follows the editor's left edge whatever the delegate or the alignment
    // says.
    if (m_view.m_usesRightToLeftTextDirection && !moved)
        rect.moveLeft(editor.left() - m_view.m_textNotePadding.width());
    rect.setWidth(editor.width() + 2 * m_view.m_textNotePadding.width());
    // The same sum frameDidChange compares with the laid-out height to find the editor's growth;
    // the two must agree, or an unchanged editor would be reported as a change.
    rect.setHeight(editor.height() + 2 * m_view.m_textNotePadding.height());
    return rect;
}

std::optional<QRectF> TDRCanvasBoardLayout::adjustRectForVisibleArea(const std::optional<QRectF>& rect) const
{
    if (!rect)
        return std::nullopt;
    // The note is shifted, not cropped: one stored at x = -30 and 200 wide lies from 0 to 200.
    return QRectF(visibleOrigin(rect->x()), visibleOrigin(rect->y()), rect->width(), rect->height());
}

QRectF TDRThoughtGroupView::boundsForNote(qint64 index, const QRectF& noteRect) const
{
    const NoteBorderStyle style = m_delegate ? m_delegate->borderTypeForNoteAtIndex(asked(), index) : NoteBorderStyle::rounded;
    const bool jaggedOrCloud = borderTypeRequiresShapeXPadding(style);
    QRectF bounds = noteRect;
    // Pictures skip this outline padding, but the growth by thickness below still applies to them.
    if (jaggedOrCloud && noteType(index) != NoteType::image) {
        const double dx = style == NoteBorderStyle::jagged ? 9.0 : 10.0;
        const double dy = style == NoteBorderStyle::jagged ? 4.0 : 5.0;
        bounds.adjust(-dx, -dy, dx, dy);
    }
    const double thickness = m_delegate ? double(m_delegate->borderThicknessForNoteAtIndex(asked(), index)) : 0.0;
    auto grow = [&bounds](double by) { bounds.adjust(-by, -by, by, by); };
    // The first point of thickness adds nothing for plain styles. A jagged text note of thickness
    // 3 grows by 9 + 2 + 3 = 14 on the left and right and by 4 + 2 + 3 = 9 above and below.
    if (thickness > 1.0) {
        grow(thickness - 1.0);
        if (jaggedOrCloud)
            grow(thickness / 1.5 + 1.0);
    } else if (thickness == 1.0 && jaggedOrCloud) {
        grow(2.0);
    }
    return bounds;
}

QRectF TDRThoughtGroupView::boundsForNote(qint64 index) const
{
    return boundsForNote(index, rectOfNoteAtIndex(index));
}

// Answers for a trial width without changing the layout. Unlike rectForNote, it looks at the kind
// before the editor, and a picture's height is not rounded.
double TDRCanvasBoardLayout::heightForNote(qint64 index, double newWidth) const
{
    if (m_view.m_dataSource && m_view.m_dataSource->isImageNoteAtIndex(m_view.asked(), index)) {
        const std::optional<double> ratio =
            aspectRatio(m_view.m_dataSource->imageForNoteAtIndex(m_view.asked(), index, nullptr));
        // Without a usable ratio the height equals the width, matching the square the layout falls
        // back to.
        return ratio ? newWidth * *ratio : newWidth;
    }
    if (m_view.m_dataSource && m_view.m_dataSource->isBackgroundShapeAtIndex(m_view.asked(), index)) {
        const double stored = m_view.m_dataSource->heightOfBackgroundShapeAtIndex(m_view.asked(), index);
        // With no stored height the shape keeps its current laid-out height, whatever the new
        // width.
        return stored > 0.0 ? stored : m_view.rectOfNoteAtIndex(index).height();
    }
    // The editor's present height is returned as it is; the new width plays no part.
    if (m_view.m_noteEditor && index == m_view.m_editedNoteIndex && m_view.isNoteEditorPlaced())
        return m_view.noteEditorFrame().height() + 2 * m_view.m_textNotePadding.height();
    const double textWidth = newWidth - 2 * m_view.m_textNotePadding.width();
    if (m_view.m_isRichText) {
        if (m_view.m_dataSource) {
            const AttributedString text =
                m_view.m_dataSource->attributedStringValueForNoteAtIndex(m_view.asked(), index);
            if (!text.isEmpty())
                return measuredHeight(text, textWidth) + 2 * m_view.m_textNotePadding.height();
        }
    } else if (m_view.m_dataSource) {
        const QString text = m_view.m_dataSource->stringValueForNoteAtIndex(m_view.asked(), index);
        if (!text.isEmpty())
            return measuredHeight(text, m_view.attributesForNote(index), textWidth)
                   + 2 * m_view.m_textNotePadding.height();
    }
    // Reached for an empty text in either mode, and when there is no data source.
    return m_view.heightForNote(m_view.attributesForNote(index), textWidth);
}

double TDRCanvasBoardLayout::autoFittedWidth(const AttributedString& string) const
{
    return autoFittedTextWidth(measuredText(string));
}

double TDRCanvasBoardLayout::autoFittedTextWidth(const MeasuredText& text, std::optional<double> drawingWidth) const
{
    // A caller that has already measured the text passes its width and spares the memo lookup.
    const double width = drawingWidth ? *drawingWidth : drawingWidthThroughMemo(text);
    // Only the first paragraph's indent is counted. A drawn width of 120.3 with an indent of 10
    // gives 131; rounding up keeps the result from being narrower than the text.
    if (const std::optional<ParagraphStyle> style = text.firstParagraphStyle())
        return std::ceil(width + style->firstLineHeadIndent);
    return std::ceil(width);
}

double TDRCanvasBoardLayout::widthForNote(const AttributedString& string, double maxWidth) const
{
    return widthForNoteText(measuredText(string), maxWidth);
}

double TDRCanvasBoardLayout::widthForNoteText(const MeasuredText& text, double maxWidth,
                                              std::optional<double> drawingWidth) const
{
    double width = autoFittedTextWidth(text, drawingWidth) + 2 * m_view.m_textNotePadding.width();
    // The cap applies to the padded width, and zero or less means no cap.
    if (maxWidth > 0.0)
        width = std::min(width, maxWidth);
    // Applied after the cap, so the minimum wins: a maximum of 15 still gives 20.
    return std::max(width, 20.0);
}

// The width is the whole note's, padding included, as is the height returned.
double TDRCanvasBoardLayout::heightForNote(const AttributedString& string, double width) const
{
    return measuredHeight(string, width - 2 * m_view.m_textNotePadding.width()) + 2 * m_view.m_textNotePadding.height();
}

bool TDRThoughtGroupView::borderTypeRequiresShapeXPadding(NoteBorderStyle borderType)
{
    return borderType == NoteBorderStyle::jagged || borderType == NoteBorderStyle::cloud;
}

} // namespace tdr
