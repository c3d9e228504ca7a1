// The find panel against the application's own window: the generated board of 10,000 or 100,000
// notes (BoardGenerator.h) read from its file's bytes into a document, its window made, shown,
// activated and settled as the program's settles (the notes out of view measured after the first
// frame), the find panel shown beside it. Each figure runs from the panel's button to the first
// frame that shows the result, the events in between included:
//   BM_WindowFindToHighlight  "Next" with the only match in the last text note of the cluster order,
//                             until the note editor has painted the highlighted match;
//                             `first_frame_ms` is the time to the first frame that changed on the
//                             board (the canvas or the editor over it painted), `settled_ms` to
//                             the highlight shown on a board with no provisional layout left;
//   BM_WindowFindWhileSettling  the same "Next", clicked as the user clicks it, in a window opened
//                             anew from the board's file each time, at its first frame (/0) or a
//                             quarter of a second later (/250), while the notes out of view are
//                             still being measured; the figure runs to settled, and
//                             `settling_at_click` is the share of clicks that found the board
//                             still being measured;
//   BM_WindowReplaceAll       "Replace All" of "." by "!" (in every text note), until the board is
//                             shown with every note measured: no provisional layout left, and the
//                             repaint that settling asked for drawn (settling that changed nothing
//                             in view asks for none: the frame shown is already the settled board);
//                             `first_frame_ms` is the time to the first frame the canvas painted
//                             after the click, `settled_ms` the same as the figure;
//   BM_WindowUndoReplaceAll   the window's undo of that step, until the same.
// The program's preferences hold (continuous spelling on), and the spelling dictionary is loaded
// from the start, as the program's launch starts it.
// Run it under `xvfb-run -a` with QT_QPA_PLATFORM=xcb for a real window; off screen it works too.
// Under callgrind (--instr-atstart=no), each find and replace all is counted from the click, one
// dump to its first frame and one from there to settled, every thread included.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Application/ORLAppDelegate.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"
#include "Platform/SpellChecker.h"
#include "Platform/UndoManager.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>

#include <functional>
#include <map>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

using namespace tdr;

namespace {

const QString uniqueWord = QStringLiteral("zqxjvw");

// Notes whether a widget painted since it was last asked.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QObject* parent) : QObject(parent) {}
    bool take(const QObject* widget)
    {
        const bool painted = m_painted.contains(widget);
        m_painted.remove(widget);
        return painted;
    }
    bool seen(const QObject* widget) const { return m_painted.contains(widget); }
    void forget() { m_painted.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted.insert(watched);
        return false;
    }

private:
    QSet<const QObject*> m_painted;
};

