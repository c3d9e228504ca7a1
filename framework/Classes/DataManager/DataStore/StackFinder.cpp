#include "Classes/DataManager/DataStore/StackFinder.h"

#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <unordered_set>

namespace tdr {

namespace {

using Direction = DataStore::NoteStackDirection;

// The straight-line distance between the two top corners on the aligned side. The edges align
// exactly, so it is the vertical distance, exactly (the platform's hypot of 0 and dy is |dy|).
double distance(const QRectF& candidate, const QRectF& start)
{
    return std::abs(candidate.top() - start.top());
}

// Whether the candidate starts in the gap beyond the last note taken. The lower bound is formed
// as bottom + gap + 1, in that order, and the upper one as top - 7, as stacks have always been
// measured, so notes right at the limit fall the same side.
bool continuesStack(const QRectF& current, const QRectF& candidate, Direction direction)
{
    if (direction == Direction::below)
        return current.bottom() < candidate.top() && candidate.top() <= current.bottom() + StackFinder::stackLayoutGap + 1.0;
    return candidate.bottom() < current.top() && current.top() - (StackFinder::stackLayoutGap + 1.0) <= candidate.bottom();
}

} // namespace

StackFinder::StackFinder(const DataStore& store, const TDRThoughtGroupViewInterface& canvas)
    : m_canvas(&canvas), m_rightToLeft(store.rightToLeft())
{
    const DataStore::NoteList& notes = store.notes();
    m_frames.reserve(notes.size());
    for (size_t index = 0; index < notes.size(); ++index) {
        m_frames.push_back(canvas.rectOfNoteAtIndex(qint64(index)).normalized());
        addCandidate(notes, index, m_frames.back(), nullptr);
    }
}

StackFinder::StackFinder(const DataStore& store, const TDRThoughtGroupViewInterface& canvas, qint64 onlyFrom)
    : m_canvas(&canvas), m_notes(&store.notes()), m_rightToLeft(store.rightToLeft())
{
    const QRectF start = frame(onlyFrom);
    const double edge = alignedEdge(start);
    if (std::isnan(edge))
        return;
    const DataStore::NoteList& notes = store.notes();
    if (readNear({{onlyFrom, start}}))
        return;
    for (size_t index = 0; index < notes.size(); ++index)
        addCandidate(notes, index, canvas.rectOfNoteAtIndex(qint64(index)).normalized(), &edge);
}

StackFinder::StackFinder(const DataStore& store, const TDRThoughtGroupViewInterface& canvas, const IndexSet& from)
    : m_canvas(&canvas), m_notes(&store.notes()), m_rightToLeft(store.rightToLeft())
{
    const DataStore::NoteList& notes = store.notes();
    // A few notes' edges: the canvas finds the notes on them near each without every frame being read.
    std::vector<std::pair<qint64, QRectF>> fromFrames; // ascending; each frame is read once
    if (from.count() <= mostEdgesLookedUp) {
        for (const IndexSet::Index index : from)
            fromFrames.emplace_back(index, frame(index));
        if (readNear(fromFrames))
            return;
    }
    m_frames.reserve(notes.size());
    auto read = fromFrames.begin();
    for (size_t index = 0; index < notes.size(); ++index) {
        while (read != fromFrames.end() && read->first < qint64(index))
            ++read;
        m_frames.push_back(read != fromFrames.end() && read->first == qint64(index)
                               ? read->second
                               : canvas.rectOfNoteAtIndex(qint64(index)).normalized());
    }
    std::unordered_set<double> wanted;
    for (const IndexSet::Index index : from) {
        const double edge = alignedEdge(frame(index));
        if (!std::isnan(edge))
            wanted.insert(edge + 0.0); // + 0.0: -0 and 0 are one edge
    }
    if (wanted.empty())
        return;
    for (size_t index = 0; index < notes.size(); ++index) {
        if (wanted.contains(alignedEdge(m_frames[index]) + 0.0))
            addCandidate(notes, index, m_frames[index], nullptr);
    }
}

StackFinder::StackFinder(std::vector<QRectF> frames, const std::vector<bool>& canBeMember, bool rightToLeft)
    : m_canvas(nullptr), m_rightToLeft(rightToLeft), m_frames(std::move(frames))
{
    for (QRectF& frame : m_frames) {
        if (frame.width() < 0 || frame.height() < 0)
            frame = frame.normalized();
    }
    // Neighbouring notes mostly share an edge: its column is looked up once for the run.
    double lastEdge = std::numeric_limits<double>::quiet_NaN();
    Column* lastColumn = nullptr;
    for (size_t index = 0; index < m_frames.size() && index < canBeMember.size(); ++index) {
        const QRectF& frame = m_frames[index];
        if (!canBeMember[index] || !isCandidateFrame(frame, nullptr))
            continue;
        const double edge = alignedEdge(frame) + 0.0; // + 0.0: -0 and 0 are one edge
        if (!(edge == lastEdge)) {
            lastColumn = &m_columns[edge];
            lastEdge = edge;
        }
        lastColumn->candidates.push_back({qint64(index), frame});
    }
}

bool StackFinder::readNear(const std::vector<std::pair<qint64, QRectF>>& starts)
{
    m_readsNear = true;
    for (const auto& [index, start] : starts) {
        const double edge = alignedEdge(start);
        if (std::isnan(edge) || std::isnan(start.top()))
            continue;
        auto [entry, added] = m_columns.try_emplace(edge + 0.0);
        if (added)
            entry->second.top = entry->second.bottom = start.top();
        if (!readInto(entry->second, edge, start.top() - firstReach, start.bottom() + firstReach)) {
            m_columns.clear();
            m_readsNear = false;
            return false;
        }
    }
    return true;
}

bool StackFinder::readInto(Column& column, double edge, double top, double bottom) const
{
    // Every note aligned on an edge reaches it, so the notes reaching it hold them all; only the
    // stretches not read yet are asked for.
    // The stretch read stays one: a request beyond it reads the gap too.
    top = std::min(top, column.top);
    bottom = std::max(bottom, column.bottom);
    std::vector<qint64> found;
    for (const auto& [from, to] : {std::pair(top, column.top), std::pair(column.bottom, bottom)}) {
        if (!(from < to))
            continue;
        std::optional<std::vector<qint64>> reaching = m_canvas->indexesOfNotesReachingX(edge, from, to);
        if (!reaching)
            return false;
        found.insert(found.end(), reaching->begin(), reaching->end());
    }
    for (const qint64 index : found) {
        if (index >= 0 && index < qint64(m_notes->size()))
            readNote(column, size_t(index), edge);
    }
    column.top = std::min(column.top, top);
    column.bottom = std::max(column.bottom, bottom);
    return true;
}

void StackFinder::readNote(Column& column, size_t index, double edge) const
{
    if (!column.read.insert(qint64(index)).second)
        return;
    const QRectF frame = m_canvas->rectOfNoteAtIndex(qint64(index)).normalized();
    const std::shared_ptr<TDRNote>& note = (*m_notes)[index];
    if (note && note->itemType() != TDRNote::NoteType::shape && isCandidateFrame(frame, &edge)) {
        column.candidates.push_back({qint64(index), frame});
        column.sorted = false;
    }
}

const StackFinder::Column* StackFinder::columnOver(double edge, double top, double bottom) const
{
    if (std::isnan(edge))
        return nullptr;
    if (!m_readsNear)
        return column(edge) ? &m_columns.find(edge + 0.0)->second : nullptr;
    auto [entry, added] = m_columns.try_emplace(edge + 0.0);
    Column& column = entry->second;
    if (added)
        column.top = column.bottom = top;
    if (top < column.top || column.bottom < bottom) {
        if (!readInto(column, edge, top, bottom)) {
            // The canvas could tell before: read every frame on the edge rather than fail.
            for (size_t index = 0; index < m_notes->size(); ++index)
                readNote(column, index, edge);
            column.top = -std::numeric_limits<double>::infinity();
            column.bottom = std::numeric_limits<double>::infinity();
        }
    }
    this->column(edge); // sorted
    return &column;
}

void StackFinder::addCandidate(const DataStore::NoteList& notes, size_t index, const QRectF& frame, const double* wantedEdge)
{
    // The frame rules out most notes before the note itself is read.
    if (!isCandidateFrame(frame, wantedEdge))
        return;
    const std::shared_ptr<TDRNote>& note = notes[index];
    addCandidate(note && note->itemType() != TDRNote::NoteType::shape, index, frame, wantedEdge);
}

void StackFinder::addCandidate(bool canBeMember, size_t index, const QRectF& frame, const double* wantedEdge)
{
    if (canBeMember && isCandidateFrame(frame, wantedEdge))
        m_columns[alignedEdge(frame) + 0.0].candidates.push_back({qint64(index), frame}); // + 0.0: -0 and 0 are one edge
}

bool StackFinder::isCandidateFrame(const QRectF& frame, const double* wantedEdge) const
{
    // A NaN edge aligns with nothing and a NaN top lies in no direction: never a candidate.
    const double edge = alignedEdge(frame);
    return !std::isnan(edge) && !std::isnan(frame.top()) && (!wantedEdge || edge == *wantedEdge);
}

size_t StackFinder::EdgeHash::operator()(double edge) const
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(edge);
    bits ^= bits >> 29;
    bits *= 0xbf58476d1ce4e5b9u;
    return size_t(bits ^ (bits >> 32));
}

