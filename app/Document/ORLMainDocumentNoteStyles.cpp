// The board's note styles, as the application's sheets and menus ask for them: handed to the
// window's coordinator, which makes each change an undoable step.
#include "Document/ORLMainDocument.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "MainWindow/ORLMainWindowController.h"

namespace tdr {

namespace {

TDRCoordinator* coordinatorOf(const ORLMainDocument& document)
{
    const std::shared_ptr<ORLMainWindowController>& controller = document.mainWindowController();
    return controller ? controller->coordinator().get() : nullptr;
}

} // namespace

QVariantList ORLMainDocument::noteStyles() const { return m_dataManager->dataStore()->stylesAsBridgedDict(); }

void ORLMainDocument::addNoteStyleAttributes(const QVariantMap& attributes, const QString& name,
                                             const std::optional<QString>& shortcut)
{
    if (TDRCoordinator* coordinator = coordinatorOf(*this))
        coordinator->addNoteStyleAttributes(attributes, name, shortcut);
}

void ORLMainDocument::deleteNoteStyleWithUniqueID(const QString& uniqueID)
{
    if (TDRCoordinator* coordinator = coordinatorOf(*this))
        coordinator->deleteNoteStyleWithUniqueID(uniqueID);
}

void ORLMainDocument::redefineNoteStyleAttributesWithUniqueID(const QString& uniqueID, const QVariantMap& newAttributes,
                                                              const QString& newName,
                                                              const std::optional<QString>& shortcut)
{
    if (TDRCoordinator* coordinator = coordinatorOf(*this))
        coordinator->redefineNoteStyleAttributesWithUniqueID(uniqueID, newAttributes, newName, shortcut);
}

bool ORLMainDocument::shortcutInUseByNoteStyles(const QString& shortcut) const
{
    const TDRCoordinator* coordinator = coordinatorOf(*this);
    return coordinator && coordinator->shortcutInUseByNoteStyles(shortcut);
}

void ORLMainDocument::importNoteStyles(const std::vector<NoteStyle>& styles, bool overwriteExisting)
{
    if (TDRCoordinator* coordinator = coordinatorOf(*this))
        coordinator->importNoteStyles(styles, overwriteExisting);
}

QVariantMap ORLMainDocument::defaultNoteStyleAttributes() { return DataStore::defaultNotesStyleAttributesAsBridgedDict(); }

QVariantMap ORLMainDocument::defaultBackgroundShapeStyleAttributes()
{
    return DataStore::defaultBackgroundShapeStyleAttributesAsBridgedDict();
}

} // namespace tdr
