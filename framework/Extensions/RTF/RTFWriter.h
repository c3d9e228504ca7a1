#pragma once
// Writing attributed text as RTF, the form RTFReader reads back.
//
// Written: paragraphs with their alignment and indents (from each paragraph's first character),
// runs with their font (family, size in half points, so 13.5 is "\fs27" and sizes round to the
// nearest half point, bold, italic), underline and strikethrough with their kinds and colours,
// text and background colours, and links as HYPERLINK fields. Text without a font is written in
// the default font at 12 points, as it is shown. Every character outside printable ASCII goes as
// "\uN?", so the output is 7-bit text whatever the text holds. A pattern colour has no
// components and is left out.
#include "Platform/AttributedString.h"

#include <QByteArray>

namespace tdr {

class RTFWriter {
public:
    RTFWriter() = delete;

    static QByteArray write(const AttributedString& string);
};

} // namespace tdr
