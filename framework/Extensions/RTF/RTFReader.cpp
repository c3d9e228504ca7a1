/*
 * Runs one parser over the data and returns its text, with attachment names when the caller asks
 * for them.
 */
#include "Extensions/RTF/RTFReader.h"

#include "Extensions/RTF/RTFParser.h"

namespace tdr {

std::optional<AttributedString> RTFReader::read(const QByteArray& data, std::vector<AttachmentName>* attachments)
{
    RTFParser parser(data, maximumGroupDepth, attachments != nullptr);
    std::optional<AttributedString> text = parser.parse();
    if (attachments) {
        // Emptied first, so unreadable data leaves no old names.
        attachments->clear();
        if (text)
            *attachments = parser.takeAttachments();
    }
    return text;
}

} // namespace tdr
