// The board's display settings as the window changes them: background colour, default text colour
// and font, and the text direction.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "Platform/TextAttributes.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"

namespace tdr {

namespace {

// An undo closure reaches the controller only while it is there.
template <typename Apply>
std::function<void()> whileAlive(const std::weak_ptr<ORLMainWindowController>& controller, Apply apply)
{
    // The closure holds a weak pointer and locks it only when it runs. The undo stack therefore
    // never keeps the controller alive, and a step run after the controller has gone does nothing.
    return [controller, apply] {
        if (const std::shared_ptr<ORLMainWindowController> alive = controller.lock())
            apply(*alive);
    };
}

} // namespace

Color ORLMainWindowController::backgroundColor() const
{
    return m_coordinator ? m_coordinator->backgroundColor() : Color();
}

// The undo step calls this same setter with the previous colour. Running it registers the colour
// it replaces in turn, so a change from white to grey is undone by a call with white, which itself
// registers grey. Without a coordinator nothing is changed, registered or posted.
void ORLMainWindowController::setBackgroundColor(const Color& color)
{
    if (!m_coordinator)
        return;
    const std::shared_ptr<UndoManager> manager = undoManager();
    if (manager) {
        // Read before the coordinator takes the new colour; any later and the step would restore
        // the colour it is meant to undo.
        const Color previous = m_coordinator->backgroundColor();
        const std::weak_ptr<ORLMainWindowController> self =
            std::static_pointer_cast<ORLMainWindowController>(shared_from_this());
        manager->registerUndo(this, whileAlive(self, [previous](ORLMainWindowController& controller) {
                                  controller.setBackgroundColor(previous);
                              }));
    }
    // The coordinator gives the canvas the colour too.
    m_coordinator->setBackgroundColor(color);
    applyBackgroundColorToChrome(color);
    if (manager && !manager->isUndoing())
        manager->setActionName(appLocalized("Change Background Color"));
    // Posted last, so an observer that asks for the colour gets the new one. Undo and redo post as
    // well, since they come through this setter.
    NotificationCenter::defaultCenter().post(ORLMainWindowDidChangeBackgroundColorNotification,
                                             static_cast<const void*>(this));
}

QFont ORLMainWindowController::defaultFont() const
{
    return m_coordinator ? m_coordinator->defaultFont() : NSFont::defaultFont(0);
}

// An empty font is handed on as it is, and without a coordinator the call does nothing.
void ORLMainWindowController::setDefaultFont(const std::optional<QFont>& font)
{
    // Undoable, the stacks kept closed, the notification posted: the coordinator's change.
    if (m_coordinator)
        m_coordinator->setDefaultFontWith(font);
}

std::optional<Color> ORLMainWindowController::defaultTextColor() const
{
    return m_coordinator ? m_coordinator->defaultTextColor() : std::nullopt;
}

// An empty colour is a value like the others: it goes to the coordinator unchanged, and an undo
// can return to it, because the step captures the whole optional.
void ORLMainWindowController::setDefaultTextColor(const std::optional<Color>& color)
{
    if (!m_coordinator)
        return;
    const std::shared_ptr<UndoManager> manager = undoManager();
    if (manager) {
        const std::optional<Color> previous = m_coordinator->defaultTextColor();
        const std::weak_ptr<ORLMainWindowController> self =
            std::static_pointer_cast<ORLMainWindowController>(shared_from_this());
        manager->registerUndo(this, whileAlive(self, [previous](ORLMainWindowController& controller) {
                                  controller.setDefaultTextColor(previous);
                              }));
    }
    m_coordinator->setDefaultTextColor(color);
    if (m_thoughtGroupView) {
        // Only the foreground colour is replaced in a copy of the view's attributes, so the other
        // defaults survive. The colour is read back from the coordinator, which keeps the board in
        // step with what is stored there.
        TextAttributes attributes = m_thoughtGroupView->defaultNoteAttributes();
        attributes.foregroundColor = m_coordinator->defaultTextColor();
        // Redraws the board in the new colour.
        m_thoughtGroupView->setDefaultNoteAttributes(attributes);
    }
    if (manager && !manager->isRedoing())
        manager->setActionName(appLocalized("Change Default Text Color"));
    NotificationCenter::defaultCenter().post(ORLMainWindowDidChangeDefaultTextColorNotification,
                                             static_cast<const void*>(this));
}

bool ORLMainWindowController::usesRightToLeftTextDirection() const
{
    // Without a data manager the direction is left to right.
    const std::shared_ptr<TDRDataManager> manager = dataManager();
    return manager && manager->documentUISettings()->rightToLeft();
}

} // namespace tdr
