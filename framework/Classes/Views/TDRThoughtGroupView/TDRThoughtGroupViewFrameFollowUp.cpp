// Keeping the edited note, the layout and the editor in step when the canvas, its scroll viewport
// or its note editor changes size, and the scale in step with the scroll view's magnification.
//
// The editor's frame is in board points (TK1TextView::frame): its widget covers the frame times
// the scale in whole pixels and shows the text from the frame's exact origin. The test whether it
// already sits on its note compares frames exactly.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasAccessibility.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

using canvasindexes::holdsIndex;

void TDRThoughtGroupView::frameDidChange(QObject* sender)
{
    if (m_isTiling)
        return;
    auto* view = qobject_cast<QWidget*>(sender);
    if (!view)
        return;
    TDRNoteEditor* editor = m_noteEditor;
    const bool fromEditor = editor && view == editor;
    const MQDraggableScrollView* scrollView = enclosingScrollView();
    const bool fromClipView = scrollView && view == scrollView->viewport();
    if (view != this && !fromEditor && !fromClipView)
        return;

    // The editor's growth, as the note's new height against its laid-out one.
    if (fromEditor && m_isEditable && isNoteEditorPlaced()) {
        if (const std::optional<QRectF> noteRect = editedNoteRect()) {
            const double newHeight = noteEditorFrame().height() + 2.0 * m_textNotePadding.height();
            const double oldHeight = noteRect->height();
            if (newHeight != oldHeight && m_delegate)
                m_delegate->noteEditorDidChangeHeightAtIndex(*this, m_editedNoteIndex, newHeight - oldHeight);
        }
    }

    bool reload = true;
    if (fromEditor && isNoteEditorPlaced()) {
        if (const std::optional<QRectF> noteRect = editedNoteRect())
            reload = editor->frame() != textRect(*noteRect);
    }
    // The editor's growth changes its own note's layout only (its stack follows through the delegate).
    if (reload && fromEditor && m_editedNoteIndex >= 0)
        reloadNotes(IndexSet(m_editedNoteIndex));
    else if (reload)
        reloadData();

    // Back on the note's (new) text rectangle; the editor's own frame changes meanwhile are ignored.
    editor = m_noteEditor;
    if (editor && isNoteEditorPlaced()) {
        if (const std::optional<QRectF> noteRect = editedNoteRect()) {
            const bool wasTiling = m_isTiling;
            m_isTiling = true;
            editor->setFrame(textRect(*noteRect));
            editor->sizeToFit();
            m_isTiling = wasTiling;
        }
    }

    m_accessibility->updateFrames();
}

void TDRThoughtGroupView::clipViewBoundsDidChange(const Notification& notification)
{
    // The canvas's own scale setter is changing the viewport: nothing to follow.
    if (isScaling())
        return;
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return;
    if (notification.sender != static_cast<const void*>(static_cast<const QWidget*>(scrollView->viewport())))
        return;
    // The viewport's frame over its bounds is the scroll view's magnification.
    const double scale = scrollView->magnification();
    if (!scaleMatchesCurrentScaleFactor(scale))
        setScaleFactor(scale, true, false);
}

void TDRCanvasBoardLayout::followScale()
{
    // The layout is in board points and does not depend on the scale: only the frame (at least
    // the visible area, which the scale changes) and the mapping to pixels follow it.
    if (needsLayout() || m_hasProvisionalLayout || !m_view.m_dataSource
        || qint64(m_rects.size()) != m_view.numberOfNotes()) {
        reloadData();
        return;
    }
    m_view.m_accessibility->dropElements();
    if (m_view.isScaled())
        setIgnoresNextDocumentViewFrameChange(m_view.parentWidget(), m_view.numberOfNotes() > 0);
    fitBoardFrameToNotes();
    m_view.updateTrackingAreas();
    m_view.update();
}

std::optional<QRectF> TDRThoughtGroupView::editedNoteRect() const
{
    if (!holdsIndex(laidOutRects(), m_editedNoteIndex))
        return std::nullopt;
    return laidOutRects()[size_t(m_editedNoteIndex)];
}

} // namespace tdr
