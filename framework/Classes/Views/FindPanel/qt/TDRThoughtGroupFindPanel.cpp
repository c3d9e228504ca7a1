#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

namespace tdr {

TDRThoughtGroupFindPanel& TDRThoughtGroupFindPanel::shared()
{
    static TDRThoughtGroupFindPanel panel;
    return panel;
}

void TDRThoughtGroupFindPanel::doFindAction(const ValidatedUserInterfaceItem* sender)
{
    if (m_findActionHandler)
        m_findActionHandler(sender);
}

} // namespace tdr
