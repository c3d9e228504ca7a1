// How long input waits while a large board settles: the generated board (BoardGenerator.h) opened
// from its file as the program opens one (OpenBoardBench), and right after its first frame, with
// most notes still measured later, one input given as the window system gives it. Each figure runs
// from the input to the end of the frame that shows its result (the canvas painted at once after
// it), with a new board for every input:
//   select_all     Select All, as its shortcut sends it (validated, then performed);
//   arrow          the Right key with a note in view selected: the next note is selected;
//   arrow_moves    the Right key in movement mode: the selected note moves a point;
//   save           Save, as its shortcut sends it: the figure is how long the window is held, the
//                  file may be written later, once what it records is exact (save_done_ms, from
//                  the input, the event loop running meanwhile);
//   end_edit       Esc ending an edit of a note in view, after a character was typed into it;
//   typing         one character typed into a note in view under edit;
//   click          a click on a note in view;
//   wheel          a notch of the wheel down;
//   menu           the Edit and Note menus' items validated, as opening them does;
//   drop           a text dropped on the board in view: it becomes a note.
// Counters: wait_ms (the figure), whole_layouts (layouts of every note the input made: a layout
// that measures the rest of the board holds the window as long as that takes) and settled (1 when
// the input left no provisional note: it waited for the whole board). The bound: every input
// waits at most 50 ms, and none lays out or settles the whole board; the program prints whether
// it is met, and a case that settled the board fails. 10,000 and 100,000 notes; with
// TANDREL_BENCH_MILLION=1, 1,000,000 as well.
#include "BenchMain.h"
#include "FirstFrameWatch.h"
#include "GeneratedBoardFile.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Document/ORLMainDocument.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/Agnostic.h"
#include "Platform/MenuItem.h"
#include "Platform/Responder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace tdr;

namespace {

// The board opened from a copy of its file into a window, shown, up to its first frame.
struct OpenedBoard {
    std::shared_ptr<ORLMainDocument> document;
    TDRThoughtGroupView* canvas = nullptr;
    QString path;

    bool open(const QString& source, const QString& copy)
    {
        QFile::remove(copy);
        if (!QFile::copy(source, copy))
            return false;
        path = copy;
        document = std::make_shared<ORLMainDocument>();
        if (!document->readFromFile(copy, nullptr))
            return false;
        document->makeWindowControllers();
        canvas = document->thoughtGroupView();
        if (!canvas)
            return false;
        QElapsedTimer waited;
        waited.start();
        return tdrbench::showAndWaitForFirstFrame(*canvas, [&] { document->showWindows(); }, waited, 120000);
    }

    ~OpenedBoard()
    {
        if (!document)
            return;
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(path);
    }

    ResponderChain chain() const { return document->mainWindowController()->responderChain(); }

    // A text note whose whole rectangle shows, near the middle of the view.
    qint64 noteInView() const
    {
        const QRectF visible = canvas->visibleRect();
        const BlockList<QRectF>& rects = canvas->layout().rects();
        qint64 best = -1;
        double bestDistance = 0;
        for (qint64 index = 0; index < qint64(rects.size()); ++index) {
            if (!visible.contains(rects[size_t(index)]) || canvas->noteType(index) != TDRThoughtGroupView::NoteType::text)
                continue;
            const QPointF offset = rects[size_t(index)].center() - visible.center();
            const double distance = offset.x() * offset.x() + offset.y() * offset.y();
            if (best < 0 || distance < bestDistance) {
                best = index;
                bestDistance = distance;
            }
        }
        return best;
    }

    QPointF widgetCentreOf(qint64 index) const
    {
        return canvas->layout().rects()[size_t(index)].center() * canvas->scaleFactor();
    }

    void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }

    // A menu command as its shortcut sends it: checked, then performed.
    void command(const QString& action)
    {
        ValidatedUserInterfaceItem item{.action = action, .isMenuItem = true};
        if (chain().validate(item))
            chain().sendAction(action);
    }
};

struct InputCase {
    const char* name;
    // Made ready untimed (a note selected, an edit begun); then the input, timed.
    std::function<void(OpenedBoard&)> prepare;
    std::function<void(OpenedBoard&)> input;
};

const QStringList& menuActions()
{
    static const QStringList actions = {
        QStringLiteral("undo:"),          QStringLiteral("redo:"),         QStringLiteral("cut:"),
        QStringLiteral("copy:"),          QStringLiteral("paste:"),        QStringLiteral("delete:"),
        QStringLiteral("selectAll:"),     QStringLiteral("duplicate:"),    QStringLiteral("stackNotes:"),
        QStringLiteral("alignLeftEdges:"), QStringLiteral("connectNotes:"), QStringLiteral("bringToFront:"),
    };
    return actions;
}

