// The second step of reading a document: its display settings, applied to the canvas held now,
// and the interface state of its state file.
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/TDRDataManagerParsedDocument.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/XMLElement.h"
#include "Platform/Color.h"
#include "Platform/PictureBudget.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QSizeF>

namespace tdr {

std::optional<TDRDataManager::TDRDocumentReadError> TDRDataManager::populateUISettings(const QByteArray& data)
{
    ReadDocument document = read(Source(data), false, {});
    const PictureBudget::Scope pictures(*document.m_pictures);
    return populateUISettings(document.m_parsed.get());
}

std::optional<TDRDataManager::TDRDocumentReadError> TDRDataManager::populateUISettings(const ParsedDocument* document)
{
    if (!document)
        return TDRDocumentReadError::couldNotParseRootNote;
    if (m_documentUISettings->updateFromDocument(document->root)) {
        TDRThoughtGroupViewInterface& canvas = thoughtGroupView();
        canvas.setBackgroundColor(m_documentUISettings->backgroundColor());
        // The settings keep the number as read; the canvas lays text out with it, so it stays
        // within the board.
        QSizeF padding = canvas.textNotePadding();
        padding.setWidth(clampedBoardLength(m_documentUISettings->noteXPadding(), padding.width()));
        canvas.setTextNotePadding(padding);
    }
    if (const std::optional<XMLElement> state = uiStateRep())
        m_interfaceUISettings->update(*state);
    if (m_documentUISettings->rightToLeft())
        m_dataStore->setRightToLeft(true);
    return std::nullopt;
}

} // namespace tdr
