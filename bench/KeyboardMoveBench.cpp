// One move step of 100 selected notes on the generated 10,000-note board (BoardGenerator.h), as
// an arrow key in movement mode makes it: the canvas works out the positions, the coordinator
// stores them as one undoable step and the canvas lays the board out again, then the visible
// area (1200 × 800) is painted, as the screen's repaint of the changed area would be. Steps
// alternate right and left by one point, so the board stays where it started.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/UndoManager.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QImage>
#include <QPainter>

#include <memory>

using namespace tdr;

namespace {

// The board's answers as the read-only source gives them; the moves go to the coordinator, which
// writes them into the same store and reloads the canvas.
class MovingSource : public tdrtest::ReadOnlyBoardSource {
public:
    MovingSource(std::shared_ptr<DataStore> store, std::shared_ptr<TDRCoordinator> coordinator)
        : ReadOnlyBoardSource(std::move(store)), m_coordinator(std::move(coordinator))
    {
    }
    void setPositions(View&, const std::vector<QPointF>& positions, const IndexSet& indexes) override
    {
        m_coordinator->setPositions(positions, indexes, true);
    }

private:
    std::shared_ptr<TDRCoordinator> m_coordinator;
};

void BM_MoveStepOfHundredSelectedNotes(benchmark::State& state)
{
    const tdrbench::GeneratedBoard generated = tdrbench::generateBoard();
    auto manager = TDRDataManager::create();
    auto canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
    manager->setDataStore(generated.store);
    manager->setThoughtGroupView(canvas);
    const std::shared_ptr<TDRCoordinator> coordinator = TDRCoordinator::create(manager);
    auto undo = std::make_shared<UndoManager>();
    undo->setGroupsByEvent(false);
    coordinator->setUndoManager(undo);
    auto source = std::make_shared<MovingSource>(generated.store, coordinator);
    source->defaultFont = tdrbench::BoardGeneratorOptions().font;
    canvas->setDelegate(source);
    canvas->setDataSource(source);

    // 100 text notes spread over the board, every 97th.
    IndexSet selection;
    for (qint64 k = 0; k < 100; ++k)
        selection.insert(generated.shapes + k * 97);
    canvas->selectNoteIndexes(selection);
    canvas->setArrowKeysMoveNotes(true);

    QImage screen(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const QPointF first = generated.store->noteAt(selection.first().value_or(0))->position();
    bool right = true;
    for (auto _ : state) {
        canvas->move(right ? TDRThoughtGroupView::TextDirection::right : TDRThoughtGroupView::TextDirection::left);
        QPainter painter(&screen);
        canvas->drawBoard(painter, canvas->visibleRect());
        right = !right;
    }
    if (undo->undoActionName() != QStringLiteral("Move Notes"))
        state.SkipWithError("the step was not one move of the notes");
    if (right && generated.store->noteAt(selection.first().value_or(0))->position() != first)
        state.SkipWithError("the board did not come back");
    state.counters["notes"] = double(generated.store->notes().size());
}
BENCHMARK(BM_MoveStepOfHundredSelectedNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
