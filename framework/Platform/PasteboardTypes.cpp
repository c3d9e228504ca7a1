/*
 * Translates between pasteboard type identifiers and MIME names by searching one constant table
 * from the top, in either direction. Neither direction fails: a name the table lacks is handed
 * back as itself, so unlisted types can still be written and read. The order of rows matters where
 * several share a MIME name, because the first one answers on the way back.
 */
#include "Platform/PasteboardTypes.h"

#include <array>

namespace tdr {

namespace {

struct Row {
    const char* identifier;
    const char* mimeType;
    // Tried only when reading, after mimeType; writing uses mimeType alone. Unused places are
    // null.
    std::array<const char*, 2> alsoReadAs;
    // Decides how Pasteboard treats the type: as plain bytes, as a picture in several formats, or
    // as a share of a URL list.
    PasteboardTypeForm form;
};

using Form = PasteboardTypeForm;

// Our own types, the maker's shared board formats and Draftwell's get MIME names of our own;
// the standard ones their usual names.
constexpr std::array<Row, 19> table{{
    {"com.tandrel.internal.pboardTypeV2", "application/x-tandrel-internal-v2", {}, Form::bytes},
    {"com.tandrel.internal.pboardType", "application/x-tandrel-internal", {}, Form::bytes},
    {"com.tandrel.notes.pboardType", "application/x-tandrel-notes", {}, Form::bytes},
    {"com.merrowquay.quillmesh.flatPboardType", "application/x-quillmesh-flat", {}, Form::bytes},
    {"com.merrowquay.quillmesh.structuredPboardTypeV2", "application/x-quillmesh-structured-v2", {}, Form::bytes},
    {"com.merrowquay.quillmesh.structuredPboardType", "application/x-quillmesh-structured", {}, Form::bytes},
    {"com.tandrel.note-style.pboardType", "application/x-tandrel-note-style", {}, Form::bytes},
    {"com.merrowquay.draftwell.pasteboard.freeform-cards", "application/x-draftwell-freeform-cards", {}, Form::bytes},
    {"com.merrowquay.draftwell-freeform.pboardType", "application/x-draftwell-freeform", {}, Form::bytes},
    {"com.merrowquay.draftwell.pasteboard.note-objects", "application/x-draftwell-note-objects", {}, Form::bytes},
    {"com.merrowquay.noteObjects.pboardType", "application/x-draftwell-note-objects-v2", {}, Form::bytes},
    {"public.utf8-plain-text", "text/plain", {"text/plain;charset=utf-8"}, Form::bytes},
    {"public.rtf", "text/rtf", {"application/rtf", "text/richtext"}, Form::bytes},
    {"com.apple.flat-rtfd", "application/x-tandrel-rtfd", {}, Form::bytes},
    {"public.tiff", "image/tiff", {}, Form::image},
    {"public.png", "image/png", {}, Form::bytes},
    {"public.file-url", "text/uri-list", {}, Form::fileList},
    {"NSFilenamesPboardType", "text/uri-list", {}, Form::fileList},
    {"public.url", "text/uri-list", {"text/x-moz-url"}, Form::remoteURL},
}};

} // namespace

PasteboardTypeMapping pasteboardTypeMapping(const QString& type)
{
    for (const Row& row : table) {
        if (type != QLatin1StringView(row.identifier))
            continue;
        PasteboardTypeMapping mapping{QString::fromLatin1(row.mimeType), {}, row.form};
        for (const char* other : row.alsoReadAs) {
            // public.utf8-plain-text fills one of the two places, so its list gets one entry.
            if (other)
                mapping.alsoReadAs << QString::fromLatin1(other);
        }
        return mapping;
    }
    // An unknown type such as text/html serves as its own MIME name and is treated as plain bytes.
    return PasteboardTypeMapping{type, {}, Form::bytes};
}

QString pasteboardTypeForMimeType(const QString& mimeType)
{
    // The first row of a MIME type names it: text/uri-list reads back as the file URL type.
    for (const Row& row : table) {
        // Only the main name is compared: application/rtf comes back as itself, not as public.rtf.
        if (mimeType == QLatin1StringView(row.mimeType))
            return QString::fromLatin1(row.identifier);
    }
    return mimeType;
}

} // namespace tdr
