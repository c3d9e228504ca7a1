#pragma once
// The application's delegate: the start-up work that comes before any window (the factory
// preferences), and the about panel ("showAboutPanel:", at the end of every window's responder
// chain), whose credits it completes; "orderFrontFontPanel:" shows the shared font panel.
#include "Panels/DFWAboutPanelController.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Responder.h"
#include "Support/SoftwareUpdater.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QUrl;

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

    // ---- Note-style submenus, guides and web pages (ORLAppDelegateMenus.cpp) -------------------
    // The note-style submenus of the front board's menu bar, filled from its styles (another
    // board's are filled when it comes to the front). Run when a coordinator posts that note
    // styles changed, and, once control is back in the event loop, when the application becomes
    // active or a board's window the active one: windows passing through the front on the way (a
    // stack of windows closing) fill nothing.
    void updateNoteStylesMenu();
    // The frontmost board's style dictionaries, by the current document, else the first one; none
    // without a document.
    static std::optional<QVariantList> frontmostDocumentNoteStyles();

    // "showUserGuide:" and "showQuickStartGuide:": the installed PDF guides. A guide that cannot be
    // opened is told in an alert naming its file.
    void showUserGuide();
    void showQuickStartGuide();
    // Opens the installed file of that name with the desktop's program (ORLWorkspaceAdditions.h);
    // false (nothing reported) when it is missing or the opener refused at once. A desktop that
    // answers later that no program took it is told in the same alert as the guide commands'.
    static bool openBundledPDFGuideWithFilename(const QString& filename);
    // The folder of the files installed with the program: "../share/tandrel" from the program's.
    static QString resourcesFolder();

    // The four web-page commands, and the address each opens ("goToHomePage:" …). With no site of
    // our own they all name the installed README as a local file.
    static QUrl webPageAddress(const QString& action);
    // Opens the command's page with the desktop's program, as a guide is opened: false (nothing
    // reported) when it is missing or the opener refused at once; a desktop that answers later
    // that no program took it is told in an alert naming the page's address.
    static bool goToWebPage(const QString& action);

    // Replaces how files and addresses are opened (tests); null restores the desktop's handler.
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);

private:
    // Opens the installed guide; an alert names it when it cannot be opened.
    static void showBundledGuide(const QString& filename);
    // Opens the command's page; an alert names its address when it cannot be opened.
    static void showWebPage(const QString& action);
    // The observations that rebuild the note-style submenus.
    void observeForNoteStylesMenu();
    // updateNoteStylesMenu at the next return to the event loop, once however often asked.
    void updateNoteStylesMenuOnceSettled();
    void addHelpActions();

    std::unique_ptr<DFWAboutPanelController> m_aboutPanelController;
    SoftwareUpdater m_softwareUpdateController;
    std::unique_ptr<ORLPreferencesPanelController> m_preferencesPanelController;
    NotificationCenter::Token m_noteStylesObservation;
    std::unique_ptr<QObject> m_applicationObservations;
    bool m_noteStylesMenuUpdatePending = false;
};

} // namespace tdr
