/*
 * Pins the texts behind the coordinator's notification names and dictionary keys. Each
 * notification has a published constant for observers and a second one for posting. The first test
 * compares both with a literal text, and the second sends a notification through a
 * NotificationCenter to show that a post under one name reaches an observer of the other. The last
 * test does the same literal comparison for the keys. Changing a text fails here even if the
 * constants still agree with each other.
 */
#include "Classes/Coordinator/TDRCoordinatorConstants.h"

#include "Platform/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

using Constants = TDRCoordinatorConstants;

TEST(TDRCoordinatorConstants, NotificationNamesAndTheirPostingNamesShareOneText)
{
    const std::tuple<QString, QString, const char*> names[] = {
        {Constants::noteInMainWindowDidUpdateAttributedStringNotificationName,
         Constants::noteInMainWindowDidUpdateAttributedStringNotification,
         "TDRNoteInMainWindowDidUpdateAttributedStringNotification"},
        {Constants::notesInMainWindowDidUpdateStyleAttributesNotificationName,
         Constants::notesInMainWindowDidUpdateStyleAttributesNotification,
         "TDRNotesInMainWindowDidUpdateStyleAttributesNotification"},
        {Constants::mainWindowDidChangeDefaultFontNotificationName,
         Constants::mainWindowDidChangeDefaultFontNotification, "TDRMainWindowDidChangeDefaultFontNotification"},
        {Constants::noteStylesDidChangeNotificationName, Constants::noteStylesDidChangeNotification,
         "TDRNoteStylesDidChangeNotification"},
        {Constants::mainWindowDidChangeRightToLeftSettingNotificationName,
         Constants::mainWindowDidChangeRightToLeftSettingNotification,
         "TDRMainWindowDidChangeRightToLeftSettingNotification"},
    };
    // The published name is checked against the literal and the posting name against the published
    // one, so all three must be equal. Comparing only the two constants would miss a change made
    // to both.
    for (const auto& [published, posted, text] : names) {
        EXPECT_EQ(published, QString::fromLatin1(text));
        EXPECT_EQ(posted, published);
    }
}

TEST(TDRCoordinatorConstants, ObserverOfThePublishedNameHearsThePostingName)
{
    NotificationCenter center;
    // The value is irrelevant: the variable's address stands in as the sender, and getting that
    // address back proves that the observer ran for this post.
    const int coordinator = 0;
    const void* heardFrom = nullptr;
    auto token = center.observe(Constants::noteStylesDidChangeNotificationName, nullptr,
                                [&](const Notification& n) { heardFrom = n.sender; });
    // The observer was added under the published name and the post uses the other constant, so it
    // is heard only if the two texts match.
    center.post(Constants::noteStylesDidChangeNotification, &coordinator);
    EXPECT_EQ(heardFrom, &coordinator);
}

TEST(TDRCoordinatorConstants, UserInfoAndNoteStyleKeys)
{
    EXPECT_EQ(QString(Constants::noteIndexKey), QStringLiteral("NoteIndex"));
    EXPECT_EQ(QString(Constants::noteIndexesKey), QStringLiteral("NoteIndexes"));

    // The texts are written out instead of being taken from the constants, so renaming a constant
    // leaves the test alone while altering its text does not.
    const std::pair<QString, const char*> keys[] = {
        {Constants::TDRNoteStyleNameKey, "Name"},
        {Constants::TDRNoteStyleIncludedAttributesKey, "IncludedAttributes"},
        {Constants::TDRNoteStyleAttributesKey, "Attributes"},
        {Constants::TDRNoteStyleKeybordShortcutKey, "KeyboardShortcut"},
        {Constants::TDRNoteStyleUniqueIDKey, "UniqueID"},
    };
    for (const auto& [key, text] : keys)
        EXPECT_EQ(key, QString::fromLatin1(text));
}

} // namespace
