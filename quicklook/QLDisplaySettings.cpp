/*
 * Finds a board's default font, text colour and text direction by searching raw bytes for tags,
 * without parsing. The file version reads at most the last 16 KiB and hands them to the byte
 * version, which cuts out the last settings element and picks three texts from it. One unreadable
 * text drops the whole guess, while an absent one leaves its default.
 */
#include "QLDisplaySettings.h"

#include "Extensions/FontUtilities.h"
#include "Functions/HXValueTextForms.h"
#include "Platform/RegularFileReading.h"

#include <QFile>

#include <algorithm>

namespace tdr {

namespace {

// The settings and the print settings after them take a few hundred bytes at a file's end.
constexpr qint64 guessedEndBytes = 16 * 1024;

// An absent element is readable with no text; only an element whose text cannot be taken as it
// stands is unreadable.
struct Found {
    bool readable = true;
    std::optional<QString> text;
};

// The text of the first `name` element in `settings`, when it is plain text.
Found childText(QByteArrayView settings, QByteArrayView name)
{
    // Only the bare tag matches, so an element written with attributes or as an empty tag counts
    // as absent.
    const QByteArray open = "<" + name.toByteArray() + ">";
    const QByteArray close = "</" + name.toByteArray() + ">";
    const qsizetype start = settings.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    const qsizetype end = settings.indexOf(close, from);
    if (end < 0)
        return {false, std::nullopt};
    const QByteArrayView text = settings.sliced(from, end - from);
    if (text.contains('<') || text.contains('&'))
        return {false, std::nullopt};
    return {true, QString::fromUtf8(text)};
}

} // namespace

QLDisplaySettings displaySettingsFromTexts(const std::optional<QString>& defaultFont,
                                           const std::optional<QString>& defaultTextColor,
                                           const std::optional<QString>& rightToLeft)
{
    QLDisplaySettings settings;
    const std::optional<QString> family = defaultFont ? installedFontFamily(*defaultFont) : std::nullopt;
    settings.defaultFont = family ? fontWithSize(QFont(*family), 12) : NSFont::defaultFont();
    if (defaultTextColor)
        settings.defaultTextColor = HXColorFromXMLStringValue(*defaultTextColor);
    if (rightToLeft)
        settings.usesRightToLeftTextDirection = HXBoolFromXMLStringValue(*rightToLeft);
    return settings;
}

std::optional<QLDisplaySettings> displaySettingsGuessedFromEnd(QByteArrayView bytes)
{
    // last() must not be asked for more bytes than there are, so a shorter input is searched
    // whole.
    const QByteArrayView end = bytes.last(std::min<qsizetype>(bytes.size(), guessedEndBytes));
    const qsizetype start = end.lastIndexOf(QByteArrayView("<UISettings>"));
    if (start < 0)
        return displaySettingsFromTexts(std::nullopt, std::nullopt, std::nullopt);
    const qsizetype close = end.indexOf(QByteArrayView("</UISettings>"), start);
    if (close < 0)
        return std::nullopt;
    const QByteArrayView settings = end.sliced(start, close - start);
    const Found font = childText(settings, "DefaultFont");
    const Found color = childText(settings, "DefaultTextColor");
    const Found direction = childText(settings, "RightToLeft");
    if (!font.readable || !color.readable || !direction.readable)
        return std::nullopt;
    return displaySettingsFromTexts(font.text, color.text, direction.text);
}

std::optional<QLDisplaySettings> displaySettingsGuessedFromFile(const QString& path)
{
    QFile file;
    QString reason;
    const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason);
    // A file of 20000 bytes is read from 20000 - 16384 = 3616, one of 5000 bytes from 0.
    if (!opened || !file.seek(std::max<qint64>(opened->size - guessedEndBytes, 0)))
        return std::nullopt;
    return displaySettingsGuessedFromEnd(file.read(guessedEndBytes));
}

QFont unsharedCopy(const QFont& font)
{
    QFont copy = font;
    if (font.pixelSize() > 0) {
        // A QFont copy shares its data until a setter changes it, and setting the size it already
        // has changes nothing. Going from 12 to 13 and back forces the separation.
        copy.setPixelSize(font.pixelSize() + 1);
        copy.setPixelSize(font.pixelSize());
    } else {
        copy.setPointSizeF(font.pointSizeF() + 1);
        copy.setPointSizeF(font.pointSizeF());
    }
    return copy;
}

} // namespace tdr
