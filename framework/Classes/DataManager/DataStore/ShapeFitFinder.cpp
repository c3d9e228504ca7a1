// Background shapes fitted to their items, found by frame (ShapeFitFinder.h).
#include "Classes/DataManager/DataStore/ShapeFitFinder.h"

#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Extensions/BackgroundShapeFit.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tdr {

namespace {

constexpr qint64 none = -1;
// Frames with no more items than this are united with the rectangle around a shape's items one by one.
constexpr size_t unitedOneByOne = 4;

using FrameBits = std::array<std::uint64_t, 4>;

FrameBits bitsOf(const QRectF& frame)
{
    return {std::bit_cast<std::uint64_t>(frame.x()), std::bit_cast<std::uint64_t>(frame.y()),
            std::bit_cast<std::uint64_t>(frame.width()), std::bit_cast<std::uint64_t>(frame.height())};
}

struct FrameBitsHash {
    size_t operator()(const FrameBits& bits) const
    {
        std::uint64_t hash = 0;
        for (std::uint64_t word : bits) {
            word ^= word >> 29;
            word *= 0xbf58476d1ce4e5b9u;
            hash = (hash ^ word ^ (word >> 32)) * 0x9e3779b97f4a7c15u;
        }
        return size_t(hash ^ (hash >> 31));
    }
};

// The notes with one frame, to the bit. A shape's items among them are all its notes that are no
// shapes, or none; and of its shapes those drawn in front of the shape, found through a tree of
// the largest drawing position over each stretch of them.
struct FrameClass {
    QRectF frame;
    std::vector<qint64> notes;  // ascending: the members that are not shapes
    std::vector<qint64> shapes; // ascending: the members that are shapes
    std::vector<qint64> frontmost; // the tree: node i over nodes 2i and 2i + 1, the shapes' positions from `leaves` on
    size_t leaves = 0;

    void fileDrawingPositions(const std::vector<qint64>& depth)
    {
        if (shapes.empty())
            return;
        leaves = std::bit_ceil(shapes.size());
        frontmost.assign(2 * leaves, std::numeric_limits<qint64>::min());
        for (size_t at = 0; at < shapes.size(); ++at)
            frontmost[leaves + at] = depth[size_t(shapes[at])];
        for (size_t node = leaves - 1; node > 0; --node)
            frontmost[node] = std::max(frontmost[2 * node], frontmost[2 * node + 1]);
    }

    bool anyInFrontOf(qint64 depth) const { return leaves > 0 && frontmost[1] > depth; }

    // The first of `shapes` from position `from` on drawn in front of `depth`; shapes.size() when none.
    size_t firstInFront(size_t from, qint64 depth) const
    {
        if (from >= shapes.size())
            return shapes.size();
        size_t node = leaves + from;
        for (;;) {
            if (frontmost[node] > depth) {
                while (node < leaves)
                    node = frontmost[2 * node] > depth ? 2 * node : 2 * node + 1;
                return node - leaves;
            }
            while (node & 1) // a right child: on to the stretch after its parent's
                node >>= 1;
            if (node == 0)
                return shapes.size();
            ++node;
        }
    }
};

// A class of notes on a shape, by whether the shape holds every point of their frame.
struct NearClass {
    size_t frameClass;
    bool inside;
};

// Some of one shape's items, all with one frame: an ascending list (less `skip`), or the shapes of a
// frame class drawn in front of `depth`.
struct Items {
    const QRectF* frame;
    const qint64* first = nullptr;
    const qint64* last = nullptr;
    qint64 skip = none;
    const FrameClass* inFront = nullptr;
    qint64 depth = none;
    bool spent = false; // none left after the last item taken

    qint64 nextAfter(qint64 after) const
    {
        if (inFront) {
            const std::vector<qint64>& shapes = inFront->shapes;
            const size_t from = size_t(std::upper_bound(shapes.begin(), shapes.end(), after) - shapes.begin());
            const size_t at = inFront->firstInFront(from, depth);
            return at < shapes.size() ? shapes[at] : none;
        }
        const qint64* at = std::upper_bound(first, last, after);
        if (at != last && *at == skip)
            ++at;
        return at != last ? *at : none;
    }

    size_t mostCount() const { return inFront ? inFront->shapes.size() : size_t(last - first); }

    void appendTo(std::vector<qint64>& indexes) const
    {
        if (inFront) {
            for (size_t at = 0; at < inFront->shapes.size(); ++at) {
                if (inFront->frontmost[inFront->leaves + at] > depth)
                    indexes.push_back(inFront->shapes[at]);
            }
            return;
        }
        for (const qint64* at = first; at != last; ++at) {
            if (*at != skip)
                indexes.push_back(*at);
        }
    }
};

bool sameBits(const QRectF& a, const QRectF& b)
{
    return bitsOf(a) == bitsOf(b);
}

} // namespace

