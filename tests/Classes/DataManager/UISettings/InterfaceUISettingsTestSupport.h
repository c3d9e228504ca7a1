#pragma once
// Helpers shared by the interface settings tests.
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/UserDefaults.h"

#include <QStringList>
#include <array>

namespace tdrtest {

// The seven text-checking preferences, in the order of the settings' switches.
inline constexpr std::array<tdr::TDRPref::DefaultKey, 7> textCheckingKeys = {
    tdr::TDRPref::DefaultKey::spellCheckingEnabled,      tdr::TDRPref::DefaultKey::grammarCheckingEnabled,
    tdr::TDRPref::DefaultKey::spellingCorrectionEnabled, tdr::TDRPref::DefaultKey::smartQuotesEnabled,
    tdr::TDRPref::DefaultKey::smartDashesEnabled,        tdr::TDRPref::DefaultKey::smartInsertAndDeleteEnabled,
    tdr::TDRPref::DefaultKey::textReplacementEnabled,
};

// Stores the user's values for the seven preferences while it lives; removes them afterwards.
class TextCheckingPreferences {
public:
    explicit TextCheckingPreferences(std::array<bool, 7> values) { set(values); }
    ~TextCheckingPreferences()
    {
        for (tdr::TDRPref::DefaultKey key : textCheckingKeys)
            tdr::setValueForTDRKey(tdr::TDRPref::defaults(), std::nullopt, key);
    }
    void set(std::array<bool, 7> values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            tdr::setValueForTDRKey(tdr::TDRPref::defaults(), QVariant(values[i]), textCheckingKeys[i]);
    }
};

// Takes the registered values of the seven preferences away while it lives (another test in the
// same process may have registered the factory defaults); puts them back afterwards.
class WithoutRegisteredTextChecking {
public:
    WithoutRegisteredTextChecking()
    {
        const QVariantMap registered = tdr::TDRPref::defaults().registeredDefaults();
        QVariantMap removal;
        for (tdr::TDRPref::DefaultKey key : textCheckingKeys) {
            const QString name = tdr::rawValue(key);
            if (registered.contains(name)) {
                m_saved.insert(name, registered.value(name));
                removal.insert(name, QVariant());
            }
        }
        tdr::TDRPref::defaults().registerDefaults(removal);
    }
    ~WithoutRegisteredTextChecking() { tdr::TDRPref::defaults().registerDefaults(m_saved); }
    WithoutRegisteredTextChecking(const WithoutRegisteredTextChecking&) = delete;
    WithoutRegisteredTextChecking& operator=(const WithoutRegisteredTextChecking&) = delete;

private:
    QVariantMap m_saved;
};

// The seven switches of the settings, in the order of textCheckingKeys.
inline std::array<bool, 7> textCheckingSwitches(const tdr::InterfaceUISettings& s)
{
    return {s.isContinuousSpellCheckingEnabled(), s.isGrammarCheckingEnabled(),
            s.isAutomaticSpellingCorrectionEnabled(), s.isAutomaticQuoteSubstitutionEnabled(),
            s.isAutomaticDashSubstitutionEnabled(), s.isAutomaticInsertAndDeleteEnabled(),
            s.isAutomaticTextReplacementEnabled()};
}

// Every field the state file and the archive keep, away from its default: the values of a full
// state file, every switch on.
inline void changeEveryStoredField(tdr::InterfaceUISettings& s)
{
    s.setWindowFrame(QStringLiteral("120 80 1024 768"));
    s.setHideFooter(true);
    s.setIsFullScreen(true);
    s.setShowInspector(true);
    s.setCollapseNoteFormatOptions(true);
    s.setCollapseNoteStyles(false);
    s.setCollapseDocumentSettings(true);
    s.setIsContinuousSpellCheckingEnabled(true);
    s.setIsGrammarCheckingEnabled(true);
    s.setIsAutomaticSpellingCorrectionEnabled(true);
    s.setIsAutomaticQuoteSubstitutionEnabled(true);
    s.setIsAutomaticDashSubstitutionEnabled(true);
    s.setIsAutomaticInsertAndDeleteEnabled(true);
    s.setIsAutomaticTextReplacementEnabled(true);
    s.setShowsPageGuides(true);
    s.setScaleFactor(1.3);
    s.setScrollPoint(QPointF(10.0, 20.1));
    s.setSelection(tdr::IndexSet{0, 1, 2, 7});
    s.setMoveMode(true);
}

// Every field as "name=value" with exact values, so two objects compare field by field and a
// failure names the field.
inline QStringList fieldsOf(const tdr::InterfaceUISettings& s)
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const tdr::Color& colour = s.thoughtGroupViewBackgroundColor();
    return {
        QStringLiteral("windowFrame=") + s.windowFrame().value_or(QStringLiteral("<none>")),
        QStringLiteral("hideFooter=") + flag(s.hideFooter()),
        QStringLiteral("isFullScreen=") + flag(s.isFullScreen()),
        QStringLiteral("showInspector=") + flag(s.showInspector()),
        QStringLiteral("background=%1 %2 %3 %4 %5")
            .arg(int(colour.space())).arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alpha()),
        QStringLiteral("collapseNoteFormatOptions=") + flag(s.collapseNoteFormatOptions()),
        QStringLiteral("collapseNoteStyles=") + flag(s.collapseNoteStyles()),
        QStringLiteral("collapseDocumentSettings=") + flag(s.collapseDocumentSettings()),
        QStringLiteral("isContinuousSpellCheckingEnabled=") + flag(s.isContinuousSpellCheckingEnabled()),
        QStringLiteral("isGrammarCheckingEnabled=") + flag(s.isGrammarCheckingEnabled()),
        QStringLiteral("isAutomaticSpellingCorrectionEnabled=") + flag(s.isAutomaticSpellingCorrectionEnabled()),
        QStringLiteral("isAutomaticQuoteSubstitutionEnabled=") + flag(s.isAutomaticQuoteSubstitutionEnabled()),
        QStringLiteral("isAutomaticDashSubstitutionEnabled=") + flag(s.isAutomaticDashSubstitutionEnabled()),
        QStringLiteral("isAutomaticInsertAndDeleteEnabled=") + flag(s.isAutomaticInsertAndDeleteEnabled()),
        QStringLiteral("isAutomaticTextReplacementEnabled=") + flag(s.isAutomaticTextReplacementEnabled()),
        QStringLiteral("showsPageGuides=") + flag(s.showsPageGuides()),
        QStringLiteral("scaleFactor=") + tdr::numberText(s.scaleFactor()),
        QStringLiteral("scrollPoint=") + tdr::numberText(s.scrollPoint().x()) + QLatin1Char(',') + tdr::numberText(s.scrollPoint().y()),
        QStringLiteral("selection=") + tdr::xmlString(s.selection()),
        QStringLiteral("moveMode=") + flag(s.moveMode()),
    };
}

} // namespace tdrtest
