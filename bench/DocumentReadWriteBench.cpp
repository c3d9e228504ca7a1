// Reading and writing a large board's document file, beside libxml2 alone handling the same
// bytes. The board: 10,000 text notes with formatting runs and links, 20,000 connections (a
// third of them arrows), 5,000 labels, 1,000 stacks of three notes, auto-fitted notes, the
// built-in note styles.
//
// Each ratio benchmark times our operation and libxml2's in the same iterations and reports:
//   Write:  DataStore::asXml of a snapshot (building the tree, serialising it, dropping it)
//           against libxml2 serialising the same tree (write_ratio), and against libxml2 building
//           that tree node by node from ready UTF-8 values, serialising and dropping it
//           (write_vs_build_ratio).
//   Read:   reading the file into a data store (TDRDataManager::populateDataStore) against
//           libxml2 parsing the same bytes and dropping the tree (read_ratio), or only parsing
//           them (read_vs_parse_only_ratio); the whole opening (update, which parses a second
//           time for the display settings) as open_ratio.
// Every timed step includes tidying up the memory it freed (timedWithItsCleanUp).
#include "BenchCanvas.h"
#include "BenchMain.h"
#include "LibXml2Baseline.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"

#include <QElapsedTimer>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>

using namespace tdr;

namespace {

constexpr int noteCount = 10000;
constexpr int stackCount = 1000; // of three notes each, at the start of the drawing order
constexpr int stackSize = 3;
constexpr int labelEvery = 2;    // on the connection to the next note: 5,000 labels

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
};

Board& board()
{
    static Board* made = [] {
        auto* board = new Board;
        board->manager->setThoughtGroupView(board->canvas);
        DataStore::Notes notes;
        std::vector<Label> labels;
        BenchCanvas& canvas = *board->canvas;
        for (int i = 0; i < noteCount; ++i) {
            auto note = std::make_shared<TDRNote>();
            note->setUniqueID(i);
            QPointF position(37.25 * (i % 100) + 3000, 53.75 * (i / 100) + 3000);
            if (i < stackCount * stackSize) // columns of three, 6 points apart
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
            if (i % labelEvery == 0)
                labels.push_back(Label(QStringLiteral("step %1").arg(i), IndexSet{i, next}));
            notes.push_back(std::move(note));
        }
        board->store.setNotes(std::move(notes));
        board->store.setLabels(std::move(labels));
        return board;
    }();
    return *made;
}

DataStore::Snapshot snapshotOfBoard()
{
    Board& b = board();
    return *b.store.snapshot(*b.manager);
}

const QByteArray& documentBytes()
{
    static const QByteArray bytes = *DataStore::asXml(snapshotOfBoard());
    return bytes;
}

// ---- libxml2 alone ---------------------------------------------------------------------------

// The document as libxml2 reads it, blank text dropped as our reader drops it.
xmlDocPtr parsedRaw(const QByteArray& bytes)
{
    return xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_HUGE);
}

// A new node for each node of the source, made with libxml2's own calls from the values as they
// stand (UTF-8 already): the least any writer of this tree pays for building it.
void copyChildrenRaw(xmlDocPtr doc, xmlNodePtr to, xmlNodePtr from)
{
    for (xmlNodePtr node = from->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            xmlNodePtr element = xmlNewDocNode(doc, nullptr, node->name, nullptr);
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
                xmlNewProp(element, attribute->name, attribute->children ? attribute->children->content : BAD_CAST "");
            xmlAddChild(to, element);
            copyChildrenRaw(doc, element, node);
        } else if (node->type == XML_TEXT_NODE) {
            xmlAddChild(to, xmlNewDocText(doc, node->content));
        } else if (node->type == XML_CDATA_SECTION_NODE) {
            xmlAddChild(to, xmlNewCDataBlock(doc, node->content, xmlStrlen(node->content)));
        }
    }
}

xmlDocPtr builtRaw(xmlDocPtr source)
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr sourceRoot = xmlDocGetRootElement(source);
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, sourceRoot->name, nullptr);
    for (xmlAttrPtr attribute = sourceRoot->properties; attribute; attribute = attribute->next)
        xmlNewProp(root, attribute->name, attribute->children->content);
    xmlDocSetRootElement(doc, root);
    copyChildrenRaw(doc, root, sourceRoot);
    return doc;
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

} // namespace

// ---- Writing ---------------------------------------------------------------------------------

static void BM_Snapshot(benchmark::State& state)
{
    Board& b = board();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.store.snapshot(*b.manager));
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

static void BM_WriteRatio(benchmark::State& state)
{
    const DataStore::Snapshot snapshot = snapshotOfBoard();
    xmlDocPtr parsed = parsedRaw(documentBytes());
    double ours = 0, serialise = 0, buildAndSerialise = 0;
    for (auto _ : state) {
        ours += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(DataStore::asXml(snapshot)); });
        serialise += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(serialisedWithLibXml2(parsed)); });
        buildAndSerialise += timedWithItsCleanUp([&] {
            xmlDocPtr built = builtRaw(parsed);
            benchmark::DoNotOptimize(serialisedWithLibXml2(built));
            xmlFreeDoc(built);
        });
    }
    xmlFreeDoc(parsed);
    const double n = double(state.iterations());
    state.counters["asXml_ms"] = ours / n;
    state.counters["libxml2_serialise_ms"] = serialise / n;
    state.counters["libxml2_build_serialise_ms"] = buildAndSerialise / n;
    state.counters["write_ratio"] = ours / serialise;
    state.counters["write_vs_build_ratio"] = ours / buildAndSerialise;
    state.counters["MB"] = double(documentBytes().size()) / 1e6;
}
BENCHMARK(BM_WriteRatio)->Unit(benchmark::kMillisecond);

// ---- Reading ---------------------------------------------------------------------------------

// Reading the file into a new data manager's store (the first step of opening it: parse, notes,
// labels, styles, stacks), and the whole opening (update: the store, then the display settings
// from a second parse), against libxml2 parsing the bytes and dropping its tree.
static void BM_ReadRatio(benchmark::State& state)
{
    const QByteArray& bytes = documentBytes();
    double read = 0, open = 0, parse = 0, parseOnly = 0;
    for (auto _ : state) {
        std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        read += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(manager->populateDataStore(bytes)); });
        manager = TDRDataManager::create();
        open += timedWithItsCleanUp([&] { manager->update(bytes); });
        manager.reset();
        parse += timedWithItsCleanUp([&] { xmlFreeDoc(parsedRaw(bytes)); });
        tidyHeap();
        QElapsedTimer timer;
        timer.start();
        xmlDocPtr tree = parsedRaw(bytes);
        parseOnly += double(timer.nsecsElapsed()) / 1e6;
        xmlFreeDoc(tree);
    }
    const double n = double(state.iterations());
    state.counters["populateDataStore_ms"] = read / n;
    state.counters["update_ms"] = open / n;
    state.counters["libxml2_parse_ms"] = parse / n;
    state.counters["libxml2_parse_only_ms"] = parseOnly / n;
    state.counters["read_ratio"] = read / parse;
    state.counters["read_vs_parse_only_ratio"] = read / parseOnly;
    state.counters["open_ratio"] = open / parse;
}
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMillisecond);

TANDREL_BENCHMARK_MAIN()
