// The canvas and the keyboard focus: it takes the focus itself (a static preview never does),
// redraws when it gains or loses it, and hands the selection's font on when it gains it.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QFocusEvent>

namespace tdr {

void TDRThoughtGroupView::setIsStaticPreview(bool preview)
{
    m_isStaticPreview = preview;
    setFocusPolicy(acceptsFirstResponder() ? Qt::StrongFocus : Qt::NoFocus);
}

void TDRThoughtGroupView::focusInEvent(QFocusEvent*)
{
    // A preview given the focus anyway stays as it is (QWidget's own would redraw it).
    if (m_isStaticPreview)
        return;
    // The selection's look depends on the focus.
    update();
    updateSelectedFont();
}

void TDRThoughtGroupView::focusOutEvent(QFocusEvent*)
{
    update();
}

} // namespace tdr
