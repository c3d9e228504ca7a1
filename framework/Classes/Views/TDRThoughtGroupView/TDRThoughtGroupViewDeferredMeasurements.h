#pragma once
// The texts a layout pass found no height for. While `estimates` is set, each is answered with a
// provisional height instead of none (the notes measured after the first frame). With a
// gathering, each is handed to it instead, at once, so free threads measure while the pass goes
// on, and only counted here.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasBoardLayout.h"
#include "Extensions/MeasuredHeightMemo.h"

#include <vector>

namespace tdr {

struct TDRCanvasBoardLayout::DeferredMeasurements {
    std::vector<MeasuredHeightMemo::Text> texts;
    bool estimates = false;
    MeasuredHeightMemo::Gathering* gathering = nullptr;
    size_t gathered = 0;

    size_t count() const { return texts.size() + gathered; }
};

} // namespace tdr
