#pragma once
// Zoom tests: boards of notes at chosen places, shown in a drag-scroll view in a window, and the
// board point under a place on the screen.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasWindowTestSupport.h"
#include "support/BeepCounter.h"

#include <memory>
#include <vector>

namespace tdrtest {

// Text notes 200 points wide at the positions, ids 1 to n.
inline std::shared_ptr<tdr::DataStore> storeWithNotesAt(const std::vector<QPointF>& positions)
{
    auto store = std::make_shared<tdr::DataStore>();
    tdr::DataStore::Notes notes;
    for (size_t index = 0; index < positions.size(); ++index) {
        auto note = std::make_shared<tdr::TDRNote>(std::optional<QString>(QStringLiteral("Note %1").arg(index)));
        note->setUniqueID(qint64(index) + 1);
        note->setPosition(positions[index]);
        notes.push_back(std::move(note));
    }
    store->setNotes(std::move(notes));
    return store;
}

// ScrolledCanvasWindow (a 300 × 200 viewport without scroll bars) showing `store`.
struct ZoomWindow : ScrolledCanvasWindow {
    explicit ZoomWindow(std::shared_ptr<tdr::DataStore> store, QSize viewport = QSize(300, 200))
        : ScrolledCanvasWindow(QRectF(0, 0, 1000, 800), viewport)
    {
        board = std::make_shared<CountingBoardSource>(std::move(store));
        canvas->setDataSource(board);
        canvas->setDelegate(board);
    }

    // A place in the viewport, on the screen.
    QPointF global(QPointF inViewport) const { return QPointF(scrollView->viewport()->mapToGlobal(inViewport)); }
    // The board point under a place on the screen.
    QPointF boardPointAt(QPointF globalPosition) const
    {
        return canvas->mapFromGlobal(globalPosition) / canvas->scaleFactor();
    }

    std::shared_ptr<CountingBoardSource> board;
};

} // namespace tdrtest
