#pragma once
// Colours, fonts, pictures and attributed text as keyed-archive bytes (Platform/KeyedArchive.h),
// and the two archive operations records use to store them by hand.
//   Color, class "Color": "space" ("deviceRGB", "plainRGB", "gray" or "pattern"), "alpha", then
//     "red", "green", "blue" for RGB, "white" for gray, or the picture "image" for a pattern.
//   Image, class "Image": read bytes are kept as they were, "data" with their "format" word; a
//     picture made in memory is "png" bytes with its "pixelFormat" and "scale"; nothing for none.
//   QFont, class "Font": "family", "size" in our points (Extensions/FontUtilities.h), "weight",
//     "italic", "families" when it names fallbacks, and "details", Qt's description of the rest
//     (underline, stretch, spacing, style name, hints) written with a stand-in family.
//   AttributedString, class "AttributedString": "string" and "runs", one "AttributedStringRun"
//     per stretch with attributes: "location", "length" (UTF-16) and each attribute present under
//     its own name; a paragraph style is a "ParagraphStyle" object, a link "linkURL" or "linkText".
#include "Extensions/SimpleLogger.h"
#include "Platform/KeyedArchive.h"

#include <QByteArray>
#include <optional>

class QFont;

namespace tdr {

class AttributedString;
class Color;
class Image;

template <>
struct ArchiveCoding<Color> {
    static QString className();
    static void encode(const Color& color, KeyedArchiver& archiver);
    static std::optional<Color> decode(const KeyedUnarchiver& coder);
};

template <>
struct ArchiveCoding<Image> {
    static QString className();
    static void encode(const Image& image, KeyedArchiver& archiver);
    static std::optional<Image> decode(const KeyedUnarchiver& coder);
};

template <>
struct ArchiveCoding<QFont> {
    static QString className();
    static void encode(const QFont& font, KeyedArchiver& archiver);
    static std::optional<QFont> decode(const KeyedUnarchiver& coder);
};

template <>
struct ArchiveCoding<AttributedString> {
    static QString className();
    static void encode(const AttributedString& text, KeyedArchiver& archiver);
    static std::optional<AttributedString> decode(const KeyedUnarchiver& coder);
};

// The archive bytes of the value, or none after logging "Could not archive: " and the reason.
template <typename T>
std::optional<QByteArray> archived(const T& value)
{
    QString error;
    std::optional<QByteArray> data = KeyedArchiver::archivedData(value, &error);
    if (!data)
        logger.error(QStringLiteral("Could not archive: ") + error);
    return data;
}

// The one T archived in the bytes, which must be of T's class. When the bytes cannot be read or
// hold something else, logs "Could not unarchive: " and the reason and answers none; an archive
// that holds nothing answers none silently.
template <typename T>
std::optional<T> unarchive(const QByteArray& data)
{
    QString error;
    std::optional<T> value = KeyedUnarchiver::unarchivedObject<T>(data, &error);
    if (!error.isEmpty())
        logger.error(QStringLiteral("Could not unarchive: ") + error);
    return value;
}

} // namespace tdr
