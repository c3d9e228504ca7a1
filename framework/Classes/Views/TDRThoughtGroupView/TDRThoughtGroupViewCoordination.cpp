// What the coordinator asks of the canvas beyond the properties, selection and editor members.
//
// The second half are stand-ins: the layout (reloadNote), geometry-query, in-place editing and
// scrolling code replaces each with the real member of the same name. Until then each does the
// least that keeps its callers right: no note can be edited in place yet, so the editor
// operations have nothing to act on.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>

namespace tdr {

void TDRThoughtGroupView::makeFirstResponderInWindow(QWidget* responder)
{
    agnosticMakeFirstResponder(this, responder);
}

void TDRThoughtGroupView::setNeedsDisplayInRect(const QRectF& rect)
{
    agnosticNeedsDisplay(this, rect);
}

QPointF TDRThoughtGroupView::boardPointFromGlobalPosition(QPoint globalPosition) const
{
    return QPointF(mapFromGlobal(globalPosition)) / m_scaleFactor;
}

// ---- Stand-ins ----------------------------------------------------------------------------------------

IndexSet TDRThoughtGroupView::indexesOfBackgroundShapes(QPointF position) const
{
    IndexSet shapes;
    if (!m_dataSource)
        return shapes;
    auto& self = const_cast<TDRThoughtGroupView&>(*this);
    const qint64 count = numberOfNotes();
    for (qint64 index = 0; index < count; ++index) {
        if (m_dataSource->isBackgroundShapeAtIndex(self, index)
            && m_dataSource->positionOfNoteAtIndex(self, index) == position)
            shapes.insert(index);
    }
    return shapes;
}

IndexSet TDRThoughtGroupView::indexesOfNotes(const QRectF& intersecting) const
{
    IndexSet notes;
    if (!m_dataSource)
        return notes;
    auto& self = const_cast<TDRThoughtGroupView&>(*this);
    for (size_t index = 0; index < m_allNoteRects.size(); ++index) {
        if (!m_allNoteRects[index].intersects(intersecting))
            continue;
        if (!m_dataSource->isImageNoteAtIndex(self, qint64(index))
            && !m_dataSource->isBackgroundShapeAtIndex(self, qint64(index)))
            notes.insert(qint64(index));
    }
    return notes;
}

qint64 TDRThoughtGroupView::bottomMostNoteIndex(const IndexSet& fromNotesAt) const
{
    // The note whose frame reaches lowest; the later one of two that reach as low.
    qint64 bottomMost = NSNotFound;
    double lowest = 0.0;
    const qint64 count = numberOfNotes();
    if (count < 1)
        return bottomMost;
    for (qint64 index : fromNotesAt.intersected(IndexSet::fromRange(0, count - 1))) {
        const double bottom = rectOfNoteAtIndex(index).bottom();
        if (bottomMost == NSNotFound || bottom >= lowest) {
            bottomMost = index;
            lowest = bottom;
        }
    }
    return bottomMost;
}

void TDRThoughtGroupView::scrollNoteAtIndexToVisible(qint64 index)
{
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return;
    const QRectF frame = rectOfNoteAtIndex(index);
    scrollView->scrollRectToVisible(QRectF(frame.topLeft() * m_scaleFactor, frame.size() * m_scaleFactor));
}

void TDRThoughtGroupView::editNote(qint64, const QInputEvent*, bool, bool)
{
    // In-place editing starts here once the input code places the editor.
}

void TDRThoughtGroupView::reloadNoteEditorTextFormatting()
{
    // Nothing is edited in place yet, so there is nothing to reformat.
}

void TDRThoughtGroupView::setNoteEditorTextColor(const std::optional<Color>&)
{
    // Nothing is edited in place yet.
}

} // namespace tdr
