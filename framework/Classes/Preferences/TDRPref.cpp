/*
 * Links each preference key to its text in the user defaults and keeps a replaceable text for each
 * key while the process runs. The enumerator's number is the index into both tables, so the enum
 * and the text list must stay in the same order. rawValue and defaultKeyFromRawValue use the fixed
 * table; keyString and setKeyString use the variable one, which takes its starting texts from
 * rawValue.
 */
#include "Classes/Preferences/TDRPref.h"

#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsCoding.h"

#include <QMutex>

namespace tdr {

namespace {

using DefaultKey = TDRPref::DefaultKey;

// Holds only while the enumerators count up from 0 without gaps.
std::size_t indexOf(DefaultKey key)
{
    return static_cast<std::size_t>(key);
}

// The key texts in declaration order.
const std::array<QString, TDRPref::defaultKeyCount>& keyTexts()
{
    // Order matters here, and the compiler checks only for too many entries: with one text too
    // few, the last place would silently hold an empty string. A new key goes in at the same
    // position as in the enum.
    static const std::array<QString, TDRPref::defaultKeyCount> texts = {
        QStringLiteral("isInspectorVisible"),
        QStringLiteral("ORLDefaultNewNoteText"),
        QStringLiteral("ORLFontSizeForNewNotes"),
        QStringLiteral("ORLDefaultNoteWidth"),
        QStringLiteral("ORLDefaultNoteAlignment"),
        QStringLiteral("ORLUseFillForNewNotes"),
        QStringLiteral("ORLDefaultFillColor"),
        QStringLiteral("ORLDefaultBorderThickness"),
        QStringLiteral("ORLDefaultBorderType"),
        QStringLiteral("ORLDefaultBorderColor"),
        QStringLiteral("ORLNewNotesHaveShadow"),
        QStringLiteral("ORLUseSelectedNoteStyleForNewNotes"),
        QStringLiteral("ORLUseFillForNewBackgroundShapes"),
        QStringLiteral("ORLDefaultBackgroundShapeFillColor"),
        QStringLiteral("ORLDefaultBackgroundShapeBorderThickness"),
        QStringLiteral("ORLDefaultBackgroundShapeBorderType"),
        QStringLiteral("ORLDefaultBackgroundShapeBorderColor"),
        QStringLiteral("ORLNewBackgroundShapesHaveShadow"),
        QStringLiteral("ORLNewBackgroundShapesAreSticky"),
        QStringLiteral("ORLFadedOpacity"),
        QStringLiteral("ORLReturnEndsEditing"),
        QStringLiteral("ORLReturnCreatesNewNotes"),
        QStringLiteral("ORLAutoSizeNotes"),
        QStringLiteral("ORLUseDashesForLinesWithoutArrows"),
        QStringLiteral("ORLDefaultBackgroundColor"),
        QStringLiteral("ORLDefaultTextColor"),
        QStringLiteral("ORLDefaultFont"),
        QStringLiteral("ORLUsesRightToLeftTextAndInterface"),
        QStringLiteral("ORLSpellCheckingEnabled"),
        QStringLiteral("ORLGrammarCheckingEnabled"),
        QStringLiteral("ORLSpellingCorrectionEnabled"),
        QStringLiteral("ORLSmartCopyPasteEnabled"),
        QStringLiteral("ORLSmartQuotesEnabled"),
        QStringLiteral("ORLSmartDashesEnabled"),
        QStringLiteral("ORLSmartInsertAndDeleteEnabled"),
        QStringLiteral("ORLTextReplacementEnabled"),
        QStringLiteral("ORLHideFooterInNewDocs"),
        QStringLiteral("ORLExportSelectedOnly"),
        QStringLiteral("ORLExportDoNotDrawBackground"),
        QStringLiteral("ORLExportDrawFadedNotesAtFullOpacity"),
        QStringLiteral("ORLExportTextSeparator"),
        QStringLiteral("ORLExportPlainTextUsesTXTExtension"),
        QStringLiteral("ORLExportAddOPMLNotesField"),
        QStringLiteral("ORLImportSplitsNotes"),
        QStringLiteral("ORLImportAndSplitSeparator"),
        QStringLiteral("ORLPrintsHeaderAndFooter"),
        QStringLiteral("ORLPrintsBackground"),
        QStringLiteral("ORLPrintsGuides"),
        QStringLiteral("ORLPrintAutoFitsToOnePage"),
    };
    return texts;
}

} // namespace

const std::array<DefaultKey, TDRPref::defaultKeyCount>& TDRPref::allDefaultKeys()
{
    static const std::array<DefaultKey, defaultKeyCount> keys = [] {
        std::array<DefaultKey, defaultKeyCount> all{};
        // The reverse of indexOf: each position is cast back to its enumerator, so the list needs
        // no upkeep when a key is added.
        for (std::size_t index = 0; index < all.size(); ++index)
            all[index] = static_cast<DefaultKey>(index);
        return all;
    }();
    return keys;
}

QString rawValue(TDRPref::DefaultKey key)
{
    return keyTexts()[indexOf(key)];
}

std::optional<TDRPref::DefaultKey> defaultKeyFromRawValue(const QString& rawValue)
{
    const auto& texts = keyTexts();
    // An exact, case-sensitive search from the start: "ORLDefaultNoteWidth" is found at index 3,
    // and an unknown text gives none.
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (texts[index] == rawValue)
            return static_cast<DefaultKey>(index);
    }
    return std::nullopt;
}

UserDefaults& TDRPref::defaults()
{
    static UserDefaults& store = UserDefaults::standardUserDefaults();
    return store;
}

QString TDRPref::tdrUserDefaultsDebugDescription(const UserDefaults& store)
{
    QString description;
    const QVariantMap visible = store.dictionaryRepresentation();
    // The map iterates in key order, so the lines come out sorted. Each ends with a space and a
    // newline, and an empty store gives an empty text.
    for (auto entry = visible.cbegin(); entry != visible.cend(); ++entry)
        description += entry.key() + QStringLiteral(" = ") + UserDefaultsCoding::description(entry.value()) + QStringLiteral(" \n");
    return description;
}

// ---- key-string properties

namespace {

// The mutex guards the texts. An entry without a value has been neither read nor set yet.
struct KeyStringVariables {
    QMutex mutex;
    std::array<std::optional<QString>, TDRPref::defaultKeyCount> texts;
};

KeyStringVariables& keyStringVariables()
{
    // Built on first use, so code that runs during static initialisation can call it too.
    static KeyStringVariables variables;
    return variables;
}

} // namespace

QString TDRPref::keyString(DefaultKey key)
{
    KeyStringVariables& variables = keyStringVariables();
    const QMutexLocker lock(&variables.mutex);
    // Reading may also write, since the first read stores the default, so the lock is needed here
    // as much as in setKeyString. The result is a copy, and no reference into the guarded array
    // leaves the lock.
    std::optional<QString>& text = variables.texts[indexOf(key)];
    if (!text)
        text = rawValue(key);
    return *text;
}

void TDRPref::setKeyString(DefaultKey key, const QString& text)
{
    KeyStringVariables& variables = keyStringVariables();
    const QMutexLocker lock(&variables.mutex);
    // Even an empty text counts as set, and keyString will not put the default back. rawValue
    // keeps returning the original text.
    variables.texts[indexOf(key)] = text;
}

} // namespace tdr
