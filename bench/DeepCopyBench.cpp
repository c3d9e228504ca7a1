// Deep copies of a large board, as every save, note removal, reorder and drag makes them.
#include "BenchMain.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNoteKeyedArchive.h"

#include <QBuffer>
#include <QImage>
#include <fcntl.h>
#include <random>
#include <unistd.h>

using namespace tdr;

namespace {

constexpr int noteCount = 10000;
constexpr int pictureEvery = 20; // 500 image notes
constexpr int shapeEvery = 50;   // 200 background shapes
constexpr int distinctPictures = 25;

// Photo-like pictures of 400 × 300, so their encoded bytes are not trivially small.
QByteArray pictureBytes(int seed)
{
    std::mt19937 random(seed);
    QImage bitmap(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            line[x] = qRgb((x + seed * 7) & 255, (y * 3) & 255, int(random() & 63) + 96);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bitmap.save(&buffer, "JPEG", 85);
    return bytes;
}

// A board as a long-edited document holds it: texts of varied length, a third with formatting
// runs and links, colours on half, two connections per note (one an arrow), shapes and pictures.
DataStore::Notes makeBoard()
{
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(0, noteCount - 1);
    std::vector<Image> pictures;
    for (int i = 0; i < distinctPictures; ++i)
        pictures.push_back(Image::fromData(pictureBytes(i)));

    DataStore::Notes notes;
    for (int i = 0; i < noteCount; ++i) {
        auto note = std::make_shared<TDRNote>();
        note->setUniqueID(i);
        note->setPosition(QPointF(37.25 * (i % 100), 53.75 * (i / 100)));
        note->setWidth(120 + i % 200);
        if (i % pictureEvery == 0) {
            note->setImage(pictures[size_t(i / pictureEvery) % pictures.size()]);
            note->setImageFileName(QStringLiteral("pictures/photo-%1.jpg").arg(i));
        } else {
            if (i % shapeEvery == 1)
                note->setItemType(TDRNote::NoteType::shape);
            QString text = QStringLiteral("Note %1: ").arg(i);
            text += QString(QStringLiteral("think it through ")).repeated(1 + i % 8);
            note->setString(text);
            if (i % 3 == 0)
                note->setAttributesInfo(std::vector<TDRNote::AttributeRun>{
                    {{TDRNote::Style::bold}, std::nullopt, NSRange{0, 4}},
                    {{TDRNote::Style::underline}, QUrl(QStringLiteral("https://example.com/%1").arg(i)), NSRange{5, 4}}});
        }
        if (i % 2 == 0) {
            note->setTextColor(Color::deviceRGB(0.1, 0.2, 0.3));
            note->setFillColor(Color::rgb(1.0, 0.95, 0.6));
            note->setBorderColor(Color::gray(0.4));
        }
        const qint64 a = pick(random), b = pick(random);
        note->setConnectedNoteIDs(IndexSet{a, b});
        note->setPointsToNoteIDs(IndexSet(a));
        notes.push_back(std::move(note));
    }
    return notes;
}

const DataStore::Notes& board()
{
    static const DataStore::Notes notes = makeBoard();
    return notes;
}

// The archive logs one timing line per picture stored; kept off the report while measuring.
class QuietStdout {
public:
    QuietStdout() : m_saved(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    int m_saved;
};

const QString listClass = QStringLiteral("BenchNoteList");
const QString notesKey = QStringLiteral("notes");

} // namespace

// The figure: a deep copy of the whole board.
static void BM_DeepCopyBoard(benchmark::State& state)
{
    const DataStore::Notes& notes = board();
    QuietStdout quiet;
    for (auto _ : state) {
        std::optional<DataStore::Notes> copies = DataStore::deepCopy(notes);
        benchmark::DoNotOptimize(copies);
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_DeepCopyBoard)->Unit(benchmark::kMillisecond);

// The round trip through the archive's bytes, with every picture's bytes written and decoded
// again, as a copy without the in-memory archive and picture sharing would make it: what they save.
static void BM_ArchiveRoundTripWithPictureBytes(benchmark::State& state)
{
    const DataStore::Notes& notes = board();
    QuietStdout quiet;
    for (auto _ : state) {
        KeyedArchiver list(listClass);
        list.encodeObjects(notesKey, notes);
        const KeyedUnarchiver coder(list.encodedData(), {listClass});
        auto copies = coder.decodeObjects<std::shared_ptr<TDRNote>>(notesKey);
        benchmark::DoNotOptimize(copies);
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_ArchiveRoundTripWithPictureBytes)->Unit(benchmark::kMillisecond);

// A removal or reorder copies a handful of notes.
static void BM_DeepCopyTenNotes(benchmark::State& state)
{
    const DataStore::Notes notes(board().begin() + 100, board().begin() + 110);
    QuietStdout quiet;
    for (auto _ : state) {
        std::optional<DataStore::Notes> copies = DataStore::deepCopy(notes);
        benchmark::DoNotOptimize(copies);
    }
}
BENCHMARK(BM_DeepCopyTenNotes)->Unit(benchmark::kMicrosecond);

TANDREL_BENCHMARK_MAIN()
