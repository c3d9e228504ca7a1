#include "Extensions/RTF/RTFReader.h"

#include "Extensions/RTF/RTFParser.h"

namespace tdr {

std::optional<AttributedString> RTFReader::read(const QByteArray& data)
{
    return RTFParser(data, maximumGroupDepth).parse();
}

} // namespace tdr
