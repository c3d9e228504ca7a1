#pragma once
// Colours and pictures as keyed-archive bytes (Platform/KeyedArchive.h), and the two archive
// operations records use to store them by hand.
//   Color, class "Color": "space" ("deviceRGB", "plainRGB", "gray" or "pattern"), "alpha", then
//     "red", "green", "blue" for RGB, "white" for gray, or the picture "image" for a pattern.
//   Image, class "Image": read bytes are kept as they were, "data" with their "format" word; a
//     picture made in memory is "png" bytes with its "pixelFormat" and "scale"; nothing for none.
#include "Extensions/SimpleLogger.h"
#include "Platform/KeyedArchive.h"

#include <QByteArray>
#include <optional>

namespace tdr {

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
