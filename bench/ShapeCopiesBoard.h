#pragma once
// n copies of one background shape, 300 × 200 points, on a laid-out canvas through its
// coordinator (with an undo manager that groups nothing by itself), as a paste of copies leaves
// them: all at one point, or spread over a grid of 100 columns, 40 points apart, so none lies on
// another. Header only, for the save and the paste benchmarks of shapes at one point.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/Color.h"
#include "Platform/UndoManager.h"

#include <memory>
#include <optional>

namespace tdrbench {

struct ShapeCopiesBoard {
    ShapeCopiesBoard(int shapeCount, bool atOnePoint, QPointF corner, std::optional<tdr::Color> fill = std::nullopt)
    {
        tdr::DataStore::Notes notes;
        notes.reserve(size_t(shapeCount));
        for (int i = 0; i < shapeCount; ++i) {
            const QPointF offset = atOnePoint ? QPointF() : QPointF(340.0 * (i % 100), 240.0 * (i / 100));
            auto shape = std::make_shared<tdr::TDRNote>(tdr::TDRNote::backgroundShapeItemType, corner + offset, 300.0);
            shape->setShapeHeight(200);
            if (fill)
                shape->setFillColor(*fill);
            shape->setUniqueID(i + 1);
            notes.push_back(std::move(shape));
        }
        auto store = std::make_shared<tdr::DataStore>();
        store->setNotes(std::move(notes));
        manager->setDataStore(store);
        store->setDataManager(manager);
        manager->setThoughtGroupView(canvas);
        coordinator = tdr::TDRCoordinator::create(manager);
        undo->setGroupsByEvent(false);
        coordinator->setUndoManager(undo);
        canvas->reloadData();
    }
    qint64 noteCount() const { return qint64(manager->dataStore()->notes().size()); }

    std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    std::shared_ptr<tdr::TDRThoughtGroupView> canvas =
        std::make_shared<tdr::TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
    std::shared_ptr<tdr::UndoManager> undo = std::make_shared<tdr::UndoManager>();
    std::shared_ptr<tdr::TDRCoordinator> coordinator;
};

} // namespace tdrbench
