#pragma once
// The coordinator of a document whose canvas is a real one (not shown), with an undo manager that
// makes one step per registration unless the test passes none.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

namespace tdrtest {

struct RealCanvasBoard : BoardOnCanvas<tdr::TDRThoughtGroupView> {
    explicit RealCanvasBoard(tdr::DataStore::Notes notes = {},
                             std::shared_ptr<tdr::UndoManager> undoManager = stepPerRegistrationUndoManager())
        : BoardOnCanvas(std::move(notes), std::make_shared<tdr::TDRThoughtGroupView>(), std::move(undoManager))
    {
    }
};

} // namespace tdrtest
