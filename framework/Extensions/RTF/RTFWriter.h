#pragma once
// Writing attributed text as RTF, the form RTFReader reads back.
//
// Written: paragraphs with their alignment and indents (from each paragraph's first character),
// runs with their font (the family the text is drawn in, never an alias such as "Sans Serif" that
// no font is named; size in half points, so 13.5 is "\fs27" and sizes round to the nearest half
// point; bold, italic), underline and strikethrough with their kinds and colours, text and
// background colours, and links as HYPERLINK fields. Text without a font is written in
// the default font at 12 points, as it is shown. Every character outside printable ASCII goes as
// "\uN ?", so the output is 7-bit text whatever the text holds (the space before the fallback:
// some readers take a "?" right after the number for its delimiter and drop the next character).
// A pattern colour has no components and is left out.
//
// Attachments: plain RTF leaves them out, as it has no place for a file. In an RTFD package's
// "TXT.rtf" each one is a "\NeXTGraphic" group naming its file in the package, followed by the
// placeholder character that readers of the form drop.
//
// Document attributes (all optional): "PaperSize" (QSizeF, points) and "LeftMargin",
// "RightMargin", "TopMargin", "BottomMargin" (points) as the page; "Title", "Author", "Subject",
// "Keywords" and "Comment" (text) in the information group. Others are not written.
#include "Platform/AttributedString.h"

#include <QByteArray>
#include <QSizeF>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

namespace tdr {

class FileWrapper;

using RTFDocumentAttributes = QVariantMap;

// The character that stands for an attachment in a text.
inline constexpr char16_t attachmentCharacter = 0xFFFC;
// The attachments of a text: the file that the attachment character at each index stands for.
using TextAttachments = std::map<qsizetype, std::shared_ptr<const FileWrapper>>;

class RTFWriter {
public:
    RTFWriter() = delete;

    // The file name in the package of an attachment, with its picture size in points when known;
    // none leaves the attachment out.
    struct AttachmentFile {
        QString name;
        QSizeF size;
    };
    using AttachmentNamer = std::function<std::optional<AttachmentFile>(const std::shared_ptr<const FileWrapper>&)>;

    // Without a namer the attachments are left out, their characters too.
    static QByteArray write(const AttributedString& string, const RTFDocumentAttributes& documentAttributes = {},
                            const TextAttachments& attachments = {}, const AttachmentNamer& attachmentFile = {});
};

} // namespace tdr
