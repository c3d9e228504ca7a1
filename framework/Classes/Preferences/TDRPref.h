#pragma once
// The preference vocabulary: the 49 keys under which the program keeps its preferences in the
// user defaults, their factory values, their registration at launch and a debugging listing.
// Framework code names keys by TDRPref::DefaultKey and reads and writes them through the typed
// operations of Classes/Preferences/TDRPrefTypedAccess.h; the application asks for key texts
// through the key-string properties at the end.
//
// Colours and fonts are stored as keyed-archive bytes (Extensions/Archivable.h).
#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <optional>

namespace tdr {

class UserDefaults;

class TDRPref {
public:
    // Each key's text is its raw value (rawValue below). Kinds of value stored under them: flags,
    // 64-bit floating-point numbers, 64-bit integers (the alignment as NSTextAlignment's number,
    // border types as NoteBorderStyle's), texts, and colour or font archives.
    enum class DefaultKey {
        isInspectorVisible,
        defaultNewNoteText,
        fontSizeForNewNotes,
        defaultNoteWidth,
        defaultNoteAlignment,
        useFillForNewNotes,
        defaultFillColor,
        defaultBorderThickness,
        defaultBorderType,
        defaultBorderColor,
        newNotesHaveShadow,
        useSelectedNoteStyleForNewNotes,
        useFillForNewBackgroundShapes,
        defaultBackgroundShapeFillColor,
        defaultBackgroundShapeBorderThickness,
        defaultBackgroundShapeBorderType,
        defaultBackgroundShapeBorderColor,
        newBackgroundShapesHaveShadow,
        newBackgroundShapesAreSticky,
        fadedOpacity,
        returnEndsEditing,
        returnCreatesNewNotes,
        autoSizeNotes,
        useDashesForLinesWithoutArrows,
        defaultBackgroundColor,
        defaultTextColor,
        defaultFont,
        usesRightToLeftTextAndInterface,
        spellCheckingEnabled,
        grammarCheckingEnabled,
        spellingCorrectionEnabled,
        smartCopyPasteEnabled,
        smartQuotesEnabled,
        smartDashesEnabled,
        smartInsertAndDeleteEnabled,
        textReplacementEnabled,
        hideFooterInNewDocs,
        exportSelectedOnly,
        exportDoNotDrawBackground,
        exportDrawFadedNotesAtFullOpacity,
        exportTextSeparator,
        exportPlainTextUsesTXTExtension,
        exportAddOPMLNotesField,
        importSplitsNotes,
        importAndSplitSeparator,
        printsHeaderAndFooter,
        printsBackground,
        printsGuides,
        printAutoFitsToOnePage,
    };
    static constexpr std::size_t defaultKeyCount = 49;
    // Every key in declaration order.
    static const std::array<DefaultKey, defaultKeyCount>& allDefaultKeys();

    // One constant per key, named like it: the key and its factory value, none where there is
    // none. Each is made once, at its first use, so a localised value is that of the first use.
    struct FactoryDefault {
        struct Pair {
            DefaultKey key;
            std::optional<QVariant> value;
        };

