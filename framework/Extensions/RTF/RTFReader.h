#pragma once
// Reading RTF into attributed text.
//
// Understood: the font and colour tables, fonts and their sizes, bold, italic, underline and
// strikethrough with their kinds and colours, text and background colours, alignment and indents,
// paragraphs, line breaks and tabs, "\u" with its "\ucN" fallback, "\'hh" and 8-bit text in the
// document's code page or the font's charset, hyperlink fields. Destinations that hold no text of
// the document (pictures, objects, style sheets, headers, information, "{\*...}" groups) are passed
// over, and so are the attachments of an RTFD package ("\NeXTGraphic" with its placeholder) unless
// the caller asks for them.
#include "Platform/AttributedString.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace tdr {

class RTFReader {
public:
    RTFReader() = delete;

    // Groups nested deeper than this make the data unreadable; real documents stay far below it.
    static constexpr int maximumGroupDepth = 256;

    // An RTFD attachment as "TXT.rtf" names it: its place in the text and its file's name.
    struct AttachmentName {
        qsizetype location = 0;
        QString name;
    };

    // Attributed text from RTF data; none when the data is not RTF (it must begin with "{\rtf") or
    // nests too deep. Data that ends early gives the text read so far. With `attachments`, each
    // RTFD attachment that names a file stays in the text as the attachment character (U+FFFC),
    // listed there in text order; without, attachments are left out.
    static std::optional<AttributedString> read(const QByteArray& data,
                                                 std::vector<AttachmentName>* attachments = nullptr);
};

} // namespace tdr
