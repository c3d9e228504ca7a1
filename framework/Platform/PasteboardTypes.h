#pragma once
// Pasteboard types are named by their identifiers ("public.rtf", "com.tandrel.notes.pboardType");
// on Qt's clipboard and in drags each stands for a MIME type. This is the one table of that
// mapping: the MIME type a type is written under, and the further MIME types its data is also
// read from (other programs spell some of them differently).
//
// A few identifiers are carried by a standard MIME type in a form of their own:
//   string      "text/plain" (UTF-8)
//   TIFF        "image/tiff", written with "image/png" beside it; read from any image type
//   file URL, "NSFilenamesPboardType"   the local files of "text/uri-list", in order
//   URL         a non-file entry of "text/uri-list", or "text/x-moz-url"
// An identifier missing from the table is taken as a MIME type name itself.
#include <QString>
#include <QStringList>

namespace tdr {

// The platform's standard types the clipboard and drag code uses.
struct StandardPasteboardType {
    StandardPasteboardType() = delete;
    static inline const QString string = QStringLiteral("public.utf8-plain-text");
    static inline const QString rtf = QStringLiteral("public.rtf");
    static inline const QString rtfd = QStringLiteral("com.apple.flat-rtfd");
    static inline const QString tiff = QStringLiteral("public.tiff");
    static inline const QString png = QStringLiteral("public.png");
    static inline const QString fileURL = QStringLiteral("public.file-url");
    static inline const QString url = QStringLiteral("public.url");
    static inline const QString filenames = QStringLiteral("NSFilenamesPboardType");
};

// How a type's data sits in the MIME data.
enum class PasteboardTypeForm {
    bytes,     // the bytes under the MIME type itself
    image,     // TIFF: a picture (image/tiff with image/png beside it)
    fileList,  // local files of text/uri-list
    remoteURL, // a non-file URL of text/uri-list or text/x-moz-url
};

struct PasteboardTypeMapping {
    QString mimeType;        // written under this
    QStringList alsoReadAs;  // read from these too, after mimeType
    PasteboardTypeForm form = PasteboardTypeForm::bytes;
};

// The mapping of a type identifier; an unknown identifier maps to itself as a byte type.
PasteboardTypeMapping pasteboardTypeMapping(const QString& type);
// The identifier whose data is written under the MIME type; the MIME type itself when none is.
QString pasteboardTypeForMimeType(const QString& mimeType);

} // namespace tdr