        static const Pair& forKey(DefaultKey key);

#define TDR_FACTORY_DEFAULT(name) \
    static const Pair& name() { return forKey(DefaultKey::name); }
        TDR_FACTORY_DEFAULT(isInspectorVisible)
        TDR_FACTORY_DEFAULT(defaultNewNoteText)
        TDR_FACTORY_DEFAULT(fontSizeForNewNotes)
        TDR_FACTORY_DEFAULT(defaultNoteWidth)
        TDR_FACTORY_DEFAULT(defaultNoteAlignment)
        TDR_FACTORY_DEFAULT(useFillForNewNotes)
        TDR_FACTORY_DEFAULT(defaultFillColor)
        TDR_FACTORY_DEFAULT(defaultBorderThickness)
        TDR_FACTORY_DEFAULT(defaultBorderType)
        TDR_FACTORY_DEFAULT(defaultBorderColor)
        TDR_FACTORY_DEFAULT(newNotesHaveShadow)
        TDR_FACTORY_DEFAULT(useSelectedNoteStyleForNewNotes)
        TDR_FACTORY_DEFAULT(useFillForNewBackgroundShapes)
        TDR_FACTORY_DEFAULT(defaultBackgroundShapeFillColor)
        TDR_FACTORY_DEFAULT(defaultBackgroundShapeBorderThickness)
        TDR_FACTORY_DEFAULT(defaultBackgroundShapeBorderType)
        TDR_FACTORY_DEFAULT(defaultBackgroundShapeBorderColor)
        TDR_FACTORY_DEFAULT(newBackgroundShapesHaveShadow)
        TDR_FACTORY_DEFAULT(newBackgroundShapesAreSticky)
        TDR_FACTORY_DEFAULT(fadedOpacity)
        TDR_FACTORY_DEFAULT(returnEndsEditing)
        TDR_FACTORY_DEFAULT(returnCreatesNewNotes)
        TDR_FACTORY_DEFAULT(autoSizeNotes)
        TDR_FACTORY_DEFAULT(useDashesForLinesWithoutArrows)
        TDR_FACTORY_DEFAULT(defaultBackgroundColor)
        TDR_FACTORY_DEFAULT(defaultTextColor)
        TDR_FACTORY_DEFAULT(defaultFont)
        TDR_FACTORY_DEFAULT(usesRightToLeftTextAndInterface)
        TDR_FACTORY_DEFAULT(spellCheckingEnabled)
        TDR_FACTORY_DEFAULT(grammarCheckingEnabled)
        TDR_FACTORY_DEFAULT(spellingCorrectionEnabled)
        TDR_FACTORY_DEFAULT(smartCopyPasteEnabled)
        TDR_FACTORY_DEFAULT(smartQuotesEnabled)
        TDR_FACTORY_DEFAULT(smartDashesEnabled)
        TDR_FACTORY_DEFAULT(smartInsertAndDeleteEnabled)
        TDR_FACTORY_DEFAULT(textReplacementEnabled)
        TDR_FACTORY_DEFAULT(hideFooterInNewDocs)
        TDR_FACTORY_DEFAULT(exportSelectedOnly)
        TDR_FACTORY_DEFAULT(exportDoNotDrawBackground)
        TDR_FACTORY_DEFAULT(exportDrawFadedNotesAtFullOpacity)
        TDR_FACTORY_DEFAULT(exportTextSeparator)
        TDR_FACTORY_DEFAULT(exportPlainTextUsesTXTExtension)
        TDR_FACTORY_DEFAULT(exportAddOPMLNotesField)
        TDR_FACTORY_DEFAULT(importSplitsNotes)
        TDR_FACTORY_DEFAULT(importAndSplitSeparator)
        TDR_FACTORY_DEFAULT(printsHeaderAndFooter)
        TDR_FACTORY_DEFAULT(printsBackground)
        TDR_FACTORY_DEFAULT(printsGuides)
        TDR_FACTORY_DEFAULT(printAutoFitsToOnePage)
#undef TDR_FACTORY_DEFAULT
    };

    // The process's standard user defaults, which every reader and writer of preferences uses.
    static UserDefaults& defaults();

    // Registers the factory values that have one, except for the shape border thickness, the
    // default text colour, the default font and smart insert-and-delete, which stay unregistered
    // (41 keys; 40 when the default background colour cannot be archived). Also makes them the
    // defaults controller's initial values. Calling it again changes nothing.
    static void initializeDefaultPreferences();

    // One "key = value \n" line for every value the store can see (the user's and the
    // registered ones), in key order.
    static QString tdrUserDefaultsDebugDescription(const UserDefaults& store = defaults());

