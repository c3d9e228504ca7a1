#pragma once
// Reading the text of a Word document (.docx): its paragraphs and the direct formatting of its runs.
#include "Platform/AttributedString.h"

#include <QString>
#include <optional>

namespace tdr {

class ZipArchiveReader;

class DocxReader {
public:
    DocxReader() = delete;

    static bool isDocx(const ZipArchiveReader& archive);
    // None, with the reason in `error`, when the document's text cannot be read.
    static std::optional<AttributedString> read(const ZipArchiveReader& archive, QString& error);
};

} // namespace tdr
