// Saving: one writer per save.
#include "Classes/DataManager/TDRDataManager.h"

namespace tdr {

// Not built yet: no writer is handed out, so every save fails and the application says so.
std::shared_ptr<TDRDocumentWriter> TDRDataManager::writer()
{
    return nullptr;
}

} // namespace tdr
