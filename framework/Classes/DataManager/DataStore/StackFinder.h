#pragma once
// The stack searches of one moment of a board: the canvas frames read once, and the notes that can
// be stack members grouped by the edge they align on, so many searches over one board (every
// note's, when listing all stacks) cost a lookup and a walk outward each, not a pass over the
// notes. Lives for one call of the data store, or for a whole snapshot or a run of the
// coordinator's searches over a board nothing moves in (StackFinderScope); used through the data
// store's stack searches only.
#include "Classes/DataManager/DataStore/DataStore.h"

#include <QRectF>

#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tdr {

class StackFinder {
public:
    // Gap in points the repair lays stacks out with; a stacked note's top lies more than 0 and at
    // most gap + 1 below the bottom of the note above it.
    static constexpr double stackLayoutGap = 6.0;

    // Reads the frame of every note of the store and groups the notes that can be members (not
    // background shapes, not null) by their left edge, or their right edge on a right-to-left
    // board. The canvas must outlive the finder.
    StackFinder(const DataStore& store, const TDRThoughtGroupViewInterface& canvas);
    // For searches from one note only: keeps just the notes aligned with it. When the canvas finds
    // the notes on an edge, only those near the note are read, and more as a search goes farther.
    StackFinder(const DataStore& store, const TDRThoughtGroupViewInterface& canvas, qint64 onlyFrom);
    // For searches from the notes at `from` only: the same for a few notes; for more, reads every
    // frame and keeps just the notes aligned with one of them.
    StackFinder(const DataStore& store, const TDRThoughtGroupViewInterface& canvas, const IndexSet& from);
    // From frames read already (by note index; normalised here, as frame() answers them) and, by the same index,
    // whether the note can be a member (a note that is not a background shape): for many searches
    // over a board whose notes were just walked, without reading each note again. An index past
    // the frames has the zero frame.
    StackFinder(std::vector<QRectF> frames, const std::vector<bool>& canBeMember, bool rightToLeft);

    // The frame the searches use for the index: the canvas frame, normalised (top is the smallest
    // y); for an index past the notes, whatever the canvas answers (the zero rectangle).
    QRectF frame(qint64 index) const;

    // The stack detector from the note at `from`: the aligned notes in the direction, nearest
    // first (equal distances by ascending index), chained while each starts in the gap under (or
    // over) the last one taken; ignored indexes are looked through. Stops after `limit` members.
    IndexSet search(qint64 from, const IndexSet& indexesToIgnore, DataStore::NoteStackDirection direction,
                    qint64 limit = std::numeric_limits<qint64>::max()) const;
    // What searches above and below each of `indexes` find, ignoring nothing: their stacks,
    // without the indexes themselves unless a search finds them.
    IndexSet stackedWith(const IndexSet& indexes) const;
    // Whether a search from the note in the direction finds anything (search with a limit of 1,
    // nothing ignored, not empty), without making a set.
    bool hasStackedNote(qint64 from, DataStore::NoteStackDirection direction) const;

    // Every stack as DataStore::allStackIDs lists it, given the unique id of the note at each
    // index (noNote where there is none). Only on a finder that read every frame (!readsNear()).
    static constexpr qint64 noNote = std::numeric_limits<qint64>::min();
    std::vector<IndexSet> stackIDs(const std::vector<qint64>& ids) const;
    // Whether the finder reads the notes near the searches as they go, rather than every frame.
    bool readsNear() const { return m_readsNear; }

private:
    struct Candidate {
        qint64 index;
        QRectF frame;
    };
    // The candidates of one edge, sorted by top and then index on first use. A column read near
    // some notes only holds every candidate whose frame meets `top` … `bottom` (and maybe more);
    // one read whole reaches from -infinity to infinity.
    struct Column {
        std::vector<Candidate> candidates;
        bool sorted = false;
        double top = -std::numeric_limits<double>::infinity();
        double bottom = std::numeric_limits<double>::infinity();
        std::unordered_set<qint64> read; // the notes the canvas found for a column read near notes
    };