QRectF StackFinder::frame(qint64 index) const
{
    if (index >= 0 && index < qint64(m_frames.size()))
        return m_frames[size_t(index)];
    return m_canvas ? m_canvas->rectOfNoteAtIndex(index).normalized() : QRectF();
}

const std::vector<StackFinder::Candidate>* StackFinder::column(double edge) const
{
    if (std::isnan(edge))
        return nullptr;
    const auto found = m_columns.find(edge + 0.0);
    if (found == m_columns.end())
        return nullptr;
    Column& column = found->second;
    if (!column.sorted) {
        std::sort(column.candidates.begin(), column.candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.frame.top() < b.frame.top() || (a.frame.top() == b.frame.top() && a.index < b.index);
        });
        column.sorted = true;
    }
    return &column.candidates;
}

// Calls visit with the column's candidates on the direction's side of the start (tops strictly
// below or above the start's top), by ascending distance and, at equal distance, ascending index,
// until visit answers false. The column is sorted by top, so this walks outward from the start one
// run of equal tops at a time; runs whose different tops round to one distance are merged by index.
template <typename Visit>
void StackFinder::visitNearestFirst(const std::vector<Candidate>& column, const QRectF& start, Direction direction,
                                    Visit&& visit)
{
    const auto topLess = [](const Candidate& candidate, double top) { return candidate.frame.top() < top; };
    const auto lessTop = [](double top, const Candidate& candidate) { return top < candidate.frame.top(); };
    const auto firstWithTopAtLeast = [&](double top) {
        return size_t(std::lower_bound(column.begin(), column.end(), top, topLess) - column.begin());
    };
    const auto firstWithTopAbove = [&](double top) {
        return size_t(std::upper_bound(column.begin(), column.end(), top, lessTop) - column.begin());
    };

    std::vector<const Candidate*> merged;
    const auto visitRuns = [&](size_t first, size_t end) {
        if (column[first].frame.top() == column[end - 1].frame.top()) { // one run: already by index
            for (size_t position = first; position < end; ++position) {
                if (!visit(column[position]))
                    return false;
            }
            return true;
        }
        merged.clear();
        for (size_t position = first; position < end; ++position)
            merged.push_back(&column[position]);
        std::sort(merged.begin(), merged.end(), [](const Candidate* a, const Candidate* b) { return a->index < b->index; });
        for (const Candidate* candidate : merged) {
            if (!visit(*candidate))
                return false;
        }
        return true;
    };

    if (direction == Direction::below) {
        for (size_t first = firstWithTopAbove(start.top()); first < column.size();) {
            const double nearest = distance(column[first].frame, start);
            size_t end = firstWithTopAbove(column[first].frame.top());
            while (end < column.size() && distance(column[end].frame, start) == nearest)
                end = firstWithTopAbove(column[end].frame.top());
            if (!visitRuns(first, end))
                return;
            first = end;
        }
    } else {
        for (size_t end = firstWithTopAtLeast(start.top()); end > 0;) {
            const double nearest = distance(column[end - 1].frame, start);
            size_t first = firstWithTopAtLeast(column[end - 1].frame.top());
            while (first > 0 && distance(column[first - 1].frame, start) == nearest)
                first = firstWithTopAtLeast(column[first - 1].frame.top());
            if (!visitRuns(first, end))
                return;
            end = first;
        }
    }
}

