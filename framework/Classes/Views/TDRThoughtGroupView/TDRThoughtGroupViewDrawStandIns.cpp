// Stand-ins for the drawing of one note and of note text, which are written alongside the drawing
// pass. Each answers as the real operation does in the
// common case; the file goes when the real operations are merged.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ColorUtilities.h"
#include "Extensions/TextLayoutRules.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/BezierPath.h"
#include "Platform/GraphicsContext.h"
#include "Platform/Image.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace tdr {

// Lays out one paragraph at a time in a reused QTextLayout, each starting at the bottom of the one
// before. It stops at a paragraph that did not fit completely or once the rectangle's height is
// passed.
void TDRThoughtGroupView::standInDrawText(QPainter& painter, const AttributedString& string, const QRectF& rect)
{
    painter.save();
    // Intersected with the clip already in force, so text cannot escape a tighter one; the loop
    // breaks instead of returning so that restore() is reached.
    painter.setClipRect(rect, Qt::IntersectClip);
    TextContainer container;
    container.width = rect.width();
    double top = 0;
    QTextLayout layout;
    for (const LayoutParagraph& paragraph : toLayoutParagraphs(string)) {
        const ParagraphLayoutResult result = layOutParagraph(layout, paragraph, container, top);
        // The origin is the same for each paragraph, since the running top already went into
        // layOutParagraph.
        layout.draw(&painter, rect.topLeft());
        top = result.bottom;
        if (!result.complete || top > rect.height())
            break;
    }
    painter.restore();
}

// Paints the fill, then the border, then the content on the current painter, and does nothing
// without one. With no delegate the note is rounded, in the board's background colour and without
// a border.
void TDRThoughtGroupView::standInDrawNote(qint64 index, const QRectF& rect, const std::vector<qint64>&)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || !m_dataSource)
        return;
    const NoteType type = noteType(index);
    // Pictures are square whatever the delegate would say; it is not asked about them.
    const NoteBorderStyle style = type == NoteType::image ? NoteBorderStyle::square
        : m_delegate ? m_delegate->borderTypeForNoteAtIndex(*this, index) : NoteBorderStyle::rounded;
    // Only the outline of jagged and cloud notes widens, a 200 wide note to 210; the text is still
    // placed from the unwidened rectangle.
    QRectF outline = rect;
    if (type != NoteType::image && (style == NoteBorderStyle::jagged || style == NoteBorderStyle::cloud))
        outline.adjust(-5, 0, 5, 0);
    const std::optional<Color> fill = m_delegate ? m_delegate->fillColorForNoteAtIndex(*this, index) : std::nullopt;
    const BezierPath path = notePath(outline, 11.0, style);
    path.fill(*painter, GraphicsContext::brush(fill.value_or(m_backgroundColor)));
    // Held to 0 to 5, and 0 without a delegate, so a positive thickness below also proves that
    // m_delegate can be used.
    const qint64 thickness = m_delegate ? std::clamp<qint64>(m_delegate->borderThicknessForNoteAtIndex(*this, index), 0, 5) : 0;
    if (thickness > 0) {
        BezierPath border = path;
        border.setLineWidth(double(thickness));
        const std::optional<Color> color = m_delegate->borderColorForNoteAtIndex(*this, index);
        border.stroke(*painter, GraphicsContext::brush(color.value_or(contrastingLabelColor(fill.value_or(m_backgroundColor)))));
    }
    if (type == NoteType::text) {
        const QRectF textRect = rect.adjusted(m_textNotePadding.width(), m_textNotePadding.height(),
                                              -m_textNotePadding.width(), -m_textNotePadding.height());
        standInDrawText(*painter, m_dataSource->attributedStringValueForNoteAtIndex(*this, index), textRect);
    } else if (type == NoteType::image) {
        if (const std::optional<Image> image = m_dataSource->imageForNoteAtIndex(*this, index, nullptr))
            painter->drawImage(rect, image->bitmap());
    }
}

} // namespace tdr
