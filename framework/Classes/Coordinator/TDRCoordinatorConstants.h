#pragma once
// The coordinator's published vocabulary: the names of the notifications it posts and the keys of
// the dictionary form of a note style.
//
// TDRCoordinator derives from TDRCoordinatorConstants, so each constant is also
// TDRCoordinator::name. Every notification exists under two names with one text: the one ending in
// "NotificationName" is what the application observes (and in one case posts), the one ending in
// "Notification" is what the framework posts with. All are posted on the default centre with the
// posting coordinator (or window controller) as sender.
#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"

#include <QLatin1String>

namespace tdr {

struct TDRCoordinatorConstants {
    // One note's text changed (user info "NoteIndex"), or several notes' texts ("NoteIndexes").
    static constexpr QLatin1String noteInMainWindowDidUpdateAttributedStringNotificationName{
        "TDRNoteInMainWindowDidUpdateAttributedStringNotification"};
    // Style attributes of notes changed: colours, alignments, borders, faded, shadow, magnetic, or a
    // note style applied (user info "NoteIndexes").
    static constexpr QLatin1String notesInMainWindowDidUpdateStyleAttributesNotificationName{
        "TDRNotesInMainWindowDidUpdateStyleAttributesNotification"};
    // The document font changed, or a window's interface settings were restored.
    static constexpr QLatin1String mainWindowDidChangeDefaultFontNotificationName{
        "TDRMainWindowDidChangeDefaultFontNotification"};
    // The document's note styles were replaced.
    static constexpr QLatin1String noteStylesDidChangeNotificationName{"TDRNoteStylesDidChangeNotification"};
    // The right-to-left text direction was set.
    static constexpr QLatin1String mainWindowDidChangeRightToLeftSettingNotificationName{
        "TDRMainWindowDidChangeRightToLeftSettingNotification"};

    static constexpr QLatin1String noteInMainWindowDidUpdateAttributedStringNotification =
        noteInMainWindowDidUpdateAttributedStringNotificationName;
    static constexpr QLatin1String notesInMainWindowDidUpdateStyleAttributesNotification =
        notesInMainWindowDidUpdateStyleAttributesNotificationName;
    static constexpr QLatin1String mainWindowDidChangeDefaultFontNotification =
        mainWindowDidChangeDefaultFontNotificationName;
    static constexpr QLatin1String noteStylesDidChangeNotification = noteStylesDidChangeNotificationName;
    static constexpr QLatin1String mainWindowDidChangeRightToLeftSettingNotification =
        mainWindowDidChangeRightToLeftSettingNotificationName;

    // User-info keys of the notifications above: the index of the one note concerned, or the index
    // set of the notes concerned.
    static constexpr QLatin1String noteIndexKey{"NoteIndex"};
    static constexpr QLatin1String noteIndexesKey{"NoteIndexes"};

    // The keys of a note style's dictionary form; the same texts as the note model's style keys.
    static constexpr QLatin1String TDRNoteStyleNameKey{NoteStyleKey::name, sizeof(NoteStyleKey::name) - 1};
    static constexpr QLatin1String TDRNoteStyleIncludedAttributesKey{NoteStyleKey::includedAttributes,
                                                                     sizeof(NoteStyleKey::includedAttributes) - 1};
    static constexpr QLatin1String TDRNoteStyleAttributesKey{NoteStyleKey::attributes,
                                                             sizeof(NoteStyleKey::attributes) - 1};
    // Spelled "Keybord" in the name, as the application knows it; the text is "KeyboardShortcut".
    static constexpr QLatin1String TDRNoteStyleKeybordShortcutKey{NoteStyleKey::keyboardShortcut,
                                                                  sizeof(NoteStyleKey::keyboardShortcut) - 1};
    static constexpr QLatin1String TDRNoteStyleUniqueIDKey{NoteStyleKey::uniqueID, sizeof(NoteStyleKey::uniqueID) - 1};
};

} // namespace tdr
