// Saving and opening large boards' document files, beside libxml2 alone handling the same bytes,
// at 1,000, 10,000 and 100,000 notes. A board of n notes: text notes with formatting runs and
// links, four connections per note (a third of the notes with an arrow), a label on every second
// note's connection, stacks of three notes for the first 30% of the notes, a third of the notes
// auto-fitted, the built-in note styles. 10,000 notes make a file of about 5 MB.
//
//   BM_Save/n    a whole save after the state file: DataStore::snapshot (deep copies of the
//                notes), then DataStore::asXml (the file's bytes), against libxml2 serialising the
//                same document's tree (save_ratio); the two steps apart as snapshot_ms, asXml_ms.
//   BM_Open/n    opening the file into a new data manager (TDRDataManager::update: notes, labels,
//                styles, stacks, display settings), against libxml2 parsing the same bytes,
//                walking every node, attribute and text of the tree and freeing it (open_ratio);
//                the data store step alone as populateDataStore_ms.
//   BM_OpenPeakMemory/n
//                the peak memory of opening, measured in a fresh process (VmHWM), beyond the
//                memory it had once the file's bytes were read: KB_per_note; the same for libxml2
//                parsing and walking the bytes (libxml2_KB_per_note).
//   BM_SaveWithCanvas/n
//                the generated board (BoardGenerator.h) of n notes shown on a laid-out canvas
//                through its coordinator, as a window holds it: the first save after opening
//                (first_snapshot_ms: every note is copied, and asked whether it is fitted to its
//                text, which laying it out has mostly told already) and later
//                ones. The snapshot is all a save keeps the window waiting for (blocked_ms, the
//                later ones'; first_blocked_ms); first_to_later compares the whole first save with
//                a later one. kept_MB: the heap a board holds more once saved than before (the
//                fitted widths measured, what a save keeps on the notes for the next one);
//                kept_copies_MB: what the notes keep alone (the notes share their stored values
//                with a snapshot only while it lives).
// us_per_note counters show how each grows with the board. TANDREL_BENCH_MILLION=1 adds
// 1,000,000 notes.
//
// Every timed step includes tidying up the memory it freed (timedWithItsCleanUp).
#include "BenchCanvas.h"
#include "BenchMain.h"
#include "BoardGenerator.h"
#include "LibXml2Baseline.h"
#include "PeakResidentMemory.h"
#include "ShapeCopiesBoard.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <unistd.h>

using namespace tdr;