std::vector<InputCase> inputCases()
{
    const auto selectNoteInView = [](OpenedBoard& board) {
        board.canvas->selectNoteIndexes(IndexSet(board.noteInView()), false);
    };
    return {
        {"select_all", [](OpenedBoard&) {}, [](OpenedBoard& board) { board.command(QStringLiteral("selectAll:")); }},
        {"arrow", selectNoteInView, [](OpenedBoard& board) { board.key(board.canvas, Qt::Key_Right); }},
        {"arrow_moves",
         [selectNoteInView](OpenedBoard& board) {
             selectNoteInView(board);
             board.canvas->setArrowKeysMoveNotes(true);
         },
         [](OpenedBoard& board) { board.key(board.canvas, Qt::Key_Right); }},
        {"save", [](OpenedBoard&) {}, [](OpenedBoard& board) { board.command(QStringLiteral("saveDocument:")); }},
        {"end_edit",
         [](OpenedBoard& board) {
             board.canvas->editNote(board.noteInView(), nullptr, true, false);
             if (TDRNoteEditor* editor = board.canvas->noteEditor())
                 board.key(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
         },
         [](OpenedBoard& board) {
             if (TDRNoteEditor* editor = board.canvas->noteEditor())
                 board.key(editor, Qt::Key_Escape);
         }},
        {"typing", [](OpenedBoard& board) { board.canvas->editNote(board.noteInView(), nullptr, true, false); },
         [](OpenedBoard& board) {
             if (TDRNoteEditor* editor = board.canvas->noteEditor())
                 board.key(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
         }},
        {"click", [](OpenedBoard&) {},
         [](OpenedBoard& board) {
             const QPointF at = board.widgetCentreOf(board.noteInView());
             QMouseEvent press(QEvent::MouseButtonPress, at, board.canvas->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(board.canvas, &press);
             QMouseEvent release(QEvent::MouseButtonRelease, at, board.canvas->mapToGlobal(at), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(board.canvas, &release);
         }},
        {"wheel", [](OpenedBoard&) {},
         [](OpenedBoard& board) {
             MQDraggableScrollView* scrollView = board.canvas->enclosingScrollView();
             QWidget* viewport = scrollView ? scrollView->viewport() : board.canvas;
             const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
             QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(board.canvas, &wheel);
         }},
        {"menu", [](OpenedBoard&) {},
         [](OpenedBoard& board) {
             for (const QString& action : menuActions()) {
                 ValidatedUserInterfaceItem item{.action = action, .isMenuItem = true};
                 board.chain().validate(item);
             }
         }},
        {"drop", [](OpenedBoard&) {},
         [](OpenedBoard& board) {
             QMimeData data;
             data.setText(QStringLiteral("A note dropped while the board settles"));
             const QPointF at = board.widgetCentreOf(board.noteInView()) + QPointF(0, 40);
             QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(board.canvas, &enter);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(board.canvas, &drop);
         }},
    };
}

constexpr double boundMs = 50.0;

void BM_InputWhileSettling(benchmark::State& state, const InputCase& input)
{
    static const bool silenced = [] {
        Agnostic::setRefuseToComplyHook([] {});
        return true;
    }();
    (void)silenced;
    const int noteCount = int(state.range(0));
    const QString& source = tdrbench::generatedBoardFile(noteCount);
    double waitTotal = 0;
    double saveDoneTotal = 0;
    double longest = 0;
    std::uint64_t wholeLayouts = 0;
    bool settled = false;
    for (auto _ : state) {
        OpenedBoard board;
        if (!board.open(source, source + QStringLiteral(".input.tand"))) {
            state.SkipWithError("the board did not open");
            return;
        }
        if (!board.canvas->hasProvisionalLayout()) {
            state.SkipWithError("the board was exact at its first frame: nothing settles");
            return;
        }
        input.prepare(board);
        if (!board.canvas->hasProvisionalLayout()) {
            state.SkipWithError("making the input ready waited for the whole board");
            return;
        }
        const std::uint64_t layoutsBefore = board.canvas->layout().wholeLayoutCount();
        const qint64 savedBefore = QFileInfo(board.path).lastModified().toMSecsSinceEpoch();
        QElapsedTimer timer;
        timer.start();
        input.input(board);
        board.canvas->repaint();
        const double waited = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(waited / 1000.0);
        waitTotal += waited;
        longest = std::max(longest, waited);
        wholeLayouts += board.canvas->layout().wholeLayoutCount() - layoutsBefore;
        settled = settled || !board.canvas->hasProvisionalLayout();
        if (std::string(input.name) == "save") {
            while (QFileInfo(board.path).lastModified().toMSecsSinceEpoch() == savedBefore && timer.elapsed() < 600000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            saveDoneTotal += double(timer.nsecsElapsed()) / 1e6;
        }
    }
    const double n = double(state.iterations());
    state.counters["wait_ms"] = waitTotal / n;
    state.counters["whole_layouts"] = double(wholeLayouts) / n;
    state.counters["settled"] = settled ? 1 : 0;
    if (std::string(input.name) == "save")
        state.counters["save_done_ms"] = saveDoneTotal / n;
    const bool met = longest <= boundMs && wholeLayouts == 0 && !settled;
    std::printf("InputWhileSettlingBench: %d notes, %s: waited %.1f ms at most (bound %.0f ms), %llu whole "
                "layouts%s: %s.\n",
                noteCount, input.name, longest, boundMs, static_cast<unsigned long long>(wholeLayouts),
                settled ? ", the board settled" : "", met ? "met" : "NOT met");
    if (settled)
        state.SkipWithError("the input waited for the whole board");
}

const bool registered = [] {
    static const std::vector<InputCase> cases = inputCases();
    std::vector<int> sizes = {10000, 100000};
    if (qEnvironmentVariableIsSet("TANDREL_BENCH_MILLION"))
        sizes.push_back(1000000);
    for (const InputCase& input : cases) {
        auto* bench = benchmark::RegisterBenchmark((std::string("BM_InputWhileSettling/") + input.name).c_str(),
                                                   [&input](benchmark::State& state) {
                                                       BM_InputWhileSettling(state, input);
                                                   });
        for (const int size : sizes)
            bench->Arg(size);
        bench->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

TANDREL_BENCHMARK_MAIN()
