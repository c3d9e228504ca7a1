/*
 * Turns a type identifier into a MIME type name, looking first in a fixed table and then in the
 * clipboard's own mapping, so the table wins for an identifier both know.
 */
#include "Extensions/TypeIdentifiers.h"

#include "Platform/PasteboardTypes.h"

#include <array>
#include <utility>

namespace tdr {

namespace {
// The identifiers the program names, with the MIME type of each.
constexpr std::array<std::pair<const char*, const char*>, 17> identifierTable{{
    {"public.data", "application/octet-stream"},
    {"public.text", "text/plain"},
    {"public.plain-text", "text/plain"},
    {"public.utf8-plain-text", "text/plain"},
    {"public.rtf", "text/rtf"},
    {"public.url", "text/uri-list"},
    {"public.html", "text/html"},
    {"public.xml", "application/xml"},
    {"public.folder", "inode/directory"},
    {"com.adobe.pdf", "application/pdf"},
    {"public.png", "image/png"},
    {"public.jpeg", "image/jpeg"},
    {"public.tiff", "image/tiff"},
    {"com.compuserve.gif", "image/gif"},
    {"com.microsoft.bmp", "image/bmp"},
    {"public.svg-image", "image/svg+xml"},
    {"com.merrowquay.tandrel.tand", "application/x-tandrel"},
}};
} // namespace

QString mimeTypeNameForIdentifier(const QString& identifier)
{
    for (const auto& [known, mime] : identifierTable) {
        // The match is exact, case included. Several identifiers share a MIME type, "public.text"
        // and "public.utf8-plain-text" both giving "text/plain", so the table cannot be read
        // backwards to one identifier.
        if (identifier == QLatin1String(known))
            return QString::fromLatin1(mime);
    }
    // The clipboard's own types.
    return pasteboardTypeMapping(identifier).mimeType;
}

} // namespace tdr
