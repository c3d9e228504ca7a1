/*
 * Forwards each measurement to the main thread's shared text system, so call these from that
 * thread only, never nested.
 */
#include "Extensions/TextMeasurement.h"

#include "Extensions/TextManager.h"
#include "Platform/AttributedString.h"

namespace tdr {

double heightForDrawing(const AttributedString& string, double width, bool linePadding, bool compatibility)
{
    return TextManager::shared().heightForDrawing(string, width, linePadding, compatibility);
}

double heightForDrawing(const QString& text, double width, bool linePadding, bool compatibility,
                        const TextAttributes& attributes)
{
    // The overload above measures it, so both follow one path.
    return heightForDrawing(AttributedString(text, attributes), width, linePadding, compatibility);
}

double widthForDrawing(const AttributedString& string, bool linePadding, bool compatibility)
{
    // Leaves the shared manager's line-height policy at `compatibility` until a later call changes
    // it.
    return TextManager::shared().widthForDrawing(string, linePadding, compatibility);
}

} // namespace tdr
