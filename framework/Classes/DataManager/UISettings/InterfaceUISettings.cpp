// Construction and the setters of the published fields.
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"

#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"

namespace tdr {

// Only the seven switches are assigned, replacing their in-class false; the other fields keep
// their header defaults. These are plain fields, so nothing is announced, and a later change of a
// preference does not reach an existing object.
InterfaceUISettings::InterfaceUISettings()
{
    using Key = TDRPref::DefaultKey;
    const UserDefaults& preferences = TDRPref::defaults();
    m_isContinuousSpellCheckingEnabled = boolForTDRKey(preferences, Key::spellCheckingEnabled);
    m_isGrammarCheckingEnabled = boolForTDRKey(preferences, Key::grammarCheckingEnabled);
    m_isAutomaticSpellingCorrectionEnabled = boolForTDRKey(preferences, Key::spellingCorrectionEnabled);
    m_isAutomaticQuoteSubstitutionEnabled = boolForTDRKey(preferences, Key::smartQuotesEnabled);
    m_isAutomaticDashSubstitutionEnabled = boolForTDRKey(preferences, Key::smartDashesEnabled);
    m_isAutomaticInsertAndDeleteEnabled = boolForTDRKey(preferences, Key::smartInsertAndDeleteEnabled);
    m_isAutomaticTextReplacementEnabled = boolForTDRKey(preferences, Key::textReplacementEnabled);
}

// Values are not compared first, so a handler that sets the field again in response must check for
// a real change itself, or it sets off another announcement. This goes for all four setters here.
void InterfaceUISettings::setIsFullScreen(bool fullScreen)
{
    announceAndStore(isFullScreenStream, m_isFullScreen, fullScreen);
}

void InterfaceUISettings::setShowInspector(bool show)
{
    announceAndStore(showInspectorStream, m_showInspector, show);
}

void InterfaceUISettings::setThoughtGroupViewBackgroundColor(Color color)
{
    announceAndStore(thoughtGroupViewBackgroundColorStream, m_thoughtGroupViewBackgroundColor, std::move(color));
}

// During the announcement moveMode() still returns the previous mode; handlers should use the
// value they are given.
void InterfaceUISettings::setMoveMode(bool moveMode)
{
    announceAndStore(moveModeStream, m_moveMode, moveMode);
}

} // namespace tdr