std::vector<IndexSet> StackFinder::stackIDs(const std::vector<qint64>& ids) const
{
    std::vector<IndexSet> stacks;
    // Ids are placed as index sets hold them: an unassigned id (-1) is never placed.
    std::unordered_set<qint64> placed;
    const auto place = [&](qint64 id, std::vector<IndexSet::Range>& stack) {
        if (id < 0)
            return;
        placed.insert(id);
        stack.push_back({id, id});
    };
    // Neighbouring notes mostly share an edge: its column is looked up once for the run.
    double lastEdge = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Candidate>* lastColumn = nullptr;
    for (size_t index = 0; index < ids.size(); ++index) {
        const QRectF start = frame(qint64(index));
        const double edge = alignedEdge(start);
        if (!(edge == lastEdge)) {
            lastColumn = column(edge);
            lastEdge = edge;
        }
        // A stack's top has a note below it and none above; the frames answer that, so only the
        // tops' ids are looked at.
        if (!hasStackedNoteIn(lastColumn, qint64(index), start, Direction::below)
            || hasStackedNoteIn(lastColumn, qint64(index), start, Direction::above))
            continue;
        const qint64 topID = ids[index];
        if (topID == noNote || placed.contains(topID))
            continue;
        std::vector<IndexSet::Range> stack;
        place(topID, stack);
        for (IndexSet::Index member : search(qint64(index), IndexSet(), Direction::below)) {
            if (member >= 0 && member < qint64(ids.size()) && ids[size_t(member)] != noNote)
                place(ids[size_t(member)], stack);
        }
        stacks.push_back(IndexSet::fromRanges(std::move(stack)));
    }
    return stacks;
}

