// Every change of the selection goes through selectNoteIndexes.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ViewHelpers.h"

#include <QVariant>

namespace tdr {

void TDRThoughtGroupView::selectNoteIndexes(const std::optional<IndexSet>& indexes, bool extend)
{
    if (m_isStaticPreview)
        return;
    const qint64 count = numberOfNotes();
    const qint64 highest = indexes ? indexes->last().value_or(0) : 0;
    if (highest > count)
        return;

    const IndexSet old = m_selectedNoteIndexes;
    IndexSet selection;
    if (indexes && !indexes->isEmpty()) {
        selection = extend ? old.united(*indexes) : *indexes;
        // The index one past the last note passes the test above but names no note.
        selection.remove(count);
    }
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
    agnosticNeedsDisplay(this, visibleRect());
}

} // namespace tdr
