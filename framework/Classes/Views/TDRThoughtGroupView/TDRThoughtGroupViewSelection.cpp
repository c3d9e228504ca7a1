// Every change of the selection goes through selectNoteIndexes; the selection commands and the
// selected font live beside it.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ViewHelpers.h"
#include "Platform/Agnostic.h"
#include "Platform/FontManager.h"
#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QVariant>

namespace tdr {

void TDRThoughtGroupView::selectNoteIndexes(const std::optional<IndexSet>& indexes, bool extend)
{
    if (m_isStaticPreview)
        return;
    // "None" clears like an empty request, even when extending.
    const bool clears = !indexes || indexes->isEmpty() || indexes->contains(NSNotFound);
    // Every other request names existing notes only; one past the last note is no note either.
    if (!clears && *indexes->last() >= numberOfNotes())
        return;

    const IndexSet old = m_selectedNoteIndexes;
    const qint64 oldFirst = m_firstSelectedNoteIndex;
    IndexSet selection;
    if (!clears)
        selection = extend ? old.united(*indexes) : *indexes;
    m_selectedNoteIndexes = selection;

    if (selection.isEmpty()) {
        m_firstSelectedNoteIndex = -1;
    } else {
        const bool grows = extend || (!old.isEmpty() && selection.contains(old));
        if (!(grows && selection.contains(m_firstSelectedNoteIndex)))
            m_firstSelectedNoteIndex = *selection.first();
    }

    updateSelectedFont();

    if (selection == old)
        return;
    // A marquee drag announces once, when the mouse goes up.
    if (!m_isInMacOSMarqueeSelection)
        post(selectionDidChangeNotification, {{QStringLiteral("OldSelection"), QVariant::fromValue(old)}});

    // Redrawn where the change shows: the notes that joined or left the selection (a shape's area
    // covers the notes on it, which it fades differently). Many of them: the visible area at once.
    const QRectF visible = visibleRect();
    if (needsLayout()) { // the layout that waits redraws; the selection does not hurry it
        agnosticNeedsDisplay(this, visible);
        return;
    }
    IndexSet changed = old.united(selection).subtracting(old.intersected(selection));
    for (const qint64 first : {oldFirst, m_firstSelectedNoteIndex})
        if (first >= 0)
            changed.insert(first);
    constexpr double halo = noteDrawingPadding + 20.0;
    const IndexSet shown = indexesOfItems(visible.adjusted(-halo, -halo, halo, halo), NoteType::all).intersected(changed);
    if (shown.count() > 32) {
        agnosticNeedsDisplay(this, visible);
        return;
    }
    const std::vector<QRectF>& rects = laidOutRects();
    for (const qint64 index : shown)
        if (quint64(index) < rects.size())
            setNeedsDisplayInBoardRect(rects[size_t(index)].adjusted(-halo, -halo, halo, halo));
}

void TDRThoughtGroupView::select(TDRNoteSelection command)
{
    if (m_isStaticPreview)
        return;
    const IndexSet all = allNoteIndexes();
    if (all.isEmpty())
        return;
    std::optional<IndexSet> request;
    switch (command) {
    case TDRNoteSelection::selectAll:
        request = all;
        break;
    case TDRNoteSelection::deselectAll:
        // The edit ends before the selection goes.
        if (m_editedNoteIndex >= 0)
            endEditingByTakingFocus();
        break;
    case TDRNoteSelection::inverse:
        if (m_selectedNoteIndexes.isEmpty()) {
            Agnostic::refuseToComply();
            return;
        }
        request = all.subtracting(m_selectedNoteIndexes);
        break;
    }
    selectNoteIndexes(request, false);
}

void TDRThoughtGroupView::selectAll(const ValidatedUserInterfaceItem*)
{
    select(TDRNoteSelection::selectAll);
}

void TDRThoughtGroupView::deselectAll(const ValidatedUserInterfaceItem*)
{
    select(TDRNoteSelection::deselectAll);
}

void TDRThoughtGroupView::inverseSelection(const ValidatedUserInterfaceItem*)
{
    select(TDRNoteSelection::inverse);
}

void TDRThoughtGroupView::updateSelectedFont()
{
    if (m_isStaticPreview)
        return;
    // Held for the call: the delegate may be replaced while it answers.
    const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_delegate;
    if (!delegate)
        return;
    bool isMultiple = false;
    const std::optional<QFont> font = delegate->thoughtGroupViewShouldChangeSelectedFont(*this, isMultiple);
    if (!font)
        return;
    FontManager::shared().setSelectedFont(*font, isMultiple);
    post(didUpdateSelectedFontNotification);
}

} // namespace tdr