namespace {

QString noteText(int i)
{
    static const QStringList words = {QStringLiteral("idea"), QStringLiteral("plan"), QStringLiteral("why"),
                                      QStringLiteral("because"), QStringLiteral("later"), QStringLiteral("café"),
                                      QStringLiteral("<draft>"), QStringLiteral("R&D")};
    QString text = QStringLiteral("Note %1:").arg(i);
    for (int w = 0; w < 4 + i % 9; ++w)
        text += QLatin1Char(' ') + words[(i + w * 3) % words.size()];
    return text;
}

std::vector<TDRNote::AttributeRun> formattingRuns(const QString& text, int i)
{
    using Style = TDRNote::Style;
    std::vector<TDRNote::AttributeRun> runs;
    runs.push_back({{Style::bold}, std::nullopt, NSRange{0, 4}});
    runs.push_back({{Style::italic, Style::underline}, std::nullopt, NSRange{5, 3}});
    if (i % 4 == 0)
        runs.push_back({{}, QUrl(QStringLiteral("https://example.org/notes/%1").arg(i)), NSRange{text.size() - 5, 5}});
    return runs;
}

struct Board {
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<BenchCanvas> canvas = std::make_shared<BenchCanvas>();
    DataStore& store = *manager->dataStore();
    QByteArray bytes; // the board's document file
};

std::unique_ptr<Board> makeBoard(int noteCount)
{
    constexpr int stackSize = 3;
    const int stackCount = noteCount / 10; // columns of three, 6 points apart
    auto board = std::make_unique<Board>();
    board->manager->setThoughtGroupView(board->canvas);
    DataStore::Notes notes;
    std::vector<Label> labels;
    BenchCanvas& canvas = *board->canvas;
    for (int i = 0; i < noteCount; ++i) {
        auto note = std::make_shared<TDRNote>();
        note->setUniqueID(i);
        QPointF position(37.25 * (i % 100) + 3000, 53.75 * (i / 100) + 3000);
        if (i < stackCount * stackSize)
            position = QPointF(130.0 * (i / stackSize % 100), 200.0 * (i / stackSize / 100) + 26.0 * (i % stackSize));
        note->setPosition(position);
        note->setWidth(120 + i % 80);
        canvas.frames.insert(i, QRectF(position, QSizeF(note->width(), 20)));
        if (i % 3 == 0)
            canvas.autoFitted.insert(i);
        const QString text = noteText(i);
        note->setString(text);
        note->setAttributesInfo(formattingRuns(text, i));
        if (i % 2 == 0)
            note->setFillColor(Color::deviceRGB(0.9812, 0.9304, 0.6851));
        if (i % 5 == 0)
            note->setBorderThickness(2);
        const qint64 next = (i + 1) % noteCount;
        const qint64 far = (i + 37) % noteCount;
        note->setConnectedNoteIDs(IndexSet{next, far, (i + noteCount - 1) % noteCount, (i + noteCount - 37) % noteCount});
        if (i % 3 == 0)
            note->setPointsToNoteIDs(IndexSet{next});
        if (i % 2 == 0)
            labels.push_back(Label(QStringLiteral("step %1").arg(i), IndexSet{i, next}));
        notes.push_back(std::move(note));
    }
    board->store.setNotes(std::move(notes));
    board->store.setLabels(std::move(labels));
    board->bytes = *DataStore::asXml(*board->store.snapshot(*board->manager));
    return board;
}

// Made once per size: a board of 100,000 notes takes seconds to build.
Board& board(int noteCount)
{
    static std::map<int, std::unique_ptr<Board>> boards;
    std::unique_ptr<Board>& made = boards[noteCount];
    if (!made)
        made = makeBoard(noteCount);
    return *made;
}

// ---- libxml2 alone ---------------------------------------------------------------------------

// The document as libxml2 reads it, blank text dropped as our reader drops it.
xmlDocPtr parsedRaw(const QByteArray& bytes)
{
    return xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_HUGE);
}

// Every node's name, attribute values and text looked at once: the least any reader of the tree
// does. Walked without recursion.
size_t walkedRaw(xmlDocPtr doc)
{
    size_t seen = 0;
    xmlNodePtr top = xmlDocGetRootElement(doc);
    xmlNodePtr node = top;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            seen += size_t(xmlStrlen(node->name));
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
                seen += size_t(xmlStrlen(attribute->name)) + (attribute->children ? size_t(xmlStrlen(attribute->children->content)) : 0);
        } else if (node->content) {
            seen += size_t(xmlStrlen(node->content));
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != top && !node->next)
            node = node->parent;
        node = node == top ? nullptr : node->next;
    }
    return seen;
}

void parsedWalkedAndFreedRaw(const QByteArray& bytes)
{
    xmlDocPtr doc = parsedRaw(bytes);
    benchmark::DoNotOptimize(walkedRaw(doc));
    xmlFreeDoc(doc);
}

// glibc's allocator tidies the small blocks that freeing a tree leaves behind at the next large
// request, whoever makes it. So each timed step starts from a tidied heap and pays for tidying up
// what it freed itself: no step is billed for another's leftovers. Nothing is handed back to the
// system (that would bill page faults instead).
void tidyHeap()
{
    void* block = malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    free(block);
}

// Milliseconds of the work and of tidying up after it.
template <typename Work>
double timedWithItsCleanUp(Work work)
{
    tidyHeap();
    QElapsedTimer timer;
    timer.start();
    work();
    tidyHeap();
    return double(timer.nsecsElapsed()) / 1e6;
}

// TANDREL_BENCH_MILLION=1 adds a board of 1,000,000 notes (about 5 GB of memory while it runs).
void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
    if (qEnvironmentVariableIsSet("TANDREL_BENCH_MILLION"))
        benchmark->Arg(1000000);
}

} // namespace

// ---- Saving ----------------------------------------------------------------------------------

