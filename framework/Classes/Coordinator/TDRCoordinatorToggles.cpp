// The per-document interface switches: the seven text-checking switches and the page guides.
// Each lives in the document's interface settings, is copied to the canvas (which hands the text
// checking on to its note editor), and the text-checking ones become the defaults for new
// documents. Flipping one is not an edit of the board.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QVariant>

namespace tdr {

namespace {

using Canvas = TDRThoughtGroupViewCoordinatorInterface;
using Key = TDRPref::DefaultKey;
using KeyPath = TDRCoordinator::InterfaceSettingKeyPath;

// Each key path is three member pointers in a fixed order: the settings getter, the settings
// setter and the canvas setter. The shared toggle below calls them without checking that they
// belong together, so a row that mixed two settings would flip one and show the other.
const KeyPath continuousSpellChecking{&InterfaceUISettings::isContinuousSpellCheckingEnabled,
                                      &InterfaceUISettings::setIsContinuousSpellCheckingEnabled,
                                      &Canvas::setIsContinuousSpellCheckingEnabled};
const KeyPath grammarChecking{&InterfaceUISettings::isGrammarCheckingEnabled,
                              &InterfaceUISettings::setIsGrammarCheckingEnabled, &Canvas::setIsGrammarCheckingEnabled};
const KeyPath spellingCorrection{&InterfaceUISettings::isAutomaticSpellingCorrectionEnabled,
                                 &InterfaceUISettings::setIsAutomaticSpellingCorrectionEnabled,
                                 &Canvas::setAutomaticSpellingCorrectionEnabled};
// Smart copy and paste is the text system's insert-and-delete setting.
const KeyPath insertAndDelete{&InterfaceUISettings::isAutomaticInsertAndDeleteEnabled,
                              &InterfaceUISettings::setIsAutomaticInsertAndDeleteEnabled,
                              &Canvas::setAutomaticInsertAndDeleteEnabled};
const KeyPath quoteSubstitution{&InterfaceUISettings::isAutomaticQuoteSubstitutionEnabled,
                                &InterfaceUISettings::setIsAutomaticQuoteSubstitutionEnabled,
                                &Canvas::setAutomaticQuoteSubstitutionEnabled};
const KeyPath dashSubstitution{&InterfaceUISettings::isAutomaticDashSubstitutionEnabled,
                               &InterfaceUISettings::setIsAutomaticDashSubstitutionEnabled,
                               &Canvas::setAutomaticDashSubstitutionEnabled};
const KeyPath textReplacement{&InterfaceUISettings::isAutomaticTextReplacementEnabled,
                              &InterfaceUISettings::setIsAutomaticTextReplacementEnabled,
                              &Canvas::setAutomaticTextReplacementEnabled};
const KeyPath pageGuides{&InterfaceUISettings::showsPageGuides, &InterfaceUISettings::setShowsPageGuides,
                         &Canvas::setDrawsPageGuides};

} // namespace

// Flips one setting: reads it, stores the opposite, then passes the result to the canvas and, when
// a key is given, to the defaults. With the setting on, the document stores false, the canvas gets
// false and the default becomes false. No undo step is registered; a second call flips it back.
void TDRCoordinator::toggle(const InterfaceSettingKeyPath& keyPath, std::optional<TDRPref::DefaultKey> defaultKey)
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    // Leaving here, before the canvas or the defaults are touched, keeps both from getting a value
    // that no document holds.
    if (!manager) {
        reportUnusable("toggling an interface setting");
        return;
    }
    InterfaceUISettings& settings = *manager->interfaceUISettings();
    (settings.*keyPath.set)(!(settings.*keyPath.get)());
    // Read back from the settings instead of negated again, so the canvas and the defaults get
    // exactly what the document now holds.
    const bool value = (settings.*keyPath.get)();
    // Without a canvas the flip still counts: the setting is already stored and the default is
    // still written.
    if (Canvas* canvas = thoughtGroupView())
        (canvas->*keyPath.setOnCanvas)(value);
    // The default takes the document's new value; it is not flipped itself. A document going from
    // on to off writes off even when the default was off already.
    if (defaultKey)
        setValueForTDRKey(TDRPref::defaults(), QVariant(value), *defaultKey);
}

// The pointer argument is unnamed and unread in all eight toggles, so its value makes no
// difference.
void TDRCoordinator::toggleSpellCheckEnabled(const void*)
{
    toggle(continuousSpellChecking, Key::spellCheckingEnabled);
}

void TDRCoordinator::toggleGrammarCheckEnabled(const void*) { toggle(grammarChecking, Key::grammarCheckingEnabled); }

void TDRCoordinator::toggleSpellingCorrectionEnabled(const void*)
{
    toggle(spellingCorrection, Key::spellingCorrectionEnabled);
}

void TDRCoordinator::toggleSmartCopyPasteEnabled(const void*) { toggle(insertAndDelete, Key::smartCopyPasteEnabled); }

void TDRCoordinator::toggleSmartQuotesEnabled(const void*) { toggle(quoteSubstitution, Key::smartQuotesEnabled); }

void TDRCoordinator::toggleSmartDashesEnabled(const void*) { toggle(dashSubstitution, Key::smartDashesEnabled); }

void TDRCoordinator::toggleTextReplacementEnabled(const void*)
{
    toggle(textReplacement, Key::textReplacementEnabled);
}

// With no default key the flip stays with this document and its canvas.
void TDRCoordinator::toggleShowsPageGuides(const void*) { toggle(pageGuides, std::nullopt); }

} // namespace tdr
