#pragma once
// The type identifiers the program names (file kinds and clipboard flavours) and the MIME type
// each stands for here. Clipboard data goes under the MIME type; identifiers without a standard
// one get a MIME type of our own ("application/x-tandrel-rtfd").
#include <QString>

namespace tdr {

// The platform's clipboard types the text commands write.
struct PasteboardTypeIdentifier {
    PasteboardTypeIdentifier() = delete;
    static inline const QString url = QStringLiteral("public.url");
    static inline const QString string = QStringLiteral("public.utf8-plain-text");
    static inline const QString rtf = QStringLiteral("public.rtf");
    static inline const QString rtfd = QStringLiteral("com.apple.flat-rtfd");

    // Our own: the transport item of note drags and copies, and of a note style dragged out of
    // the styles table (which puts it under both).
    static inline const QString TDRNotes = QStringLiteral("com.tandrel.notes.pboardType");
    static inline const QString TDRNoteStyle = QStringLiteral("com.tandrel.note-style.pboardType");
};

// The MIME type name an identifier stands for; any other text is taken as a MIME type name itself.
QString mimeTypeNameForIdentifier(const QString& identifier);

} // namespace tdr
