// Stand-ins for layout, outline, colour and note-drawing operations that are written alongside the
// drawing pass. Each answers as the real operation does in the common case; the file goes when the
// real operations are merged.
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/Archivable.h"
#include "Extensions/BezierPathShapes.h"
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

TDRThoughtGroupView::NoteType TDRThoughtGroupView::standInNoteType(qint64 index)
{
    if (!m_dataSource)
        return NoteType::text;
    if (m_dataSource->isBackgroundShapeAtIndex(*this, index))
        return NoteType::backgroundShape;
    if (m_dataSource->isImageNoteAtIndex(*this, index))
        return NoteType::image;
    return NoteType::text;
}

QRectF TDRThoughtGroupView::standInBoundsForNote(qint64 index, const QRectF& noteRect)
{
    QRectF r = noteRect;
    const NoteBorderStyle style = m_delegate ? m_delegate->borderTypeForNoteAtIndex(*this, index) : NoteBorderStyle::rounded;
    const bool spiky = style == NoteBorderStyle::jagged || style == NoteBorderStyle::cloud;
    if (standInNoteType(index) != NoteType::image) {
        if (style == NoteBorderStyle::jagged)
            r.adjust(-9, -4, 9, 4);
        else if (style == NoteBorderStyle::cloud)
            r.adjust(-10, -5, 10, 5);
    }
    const double t = m_delegate ? double(m_delegate->borderThicknessForNoteAtIndex(*this, index)) : 0.0;
    if (t > 1) {
        r.adjust(-(t - 1), -(t - 1), t - 1, t - 1);
        if (spiky) {
            const double more = t / 1.5 + 1;
            r.adjust(-more, -more, more, more);
        }
    } else if (t == 1 && spiky) {
        r.adjust(-2, -2, 2, 2);
    }
    return r;
}

TDRThoughtGroupView::StandInConnectingPoints TDRThoughtGroupView::standInConnectingPoints(const QRectF& a,
                                                                                          const QRectF& b)
{
    const QPointF ca(a.right() - a.width() / 2, a.bottom() - a.height() / 2);
    const QPointF cb(b.right() - b.width() / 2, b.bottom() - b.height() / 2);
    QPointF start = ca;
    QPointF end = cb;
    if (!m_connectionsPointToEdges)
        return {start, end};
    if (a.right() < b.left() - 20) {
        start.setX(std::max(a.right() - 10, ca.x()));
        end.setX(std::min(b.left() + 10, cb.x()));
    } else if (a.left() > b.right() + 20) {
        start.setX(std::min(a.left() + 10, ca.x()));
        end.setX(std::max(b.right() - 10, cb.x()));
    } else if (a.top() > b.bottom() + 20) {
        start.setY(std::min(a.top() + 20, ca.y()));
        end.setY(std::max(b.bottom() - 20, cb.y()));
    } else if (a.bottom() < b.top() - 20) {
        start.setY(std::max(a.bottom() - 20, ca.y()));
        end.setY(std::min(b.top() + 20, cb.y()));
    }
    return {start, end};
}

std::vector<TDRThoughtGroupView::StandInShapeInfo>
TDRThoughtGroupView::standInBackgroundShapeInfo(const std::vector<qint64>& indexes)
{
    if (!m_backgroundShapeIndicesCache) {
        IndexSet shapes;
        if (m_dataSource) {
            for (qint64 index = 0; index < qint64(m_allNoteRects.size()); ++index) {
                if (m_dataSource->isBackgroundShapeAtIndex(*this, index))
                    shapes.insert(index);
            }
        }
        m_backgroundShapeIndicesCache = shapes;
    }
    std::vector<StandInShapeInfo> answer;
    for (qint64 index : indexes) {
        StandInShapeInfo info;
        if (index >= 0 && quint64(index) < m_allNoteRects.size() && !m_backgroundShapeIndicesCache->contains(index)) {
            const QRectF rect = m_allNoteRects[size_t(index)];
            for (qint64 shape : *m_backgroundShapeIndicesCache) {
                if (shape == index || !m_allNoteRects[size_t(shape)].intersects(rect))
                    continue;
                info.indexesOfBackgroundShapes.insert(shape);
                if (m_delegate && m_delegate->fadeNoteAtIndex(*this, shape)) {
                    info.isFaded = true;
                    break;
                }
            }
        }
        answer.push_back(info);
    }
    return answer;
}

std::optional<Color> TDRThoughtGroupView::standInPreferredTextColor()
{
    const std::optional<QByteArray> data = dataForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::defaultTextColor);
    if (!data || data->isEmpty())
        return std::nullopt;
    return unarchive<Color>(*data);
}

Color TDRThoughtGroupView::standInAdjustedForegroundColorForLine(qint64, qint64)
{
    if (const std::optional<Color> preferred = standInPreferredTextColor())
        return *preferred;
    return standInAdjustedForegroundColorForLabel().withAlpha(1.0);
}

