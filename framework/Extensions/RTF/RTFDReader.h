#pragma once
// Reading an RTFD package: a folder whose "TXT.rtf" holds the text. Attachments are not read: the
// text comes without them.
#include "Platform/AttributedString.h"

#include <QString>
#include <optional>

namespace tdr {

class RTFDReader {
public:
    RTFDReader() = delete;

    // The package's text; none when the path is no folder, the folder has no readable "TXT.rtf",
    // or that file is not RTF.
    static std::optional<AttributedString> read(const QString& packagePath);
};

} // namespace tdr