namespace {

thread_local StackFinderScope* innermostScope = nullptr;

} // namespace

StackFinderScope::StackFinderScope(const DataStore& store) : m_store(store), m_enclosing(innermostScope)
{
    innermostScope = this;
}

StackFinderScope::StackFinderScope(const DataStore& store, std::shared_ptr<StackFinder> finder)
    : m_store(store), m_enclosing(innermostScope), m_finder(std::move(finder))
{
    innermostScope = this;
}

StackFinderScope::~StackFinderScope()
{
    innermostScope = m_enclosing;
}

const StackFinder* StackFinderScope::finderFor(const DataStore& store, const TDRThoughtGroupViewInterface& canvas)
{
    for (StackFinderScope* scope = innermostScope; scope; scope = scope->m_enclosing) {
        if (&scope->m_store != &store)
            continue;
        if (!scope->m_finder) {
            // A canvas that finds the notes on an edge has its columns read near the notes
            // searched from, as they are asked: a command's searches cost what they touch, not
            // the board. Any other has every frame read at once.
            const bool findsEdges = canvas.indexesOfNotesReachingX(0.0, 0.0, 0.0).has_value();
            scope->m_finder = findsEdges ? std::make_shared<StackFinder>(store, canvas, IndexSet())
                                         : std::make_shared<StackFinder>(store, canvas);
        }
        return scope->m_finder.get();
    }
    return nullptr;
}

