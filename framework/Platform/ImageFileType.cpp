/*
 * Turns plain numbers into picture file types; checking both ends suffices because the enumerators
 * run from 0 to 4 without gaps.
 */
#include "Platform/ImageFileType.h"

namespace tdr {

std::optional<BridgedImageFileType> bridgedImageFileType(long long number)
{
    if (number < rawValue(BridgedImageFileType::tiff) || number > rawValue(BridgedImageFileType::png))
        return std::nullopt;
    return static_cast<BridgedImageFileType>(number);
}

std::optional<BridgedImageFileType> bridgedImageFileType(BridgedImageFileType from)
{
    return from;
}

} // namespace tdr
