// Copy and paste of 1,000 notes through the system clipboard (QMimeData on the offscreen
// platform), on a generated board with a real canvas: every tenth text note holds a 256 × 256
// PNG picture, the others formatting runs, with the board's connections and labels. Copy writes
// every form (the transport item's JSON, plain text, RTF, RTFD, the legacy archive); paste reads
// the JSON back, renumbers and places the notes, registers the undo step and reloads the board.
// Each paste is undone outside the timing, so every iteration does the same work.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Platform/Image.h"
#include "Platform/Pasteboard.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace tdr;
using tdrbench::CoordinatedBoard;

namespace {

// A 256 × 256 PNG with some structure, so that it does not compress to nothing.
QByteArray picture(int seed)
{
    QImage pixels(256, 256, QImage::Format_ARGB32);
    pixels.fill(QColor::fromHsv(seed * 37 % 360, 160, 220));
    QPainter painter(&pixels);
    for (int k = 0; k < 16; ++k)
        painter.fillRect(k * 16, (k * seed) % 240, 16, 16, QColor::fromHsv((seed + k * 23) % 360, 200, 150));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return bytes;
}

// The generated board of 1,000 notes with every tenth text note made a picture note.
struct ClipboardBoard : CoordinatedBoard {
    ClipboardBoard() : CoordinatedBoard(1000)
    {
        const DataStore::Notes& notes = manager->dataStore()->notes();
        for (size_t index = size_t(shapes); index < notes.size(); index += 10) {
            notes[index]->setImage(Image::fromData(picture(int(index)), QStringLiteral("png")));
            notes[index]->setImageFileName(QStringLiteral("Picture %1.png").arg(index));
        }
        canvas->reloadData();
        all = IndexSet::fromRange(0, noteCount() - 1);
    }
    IndexSet all;
};

void BM_CopyThousandNotes(benchmark::State& state)
{
    ClipboardBoard board;
    for (auto _ : state) {
        if (!board.coordinator->copyNotes(board.all, QSizeF()))
            state.SkipWithError("the copy wrote none of the notes' own forms");
    }
    state.counters["bytes"] = double(Pasteboard::general().data(PasteboardType::TDRInternal()).value_or(QByteArray()).size());
}
BENCHMARK(BM_CopyThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteThousandNotes(benchmark::State& state)
{
    ClipboardBoard source;
    source.coordinator->copyNotes(source.all, QSizeF());
    ClipboardBoard board;
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        board.coordinator->paste();
        state.PauseTiming();
        if (board.noteCount() != before + source.noteCount())
            state.SkipWithError("the paste did not add every note");
        board.undo->undo();
        board.canvas->selectNoteIndexes(IndexSet(), false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paste's first part alone: the transport item read back from the clipboard's JSON.
void BM_ReadThousandCopiedNotes(benchmark::State& state)
{
    ClipboardBoard source;
    source.coordinator->copyNotes(source.all, QSizeF());
    const QByteArray data = Pasteboard::general().data(PasteboardType::TDRInternal()).value_or(QByteArray());
    for (auto _ : state)
        benchmark::DoNotOptimize(TDRNotesTransportItem::fromJSONData(data).notes.size());
}
BENCHMARK(BM_ReadThousandCopiedNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