Color TDRThoughtGroupView::standInAdjustedForegroundColorForLabel()
{
    Color reference = m_backgroundColor;
    if (isPrinting() && !m_printsBackground)
        reference = Color::whiteColor();
    else if (hasPatternImage(m_backgroundColor))
        reference = m_backgroundColorPatternImageAverageColor.value_or(Color::blackColor());
    return contrastingLabelColor(reference).withAlpha(0.5);
}

std::pair<QRectF, double> TDRThoughtGroupView::standInUpdateNoteRectAndBorderRadius(qint64 index, const QRectF& rect,
                                                                                     NoteBorderStyle borderType)
{
    QRectF r = rect;
    if (borderType == NoteBorderStyle::jagged || borderType == NoteBorderStyle::cloud) {
        if (standInNoteType(index) != NoteType::image)
            r.adjust(-5, 0, 5, 0);
        return {r, 11.0};
    }
    const qint64 t = m_delegate ? m_delegate->borderThicknessForNoteAtIndex(*this, index) : 0;
    if (t >= 2 && (!m_selectedNoteIndexes.contains(index) || !GraphicsContext::isDrawingToScreen()
                   || m_isDrawingDragImage || m_isDrawingToImage)) {
        r.adjust(-(t - 1), -(t - 1), t - 1, t - 1);
        return {r, 11.0 + double((t + 1) / 2)};
    }
    return {r, 11.0};
}

BezierPath TDRThoughtGroupView::standInNotePath(const QRectF& rect, double radius, NoteBorderStyle borderType)
{
    switch (borderType) {
    case NoteBorderStyle::square:
        return BezierPath::withRect(rect);
    case NoteBorderStyle::jagged:
        return pathWithZigZagRect(rect, 12.0, 4.0);
    case NoteBorderStyle::cloud:
        return pathWithCloudRect(rect, 10.0);
    default:
        return pathWithRoundedRect(rect, radius);
    }
}

std::pair<std::optional<Color>, std::optional<Color>> TDRThoughtGroupView::standInSupplementaryOuterColors(bool isPrinting)
{
    if (m_selectedNoteIndexes.isEmpty() || isPrinting || m_isDrawingToImage)
        return {std::nullopt, std::nullopt};
    return {Color::rgb(0.0, 0.35, 0.85), Color::rgb(0.0, 0.35, 0.85).blended(0.4, Color::whiteColor())};
}

void TDRThoughtGroupView::standInDrawText(QPainter& painter, const AttributedString& string, const QRectF& rect)
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    TextContainer container;
    container.width = rect.width();
    double top = 0;
    QTextLayout layout;
    for (const LayoutParagraph& paragraph : toLayoutParagraphs(string)) {
        const ParagraphLayoutResult result = layOutParagraph(layout, paragraph, container, top);
        layout.draw(&painter, rect.topLeft());
        top = result.bottom;
        if (!result.complete || top > rect.height())
            break;
    }
    painter.restore();
}

void TDRThoughtGroupView::standInDrawNote(qint64 index, const QRectF& rect, const std::vector<qint64>&)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || !m_dataSource)
        return;
    const NoteType type = standInNoteType(index);
    const NoteBorderStyle style = type == NoteType::image ? NoteBorderStyle::square
        : m_delegate ? m_delegate->borderTypeForNoteAtIndex(*this, index) : NoteBorderStyle::rounded;
    QRectF outline = rect;
    if (type != NoteType::image && (style == NoteBorderStyle::jagged || style == NoteBorderStyle::cloud))
        outline.adjust(-5, 0, 5, 0);
    const std::optional<Color> fill = m_delegate ? m_delegate->fillColorForNoteAtIndex(*this, index) : std::nullopt;
    const BezierPath path = standInNotePath(outline, 11.0, style);
    path.fill(*painter, standInBrush(fill.value_or(m_backgroundColor)));
    const qint64 thickness = m_delegate ? std::clamp<qint64>(m_delegate->borderThicknessForNoteAtIndex(*this, index), 0, 5) : 0;
    if (thickness > 0) {
        BezierPath border = path;
        border.setLineWidth(double(thickness));
        const std::optional<Color> color = m_delegate->borderColorForNoteAtIndex(*this, index);
        border.stroke(*painter, standInBrush(color.value_or(contrastingLabelColor(fill.value_or(m_backgroundColor)))));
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

IndexSet TDRThoughtGroupView::standInIndexesOfItemsNear(const QRectF& rect)
{
    IndexSet near;
    for (qint64 index = 0; index < qint64(m_allNoteRects.size()); ++index) {
        if (m_allNoteRects[size_t(index)].intersects(rect))
            near.insert(index);
    }
    return near;
}

QPointF TDRThoughtGroupView::standInPatternPhase() { return QPointF(); }

QBrush TDRThoughtGroupView::standInBrush(const Color& color)
{
    const std::shared_ptr<const Image>& picture = color.patternImage();
    if (color.isPattern() && picture)
        return QBrush(picture->bitmap());
    return QBrush(color.toQColor());
}

} // namespace tdr
