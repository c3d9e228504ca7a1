// The factory values of the preferences and their registration at launch.
#include "Classes/Preferences/TDRPref.h"

#include "Classes/Localization/TDRLocalize.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/UserDefaults.h"

#include <mutex>

namespace tdr {

namespace {

using DefaultKey = TDRPref::DefaultKey;

// The C++ type returned fixes the type held in the QVariant: 12.0 gives a double, true a bool, and
// the enum numbers are cast to qint64 to be held as 64-bit integers. Keep the type when changing a
// value.
std::optional<QVariant> factoryValue(DefaultKey key)
{
    switch (key) {
    case DefaultKey::defaultNewNoteText:
        return TDRLocalize::string(QStringLiteral("New Note"));
    case DefaultKey::fontSizeForNewNotes:
        return 12.0;
    case DefaultKey::defaultNoteWidth:
        return 200.0;
    case DefaultKey::defaultNoteAlignment:
        return qint64(NSTextAlignment::left);
    case DefaultKey::defaultBorderThickness:
        return qint64(0);
    case DefaultKey::defaultBorderType:
    case DefaultKey::defaultBackgroundShapeBorderType:
        return qint64(rawValue(NoteBorderStyle::rounded));
    // Held but left unregistered, so their readers see 0 and false while the user has stored
    // nothing.
    case DefaultKey::defaultBackgroundShapeBorderThickness:
        return qint64(1);
    case DefaultKey::smartInsertAndDeleteEnabled:
        return true;
    case DefaultKey::fadedOpacity:
        return 0.8;
    case DefaultKey::defaultBackgroundColor:
        // Archiving logs its own failure; the key then has no factory value.
        if (const std::optional<QByteArray> archive = archived(defaultBackgroundColor()))
            return *archive;
        return std::nullopt;
    case DefaultKey::defaultFont:
        // The font itself, not an archive: it is never registered.
        return QVariant::fromValue(NSFont::defaultFont(0.0));
    case DefaultKey::exportTextSeparator:
        return QStringLiteral(""); // present, not none
    case DefaultKey::importAndSplitSeparator:
        return QStringLiteral("\n\n");
    // Code that reads these colours has to cope with none until the user has stored one.
    case DefaultKey::defaultFillColor:
    case DefaultKey::defaultBorderColor:
    case DefaultKey::defaultBackgroundShapeFillColor:
    case DefaultKey::defaultBackgroundShapeBorderColor:
    case DefaultKey::defaultTextColor:
        return std::nullopt;
    case DefaultKey::isInspectorVisible:
    case DefaultKey::useSelectedNoteStyleForNewNotes:
    case DefaultKey::autoSizeNotes:
    case DefaultKey::useDashesForLinesWithoutArrows:
    case DefaultKey::spellCheckingEnabled:
    case DefaultKey::smartCopyPasteEnabled:
    case DefaultKey::smartQuotesEnabled:
    case DefaultKey::smartDashesEnabled:
    case DefaultKey::textReplacementEnabled:
    case DefaultKey::printAutoFitsToOnePage:
        return true;
    case DefaultKey::useFillForNewNotes:
    case DefaultKey::newNotesHaveShadow:
    case DefaultKey::useFillForNewBackgroundShapes:
    case DefaultKey::newBackgroundShapesHaveShadow:
    case DefaultKey::newBackgroundShapesAreSticky:
    case DefaultKey::returnEndsEditing:
    case DefaultKey::returnCreatesNewNotes:
    case DefaultKey::usesRightToLeftTextAndInterface:
    case DefaultKey::grammarCheckingEnabled:
    case DefaultKey::spellingCorrectionEnabled:
    case DefaultKey::hideFooterInNewDocs:
    case DefaultKey::exportSelectedOnly:
    case DefaultKey::exportDoNotDrawBackground:
    case DefaultKey::exportDrawFadedNotesAtFullOpacity:
    case DefaultKey::exportPlainTextUsesTXTExtension:
    case DefaultKey::exportAddOPMLNotesField:
    case DefaultKey::importSplitsNotes:
    case DefaultKey::printsHeaderAndFooter:
    case DefaultKey::printsBackground:
    case DefaultKey::printsGuides:
        return false;
    }
    // The switch has no default label, so a compiler that checks enum switches can report a key
    // added without a case. Such a key would end up here and have no factory value.
    return std::nullopt;
}

// Keys whose factory value is deliberately not registered.
bool staysUnregistered(DefaultKey key)
{
    // For the text colour this entry makes no difference to the result, because factoryValue gives
    // none for it anyway. The other three do have values, and only this test keeps them out of the
    // registration.
    switch (key) {
    case DefaultKey::defaultBackgroundShapeBorderThickness:
    case DefaultKey::defaultTextColor:
    case DefaultKey::defaultFont:
    case DefaultKey::smartInsertAndDeleteEnabled:
        return true;
    default:
        return false;
    }
}

} // namespace

// Builds a key's pair on first request and keeps it until the process ends, so the returned
// reference can be held. The enumerator's number is the array index, from 0 for isInspectorVisible
// to 48 for printAutoFitsToOnePage; the enumerators must therefore stay contiguous and
// defaultKeyCount must grow with them.
const TDRPref::FactoryDefault::Pair& TDRPref::FactoryDefault::forKey(DefaultKey key)
{
    static std::array<std::once_flag, defaultKeyCount> made;
    static std::array<std::optional<Pair>, defaultKeyCount> pairs;
    const auto index = static_cast<std::size_t>(key);
    // With one flag per key, threads asking for the same key wait for a single computation, while
    // different keys do not block each other. factoryValue must not ask forKey for the key it is
    // computing, as that would wait on itself.
    std::call_once(made[index], [&] { pairs[index] = Pair{key, factoryValue(key)}; });
    return *pairs[index];
}

void TDRPref::initializeDefaultPreferences()
{
    QVariantMap registration;
    // Of the 49 keys, four are skipped and four fill and border colours have no value, which
    // leaves 41 entries.
    for (DefaultKey key : allDefaultKeys()) {
        // Skipping before forKey also means that launching does not build the default font.
        if (staysUnregistered(key))
            continue;
        // The test is for presence, not for truth: a flag of false or a thickness of 0 is
        // registered like any other value.
        const FactoryDefault::Pair& pair = FactoryDefault::forKey(key);
        if (pair.value)
            registration.insert(rawValue(pair.key), *pair.value);
    }
    defaults().setInitialValues(registration);
    defaults().registerDefaults(registration);
}

} // namespace tdr
