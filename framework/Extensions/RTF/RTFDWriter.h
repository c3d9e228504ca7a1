#pragma once
// Writing attributed text as an RTFD package: a folder holding "TXT.rtf" (the text, written by
// RTFWriter) and one file per attachment, under the name "TXT.rtf" gives it. The name is the
// attachment's preferred file name, cleaned so it stays inside the folder; a name that is taken
// (or "TXT.rtf") gets " 2", " 3", ... before its extension; an attachment without a name is
// "Attachment". Folder attachments go in as folders.
#include "Extensions/RTF/RTFWriter.h"
#include "Platform/FileWrapper.h"

namespace tdr {

class RTFDWriter {
public:
    RTFDWriter() = delete;

    static constexpr const char* textFileName = "TXT.rtf";

    // The package, a folder file wrapper without a name of its own.
    static FileWrapper write(const AttributedString& string, const TextAttachments& attachments,
                             const RTFDocumentAttributes& documentAttributes = {});
};

} // namespace tdr
