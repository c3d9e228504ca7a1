// Keeping the edited note, the layout and the editor in step when the canvas, its scroll viewport
// or its note editor changes size, and the scale in step with the scroll view's magnification.
//
// The editor's frame is in board points (TK1TextView::frame): its widget covers the frame times
// the scale in whole pixels and shows the text from the frame's exact origin. The test whether it
// already sits on its note compares frames exactly.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QScopeGuard>

#include <utility>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

// The edited note's rectangle when allNoteRects has one. Its own rectangle only: on a large board
// still being measured, typing into a note in view need not wait for the rest.
std::optional<QRectF> editedNoteRect(TDRThoughtGroupView& view)
{
    const TDRCanvasBoardLayout::ReadingExactArea reading(view.layout(), view.editedNoteIndex());
    if (!holdsIndex(view.laidOutRects(), view.editedNoteIndex()))
        return std::nullopt;
    return view.laidOutRects()[size_t(view.editedNoteIndex())];
}

} // namespace

void TDRCanvasFrameFollowing::frameDidChange(QObject* sender)
{
    if (m_view.isTiling())
        return;
    auto* view = qobject_cast<QWidget*>(sender);
    if (!view)
        return;
    TDRNoteEditor* editor = m_view.noteEditor();
    const bool fromEditor = editor && view == editor;
    const MQDraggableScrollView* scrollView = m_view.enclosingScrollView();
    const bool fromClipView = scrollView && view == scrollView->viewport();
    if (view != &m_view && !fromEditor && !fromClipView)
        return;

    // The editor's growth, as the note's new height against its laid-out one.
    if (fromEditor && m_view.isEditable() && m_view.isNoteEditorPlaced()) {
        if (const std::optional<QRectF> noteRect = editedNoteRect(m_view)) {
            const double newHeight = m_view.noteEditorFrame().height() + 2.0 * m_view.textNotePadding().height();
            const double oldHeight = noteRect->height();
            if (newHeight != oldHeight && m_view.delegate())
                m_view.delegate()->noteEditorDidChangeHeightAtIndex(m_view, m_view.editedNoteIndex(), newHeight - oldHeight);
        }
    }

    bool reload = true;
    if (fromEditor && m_view.isNoteEditorPlaced()) {
        if (const std::optional<QRectF> noteRect = editedNoteRect(m_view))
            reload = editor->frame() != m_view.textRect(*noteRect);
    }
    // The editor's growth changes its own note's layout only (its stack follows through the delegate).
    if (reload && fromEditor && m_view.editedNoteIndex() >= 0)
        m_view.reloadNotes(IndexSet(m_view.editedNoteIndex()));
    else if (reload && fromClipView)
        m_view.layout().followViewportSize();
    else if (reload)
        m_view.reloadData();

    // Back on the note's (new) text rectangle; the editor's own frame changes meanwhile are ignored.
    editor = m_view.noteEditor();
    if (editor && m_view.isNoteEditorPlaced()) {
        if (const std::optional<QRectF> noteRect = editedNoteRect(m_view)) {
            const bool wasTiling = m_view.isTiling();
            m_view.setIsTiling(true);
            editor->setFrame(m_view.textRect(*noteRect));
            editor->sizeToFit();
            m_view.setIsTiling(wasTiling);
        }
    }

    updateAccessibilityFrames(m_view);
}

void TDRCanvasFrameFollowing::clipViewBoundsDidChange(const Notification& notification)
{
    // The canvas's own scale setter is changing the viewport: nothing to follow.
    if (m_view.isScaling())
        return;
    MQDraggableScrollView* scrollView = m_view.enclosingScrollView();
    if (!scrollView)
        return;
    if (notification.sender != static_cast<const void*>(static_cast<const QWidget*>(scrollView->viewport())))
        return;
    // The viewport's frame over its bounds is the scroll view's magnification.
    const double scale = scrollView->magnification();
    if (!m_view.scaleMatchesCurrentScaleFactor(scale))
        m_view.setScaleFactor(scale, true, false);
}

void TDRCanvasBoardLayout::followScale()
{
    // Zooming out shows more of the board at once: what a provisional layout kept out of view is
    // measured for it now.
    if (m_hasProvisionalLayout) {
        reloadData();
        return;
    }
    followViewportSize();
}

void TDRCanvasBoardLayout::followViewportSize()
{
    // The layout is in board points and depends neither on the scale nor on the viewport's size:
    // only the frame (at least the visible area) and the mapping to pixels follow them. A
    // provisional note the grown area may show is measured before the next frame is drawn
    // (settleWhereVisible).
    if (needsLayout() || !m_view.m_dataSource || qint64(m_rects.size()) != m_view.numberOfNotes()) {
        reloadData();
        return;
    }
    // What it reads of the layout (the tracking areas) reads it as it stands, provisional or not.
    const bool wasTiling = std::exchange(m_isTiling, true);
    const auto followed = qScopeGuard([this, wasTiling] { m_isTiling = wasTiling; });
    dropAccessibilityElements(m_view);
    if (m_view.isScaled())
        setIgnoresNextDocumentViewFrameChange(m_view.parentWidget(), m_view.numberOfNotes() > 0);
    fitBoardFrameToNotes();
    m_view.updateTrackingAreas();
    m_view.update();
}

} // namespace tdr
