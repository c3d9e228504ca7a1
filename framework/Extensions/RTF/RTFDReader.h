#pragma once
// Reading an RTFD package: a folder whose "TXT.rtf" holds the text, beside one file per attachment.
#include "Extensions/RTF/RTFWriter.h" // TextAttachments
#include "Platform/AttributedString.h"

#include <QString>
#include <optional>

namespace tdr {

class FileWrapper;

class RTFDReader {
public:
    RTFDReader() = delete;

    // The text of the package at the path, without its attachments; none when the path is no
    // folder, the folder has no readable "TXT.rtf", that file is a link out of the package or
    // larger than the import bound (ImportLimits.h), or it is not RTF.
    static std::optional<AttributedString> read(const QString& packagePath);

    // A package held in memory (the flat form a drag carries), with its attachments.
    struct Contents {
        AttributedString string;
        // Each attachment character of the text whose file the package holds, with that file
        // under the name the text gives it. A character whose file is missing has no entry.
        TextAttachments attachments;
    };
    // None when the package is no folder, has no regular file "TXT.rtf", or that file is not RTF.
    static std::optional<Contents> read(const FileWrapper& package);
};

} // namespace tdr
