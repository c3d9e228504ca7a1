/*
 * Answers for a whole set of background shapes by asking isAutoFittedItemAtIndex about each,
 * leaving the stored frames unused.
 */
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include "Platform/IndexSet.h"

namespace tdr {

IndexSet TDRThoughtGroupViewInterface::autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>&) const
{
    IndexSet fitted;
    for (const qint64 shape : shapes) {
        if (isAutoFittedItemAtIndex(shape))
            fitted.insert(shape);
    }
    return fitted;
}

} // namespace tdr
