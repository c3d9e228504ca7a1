// What a hostile paste or drop costs before it is refused, and what one at each limit costs, on a
// generated board of 1,000 notes with a real canvas: a clipboard item of 1,000,000 small notes
// (about 90 MB), 1,000,000 Draftwell cards, 100,000 dropped files, and a 2.5 GB picture with a
// 1 GB text file (sparse files: nothing is written or read); then 20,000 pasted notes and 1,000
// dropped files, each undone outside the timing. Refusals must take well under a second and leave
// the board as it was.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PropertyList.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

using namespace tdr;
using tdrbench::CoordinatedBoard;

namespace {

// The transport item's JSON with `count` small notes, about 90 bytes each.
QByteArray itemOfSmallNotes(qsizetype count)
{
    QByteArray notes;
    notes.reserve(count * 96);
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            notes += ',';
        notes += R"({"uniqueID":)" + QByteArray::number(i) + R"(,"string":"note )" + QByteArray::number(i)
            + R"(","position":[)" + QByteArray::number(i % 100 * 10) + ",20],\"width\":200}";
    }
    return R"({"centerOffset":[0,0],"isDraggingFromStyles":false,"labels":[],"mouseOffset":[0,0],"notes":[)" + notes
        + "]}";
}

void putOnClipboard(const QByteArray& item)
{
    Pasteboard pasteboard = Pasteboard::general();
    pasteboard.declareTypes({PasteboardType::TDRInternal()});
    pasteboard.setData(item, PasteboardType::TDRInternal());
}

bool drop(CoordinatedBoard& board, const QMimeData& data)
{
    TDRDropInfo info;
    info.mimeData = &data;
    return board.coordinator->acceptDrop(*board.canvas, info, QPointF(400, 300), QSizeF(), -1, -1);
}

void expectUnchanged(benchmark::State& state, const CoordinatedBoard& board, qint64 before)
{
    if (board.noteCount() != before || board.undo->canUndo())
        state.SkipWithError("the refusal changed the board");
}

void BM_RefuseAMillionPastedNotes(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    const QByteArray item = itemOfSmallNotes(1'000'000);
    putOnClipboard(item);
    const qint64 before = board.noteCount();
    for (auto _ : state)
        board.coordinator->paste();
    expectUnchanged(state, board, before);
    state.counters["bytes"] = double(item.size());
}
BENCHMARK(BM_RefuseAMillionPastedNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteNotesAtTheLimit(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    putOnClipboard(itemOfSmallNotes(maximumPastedNoteCount));
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        board.coordinator->paste();
        state.PauseTiming();
        if (board.noteCount() != before + maximumPastedNoteCount)
            state.SkipWithError("the paste did not add every note");
        board.undo->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteNotesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefuseAMillionDraftwellCards(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QVariantList cards;
    cards.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        cards.append(QVariantMap{{QStringLiteral("Position"), QStringLiteral("{%1, 1}").arg(i % 50)},
                                 {QStringLiteral("Text"), QStringLiteral("card %1").arg(i)}});
    QMimeData data;
    const std::optional<QByteArray> payload =
        propertyListData(QVariantMap{{QStringLiteral("Notes"), cards}, {QStringLiteral("DraggedIndex"), 0}});
    cards.clear();
    data.setData(pasteboardTypeMapping(PasteboardType::DraftwellFreeformV3()).mimeType, payload.value_or(QByteArray()));
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        if (drop(board, data))
            state.SkipWithError("the cards were taken");
    }
    expectUnchanged(state, board, before);
    state.counters["bytes"] = double(payload.value_or(QByteArray()).size());
}
BENCHMARK(BM_RefuseAMillionDraftwellCards)->Unit(benchmark::kMillisecond)->UseRealTime();

QList<QUrl> archivePaths(qsizetype count)
{
    QList<QUrl> urls;
    for (qsizetype i = 0; i < count; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/nowhere/archive %1.zip").arg(i));
    return urls;
}

void BM_RefuseAHundredThousandDroppedFiles(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    data.setUrls(archivePaths(100'000));
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        if (drop(board, data))
            state.SkipWithError("the files were taken");
    }
    expectUnchanged(state, board, before);
}
BENCHMARK(BM_RefuseAHundredThousandDroppedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropFilesAtTheLimit(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    data.setUrls(archivePaths(maximumDroppedFileCount));
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        const bool dropped = drop(board, data);
        state.PauseTiming();
        if (!dropped || board.noteCount() != before + maximumDroppedFileCount)
            state.SkipWithError("the drop did not make a note of every file");
        board.undo->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropFilesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 2.5 GB picture and a 1 GB text file, with a small text file that makes the drop's one note.
void BM_DropFilesPastTheirSizes(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QTemporaryDir folder;
    const auto sparse = [&](const QString& name, const QByteArray& start, qint64 bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size() || !file.resize(bytes))
            state.SkipWithError("no sparse file");
        return QUrl::fromLocalFile(path);
    };
    QMimeData data;
    data.setUrls({sparse(QStringLiteral("huge.png"), "\x89PNG\r\n\x1a\n", qint64(5) << 29),
                  sparse(QStringLiteral("huge.txt"), "text", qint64(1) << 30),
                  sparse(QStringLiteral("small.txt"), "small", 5)});
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        const bool dropped = drop(board, data);
        state.PauseTiming();
        if (!dropped || board.noteCount() != before + 1)
            state.SkipWithError("the drop did not make the one note");
        board.undo->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropFilesPastTheirSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
