#pragma once
// What a paste of other programs' content finds on the pasteboard, read without opening any file:
// the first kind offered of files, a picture, RTF and plain text decides alone, even when it
// yields nothing (an empty file list, a picture that does not decode, empty text). A picture past
// the pasteboard's payload limit, or text (RTF or plain) past the pasted text's bounds
// (Extensions/PastedTextBounds.h), is not read: the refusal names the bound it passed.
#include "Extensions/PasteRefusal.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"

#include <QStringList>

#include <optional>

namespace tdr {

class Pasteboard;

struct ForeignPasteContent {
    enum class Kind { none, files, picture, richText, plainText };
    Kind kind = Kind::none;
    QStringList files;                   // local paths, in the pasteboard's order
    std::optional<Image> picture;        // decoded
    std::optional<AttributedString> text; // not empty
    std::optional<PasteRefusal> refusal;  // the bound passed; nothing was read
};

ForeignPasteContent foreignPasteContent(const Pasteboard& pasteboard);

} // namespace tdr