struct ShapeFitFinder::Board {
    const std::vector<QRectF>& frames;
    const std::vector<std::uint8_t>& kinds;
    const StackFinder& stacks;
    std::vector<qint64> depth; // drawing position by index; none for no shape
    // The notes meeting a shape asked about, by frame; the others have none.
    std::vector<FrameClass> classes;
    std::vector<qint64> classOf; // by index
    // By class: what the stack searches above and below its frame find, ascending, once asked.
    std::vector<std::optional<std::vector<qint64>>> stacked;

    Board(const std::vector<QRectF>& frames, const std::vector<std::uint8_t>& kinds, const StackFinder& stacks)
        : frames(frames), kinds(kinds), stacks(stacks)
    {
    }

    const std::vector<qint64>& stackedWith(size_t frameClass)
    {
        std::optional<std::vector<qint64>>& found = stacked[frameClass];
        if (!found) {
            const FrameClass& members = classes[frameClass];
            // Every search depends on its start's frame alone (the start itself is never a
            // candidate: its top is not beyond its own), so one member answers for all.
            const qint64 any = members.notes.empty() ? members.shapes.front() : members.notes.front();
            found.emplace();
            for (const IndexSet::Index index : stacks.stackedWith(IndexSet(any)))
                found->push_back(index);
        }
        return *found;
    }

    bool fits(qint64 shape, const std::vector<NearClass>& near);
};

ShapeFitFinder::ShapeFitFinder(const std::vector<QRectF>& frames, const std::vector<std::uint8_t>& kinds,
                               const std::vector<qint64>& shapeDrawingOrder, const StackFinder& stacks)
    : m_board(std::make_unique<Board>(frames, kinds, stacks))
{
    Board& board = *m_board;
    const size_t count = frames.size();
    board.depth.assign(count, none);
    for (size_t position = 0; position < shapeDrawingOrder.size(); ++position) {
        const qint64 shape = shapeDrawingOrder[position];
        if (shape >= 0 && shape < qint64(count))
            board.depth[size_t(shape)] = qint64(position); // named twice: the last place
    }
}

ShapeFitFinder::~ShapeFitFinder() = default;

IndexSet ShapeFitFinder::fitted(const IndexSet& shapes)
{
    Board& board = *m_board;
    const size_t count = board.frames.size();
    // The shapes' different frames, in an index of their own.
    std::unordered_map<FrameBits, size_t, FrameBitsHash> slotByBits;
    std::vector<QRectF> shapeFrames;
    std::vector<std::pair<qint64, size_t>> asked; // shape, slot
    for (const IndexSet::Range& range : shapes.ranges()) {
        for (qint64 shape = std::max<qint64>(range.first, 0); shape <= range.last && shape < qint64(count); ++shape) {
            const QRectF& frame = board.frames[size_t(shape)];
            const auto [entry, added] = slotByBits.try_emplace(bitsOf(frame), shapeFrames.size());
            if (added)
                shapeFrames.push_back(frame);
            asked.emplace_back(shape, entry->second);
        }
        if (range.last >= qint64(count))
            break;
    }
    if (asked.empty())
        return IndexSet();
    SpatialRectIndex shapeIndex;
    shapeIndex.rebuild(shapeFrames);
    // The notes meeting any of them, filed by frame; each frame with the shape frames it overlaps.
    board.classes.clear();
    board.classOf.assign(count, none);
    std::unordered_map<FrameBits, size_t, FrameBitsHash> classByBits;
    std::vector<std::vector<NearClass>> near(shapeFrames.size());
    for (size_t index = 0; index < count && index < board.kinds.size(); ++index) {
        if (!(board.kinds[index] & note))
            continue;
        const QRectF& frame = board.frames[index];
        const std::vector<qint64> meeting = shapeIndex.intersecting(frame);
        if (meeting.empty())
            continue;
        const auto [entry, added] = classByBits.try_emplace(bitsOf(frame), board.classes.size());
        if (added) {
            board.classes.emplace_back();
            board.classes.back().frame = frame;
            for (const qint64 slot : meeting) {
                const QRectF& shapeFrame = shapeFrames[size_t(slot)];
                if (rectsOverlap(shapeFrame, frame))
                    near[size_t(slot)].push_back({entry->second, rectContainsRect(shapeFrame, frame)});
            }
        }
        FrameClass& frameClass = board.classes[entry->second];
        (board.kinds[index] & shape ? frameClass.shapes : frameClass.notes).push_back(qint64(index));
        board.classOf[index] = qint64(entry->second);
    }
    for (FrameClass& frameClass : board.classes)
        frameClass.fileDrawingPositions(board.depth);
    board.stacked.assign(board.classes.size(), std::nullopt);

    std::vector<IndexSet::Range> fitted;
    for (const auto& [shape, slot] : asked) {
        if (board.fits(shape, near[slot]))
            fitted.push_back({shape, shape});
    }
    return IndexSet::fromRanges(std::move(fitted));
}

