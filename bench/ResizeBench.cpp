// One dragged event of a resize on a board of 10,000 notes (BoardGenerator.h), shown in a
// 1200 × 800 scroll view: the right edge of a note among 100 selected ones moves, the data source
// gives the selected notes the new width and lays each of them out again, the canvas lays the
// dragged note out and the changed areas are painted. The pointer goes back and forth, so every
// event changes the width.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Classes/Models/TDRNote.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include <memory>

using namespace tdr;

namespace {

// Spreads a width over the selection, each selected note stored and laid out again.
class SpreadingSource : public tdrtest::ReadOnlyBoardSource {
public:
    using ReadOnlyBoardSource::ReadOnlyBoardSource;
    QPointF setWidth(View& view, double width, qint64 index, QPointF newPosition, double, bool affectSelection) override
    {
        ++writes;
        if (const std::shared_ptr<TDRNote> note = store()->noteAt(index)) {
            note->setWidth(width);
            note->setPosition(newPosition);
        }
        if (!affectSelection)
            return newPosition;
        for (const qint64 other : view.selectedNoteIndexes()) {
            const std::shared_ptr<TDRNote> note = store()->noteAt(other);
            if (other == index || !note)
                continue;
            note->setWidth(width);
            view.reloadNote(other, note->position(), width);
        }
        return newPosition;
    }
    int writes = 0;
};

void BM_ResizeStepAmongHundredSelectedNotes(benchmark::State& state)
{
    const tdrbench::GeneratedBoard generated = tdrbench::generateBoard();
    auto source = std::make_shared<SpreadingSource>(generated.store);
    source->defaultFont = tdrbench::BoardGeneratorOptions().font;
    MQDraggableScrollView scrollView;
    scrollView.resize(1200, 800);
    auto* canvas = new TDRThoughtGroupView(QRectF(0, 0, 1200, 800));
    scrollView.setDocumentView(canvas);
    canvas->setDelegate(source);
    canvas->setDataSource(source);
    scrollView.show();
    for (int i = 0; i < 100 && !scrollView.windowHandle()->isExposed(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();

    // 100 text notes spread over the board, the first of them on screen.
    IndexSet selection;
    for (qint64 k = 0; k < 100; ++k)
        selection.insert(generated.shapes + k * 97);
    canvas->selectNoteIndexes(selection);
    const qint64 dragged = generated.shapes;
    const QRectF rect = canvas->rectOfNoteAtIndex(dragged);
    const QPointF pointers[] = {QPointF(rect.right() + 15, rect.center().y()),
                                QPointF(rect.right() - 15, rect.center().y())};
    QCoreApplication::processEvents();

    size_t next = 0;
    for (auto _ : state) {
        const QPointF pointer = pointers[next++ % 2];
        const QMouseEvent move(QEvent::MouseMove, pointer, pointer, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        canvas->resizeNote(dragged, move, TDRThoughtGroupView::ResizeType::right);
        QCoreApplication::processEvents(); // paints the changed areas
    }
    if (source->writes != int(state.iterations()))
        state.SkipWithError("an event wrote nothing");
    state.counters["notes"] = double(generated.store->notes().size());
}
BENCHMARK(BM_ResizeStepAmongHundredSelectedNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