static void BM_Save(benchmark::State& state)
{
    const int noteCount = int(state.range(0));
    Board& b = board(noteCount);
    xmlDocPtr parsed = parsedRaw(b.bytes);
    double snapshot = 0, write = 0, serialise = 0;
    for (auto _ : state) {
        std::optional<DataStore::Snapshot> taken;
        snapshot += timedWithItsCleanUp([&] { taken = b.store.snapshot(*b.manager); });
        write += timedWithItsCleanUp([&] {
            benchmark::DoNotOptimize(DataStore::asXml(*taken));
            taken.reset();
        });
        serialise += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(serialisedWithLibXml2(parsed)); });
    }
    xmlFreeDoc(parsed);
    const double n = double(state.iterations());
    state.counters["snapshot_ms"] = snapshot / n;
    state.counters["asXml_ms"] = write / n;
    state.counters["libxml2_serialise_ms"] = serialise / n;
    state.counters["save_ratio"] = (snapshot + write) / serialise;
    state.counters["save_us_per_note"] = (snapshot + write) / n * 1000.0 / noteCount;
    state.counters["MB"] = double(b.bytes.size()) / 1e6;
}
BENCHMARK(BM_Save)->Apply(sizes);

namespace {

// The generated board in a data manager, shown on a real canvas through its coordinator and laid
// out in the board's font.
struct ShownBoard {
    explicit ShownBoard(int noteCount)
    {
        tdrbench::BoardGeneratorOptions options;
        options.noteCount = noteCount;
        const std::shared_ptr<DataStore> store = tdrbench::generateBoard(options).store;
        manager->setDataStore(store);
        store->setDataManager(manager); // so the store finds stacks on the canvas, as a document's does
        manager->setThoughtGroupView(canvas);
        coordinator = TDRCoordinator::create(manager); // wires the canvas and reloads it
        coordinator->setDefaultFont(tdrbench::BoardGeneratorOptions().font);
        canvas->reloadData();
    }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
    std::shared_ptr<TDRCoordinator> coordinator;
};

} // namespace

static void BM_SaveWithCanvas(benchmark::State& state)
{
    ShownBoard b(int(state.range(0)));
    DataStore& store = *b.manager->dataStore();
    std::optional<DataStore::Snapshot> taken;
    const size_t heapBefore = mallinfo2().uordblks;
    const double firstSnapshot = timedWithItsCleanUp([&] { taken = store.snapshot(*b.manager); });
    std::optional<QByteArray> bytes;
    const double firstWrite = timedWithItsCleanUp([&] {
        bytes = taken ? DataStore::asXml(*taken) : std::nullopt;
        taken.reset();
    });
    const double keptMB = (double(mallinfo2().uordblks) - double(heapBefore) - double(bytes ? bytes->capacity() : 0)) / 1e6;
    if (!bytes) {
        state.SkipWithError("the board could not be written");
        return;
    }
    xmlDocPtr parsed = parsedRaw(*bytes);
    double snapshot = 0, write = 0, serialise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.canvas->reloadData();
        state.ResumeTiming();
        snapshot += timedWithItsCleanUp([&] { taken = store.snapshot(*b.manager); });
        write += timedWithItsCleanUp([&] {
            benchmark::DoNotOptimize(DataStore::asXml(*taken));
            taken.reset();
        });
        serialise += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(serialisedWithLibXml2(parsed)); });
    }
    xmlFreeDoc(parsed);
    const double n = double(state.iterations());
    const double noteCount = double(store.notes().size());
    state.counters["notes"] = noteCount;
    state.counters["first_snapshot_ms"] = firstSnapshot;
    state.counters["first_blocked_ms"] = firstSnapshot;
    state.counters["first_asXml_ms"] = firstWrite;
    state.counters["first_asXml_ms"] = firstWrite;
    state.counters["blocked_ms"] = snapshot / n;
    state.counters["first_save_ratio"] = (firstSnapshot + firstWrite) / (serialise / n);
    state.counters["first_to_later"] = (firstSnapshot + firstWrite) / ((snapshot + write) / n);
    state.counters["snapshot_ms"] = snapshot / n;
    state.counters["asXml_ms"] = write / n;
    state.counters["libxml2_serialise_ms"] = serialise / n;
    state.counters["save_ratio"] = (snapshot + write) / serialise;
    state.counters["save_us_per_note"] = (snapshot + write) / n * 1000.0 / noteCount;
    state.counters["MB"] = double(bytes->size()) / 1e6;
    state.counters["kept_MB"] = keptMB;
    // Of which what the notes keep: any setter lets it go.
    const size_t heapWithCopies = mallinfo2().uordblks;
    for (const std::shared_ptr<TDRNote>& note : store.notes())
        note->setUniqueID(note->uniqueID());
    state.counters["kept_copies_MB"] = (double(heapWithCopies) - double(mallinfo2().uordblks)) / 1e6;
}
BENCHMARK(BM_SaveWithCanvas)->Apply(sizes);

