#pragma once
// The application's delegate: the start-up work that comes before any window (the factory
// preferences), and the about panel ("showAboutPanel:", at the end of every window's responder
// chain), whose credits it completes.
#include "Panels/DFWAboutPanelController.h"
#include "Platform/Responder.h"
#include "Support/SoftwareUpdater.h"

#include <memory>

namespace tdr {

class ORLPreferencesPanelController;

class ORLAppDelegate final : public ActionTable, public DFWAboutPanelControllerDelegate {
public:
    // The marker in the credits that the delegate replaces with a paragraph of its own.
    static constexpr QLatin1String creditsMarker{"<--NonMAS-Credits-->\n"};

    ORLAppDelegate();
    ~ORLAppDelegate();

    // Registers the factory preferences (TDRPref::initializeDefaultPreferences). Run once, before
    // any document or window is made.
    static void initialize();

    // Made on the first call, with this delegate; then shown in front.
    void showAboutPanel();
    DFWAboutPanelController* aboutPanelController() const { return m_aboutPanelController.get(); }

    // For its own about panel, the marker becomes a paragraph thanking the toolkit the program is
    // built with, the toolkit's name a link to its site; anything else comes back unchanged.
    AttributedString attributedStringForCredits(DFWAboutPanelController& controller,
                                               const AttributedString& credits) override;

    // ---- Preferences ----------------------------------------------------------------------------
    // "showPreferencesPanel:": the preferences window, made on the first call, shown in front.
    void showPreferencesPanel();
    ORLPreferencesPanelController* preferencesPanelController() const { return m_preferencesPanelController.get(); }
    // The update settings (no self-update is built: SoftwareUpdater.h).
    SoftwareUpdater& softwareUpdateController() { return m_softwareUpdateController; }

private:
    std::unique_ptr<DFWAboutPanelController> m_aboutPanelController;
    SoftwareUpdater m_softwareUpdateController;
    std::unique_ptr<ORLPreferencesPanelController> m_preferencesPanelController;
};

} // namespace tdr