bool ShapeFitFinder::Board::fits(qint64 shape, const std::vector<NearClass>& near)
{
    const QRectF& shapeFrame = frames[size_t(shape)];
    const qint64 shapeDepth = depth[size_t(shape)];
    // The items: of each class overlapping the shape, its notes that are no shapes, and its shapes
    // drawn in front of this one when the class lies wholly inside it; then what the stack
    // searches from their frames find, each note filed with the notes of its frame.
    std::vector<Items> items;
    std::vector<size_t> holding; // the classes with an item
    for (const NearClass& at : near) {
        const FrameClass& frameClass = classes[at.frameClass];
        bool holds = false;
        if (!frameClass.notes.empty() && !(frameClass.notes.size() == 1 && frameClass.notes.front() == shape)) {
            items.push_back({.frame = &frameClass.frame, .first = frameClass.notes.data(),
                             .last = frameClass.notes.data() + frameClass.notes.size(), .skip = shape});
            holds = true;
        }
        if (at.inside && frameClass.anyInFrontOf(shapeDepth)) {
            items.push_back({.frame = &frameClass.frame, .inFront = &frameClass, .depth = shapeDepth});
            holds = true;
        }
        if (holds)
            holding.push_back(at.frameClass);
    }
    std::vector<std::pair<qint64, qint64>> stackedByClass; // (class, or -2 - index for no class; index)
    for (const size_t frameClass : holding) {
        for (const qint64 index : stackedWith(frameClass)) {
            if (index >= 0 && index < qint64(frames.size()))
                stackedByClass.emplace_back(classOf[size_t(index)] != none ? classOf[size_t(index)] : -2 - index, index);
        }
    }
    std::sort(stackedByClass.begin(), stackedByClass.end());
    stackedByClass.erase(std::unique(stackedByClass.begin(), stackedByClass.end()), stackedByClass.end());
    std::vector<qint64> stacked(stackedByClass.size());
    for (size_t at = 0; at < stackedByClass.size(); ++at)
        stacked[at] = stackedByClass[at].second;
    for (size_t first = 0; first < stacked.size();) {
        size_t last = first + 1;
        while (last < stacked.size() && stackedByClass[last].first == stackedByClass[first].first)
            ++last;
        items.push_back({.frame = &frames[size_t(stacked[first])], .first = stacked.data() + first,
                         .last = stacked.data() + last});
        first = last;
    }

    // The rectangle around the items in index order, as backgroundShapeFitsItems unites them, from
    // the first item's frame on. Frames few items have are united item by item; of a frame many
    // items share, only the items that would change the rectangle: the others would leave it as it
    // is, to the bit, and are passed over. When the rectangle changes at many items, walking every
    // item costs less.
    std::vector<qint64> single; // ascending
    std::vector<Items*> shared;
    size_t most = 0;
    for (Items& some : items) {
        most += some.mostCount();
        if (some.mostCount() <= unitedOneByOne)
            some.appendTo(single);
        else
            shared.push_back(&some);
    }
    std::sort(single.begin(), single.end());
    single.erase(std::unique(single.begin(), single.end()), single.end());
    qint64 taken = single.empty() ? none : single.front();
    for (const Items* some : shared) {
        const qint64 first = some->nextAfter(none);
        if (first != none && (taken == none || first < taken))
            taken = first;
    }
    if (taken == none)
        return false;
    QRectF around = frames[size_t(taken)];
    auto nextSingle = std::upper_bound(single.begin(), single.end(), taken);
    qint64 nextShared = none;
    bool sharedFound = false; // nextShared is the first shared item after `taken` changing `around`
    const size_t budget = 2 * most + 64;
    size_t looked = 0;
    for (;;) {
        if (!sharedFound) {
            nextShared = none;
            for (Items* some : shared) {
                if (some->spent || sameBits(unitedRect(around, *some->frame), around))
                    continue;
                const qint64 after = some->nextAfter(taken);
                if (after == none)
                    some->spent = true;
                else if (nextShared == none || after < nextShared)
                    nextShared = after;
            }
            looked += shared.size();
            sharedFound = true;
        }
        qint64 next = nextSingle != single.end() ? *nextSingle : none;
        if (nextShared != none && (next == none || nextShared < next))
            next = nextShared;
        if (next == none)
            break;
        const QRectF united = unitedRect(around, frames[size_t(next)]);
        if (!sameBits(united, around)) {
            around = united;
            sharedFound = false;
        }
        taken = next;
        if (nextSingle != single.end() && *nextSingle == next)
            ++nextSingle;
        if (nextShared == next)
            sharedFound = false;
        if (++looked > budget) {
            std::vector<qint64> every;
            for (const Items& some : items)
                some.appendTo(every);
            std::sort(every.begin(), every.end());
            every.erase(std::unique(every.begin(), every.end()), every.end());
            std::vector<IndexSet::Range> runs;
            for (const qint64 index : every)
                runs.push_back({index, index});
            return backgroundShapeFitsItems(shapeFrame, IndexSet::fromRanges(std::move(runs)), frames, qint64(frames.size()));
        }
    }
    return backgroundShapeFitsAround(shapeFrame, around);
}

} // namespace tdr