namespace {

// The shapes stand at the board's corner, where auto-fit leaves no margin: every shape there but
// the frontmost has the size auto-fit gives it around the ones in front of it, so the file records
// them all as fitted (ShapeCopiesBoard.h).
struct ShownShapes : tdrbench::ShapeCopiesBoard {
    ShownShapes(int shapeCount, bool atOnePoint)
        : ShapeCopiesBoard(shapeCount, atOnePoint, QPointF(0, 0), Color::deviceRGB(0.85, 0.9, 0.97))
    {
    }
};

// A whole save (snapshot, then the file's bytes, which finds which shapes are fitted to their
// items) of the shapes; the first save after the board was shown apart (first_ms). A save
// answers for every shape afresh, so later saves do the same work.
void saveShapes(benchmark::State& state, bool atOnePoint)
{
    const int shapeCount = int(state.range(0));
    ShownShapes b(shapeCount, atOnePoint);
    DataStore& store = *b.manager->dataStore();
    const auto save = [&] {
        std::optional<DataStore::Snapshot> taken = store.snapshot(*b.manager);
        return taken ? DataStore::asXml(*taken) : std::nullopt;
    };
    std::optional<QByteArray> bytes;
    const double first = timedWithItsCleanUp([&] { bytes = save(); });
    if (!bytes) {
        state.SkipWithError("the board could not be written");
        return;
    }
    double total = 0;
    for (auto _ : state)
        total += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(save()); });
    const double n = double(state.iterations());
    state.counters["first_ms"] = first;
    state.counters["save_ms"] = total / n;
    state.counters["save_us_per_shape"] = total / n * 1000.0 / shapeCount;
    state.counters["MB"] = double(bytes->size()) / 1e6;
}

void shapeCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

// Copies of one shape at one point cost about what the same copies spread out cost.
static void BM_SaveShapesAtOnePoint(benchmark::State& state)
{
    saveShapes(state, true);
}
BENCHMARK(BM_SaveShapesAtOnePoint)->Apply(shapeCounts);

static void BM_SaveShapesSpread(benchmark::State& state)
{
    saveShapes(state, false);
}
BENCHMARK(BM_SaveShapesSpread)->Apply(shapeCounts);

namespace {

// Opening the shapes' file as a window does: the file read into a data manager, the canvas and
// the coordinator wired and laid out, then the repair after loading, which asks the canvas
// whether the shapes recorded as fitted still are.
void openShapes(benchmark::State& state, bool atOnePoint)
{
    const int shapeCount = int(state.range(0));
    QByteArray bytes;
    {
        ShownShapes b(shapeCount, atOnePoint);
        const std::optional<DataStore::Snapshot> taken = b.manager->dataStore()->snapshot(*b.manager);
        bytes = taken ? DataStore::asXml(*taken).value_or(QByteArray()) : QByteArray();
    }
    double total = 0;
    qint64 recordedFitted = 0;
    for (auto _ : state) {
        total += timedWithItsCleanUp([&] {
            auto manager = TDRDataManager::create();
            manager->update(bytes);
            auto canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
            manager->setThoughtGroupView(canvas);
            const std::shared_ptr<TDRCoordinator> coordinator = TDRCoordinator::create(manager);
            canvas->reloadData();
            const std::shared_ptr<DataStore> store = manager->dataStore();
            recordedFitted = store->noteFittingAdjustments().autoFittedIDs().count();
            store->fixUpStackedAndSingleLineNotes();
        });
    }
    if (bytes.isEmpty())
        state.SkipWithError("the board could not be written");
    state.counters["open_ms"] = total / double(state.iterations());
    state.counters["open_us_per_shape"] = total / double(state.iterations()) * 1000.0 / shapeCount;
    state.counters["recorded_fitted"] = double(recordedFitted);
}

} // namespace

static void BM_OpenShapesAtOnePoint(benchmark::State& state)
{
    openShapes(state, true);
}
BENCHMARK(BM_OpenShapesAtOnePoint)->Apply(shapeCounts);

static void BM_OpenShapesSpread(benchmark::State& state)
{
    openShapes(state, false);
}
BENCHMARK(BM_OpenShapesSpread)->Apply(shapeCounts);

// ---- Opening ---------------------------------------------------------------------------------

