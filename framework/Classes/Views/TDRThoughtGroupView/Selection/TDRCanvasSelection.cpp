// Every change of the selection goes through selectNoteIndexes; the selection commands, the
// selected font and the forwarding of changes to the delegate live beside it.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasSelection.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/Agnostic.h"
#include "Platform/FontManager.h"
#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPointer>
#include <QVariant>

namespace tdr {


TDRCanvasSelection::TDRCanvasSelection(TDRThoughtGroupView& view) : m_view(view) {}

void TDRCanvasSelection::selectNoteIndexes(const std::optional<IndexSet>& indexes, bool extend)
{
    if (m_view.isStaticPreview())
        return;
    // "None" clears like an empty request, even when extending.
    const bool clears = !indexes || indexes->isEmpty() || indexes->contains(NSNotFound);
    // Every other request names existing notes only; one past the last note is no note either.
    if (!clears && *indexes->last() >= m_view.numberOfNotes())
        return;

    const IndexSet old = m_view.selectedNoteIndexes();
    const qint64 oldFirst = m_view.firstSelectedNoteIndex();
    IndexSet selection;
    if (!clears)
        selection = extend ? old.united(*indexes) : *indexes;
    m_view.setSelectedNoteIndexes(selection);

    if (selection.isEmpty()) {
        m_view.setFirstSelectedNoteIndex(-1);
    } else {
        const bool grows = extend || (!old.isEmpty() && selection.contains(old));
        if (!(grows && selection.contains(oldFirst)))
            m_view.setFirstSelectedNoteIndex(*selection.first());
    }

    updateSelectedFont();

    if (selection == old)
        return;
    // A marquee drag announces once, when the mouse goes up.
    if (!m_isInMacOSMarqueeSelection)
        m_view.post(TDRThoughtGroupView::selectionDidChangeNotification,
                    {{QStringLiteral("OldSelection"), QVariant::fromValue(old)}});

    // Redrawn where the change shows: the notes that joined or left the selection (a shape's area
    // covers the notes on it, which it fades differently). Many of them: the visible area at once.
    const QRectF visible = m_view.visibleRect();
    if (m_view.needsLayout()) { // the layout that waits redraws; the selection does not hurry it
        agnosticNeedsDisplay(&m_view, visible);
        return;
    }
    IndexSet changed = old.united(selection).subtracting(old.intersected(selection));
    for (const qint64 first : {oldFirst, m_view.firstSelectedNoteIndex()})
        if (first >= 0)
            changed.insert(first);
    redrawNotesWhereShown(m_view, changed);
}

void TDRCanvasSelection::select(TDRNoteSelection command)
{
    if (m_view.isStaticPreview())
        return;
    const IndexSet all = m_view.allNoteIndexes();
    if (all.isEmpty())
        return;
    std::optional<IndexSet> request;
    switch (command) {
    case TDRNoteSelection::selectAll:
        request = all;
        break;
    case TDRNoteSelection::deselectAll:
        // The edit ends before the selection goes.
        if (m_view.editedNoteIndex() >= 0)
            m_view.endEditingByTakingFocus();
        break;
    case TDRNoteSelection::inverse: {
        const IndexSet selected = m_view.selectedNoteIndexes();
        if (selected.isEmpty()) {
            Agnostic::refuseToComply();
            return;
        }
        request = all.subtracting(selected);
        break;
    }
    }
    selectNoteIndexes(request, false);
}

void TDRCanvasSelection::updateSelectedFont()
{
    if (m_view.isStaticPreview())
        return;
    // Held for the call: the delegate may be replaced while it answers.
    const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_view.delegate();
    if (!delegate)
        return;
    bool isMultiple = false;
    const std::optional<QFont> font = delegate->thoughtGroupViewShouldChangeSelectedFont(m_view, isMultiple);
    if (!font)
        return;
    FontManager::shared().setSelectedFont(*font, isMultiple);
    m_view.post(TDRThoughtGroupView::didUpdateSelectedFontNotification);
}

void TDRCanvasSelection::forwardSelectionChangesToDelegate()
{
    m_selectionForwarding.reset();
    if (!m_view.delegate())
        return;
    QPointer<TDRThoughtGroupView> canvas(&m_view);
    m_selectionForwarding = NotificationCenter::defaultCenter().observe(
        TDRThoughtGroupView::selectionDidChangeNotification, m_view.notificationSender(),
        [canvas](const Notification& notification) {
            if (!canvas)
                return;
            if (const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = canvas->delegate())
                delegate->thoughtGroupViewSelectionDidChange(notification);
        });
}

void TDRCanvasSelection::stopForwardingSelectionChanges()
{
    m_selectionForwarding.reset();
}

// ---- The canvas's own forms ------------------------------------------------------------------------

TDRCanvasSelection& TDRThoughtGroupView::selection() const
{
    return *m_selection;
}

void TDRThoughtGroupView::selectNoteIndexes(const std::optional<IndexSet>& indexes, bool extend)
{
    m_selection->selectNoteIndexes(indexes, extend);
}

void TDRThoughtGroupView::selectAll(const ValidatedUserInterfaceItem*)
{
    m_selection->select(TDRNoteSelection::selectAll);
}

void TDRThoughtGroupView::deselectAll(const ValidatedUserInterfaceItem*)
{
    m_selection->select(TDRNoteSelection::deselectAll);
}

void TDRThoughtGroupView::inverseSelection(const ValidatedUserInterfaceItem*)
{
    m_selection->select(TDRNoteSelection::inverse);
}

void TDRThoughtGroupView::updateSelectedFont()
{
    m_selection->updateSelectedFont();
}

} // namespace tdr
