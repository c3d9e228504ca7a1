// Typing one character into a note under edit on the generated boards of 10,000
// and 100,000 notes, shown as a board window shows them (a 1920 × 1080 scroll
// view over the same area of both boards, the notes out of view measured after
// the first frame). Timed to the first frame that shows the character (the key
// event, then the visible area painted as the window's next paint event would)
// and, separately, to settled (events handled until no layout waits and no
// height is provisional). The character is taken out again untimed, so every
// iteration does the same work.
//
// Both sizes must do the same work: the counters give the texts measured and
// the layouts of every note per keystroke, and the larger board is failed when
// its figures differ from the smaller's or a keystroke laid the whole board
// out.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Extensions/MeasuredHeightMemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

using namespace tdr;
using tdrbench::CoordinatedBoard;

namespace {

const QSize viewport(1920, 1080);

struct TypingBoard {
  std::unique_ptr<CoordinatedBoard> board;
  qint64 edited = -1;
  TDRNoteEditor *editor = nullptr;
};

TypingBoard &typingBoardOf(int count) {
  static std::map<int, TypingBoard *> boards;
  TypingBoard *&typing = boards[count];
  if (!typing) {
    auto made = std::make_unique<TypingBoard>();
    made->board = std::make_unique<CoordinatedBoard>(count, viewport);
    CoordinatedBoard &board = *made->board;
    board.canvas->setUndoManager(board.undo);
    board.canvas->setMeasuresOffscreenNotesLater(true);
    // The middle of the first 10,000 notes' area, so both boards show the same
    // notes.
    board.scrollView->scrollRectToVisible(QRectF(12000, 7000, 1920, 1080));
    board.canvas->completeLayout();
    const QRectF visible = board.canvas->visibleRect();
    const IndexSet near = board.canvas->indexesOfNotes(
        QRectF(visible.center(), QSizeF(300, 200)));
    for (const qint64 index : near) {
      const std::shared_ptr<TDRNote> note =
          board.manager->dataStore()->noteAt(index);
      if (note && note->itemType() != TDRNote::NoteType::shape) {
        made->edited = index;
        break;
      }
    }
    if (made->edited >= 0) {
      board.canvas->editNote(made->edited, nullptr, true, false);
      made->editor = board.canvas->noteEditor();
    }
    typing = &tdrbench::keptUntilExit(std::move(made));
  }
  return *typing;
}

void paintVisible(TDRThoughtGroupView &canvas, QImage &image) {
  QPainter painter(&image);
  const QRectF visible = canvas.visibleRect();
  painter.translate(-visible.topLeft());
  canvas.drawBoard(painter, visible);
}

void settle(TDRThoughtGroupView &canvas) {
  QCoreApplication::processEvents();
  for (int round = 0;
       round < 10000 && (canvas.needsLayout() || canvas.hasProvisionalLayout());
       ++round)
    QCoreApplication::processEvents();
}

void typeCharacter(TDRNoteEditor &editor) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier,
                  QStringLiteral("x"));
  QCoreApplication::sendEvent(&editor, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier,
                    QStringLiteral("x"));
  QCoreApplication::sendEvent(&editor, &release);
}

// The work a keystroke did on each board size, per keystroke: texts measured,
// whole layouts.
std::map<std::pair<bool, int>, std::pair<double, double>> &workBySize() {
  static std::map<std::pair<bool, int>, std::pair<double, double>> work;
  return work;
}

void typeOneCharacter(benchmark::State &state, bool toSettled) {
  const int count = int(state.range(0));
  TypingBoard &typing = typingBoardOf(count);
  if (!typing.editor) {
    state.SkipWithError("no text note in view to edit");
    return;
  }
  CoordinatedBoard &board = *typing.board;
  TDRThoughtGroupView &canvas = *board.canvas;
  QImage frame(viewport, QImage::Format_ARGB32_Premultiplied);
  paintVisible(canvas, frame);
  settle(canvas);
  const QString before = typing.editor->toPlainText();
  std::uint64_t measured = 0;
  std::uint64_t wholeLayouts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTextCursor end(typing.editor->document());
    end.movePosition(QTextCursor::End);
    typing.editor->setTextCursor(end);
    const std::uint64_t measuredBefore = canvas.heightMemo()->measuredCount();
    const std::uint64_t layoutsBefore = canvas.layout().wholeLayoutCount();
    state.ResumeTiming();
    typeCharacter(*typing.editor);
    paintVisible(canvas, frame);
    if (toSettled)
      settle(canvas);
    state.PauseTiming();
    if (!toSettled)
      settle(canvas);
    measured += canvas.heightMemo()->measuredCount() - measuredBefore;
    wholeLayouts += canvas.layout().wholeLayoutCount() - layoutsBefore;
    if (typing.editor->toPlainText() != before + QStringLiteral("x")) {
      state.SkipWithError("the key did not type its character");
      break;
    }
    QTextCursor last(typing.editor->document());
    last.movePosition(QTextCursor::End);
    last.deletePreviousChar();
    paintVisible(canvas, frame);
    settle(canvas);
    state.ResumeTiming();
  }
  const double iterations =
      double(std::max<benchmark::IterationCount>(1, state.iterations()));
  const std::pair<double, double> work(double(measured) / iterations,
                                       double(wholeLayouts) / iterations);
  state.counters["notes"] = double(board.noteCount());
  state.counters["measured_texts"] = work.first;
  state.counters["whole_layouts"] = work.second;
  workBySize()[{toSettled, count}] = work;
  if (wholeLayouts > 0)
    state.SkipWithError("a keystroke laid out the whole board");
  const auto smaller = workBySize().find({toSettled, 10000});
  if (count > 10000 && smaller != workBySize().end() && smaller->second != work)
    state.SkipWithError("the larger board did other work per keystroke than "
                        "the board of 10,000");
}

void BM_TypeCharacterToFirstFrame(benchmark::State &state) {
  typeOneCharacter(state, false);
}
BENCHMARK(BM_TypeCharacterToFirstFrame)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TypeCharacterToSettled(benchmark::State &state) {
  typeOneCharacter(state, true);
}
BENCHMARK(BM_TypeCharacterToSettled)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
