// The find panel against the application's own window: the generated board of 10,000 or 100,000
// notes (BoardGenerator.h) read from its file's bytes into a document, its window made, shown,
// activated and laid out exactly, the find panel shown beside it. Each figure runs from the panel's
// button to the first frame that shows the result, the events in between included:
//   BM_WindowFindToHighlight  "Next" with the only match in the last text note of the cluster order,
//                             until the note editor has painted the highlighted match;
//   BM_WindowReplaceAll       "Replace All" of "." by "!" (in every text note), until the board is
//                             shown with every note measured: no provisional layout left, and the
//                             repaint that settling asked for drawn (settling that changed nothing
//                             in view asks for none: the frame shown is already the settled board);
//                             `first_frame_ms` is the time to the first frame the canvas painted
//                             after the click, `settled_ms` the same as the figure;
//   BM_WindowUndoReplaceAll   the window's undo of that step, until the same.
// Run it under `xvfb-run -a` with QT_QPA_PLATFORM=xcb for a real window; off screen it works too.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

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
#include "Platform/UndoManager.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <functional>
#include <map>
#include <memory>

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
        window->show();
        canvas->completeLayout();
        QCoreApplication::processEvents();
        markLastTextNote();
        watch = new PaintWatch(window);
        qApp->installEventFilter(watch);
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

WindowBoard* boardFor(benchmark::State& state)
{
    static std::map<int, WindowBoard*> boards;
    static const bool silenced = [] {
        Agnostic::setRefuseToComplyHook([] {});
        return true;
    }();
    (void)silenced;
    WindowBoard*& board = boards[int(state.range(0))];
    if (!board)
        board = &tdrbench::keptUntilExit(std::make_unique<WindowBoard>(int(state.range(0))));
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
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        panel.findNextButton()->click();
        TDRNoteEditor* editor = board->canvas->noteEditor();
        const bool shown = editor && board->canvas->editedNoteIndex() == board->last
                        && processEventsUntil([&] { return board->watch->take(editor->viewport()); });
        state.SetIterationTime(millisecondsSince(timer) / 1000.0);
        if (!shown) {
            state.SkipWithError("the match was not shown");
            break;
        }
        board->prepare();
    }
}
BENCHMARK(BM_WindowFindToHighlight)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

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
        panel.replaceAllButton()->click();
        const bool painted = board->boardPainted();
        firstFrameMs += millisecondsSince(timer);
        const bool shown = painted && board->boardShown();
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
