/*
 * Registers the application-wide commands in the delegate's action table and opens the about,
 * preferences and font panels. The about and preferences controllers are made on first use and
 * then kept. The about panel gets this object as its delegate, through which its credits text is
 * passed so that a marker can be replaced by an acknowledgement.
 */
#include "Application/ORLAppDelegate.h"

#include "Classes/Preferences/TDRPref.h"
#include "Platform/FontPanel.h"
#include "Preferences/ORLPreferencesPanelController.h"
#include "Support/AppLocalize.h"

#include <QObject>
#include <QUrl>

namespace tdr {

namespace {

// The acknowledgement that takes the marker's place, its paragraph's attributes kept.
AttributedString toolkitAcknowledgement(const TextAttributes& paragraph)
{
    const QString toolkit = QStringLiteral("Qt");
    const QString text = appLocalized("Tandrel is built with the %1 toolkit, which draws its windows, lays out its "
                                      "text and prints its boards.\n")
                             .arg(toolkit);
    AttributedString acknowledgement(text, paragraph);
    // The name is searched for after localisation, since a translation may move it. In the English
    // text it starts at 26, so the link covers {26, 2}; if it is absent, the text stays without a
    // link.
    const qsizetype at = text.indexOf(toolkit);
    if (at >= 0) {
        TextAttributes link;
        link.link = QUrl(QStringLiteral("https://www.qt.io/"));
        acknowledgement.addAttributes(link, NSRange{at, toolkit.size()});
    }
    return acknowledgement;
}

} // namespace

ORLAppDelegate::ORLAppDelegate()
{
    addAction(QStringLiteral("showAboutPanel:"), [this](const CommandSender&) { showAboutPanel(); });
    addAction(QStringLiteral("showPreferencesPanel:"), [this](const CommandSender&) { showPreferencesPanel(); });
    // The one font panel, for whichever board window is in front; its picks come back as "changeFont:".
    addAction(QStringLiteral("orderFrontFontPanel:"), [](const CommandSender&) { FontPanel::shared().orderFront(); });
    // Note-style submenus, guides and web pages.
    addHelpActions();
    observeForNoteStylesMenu();
}

// Defined here because the header only forward-declares ORLPreferencesPanelController, and
// unique_ptr needs the full type to delete it.
ORLAppDelegate::~ORLAppDelegate() = default;

void ORLAppDelegate::initialize() { ORLPreferencesPanelController::initializeDefaultPreferences(); }

void ORLAppDelegate::showPreferencesPanel()
{
    if (!m_preferencesPanelController)
        m_preferencesPanelController = std::make_unique<ORLPreferencesPanelController>(m_softwareUpdateController);
    m_preferencesPanelController->showWindow();
}

void ORLAppDelegate::showAboutPanel()
{
    if (!m_aboutPanelController) {
        m_aboutPanelController = std::make_unique<DFWAboutPanelController>();
        // Set before the panel is first shown, and after the member is assigned, because
        // attributedStringForCredits compares its caller with that member.
        m_aboutPanelController->setDelegate(this);
    }
    m_aboutPanelController->showWindow();
}

AttributedString ORLAppDelegate::attributedStringForCredits(DFWAboutPanelController& controller,
                                                            const AttributedString& credits)
{
    const qsizetype at = credits.string().indexOf(creditsMarker);
    if (&controller != m_aboutPanelController.get() || at < 0)
        return credits;
    AttributedString replaced = credits;
    // The attributes come from the marker's first character, and the range includes the marker's
    // newline, which the new paragraph's own newline replaces.
    replaced.replaceCharacters(NSRange{at, creditsMarker.size()}, toolkitAcknowledgement(credits.attributes(at)));
    return replaced;
}

} // namespace tdr
