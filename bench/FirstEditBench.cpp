// The first edit of a process, as a user makes it right after a board window shows: a generated
// board (BoardGenerator.h) opened from its file as the program opens one, and at its first frame
// a note in view is opened for editing and Escape is pressed at once. Each iteration is a new
// process (the spelling dictionary is loaded once a process), started the way the program starts;
// its figure runs from the start of the edit to Escape having ended it, the events in between
// included: how long the Escape waited.
//   BM_EscapeEndsFirstEdit/100     a board laid out whole for its first frame: the edit's own cost;
//   BM_EscapeEndsFirstEdit/10000   the generated board, still being measured after that frame;
// `dictionary_ready` is the share of runs whose edit found the dictionary there (and checked its
// text at once).
#include "BenchMain.h"
#include "FirstFrameWatch.h"
#include "GeneratedBoardFile.h"

#include "Application/ORLAppDelegate.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Platform/SpellChecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>


using namespace tdr;

namespace {

const char* const boardFileVariable = "TANDREL_FIRST_EDIT_BOARD";
const char* const resultFileVariable = "TANDREL_FIRST_EDIT_RESULT";

// The first text note of the board that shows; -1 when none does.
qint64 noteInView(ORLMainDocument& document, TDRThoughtGroupView& canvas)
{
    const QRectF view = canvas.visibleRect();
    for (qint64 index = 0; index < canvas.numberOfNotes(); ++index)
        if (document.notes()[size_t(index)]->itemType() == TDRNote::NoteType::item
            && canvas.rectOfNoteAtIndex(index).intersects(view))
            return index;
    return -1;
}

// The child's work: open the board, edit at its first frame, press Escape. Answers the
// milliseconds from the edit to its end and whether the dictionary was there, or an empty text.
QByteArray firstEditInThisProcess(const QString& path)
{
    QElapsedTimer waited;
    waited.start();
    // As the program does at its launch, before it opens its boards.
    SpellChecker::shared().startLoading();
    auto document = std::make_shared<ORLMainDocument>();
    if (!document->readFromFile(path, nullptr))
        return QByteArray();
    document->makeWindowControllers();
    TDRThoughtGroupView* canvas = document->thoughtGroupView();
    if (!canvas)
        return QByteArray();
    const bool painted = tdrbench::showAndWaitForFirstFrame(*canvas, [&] { document->showWindows(); }, waited, 60000);
    const qint64 note = noteInView(*document, *canvas);
    TDRNoteEditor* editor = canvas->noteEditor();
    if (!painted || note < 0 || !editor)
        return QByteArray();

    QElapsedTimer timer;
    timer.start();
    const bool ready = SpellChecker::shared().isReady();
    canvas->editNote(note, nullptr, true, false);
    if (canvas->editedNoteIndex() != note)
        return QByteArray();
    QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    while (canvas->editedNoteIndex() >= 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    if (canvas->editedNoteIndex() >= 0)
        return QByteArray();
    document->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QByteArray::number(elapsedMs) + ' ' + (ready ? '1' : '0');
}

void BM_EscapeEndsFirstEditChild(benchmark::State& state)
{
    const QString path = qEnvironmentVariable(boardFileVariable);
    const QString resultPath = qEnvironmentVariable(resultFileVariable);
    if (path.isEmpty() || resultPath.isEmpty()) {
        state.SkipWithError("run by BM_EscapeEndsFirstEdit only");
        return;
    }
    // The preferences' defaults, as the program's start registers them (continuous spelling on).
    ORLAppDelegate::initialize();
    for (auto _ : state) {
        QFile result(resultPath);
        if (result.open(QIODevice::WriteOnly))
            result.write(firstEditInThisProcess(path));
    }
}

void BM_EscapeEndsFirstEdit(benchmark::State& state)
{
    const QString& path = tdrbench::generatedBoardFile(int(state.range(0)));
    QTemporaryDir folder;
    const QString resultPath = folder.filePath(QStringLiteral("result"));
    double readyCount = 0;
    for (auto _ : state) {
        QFile::remove(resultPath);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(boardFileVariable), path);
        environment.insert(QString::fromLatin1(resultFileVariable), resultPath);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=^BM_EscapeEndsFirstEditChild")});
        const bool ended = child.waitForFinished(120000) && child.exitCode() == 0;
        QFile result(resultPath);
        const QList<QByteArray> answer = ended && result.open(QIODevice::ReadOnly) ? result.readAll().split(' ')
                                                                                   : QList<QByteArray>();
        if (answer.size() != 2) {
            state.SkipWithError("the child did not edit and end the edit");
            break;
        }
        state.SetIterationTime(answer[0].toDouble() / 1000.0);
        readyCount += answer[1] == "1" ? 1 : 0;
    }
    const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
    state.counters["dictionary_ready"] = readyCount / double(iterations);
}
BENCHMARK(BM_EscapeEndsFirstEdit)->Arg(100)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
// The child's half is registered only in the child the parent starts.
const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(boardFileVariable))
        benchmark::RegisterBenchmark("BM_EscapeEndsFirstEditChild", BM_EscapeEndsFirstEditChild)->Iterations(1);
    return true;
}();

} // namespace

TANDREL_BENCHMARK_MAIN()
