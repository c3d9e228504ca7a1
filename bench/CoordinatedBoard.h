#pragma once
// A generated board (BoardGenerator.h) behind a data manager and a coordinator, on a real canvas
// (1200 × 800, not shown; or shown in a scroll view of the viewport's size, so it can zoom) laid
// out in the board's font, with an undo manager that makes one step per command without an event
// loop. Each board is its own copy: benchmarks edit it.
#include "BoardGenerator.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Platform/UndoManager.h"

#include <QSize>

#include <memory>

namespace tdrbench {

struct CoordinatedBoard {
    explicit CoordinatedBoard(int noteCount = BoardGeneratorOptions().noteCount, QSize viewport = QSize())
    {
        if (viewport.isEmpty()) {
            canvas = std::make_shared<tdr::TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
        } else {
            // The scroll view owns the canvas; the board only points at it.
            scrollView = std::make_unique<tdr::MQDraggableScrollView>();
            auto* shown = new tdr::TDRThoughtGroupView(QRectF(0, 0, 1200, 800));
            canvas = std::shared_ptr<tdr::TDRThoughtGroupView>(shown, [](tdr::TDRThoughtGroupView*) {});
            scrollView->resize(viewport);
            scrollView->setDocumentView(shown);
            scrollView->show();
        }
        const GeneratedBoard generated = generateBoard(BoardGeneratorOptions{.noteCount = noteCount});
        shapes = generated.shapes;
        manager->setDataStore(generated.store);
        generated.store->setDataManager(manager); // so the store finds stacks on the canvas
        manager->setThoughtGroupView(canvas);
        coordinator = tdr::TDRCoordinator::create(manager); // wires the canvas and reloads it
        coordinator->setDefaultFont(BoardGeneratorOptions().font);
        undo->setGroupsByEvent(false); // one step per command, without an event loop
        coordinator->setUndoManager(undo);
        canvas->reloadData(); // laid out in the board's font, every height measured
    }

    // 1,000 text notes spread over the board, every 9th, selected; the first selected is the lowest.
    tdr::IndexSet selectThousandNotes()
    {
        tdr::IndexSet selection;
        for (qint64 k = 0; k < 1000; ++k)
            selection.insert(shapes + k * 9);
        canvas->selectNoteIndexes(selection);
        return selection;
    }

    qint64 noteCount() const { return qint64(manager->dataStore()->notes().size()); }

    std::unique_ptr<tdr::MQDraggableScrollView> scrollView; // goes last
    std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    std::shared_ptr<tdr::TDRThoughtGroupView> canvas;
    std::shared_ptr<tdr::UndoManager> undo = std::make_shared<tdr::UndoManager>();
    std::shared_ptr<tdr::TDRCoordinator> coordinator;
    int shapes = 0;
};

} // namespace tdrbench