static void BM_Open(benchmark::State& state)
{
    const int noteCount = int(state.range(0));
    const QByteArray& bytes = board(noteCount).bytes;
    double read = 0, open = 0, parse = 0;
    for (auto _ : state) {
        std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        read += timedWithItsCleanUp([&] {
            benchmark::DoNotOptimize(manager->populateDataStore(bytes));
            manager.reset();
        });
        manager = TDRDataManager::create();
        open += timedWithItsCleanUp([&] {
            manager->update(bytes);
            manager.reset();
        });
        parse += timedWithItsCleanUp([&] { parsedWalkedAndFreedRaw(bytes); });
    }
    const double n = double(state.iterations());
    state.counters["populateDataStore_ms"] = read / n;
    state.counters["update_ms"] = open / n;
    state.counters["libxml2_parse_walk_ms"] = parse / n;
    state.counters["open_ratio"] = open / parse;
    state.counters["open_us_per_note"] = open / n * 1000.0 / noteCount;
}
BENCHMARK(BM_Open)->Apply(sizes);

// ---- Peak memory of opening ------------------------------------------------------------------
// The parent writes the file and runs this program again with BM_OpenPeakMemoryChild, which reads
// the file, notes its resident memory, opens the document (or has libxml2 parse and walk it) and
// writes the growth of its peak resident memory in kilobytes to the result file.

namespace {

const char* const peakFileVariable = "TANDREL_BENCH_PEAK_FILE";
const char* const peakModeVariable = "TANDREL_BENCH_PEAK_MODE";
const char* const peakResultVariable = "TANDREL_BENCH_PEAK_RESULT";

long residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}


void BM_OpenPeakMemoryChild(benchmark::State& state)
{
    QFile file(qEnvironmentVariable(peakFileVariable));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no file");
        return;
    }
    const QByteArray bytes = file.readAll();
    const bool ours = qEnvironmentVariable(peakModeVariable) == QLatin1String("ours");
    // Settings objects and fonts are made once per process: made before the measure starts.
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const long before = std::max(residentKilobytes(), 0L);
    for (auto _ : state) {
        if (ours)
            manager->update(bytes);
        else
            parsedWalkedAndFreedRaw(bytes);
    }
    QFile result(qEnvironmentVariable(peakResultVariable));
    if (result.open(QIODevice::WriteOnly))
        result.write(QByteArray::number(qlonglong(tdrbench::peakResidentKilobytes() - before)));
}

const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(peakFileVariable))
        benchmark::RegisterBenchmark("BM_OpenPeakMemoryChild", BM_OpenPeakMemoryChild)->Iterations(1);
    return true;
}();

// Kilobytes the child's peak grew by; -1 when it could not be measured.
double childPeakKilobytes(const QString& documentPath, const QString& mode, const QString& resultPath)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(peakFileVariable), documentPath);
    environment.insert(QString::fromLatin1(peakModeVariable), mode);
    environment.insert(QString::fromLatin1(peakResultVariable), resultPath);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--benchmark_filter=^BM_OpenPeakMemoryChild/")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    QFile result(resultPath);
    if (!result.open(QIODevice::ReadOnly))
        return -1;
    return result.readAll().toDouble();
}

} // namespace

static void BM_OpenPeakMemory(benchmark::State& state)
{
    const int noteCount = int(state.range(0));
    const QByteArray& bytes = board(noteCount).bytes;
    QTemporaryDir folder;
    const QString documentPath = folder.filePath(QStringLiteral("board.tand"));
    QFile document(documentPath);
    if (!document.open(QIODevice::WriteOnly) || document.write(bytes) != bytes.size()) {
        state.SkipWithError("could not write the file");
        return;
    }
    document.close();
    double ours = 0, raw = 0;
    for (auto _ : state) {
        ours = childPeakKilobytes(documentPath, QStringLiteral("ours"), folder.filePath(QStringLiteral("ours")));
        raw = childPeakKilobytes(documentPath, QStringLiteral("libxml2"), folder.filePath(QStringLiteral("libxml2")));
    }
    state.counters["KB_per_note"] = ours / noteCount;
    state.counters["libxml2_KB_per_note"] = raw / noteCount;
    state.counters["file_KB_per_note"] = double(bytes.size()) / 1024.0 / noteCount;
}
BENCHMARK(BM_OpenPeakMemory)->Apply(sizes)->Iterations(1);

TANDREL_BENCHMARK_MAIN()
