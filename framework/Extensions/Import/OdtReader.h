#pragma once
// Reading the text of an OpenDocument text document (.odt): its paragraphs and the direct formatting of its runs.
#include "Platform/AttributedString.h"

#include <QString>
#include <optional>

namespace tdr {

class ZipArchiveReader;

class OdtReader {
public:
    OdtReader() = delete;

    static bool isOdt(const ZipArchiveReader& archive);
    // None, with the reason in `error`, when the document's text cannot be read.
    static std::optional<AttributedString> read(const ZipArchiveReader& archive, QString& error);
};

} // namespace tdr
