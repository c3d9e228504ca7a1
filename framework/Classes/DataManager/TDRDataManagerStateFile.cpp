// The document's state file: its window and interface state, kept per user.
#include "Classes/DataManager/TDRDataManager.h"

#include "Extensions/XMLElement.h"

namespace tdr {

// Not built yet: no state file is read, so a document opens with the default interface state.
std::optional<XMLElement> TDRDataManager::uiStateRep() const
{
    return std::nullopt;
}

void TDRDataManager::saveInterfaceUISettings()
{
    if (m_interfaceUISettingsSaver)
        m_interfaceUISettingsSaver(*this);
}

} // namespace tdr
