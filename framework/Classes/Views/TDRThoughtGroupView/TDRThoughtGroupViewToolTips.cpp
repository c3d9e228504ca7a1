// Tool tips over notes: the rectangles and the text of a tag. Nothing switches them on, so the
// canvas shows no tool tips; the pieces are kept ready for that.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

void TDRThoughtGroupView::resetToolTipRects()
{
    if (m_isStaticPreview)
        return;
    m_toolTipRects.clear();
    m_toolTipInfo.clear();
    const QRectF visible = visibleRect();
    for (size_t index = 0; index < laidOutRects().size(); ++index) {
        // A note that only touches the visible area has no area to show a tip over.
        const QRectF shown = laidOutRects()[index].intersected(visible);
        if (shown.isEmpty())
            continue;
        const qint64 tag = m_nextToolTipTag++;
        m_toolTipRects.push_back({shown, tag});
        m_toolTipInfo.insert(QString::number(tag), qint64(index));
    }
}

QString TDRThoughtGroupView::stringForToolTip(qint64 tag, QPointF) const
{
    if (m_isStaticPreview || !m_delegate)
        return QString();
    const auto found = m_toolTipInfo.constFind(QString::number(tag));
    if (found == m_toolTipInfo.constEnd())
        return QString();
    return m_delegate->toolTipForNoteAtIndex(asked(), found.value()).value_or(QString());
}

} // namespace tdr