IndexSet StackFinder::search(qint64 from, const IndexSet& indexesToIgnore, Direction direction, qint64 limit) const
{
    const QRectF start = frame(from);
    if (std::isnan(start.top()) || limit <= 0)
        return IndexSet();
    const double edge = alignedEdge(start);
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (double reach = firstReach;; reach *= 8) {
        const double far = reach > lastReach ? infinity : reach;
        const Column* column = direction == Direction::below ? columnOver(edge, start.top(), start.bottom() + far)
                                                             : columnOver(edge, start.top() - far, start.top());
        if (!column)
            return IndexSet();
        bool settled = true;
        IndexSet found = searchIn(*column, from, start, indexesToIgnore, direction, limit, settled);
        if (settled || far == infinity)
            return found;
    }
}

IndexSet StackFinder::searchIn(const Column& column, qint64 from, const QRectF& start, const IndexSet& indexesToIgnore,
                               Direction direction, qint64 limit, bool& settled) const
{
    std::vector<IndexSet::Range> found;
    QRectF current = start;
    bool stopped = false;
    // Candidates are visited by their tops; one whose frame reaches past the stretch read, or
    // lies within a point of its end, may come after notes not read yet.
    bool pastRead = false;
    visitNearestFirst(column.candidates, start, direction, [&](const Candidate& candidate) {
        pastRead = pastRead
                   || (direction == Direction::below ? !(candidate.frame.top() <= column.bottom - 1.0)
                                                     : !(candidate.frame.top() >= column.top + 1.0));
        if (candidate.index == from || indexesToIgnore.contains(candidate.index))
            return true; // looked through
        if (!continuesStack(current, candidate.frame, direction)) {
            stopped = true;
            return false;
        }
        found.push_back({candidate.index, candidate.index});
        current = candidate.frame;
        stopped = qint64(found.size()) >= limit;
        return !stopped;
    });
    // A note not read starts beyond the stretch read: when the search ran out of candidates, it
    // could only have gone on if the stretch ends within the gap after the last note taken.
    const bool ranOutInside = direction == Direction::below
                                  ? current.bottom() + stackLayoutGap + 1.0 <= column.bottom
                                  : column.top <= current.top() - (stackLayoutGap + 1.0);
    const bool wholeColumn = direction == Direction::below ? column.bottom == std::numeric_limits<double>::infinity()
                                                           : column.top == -std::numeric_limits<double>::infinity();
    settled = wholeColumn || (!pastRead && (stopped || ranOutInside));
    return IndexSet::fromRanges(std::move(found));
}

bool StackFinder::hasStackedNote(qint64 from, Direction direction) const
{
    if (m_readsNear)
        return !search(from, IndexSet(), direction, 1).isEmpty();
    const QRectF start = frame(from);
    return hasStackedNoteIn(column(alignedEdge(start)), from, start, direction);
}

bool StackFinder::hasStackedNoteIn(const std::vector<Candidate>* candidates, qint64 from, const QRectF& start,
                                   Direction direction)
{
    if (!candidates || std::isnan(start.top()))
        return false;
    bool found = false;
    visitNearestFirst(*candidates, start, direction, [&](const Candidate& candidate) {
        if (candidate.index == from)
            return true; // looked through
        found = continuesStack(start, candidate.frame, direction);
        return false;
    });
    return found;
}

IndexSet StackFinder::stackedWith(const IndexSet& indexes) const
{
    IndexSet found;
    for (const IndexSet::Index index : indexes) {
        found.insert(search(index, IndexSet(), DataStore::NoteStackDirection::above));
        found.insert(search(index, IndexSet(), DataStore::NoteStackDirection::below));
    }
    return found;
}

} // namespace tdr
