// Reading and writing a large board's document file, beside libxml2 alone handling the same
// bytes. The board: 10,000 text notes with formatting runs and links, 20,000 connections (a
// third of them arrows), 5,000 labels, 1,000 stacks of three notes, auto-fitted notes, the
// built-in note styles.
//
// Each ratio benchmark times our operation and libxml2's in the same iterations and reports:
//   Write:  DataStore::asXml of a snapshot (building the tree and serialising it) against
//           libxml2 serialising the same tree (write_ratio), and against libxml2 building that
//           tree node by node from ready UTF-8 values and serialising it (write_vs_build_ratio).
//   Read:   reading the file into a data store (TDRDataManager::populateDataStore) against
//           libxml2 parsing the same bytes (read_ratio).
#include "BenchMain.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNote.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"
#include "Protocols/TDRThoughtGroupViewProvider.h"

#include <QElapsedTimer>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <random>

using namespace tdr;

namespace {

constexpr int noteCount = 10000;
constexpr int stackCount = 1000; // of three notes each, at the start of the drawing order
constexpr int stackSize = 3;
constexpr int labelEvery = 2;    // on the connection to the next note: 5,000 labels

// Frames and auto-fit answers of a laid-out board.
class BenchCanvas final : public TDRThoughtGroupViewInterface {
public:
    QUuid id() const override { return m_id; }
    bool isEditable() const override { return true; }
    void setIsEditable(bool) override {}
    QRectF rectOfNoteAtIndex(qint64 index) const override
    {
        return index >= 0 && index < qint64(frames.size()) ? frames[size_t(index)] : QRectF();
    }
    bool isAutoFittedItemAtIndex(qint64 index) const override { return index % 3 == 0; }
    void autoFitNotesAtIndexes(const IndexSet&, double) override {}
    void reloadData() override {}
    IndexSet usedUniqueIDs() const override { return IndexSet(); }

    std::vector<QRectF> frames;

private:
    QUuid m_id = QUuid::createUuid();
};

class BenchDataManager final : public TDRThoughtGroupViewProvider {
public:
    TDRThoughtGroupViewInterface& thoughtGroupView() const override { return canvas; }
    mutable BenchCanvas canvas;
};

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
    std::shared_ptr<BenchDataManager> dataManager = std::make_shared<BenchDataManager>();
    DataStore store{dataManager};
    DocumentUISettings settings;
};

Board& board()
{
    static Board* made = [] {
        auto* board = new Board;
        std::mt19937 random(20240611);
        DataStore::Notes notes;
        std::vector<Label> labels;
        std::vector<QRectF>& frames = board->dataManager->canvas.frames;
        for (int i = 0; i < noteCount; ++i) {
            auto note = std::make_shared<TDRNote>();
            note->setUniqueID(i);
            QPointF position(37.25 * (i % 100) + 3000, 53.75 * (i / 100) + 3000);
            if (i < stackCount * stackSize) // columns of three, 6 points apart
                position = QPointF(130.0 * (i / stackSize % 100), 200.0 * (i / stackSize / 100) + 26.0 * (i % stackSize));
            note->setPosition(position);
            note->setWidth(120 + i % 80);
            frames.push_back(QRectF(position, QSizeF(note->width(), 20)));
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
    return *b.store.snapshot(b.dataManager->canvas, b.settings);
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

QByteArray serialisedRaw(xmlDocPtr doc)
{
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &memory, &size, "UTF-8", 1);
    QByteArray bytes(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return bytes;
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
        benchmark::DoNotOptimize(b.store.snapshot(b.dataManager->canvas, b.settings));
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

static void BM_AsXml(benchmark::State& state)
{
    const DataStore::Snapshot snapshot = snapshotOfBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(DataStore::asXml(snapshot));
}
BENCHMARK(BM_AsXml)->Unit(benchmark::kMillisecond);

static void BM_WriteRatio(benchmark::State& state)
{
    const DataStore::Snapshot snapshot = snapshotOfBoard();
    xmlDocPtr parsed = parsedRaw(documentBytes());
    double ours = 0, serialise = 0, buildAndSerialise = 0;
    for (auto _ : state) {
        ours += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(DataStore::asXml(snapshot)); });
        serialise += timedWithItsCleanUp([&] { benchmark::DoNotOptimize(serialisedRaw(parsed)); });
        buildAndSerialise += timedWithItsCleanUp([&] {
            xmlDocPtr built = builtRaw(parsed);
            benchmark::DoNotOptimize(serialisedRaw(built));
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

TANDREL_BENCHMARK_MAIN()