    // The key texts for the application, one per key except smartInsertAndDeleteEnabled: the
    // getter gives the key's text until the setter assigns another. Assigning changes only what
    // the getter gives, never the key the framework reads and writes.
#define TDR_KEY_STRING_PROPERTY(name, Name) \
    static QString name##DefaultKey() { return keyString(DefaultKey::name); } \
    static void set##Name##DefaultKey(const QString& text) { setKeyString(DefaultKey::name, text); }
    TDR_KEY_STRING_PROPERTY(isInspectorVisible, IsInspectorVisible)
    TDR_KEY_STRING_PROPERTY(defaultNewNoteText, DefaultNewNoteText)
    TDR_KEY_STRING_PROPERTY(fontSizeForNewNotes, FontSizeForNewNotes)
    TDR_KEY_STRING_PROPERTY(defaultNoteWidth, DefaultNoteWidth)
    TDR_KEY_STRING_PROPERTY(defaultNoteAlignment, DefaultNoteAlignment)
    TDR_KEY_STRING_PROPERTY(useFillForNewNotes, UseFillForNewNotes)
    TDR_KEY_STRING_PROPERTY(defaultFillColor, DefaultFillColor)
    TDR_KEY_STRING_PROPERTY(defaultBorderThickness, DefaultBorderThickness)
    TDR_KEY_STRING_PROPERTY(defaultBorderType, DefaultBorderType)
    TDR_KEY_STRING_PROPERTY(defaultBorderColor, DefaultBorderColor)
    TDR_KEY_STRING_PROPERTY(newNotesHaveShadow, NewNotesHaveShadow)
    TDR_KEY_STRING_PROPERTY(useSelectedNoteStyleForNewNotes, UseSelectedNoteStyleForNewNotes)
    TDR_KEY_STRING_PROPERTY(useFillForNewBackgroundShapes, UseFillForNewBackgroundShapes)
    TDR_KEY_STRING_PROPERTY(defaultBackgroundShapeFillColor, DefaultBackgroundShapeFillColor)
    TDR_KEY_STRING_PROPERTY(defaultBackgroundShapeBorderThickness, DefaultBackgroundShapeBorderThickness)
    TDR_KEY_STRING_PROPERTY(defaultBackgroundShapeBorderType, DefaultBackgroundShapeBorderType)
    TDR_KEY_STRING_PROPERTY(defaultBackgroundShapeBorderColor, DefaultBackgroundShapeBorderColor)
    TDR_KEY_STRING_PROPERTY(newBackgroundShapesHaveShadow, NewBackgroundShapesHaveShadow)
    TDR_KEY_STRING_PROPERTY(newBackgroundShapesAreSticky, NewBackgroundShapesAreSticky)
    TDR_KEY_STRING_PROPERTY(fadedOpacity, FadedOpacity)
    TDR_KEY_STRING_PROPERTY(returnEndsEditing, ReturnEndsEditing)
    TDR_KEY_STRING_PROPERTY(returnCreatesNewNotes, ReturnCreatesNewNotes)
    TDR_KEY_STRING_PROPERTY(autoSizeNotes, AutoSizeNotes)
    TDR_KEY_STRING_PROPERTY(useDashesForLinesWithoutArrows, UseDashesForLinesWithoutArrows)
    TDR_KEY_STRING_PROPERTY(defaultBackgroundColor, DefaultBackgroundColor)
    TDR_KEY_STRING_PROPERTY(defaultTextColor, DefaultTextColor)
    TDR_KEY_STRING_PROPERTY(defaultFont, DefaultFont)
    TDR_KEY_STRING_PROPERTY(usesRightToLeftTextAndInterface, UsesRightToLeftTextAndInterface)
    TDR_KEY_STRING_PROPERTY(spellCheckingEnabled, SpellCheckingEnabled)
    TDR_KEY_STRING_PROPERTY(grammarCheckingEnabled, GrammarCheckingEnabled)
    TDR_KEY_STRING_PROPERTY(spellingCorrectionEnabled, SpellingCorrectionEnabled)
    TDR_KEY_STRING_PROPERTY(smartCopyPasteEnabled, SmartCopyPasteEnabled)
    TDR_KEY_STRING_PROPERTY(smartQuotesEnabled, SmartQuotesEnabled)
    TDR_KEY_STRING_PROPERTY(smartDashesEnabled, SmartDashesEnabled)
    TDR_KEY_STRING_PROPERTY(textReplacementEnabled, TextReplacementEnabled)
    TDR_KEY_STRING_PROPERTY(hideFooterInNewDocs, HideFooterInNewDocs)
    TDR_KEY_STRING_PROPERTY(exportSelectedOnly, ExportSelectedOnly)
    TDR_KEY_STRING_PROPERTY(exportDoNotDrawBackground, ExportDoNotDrawBackground)
    TDR_KEY_STRING_PROPERTY(exportDrawFadedNotesAtFullOpacity, ExportDrawFadedNotesAtFullOpacity)
    TDR_KEY_STRING_PROPERTY(exportTextSeparator, ExportTextSeparator)
    TDR_KEY_STRING_PROPERTY(exportPlainTextUsesTXTExtension, ExportPlainTextUsesTXTExtension)
    TDR_KEY_STRING_PROPERTY(exportAddOPMLNotesField, ExportAddOPMLNotesField)
    TDR_KEY_STRING_PROPERTY(importSplitsNotes, ImportSplitsNotes)
    TDR_KEY_STRING_PROPERTY(importAndSplitSeparator, ImportAndSplitSeparator)
    TDR_KEY_STRING_PROPERTY(printsHeaderAndFooter, PrintsHeaderAndFooter)
    TDR_KEY_STRING_PROPERTY(printsBackground, PrintsBackground)
    TDR_KEY_STRING_PROPERTY(printsGuides, PrintsGuides)
    TDR_KEY_STRING_PROPERTY(printAutoFitsToOnePage, PrintAutoFitsToOnePage)
#undef TDR_KEY_STRING_PROPERTY

private:
    static QString keyString(DefaultKey key);
    static void setKeyString(DefaultKey key, const QString& text);
};

// The key's text: "ORLFadedOpacity" for fadedOpacity, "isInspectorVisible" for the one key
// without the "ORL" prefix.
QString rawValue(TDRPref::DefaultKey key);

// The key whose text equals `rawValue` exactly (case-sensitive, untrimmed), or none.
std::optional<TDRPref::DefaultKey> defaultKeyFromRawValue(const QString& rawValue);

} // namespace tdr
