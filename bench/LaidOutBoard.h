#pragma once
// The shared generated board (BoardGenerator.h) behind a read-only source in the board's font,
// and a 1200 × 800 canvas (not shown) laid out over it.
#include "BoardGenerator.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <memory>

namespace tdrbench {

inline std::shared_ptr<tdrtest::ReadOnlyBoardSource> sharedBoardSource()
{
    auto source = std::make_shared<tdrtest::ReadOnlyBoardSource>(sharedBoard().store);
    source->defaultFont = BoardGeneratorOptions().font;
    return source;
}

struct LaidOutBoard {
    LaidOutBoard() : source(sharedBoardSource())
    {
        canvas.setDelegate(source);
        canvas.setDataSource(source);
    }
    std::shared_ptr<tdrtest::ReadOnlyBoardSource> source;
    tdr::TDRThoughtGroupView canvas{QRectF(0, 0, 1200, 800)};
};

} // namespace tdrbench
