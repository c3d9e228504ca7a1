// The undo convention every edit follows, and the one undoable document-wide setting: the text
// direction.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

// Registers an inverse for this coordinator. An inverse that calls a registering setter, as the
// one for the text direction does, registers its own inverse in turn while it runs.
void TDRCoordinator::registerUndo(const std::shared_ptr<UndoManager>& undoManager,
                                  std::function<void(TDRCoordinator&)> inverse)
{
    // An empty function is dropped here because calling it later, in the middle of an undo, would
    // throw.
    if (!undoManager || !inverse)
        return;
    // The step holds the coordinator weakly: a strong capture would keep it alive for as long as
    // the step exists. Once the coordinator is gone the step does nothing.
    undoManager->registerUndo(this, [weakSelf = weak_from_this(), inverse = std::move(inverse)]() {
        if (const std::shared_ptr<TDRCoordinator> self = weakSelf.lock())
            inverse(*self);
    });
}

// The test decides when a step keeps the name it has: `full` during undo and redo, `undoOnly`
// during undo alone, `noTest` in neither case.
void TDRCoordinator::setActionName(const std::shared_ptr<UndoManager>& undoManager, ActionNameTest test,
                                   const QString& name)
{
    if (!undoManager)
        return;
    switch (test) {
    case ActionNameTest::full:
        if (undoManager->isUndoing() || undoManager->isRedoing())
            return;
        break;
    case ActionNameTest::undoOnly:
        if (undoManager->isUndoing())
            return;
        break;
    case ActionNameTest::noTest:
        break;
    }
    undoManager->setActionName(name);
}

// Exactly one index takes the singular; an empty set takes the plural, as two or more do.
QString TDRCoordinator::actionName(const IndexSet& affected, const QString& singular, const QString& plural)
{
    return TDRLocalize::string(affected.count() == 1 ? singular : plural);
}

void TDRCoordinator::updateCanvas(CanvasUpdate update)
{
    switch (update) {
    case CanvasUpdate::redraw:
        if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
            canvas->setNeedsDisplayInRect(canvas->visibleRect());
        break;
    case CanvasUpdate::reload:
        reloadBoard();
        break;
    }
}

// Not a plain test: on a mismatch the undo stack has been cleared by the time this returns false,
// so a caller only has to stop. Three values agree with the indexes {2, 5, 9}; two do not.
bool TDRCoordinator::countsAgree(const std::shared_ptr<UndoManager>& undoManager, size_t valueCount,
                                 const IndexSet& indexes)
{
    if (qint64(valueCount) == indexes.count())
        return true;
    clearUndoStackToAvoidErrors(undoManager);
    return false;
}

void TDRCoordinator::clearUndoStackToAvoidErrors(const std::shared_ptr<UndoManager>& undoManager)
{
    // The inverses already registered address notes by index; after an inconsistency they could
    // act on the wrong notes.
    logger.error(QStringLiteral("Error. Clearing undo stack to avoid errors."));
    if (undoManager)
        undoManager->removeAllActions();
}

void TDRCoordinator::post(const QString& name, const QVariantMap& userInfo)
{
    NotificationCenter::defaultCenter().post(name, static_cast<const void*>(this), userInfo);
}

// ---- The text direction ---------------------------------------------------------------------------------

void TDRCoordinator::setUsesRightToLeftTextDirection(bool uses)
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("setting the text direction");
        return;
    }
    const std::shared_ptr<UndoManager> undo = undoManager();
    DocumentUISettings& settings = *manager->documentUISettings();

    // No comparison: setting the value it has is still a step.
    const bool old = settings.rightToLeft();
    // The old value was read before the setter below changes it. The inverse comes back through
    // this method, so undoing registers the way forward again.
    registerUndo(undo, [old](TDRCoordinator& coordinator) { coordinator.setUsesRightToLeftTextDirection(old); });
    settings.setRightToLeft(uses);
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
        canvas->setUsesRightToLeftTextDirection(uses);
    setActionName(undo, ActionNameTest::undoOnly, TDRLocalize::string(QStringLiteral("Change Text Direction")));
    // Posted last, so observers that read the setting or look at the canvas find the new direction
    // in both.
    post(mainWindowDidChangeRightToLeftSettingNotification);
}

} // namespace tdr
