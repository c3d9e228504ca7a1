// The find command and replace all on the generated 10,000-note board (BoardGenerator.h), with the
// coordinator as the canvas's data source, as a document window has it. The canvas sits in a
// shown window with the focus (the find panel's target) and the board has been drawn once.
//
// - BM_FindMatchInLastNoteOfOrder: forwards from nothing selected, the only match in the last note
//   of the cluster order, so the walk visits every note; the found note is selected and, when it is a
//   text note, opened for editing with the match selected. The edit is ended and the selection emptied outside the timing.
// - BM_FindNoMatch: a text no note holds: every note visited, then the beep (silenced) and the
//   status.
// - BM_ReplaceAllEveryNote: every note holds the find string ("."); write-back and the one undo
//   group included. Undone outside the timing; afterwards exactly one undo step must be there.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"
#include "Platform/UndoManager.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <memory>

using namespace tdr;

namespace {

const QString uniqueWord = QStringLiteral("zqxjvw");

struct FindBoard {
    FindBoard()
    {
        generated = tdrbench::generateBoard();
        manager->setDataStore(generated.store);
        canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
        manager->setThoughtGroupView(canvas);
        coordinator = TDRCoordinator::create(manager);
        undo->setGroupsByEvent(false);
        coordinator->setUndoManager(undo);
        canvas->setUndoManager(undo);
        window.resize(1200, 800);
        canvas->setParent(&window);
        window.show();
        window.activateWindow();
        // The find panel's target is the active window's focus.
        QElapsedTimer waited;
        waited.start();
        while (!window.isActiveWindow() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        shown = window.isActiveWindow();
        canvas->setFocus();
        QImage screen(1200, 800, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&screen);
        canvas->drawBoard(painter, canvas->visibleRect());
        Agnostic::setRefuseToComplyHook([] {});
        TDRThoughtGroupFindPanel::shared().findPanel();
    }
    ~FindBoard()
    {
        Agnostic::setRefuseToComplyHook(nullptr);
        canvas->setParent(nullptr);
    }

    tdrbench::GeneratedBoard generated;
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas;
    std::shared_ptr<TDRCoordinator> coordinator;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>();
    QWidget window;
    bool shown = false;
};

void BM_FindMatchInLastNoteOfOrder(benchmark::State& state)
{
    FindBoard board;
    if (!board.shown) {
        state.SkipWithError("the window did not show");
        return;
    }
    const std::vector<qint64> order = board.canvas->indexArrayOfNotesOrdered(board.canvas->allNoteIndexes());
    // The last text note of the order (only shapes, searched too, may follow it).
    qint64 last = order.back();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (board.generated.store->noteAt(*it)->itemType() == TDRNote::NoteType::item) {
            last = *it;
            break;
        }
    AttributedString text = board.coordinator->attributedStringValueForNoteAtIndex(*board.canvas, last);
    text.append(AttributedString(u' ' + uniqueWord));
    board.coordinator->setAttributedStringValue(*board.canvas, text, last);
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.setFindString(uniqueWord);
    if (!board.canvas->stringForFindForNote(last, true).contains(uniqueWord)) {
        state.SkipWithError("the last note does not hold the word");
        return;
    }
    if (panel.thoughtGroupView() != board.canvas.get()) {
        state.SkipWithError("the canvas is not the find panel's target");
        return;
    }
    for (auto _ : state) {
        if (!panel.find(FindDirection::forwards) || board.canvas->selectedNoteIndexes() != IndexSet(last)) {
            state.SkipWithError("the last note was not found");
            break;
        }
        state.PauseTiming();
        board.canvas->endEditingByTakingFocus();
        board.canvas->selectNoteIndexes(IndexSet(), false);
        state.ResumeTiming();
    }
    state.counters["notes"] = double(order.size());
}
BENCHMARK(BM_FindMatchInLastNoteOfOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindNoMatch(benchmark::State& state)
{
    FindBoard board;
    if (!board.shown) {
        state.SkipWithError("the window did not show");
        return;
    }
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.setFindString(uniqueWord + uniqueWord);
    for (auto _ : state) {
        if (panel.find(FindDirection::forwards)) {
            state.SkipWithError("found what no note holds");
            break;
        }
    }
    state.counters["notes"] = double(board.canvas->numberOfNotes());
}
BENCHMARK(BM_FindNoMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplaceAllEveryNote(benchmark::State& state)
{
    FindBoard board;
    if (!board.shown) {
        state.SkipWithError("the window did not show");
        return;
    }
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.findTextField()->setText(QStringLiteral("."));
    panel.replaceTextField()->setText(QStringLiteral("!"));
    board.undo->removeAllActions();
    for (auto _ : state) {
        panel.replaceAll();
        state.PauseTiming();
        const bool oneStep = board.undo->canUndo() && board.undo->undoActionName() == QStringLiteral("Replace All");
        board.undo->undo();
        if (!oneStep || board.undo->canUndo()) {
            state.SkipWithError("replace all did not leave exactly one undo step");
            break;
        }
        board.undo->removeAllActions();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(board.canvas->numberOfNotes());
}
BENCHMARK(BM_ReplaceAllEveryNote)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN();