// Runs the event loop until `done`, at most five seconds; false when it never was.
bool processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct WindowBoard {
    explicit WindowBoard(int count)
    {
        // Saved from a board wired as a window has it, so the file holds its stacks.
        QByteArray bytes;
        {
            const tdrbench::CoordinatedBoard wired(count);
            bytes = *DataStore::asXml(*wired.manager->dataStore()->snapshot(*wired.manager));
        }
        document = std::make_shared<ORLMainDocument>();
        document->readFromData(bytes, Document::boardDocumentType, nullptr);
        document->makeWindowControllers();
        window = document->mainWindowController()->window();
        canvas = document->thoughtGroupView();
        watch = new PaintWatch(window);
        qApp->installEventFilter(watch);
        window->show();
        // Settled as the program's window settles: the notes out of view measured after the first
        // frame while the event loop turns.
        QElapsedTimer waited;
        waited.start();
        while ((!watch->seen(canvas) || canvas->hasProvisionalLayout()) && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        markLastTextNote();
        // Kept now: no autosave falls inside a figure.
        document->autosaveDocumentAndWait(nullptr);
    }
    ~WindowBoard()
    {
        qApp->removeEventFilter(watch);
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TDRCoordinator& coordinator() const { return *document->mainWindowController()->coordinator(); }
    UndoManager& undo() const { return *document->undoManager(); }

    void markLastTextNote()
    {
        const std::vector<qint64> order = canvas->indexArrayOfNotesOrdered(canvas->allNoteIndexes());
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (document->notes()[size_t(*it)]->itemType() == TDRNote::NoteType::item) {
                last = *it;
                break;
            }
        AttributedString text = coordinator().attributedStringValueForNoteAtIndex(*canvas, last);
        text.append(AttributedString(u' ' + uniqueWord));
        coordinator().setAttributedStringValue(*canvas, text, last);
        undo().closeEventGroup();
        undo().removeAllActions();
    }

    // The window active with the board focused, the panel shown over it, nothing selected.
    bool prepare()
    {
        canvas->endEditingByTakingFocus();
        canvas->selectNoteIndexes(IndexSet(), false);
        window->activateWindow();
        window->raise();
        canvas->setFocus();
        TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
        if (QWidget* shown = panel.findPanel())
            shown->show();
        const bool ready = processEventsUntil([&] {
            return window->isActiveWindow() || panel.thoughtGroupView() == canvas;
        });
        canvas->setFocus();
        QCoreApplication::processEvents();
        watch->forget();
        return ready && panel.thoughtGroupView() == canvas;
    }

    // The board painted once.
    bool boardPainted()
    {
        return processEventsUntil([&] { return watch->take(canvas); });
    }
    // The board shown with every note measured: no provisional height left, and the repaint
    // settling asked for drawn (a posted request, delivered at once here).
    bool boardShown()
    {
        return processEventsUntil([&] {
            if (canvas->hasProvisionalLayout())
                return false;
            QCoreApplication::sendPostedEvents();
            return true;
        });
    }

    std::shared_ptr<ORLMainDocument> document;
    QWidget* window = nullptr;
    TDRThoughtGroupView* canvas = nullptr;
    PaintWatch* watch = nullptr;
    qint64 last = -1;
};

// Once: the program's preferences (continuous spelling on) and its launch's start of the spelling
// dictionary; the beep silenced.
void startAsTheProgramStarts()
{
    static const bool started = [] {
        Agnostic::setRefuseToComplyHook([] {});
        ORLAppDelegate::initialize();
        SpellChecker::shared().startLoading();
        return true;
    }();
    (void)started;
}

WindowBoard* boardFor(benchmark::State& state)
{
    startAsTheProgramStarts();
    WindowBoard* board = &tdrbench::keptOfSize<WindowBoard>(int(state.range(0)));
    if (!board->prepare()) {
        state.SkipWithError("the window's board is not the find panel's target");
        return nullptr;
    }
    return board;
}

double millisecondsSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_WindowFindToHighlight(benchmark::State& state)
{
    WindowBoard* board = boardFor(state);
    if (!board)
        return;
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.findTextField()->setText(uniqueWord);
    double firstFrameMs = 0;
    double settledMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        panel.findNextButton()->click();
        TDRNoteEditor* editor = board->canvas->noteEditor();
        const bool opened = editor && board->canvas->editedNoteIndex() == board->last;
        const bool changed = opened && processEventsUntil([&] {
                                 return board->watch->seen(board->canvas) || board->watch->seen(editor->viewport());
                             });
        CALLGRIND_DUMP_STATS_AT("find to its first frame");
        firstFrameMs += millisecondsSince(timer);
        const bool highlighted = changed && processEventsUntil([&] { return board->watch->take(editor->viewport()); });
        state.SetIterationTime(millisecondsSince(timer) / 1000.0);
        const bool shown = highlighted && board->boardShown();
        CALLGRIND_DUMP_STATS_AT("find from its first frame to settled");
        CALLGRIND_STOP_INSTRUMENTATION;
        settledMs += millisecondsSince(timer);
        if (!shown) {
            state.SkipWithError("the match was not shown");
            break;
        }
        board->prepare();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["first_frame_ms"] = firstFrameMs / iterations;
    state.counters["settled_ms"] = settledMs / iterations;
}
BENCHMARK(BM_WindowFindToHighlight)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The generated board's file with the unique word at the end of the last text note of the cluster
// order, and that note.
struct MarkedBoardFile {
    QByteArray bytes;
    qint64 last = -1;
};

const MarkedBoardFile& markedBoardFile(int count)
{
    static std::map<int, MarkedBoardFile> files;
    MarkedBoardFile& file = files[count];
    if (file.bytes.isEmpty()) {
        const tdrbench::CoordinatedBoard wired(count);
        const std::vector<qint64> order = wired.canvas->indexArrayOfNotesOrdered(wired.canvas->allNoteIndexes());
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (wired.manager->dataStore()->noteAt(*it)->itemType() == TDRNote::NoteType::item) {
                file.last = *it;
                break;
            }
        AttributedString text = wired.coordinator->attributedStringValueForNoteAtIndex(*wired.canvas, file.last);
        text.append(AttributedString(u' ' + uniqueWord));
        wired.coordinator->setAttributedStringValue(*wired.canvas, text, file.last);
        file.bytes = *DataStore::asXml(*wired.manager->dataStore()->snapshot(*wired.manager));
    }
    return file;
}

// A click as the window system delivers one, which the window's own filters see too.
void clickAsTheUser(QAbstractButton& button)
{
    const QPointF at = QRectF(button.rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
}

void BM_WindowFindWhileSettling(benchmark::State& state)
{
    startAsTheProgramStarts();
    const MarkedBoardFile& file = markedBoardFile(int(state.range(0)));
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    double firstFrameMs = 0;
    double settledMs = 0;
    double settling = 0;
    for (auto _ : state) {
        auto document = std::make_shared<ORLMainDocument>();
        document->readFromData(file.bytes, Document::boardDocumentType, nullptr);
        document->makeWindowControllers();
        QWidget* window = document->mainWindowController()->window();
        TDRThoughtGroupView* canvas = document->thoughtGroupView();
        PaintWatch watch(nullptr);
        qApp->installEventFilter(&watch);
        window->show();
        processEventsUntil([&] { return watch.seen(canvas); });
        window->activateWindow();
        canvas->setFocus();
        if (QWidget* shown = panel.findPanel())
            shown->show();
        panel.findTextField()->setText(uniqueWord);
        processEventsUntil([&] { return panel.thoughtGroupView() == canvas; });
        canvas->setFocus();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < state.range(1))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        watch.forget();
        settling += canvas->hasProvisionalLayout() ? 1 : 0;

        QElapsedTimer timer;
        timer.start();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        clickAsTheUser(*panel.findNextButton());
        TDRNoteEditor* editor = canvas->noteEditor();
        const bool opened = editor && canvas->editedNoteIndex() == file.last;
        const bool changed = opened
            && processEventsUntil([&] { return watch.seen(canvas) || watch.seen(editor->viewport()); });
        CALLGRIND_DUMP_STATS_AT("find while settling to its first frame");
        firstFrameMs += millisecondsSince(timer);
        const bool shown = changed
            && processEventsUntil([&] { return watch.seen(editor->viewport()) && !canvas->hasProvisionalLayout(); });
        CALLGRIND_DUMP_STATS_AT("find while settling from its first frame to settled");
        CALLGRIND_STOP_INSTRUMENTATION;
        settledMs += millisecondsSince(timer);
        state.SetIterationTime(millisecondsSince(timer) / 1000.0);

        qApp->removeEventFilter(&watch);
        canvas->endEditingByTakingFocus();
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!shown) {
            state.SkipWithError("the match was not shown");
            break;
        }
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["first_frame_ms"] = firstFrameMs / iterations;
    state.counters["settled_ms"] = settledMs / iterations;
    state.counters["settling_at_click"] = settling / iterations;
}
BENCHMARK(BM_WindowFindWhileSettling)
    ->Args({10000, 0})
    ->Args({10000, 250})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The board, with the panel set to replace "." by "!" (in every text note).
WindowBoard* boardReplacingFullStops(benchmark::State& state)
{
    WindowBoard* board = boardFor(state); // loads the panel
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.findTextField()->setText(QStringLiteral("."));
    panel.replaceTextField()->setText(QStringLiteral("!"));
    return board;
}

void BM_WindowReplaceAll(benchmark::State& state)
{
    WindowBoard* board = boardReplacingFullStops(state);
    if (!board)
        return;
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    double firstFrameMs = 0;
    double settledMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        panel.replaceAllButton()->click();
        const bool painted = board->boardPainted();
        CALLGRIND_DUMP_STATS_AT("replace all to its first frame");
        firstFrameMs += millisecondsSince(timer);
        const bool shown = painted && board->boardShown();
        CALLGRIND_DUMP_STATS_AT("replace all from its first frame to settled");
        CALLGRIND_STOP_INSTRUMENTATION;
        settledMs += millisecondsSince(timer);
        state.SetIterationTime(millisecondsSince(timer) / 1000.0);
        if (!shown || board->undo().undoActionName() != QStringLiteral("Replace All")) {
            state.SkipWithError("replace all was not shown as one step");
            break;
        }
        board->undo().undo();
        board->boardShown();
        board->undo().removeAllActions();
        board->prepare();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["first_frame_ms"] = firstFrameMs / iterations;
    state.counters["settled_ms"] = settledMs / iterations;
}
BENCHMARK(BM_WindowReplaceAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_WindowUndoReplaceAll(benchmark::State& state)
{
    WindowBoard* board = boardReplacingFullStops(state);
    if (!board)
        return;
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    for (auto _ : state) {
        panel.replaceAllButton()->click();
        board->boardShown();
        QElapsedTimer timer;
        timer.start();
        board->undo().undo();
        const bool shown = board->boardShown();
        state.SetIterationTime(millisecondsSince(timer) / 1000.0);
        if (!shown || board->undo().canUndo()) {
            state.SkipWithError("the undo was not shown, or left a step");
            break;
        }
        board->undo().removeAllActions();
        board->prepare();
    }
}
BENCHMARK(BM_WindowUndoReplaceAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
