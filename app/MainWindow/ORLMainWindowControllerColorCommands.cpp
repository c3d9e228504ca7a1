// The colour commands: the shared colour panel opened on the selected notes' text, fill or border
// colour. The panel's picks then travel the responder chain as "changeColor:", which the
// coordinator applies to the colour the mode names.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ColorPalette.h"
#include "Inspector/ORLInspectorViewController.h"
#include "Platform/Agnostic.h"
#include "Platform/ColorPanel.h"

namespace tdr {

using Mode = TDRCoordinator::ColorChangesMode;

void ORLMainWindowController::changeTextColor(const CommandSender& sender) { changeNoteColor(sender, qint64(Mode::text)); }

void ORLMainWindowController::changeFillColor(const CommandSender& sender) { changeNoteColor(sender, qint64(Mode::fill)); }

void ORLMainWindowController::changeBorderColor(const CommandSender& sender)
{
    changeNoteColor(sender, qint64(Mode::border));
}

void ORLMainWindowController::resetColorChangeMode() { TDRCoordinator::setColorChangeMode(Mode::none); }

void ORLMainWindowController::changeNoteColor(const CommandSender& sender, qint64 rawMode)
{
    const Mode mode = Mode(rawMode);
    if (!m_thoughtGroupView || !m_thoughtGroupView->isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    const bool hasSelection = !m_thoughtGroupView->selectedNoteIndexes().isEmpty();
    // A second press closes the panel; a sender tagged -1 (the inspector's) reopens it instead.
    if ((TDRCoordinator::colorChangeMode() == mode && sender.tag != -1) || !hasSelection) {
        if (ColorPanel::sharedExists() && ColorPanel::shared().isVisible()) {
            ColorPanel::shared().close();
            return;
        }
    }
    if (!hasSelection)
        return;

    TDRCoordinator::setColorChangeMode(mode);
    ColorPanel& panel = ColorPanel::shared();
    panel.setAction(QString());
    panel.setTarget(nullptr);
    if (m_inspectorViewController)
        m_inspectorViewController->deactivateColorWells();

    const std::shared_ptr<DataStore> store = dataStore();
    const std::shared_ptr<TDRNote> note = store ? store->noteAt(m_thoughtGroupView->firstSelectedNoteIndex()) : nullptr;
    std::optional<Color> shown;
    if (note) {
        switch (mode) {
        case Mode::text: shown = note->textColor(); break;
        case Mode::fill: shown = note->fillColor(); break;
        case Mode::border: shown = note->borderColor(); break;
        case Mode::none: break;
        }
    }
    panel.setColor(shown.value_or(mode == Mode::text ? Color::blackColor() : redFillColor()));
    panel.orderFront();
}

} // namespace tdr