    double alignedEdge(const QRectF& frame) const { return m_rightToLeft ? frame.right() : frame.left(); }
    // Searches from this many notes at most look their edges up on the canvas (when it can) rather
    // than reading every frame.
    static constexpr qint64 mostEdgesLookedUp = 64;
    // How far past its note a search first reads a column; each retry reads eight times as far,
    // and past the last reach, the whole column.
    static constexpr double firstReach = 512.0;
    static constexpr double lastReach = 262144.0;
    // Reads, for searches from the notes at the indexes (with their frames), the columns of their
    // edges near them: false, with nothing read, when the canvas cannot tell which notes reach an edge.
    bool readNear(const std::vector<std::pair<qint64, QRectF>>& starts);
    // The column of the edge holding at least every candidate whose frame meets top … bottom,
    // read further first when it was read near notes only; null for a NaN edge, or when the
    // column was read whole and is not there.
    const Column* columnOver(double edge, double top, double bottom) const;
    // Reads the notes the canvas finds on the edge within top … bottom into the column; false
    // when the canvas cannot tell.
    bool readInto(Column& column, double edge, double top, double bottom) const;
    // Files the note in the column when it is a candidate on the edge, once.
    void readNote(Column& column, size_t index, double edge) const;
    // The search over one column; `settled` tells whether what the column was read over decides
    // it (else the search is made again over a longer stretch).
    IndexSet searchIn(const Column& column, qint64 from, const QRectF& start, const IndexSet& indexesToIgnore,
                      DataStore::NoteStackDirection direction, qint64 limit, bool& settled) const;
    // Files the note as a candidate when it can be one and, with a wanted edge, has that edge.
    void addCandidate(const DataStore::NoteList& notes, size_t index, const QRectF& frame, const double* wantedEdge);
    void addCandidate(bool canBeMember, size_t index, const QRectF& frame, const double* wantedEdge);
    bool isCandidateFrame(const QRectF& frame, const double* wantedEdge) const;
    const std::vector<Candidate>* column(double edge) const;
    // hasStackedNote with the start's frame and its column found already.
    static bool hasStackedNoteIn(const std::vector<Candidate>* column, qint64 from, const QRectF& start,
                                 DataStore::NoteStackDirection direction);
    template <typename Visit>
    static void visitNearestFirst(const std::vector<Candidate>& column, const QRectF& start,
                                  DataStore::NoteStackDirection direction, Visit&& visit);

    const TDRThoughtGroupViewInterface* m_canvas; // none for frames read already
    const DataStore::NoteList* m_notes = nullptr; // for columns read near notes only
    bool m_rightToLeft;
    bool m_readsNear = false; // columns are read near the notes searched from, as searches need

    std::vector<QRectF> m_frames; // by note index; empty when built for one note
    // Edges are few and asked for once a search: hashed by their bits, not as bytes.
    struct EdgeHash {
        size_t operator()(double edge) const;
    };
    mutable std::unordered_map<double, Column, EdgeHash> m_columns;
};

// While one lives, every stack search of its store on this thread is answered by one finder, made
// at the first search: a snapshot asks for the stacks and for the items on every shape, and a
// finder each would read every frame once per shape. Made here, it reads the columns near the
// notes searched from as they are asked, when the canvas finds the notes on an edge
// (indexesOfNotesReachingX), else every frame at once. Nothing may move a note while it lives.
// Scopes nest: the innermost one for the store serves. Not copyable.
class StackFinderScope {
public:
    explicit StackFinderScope(const DataStore& store);
    // With the finder to use, made already (none: made at the first search, as above).
    StackFinderScope(const DataStore& store, std::shared_ptr<StackFinder> finder);
    ~StackFinderScope();
    StackFinderScope(const StackFinderScope&) = delete;
    StackFinderScope& operator=(const StackFinderScope&) = delete;

    // The finder of the innermost scope for the store on this thread, made now if not yet; null
    // outside any scope for it.
    static const StackFinder* finderFor(const DataStore& store, const TDRThoughtGroupViewInterface& canvas);

private:
    const DataStore& m_store;
    StackFinderScope* m_enclosing;
    std::shared_ptr<StackFinder> m_finder;
};

} // namespace tdr
