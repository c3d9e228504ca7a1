#pragma once
// What a board's notes are shown with beyond their own formatting: the default font, the default
// text colour and the text direction of the document's UI settings (the defaults without them).
// Each note's display string is made with them (TDRNote::displayString).
//
// A board file holds them after its notes. So that the display strings can be made while the
// file is still being parsed, they are guessed beforehand from the file's last bytes, where the
// settings stand in the files the program writes. A guess is used only where it equals what the
// parse then finds: a wrong one costs time, never a different picture.
#include "Platform/Color.h"

#include <QByteArrayView>
#include <QFont>
#include <QString>

#include <optional>

namespace tdr {

struct QLDisplaySettings {
    QFont defaultFont;
    std::optional<Color> defaultTextColor;
    bool usesRightToLeftTextDirection = false;

    friend bool operator==(const QLDisplaySettings&, const QLDisplaySettings&) = default;
};

// From the settings' texts as the file holds them, none for a setting that is absent: the font of
// an installed family at 12 points (the default font for another name), the colour's three-part
// text, the direction's yes or no.
QLDisplaySettings displaySettingsFromTexts(const std::optional<QString>& defaultFont,
                                           const std::optional<QString>& defaultTextColor,
                                           const std::optional<QString>& rightToLeft);

// The settings of the last "UISettings" element that starts within the last bytes of a board
// file's `bytes`, its children's texts read as they stand; the defaults when none starts there.
// None where a text holds markup or a reference, which only a parse reads right.
std::optional<QLDisplaySettings> displaySettingsGuessedFromEnd(QByteArrayView bytes);
// The same from the last bytes of the regular file at `path`; none for any other file.
std::optional<QLDisplaySettings> displaySettingsGuessedFromFile(const QString& path);

// A font equal to `font` that shares no data with it: the display strings of a note of the
// font's size share its data, and threads that copy one font's data at once contend for its count.
QFont unsharedCopy(const QFont& font);

} // namespace tdr
