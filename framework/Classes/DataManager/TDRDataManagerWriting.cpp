// Saving: one writer per save.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/TDRDocumentWriter.h"

namespace tdr {

std::shared_ptr<TDRDocumentWriter> TDRDataManager::writer()
{
    return std::make_shared<TDRDocumentWriter>(weak_from_this());
}

} // namespace tdr
