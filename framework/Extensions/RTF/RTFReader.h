#pragma once
// Reading RTF into attributed text.
//
// Understood: the font and colour tables, fonts and their sizes, bold, italic, underline and
// strikethrough with their kinds and colours, text and background colours, alignment and indents,
// paragraphs, line breaks and tabs, "\u" with its "\ucN" fallback, "\'hh" and 8-bit text in the
// document's code page or the font's charset, hyperlink fields. Destinations that hold no text of
// the document (pictures, objects, style sheets, headers, information, "{\*...}" groups) are passed
// over, and so are the attachments of an RTFD package ("\NeXTGraphic" with its placeholder).
#include "Platform/AttributedString.h"

#include <QByteArray>
#include <optional>

namespace tdr {

class RTFReader {
public:
    RTFReader() = delete;

    // Groups nested deeper than this make the data unreadable; real documents stay far below it.
    static constexpr int maximumGroupDepth = 256;

    // Attributed text from RTF data; none when the data is not RTF (it must begin with "{\rtf") or
    // nests too deep. Data that ends early gives the text read so far.
    static std::optional<AttributedString> read(const QByteArray& data);
};

} // namespace tdr
