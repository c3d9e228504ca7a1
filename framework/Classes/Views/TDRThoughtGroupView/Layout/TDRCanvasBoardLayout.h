#pragma once
// The board's layout: every note's rectangle by kind, the layout of the whole board (tiling) and of a few notes, the
// layout that waits for the end of an edit run, the texts measured through the height memo (as one batch, or off screen
// after the first frame), reload batches and the board frame fitted around the notes. Its settings (padding, default
// width, rich text, ...) stay the canvas's published properties; the spatial and connection indexes over the rectangles
// are TDRCanvasNoteIndexes.h.
#include "Extensions/BlockList.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRTGVConstants.h"

#include <QPointF>
#include <QRectF>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QString;
class QTimer;

namespace tdr {

class AttributedString;
class MeasuredHeightMemo;
struct MeasuredText;
struct TextAttributes;
class TDRThoughtGroupView;

class TDRCanvasBoardLayout {
public:
    using NoteType = TDRThoughtGroupViewConstants::NoteType;

    explicit TDRCanvasBoardLayout(TDRThoughtGroupView& view);
    ~TDRCanvasBoardLayout();
    TDRCanvasBoardLayout(const TDRCanvasBoardLayout&) = delete;
    TDRCanvasBoardLayout& operator=(const TDRCanvasBoardLayout&) = delete;

    // The rectangles by index as laid out, a waiting layout not done (laidOutRects does it first).
    const BlockList<QRectF>& rects() const { return m_rects; }
    BlockList<QRectF>& rects() { return m_rects; }

    // ---- Note rectangles and heights (TDRThoughtGroupViewNoteRects.cpp) ---------------------------
    // A partial rectangle holds a note's stored position and width; its height is ignored.

    // The laid-out rectangle of the note by kind (picture, shape, formatted or plain text; the edited note follows its
    // editor), its origin rounded and raised to 0. The integral flag affects pictures only. None when the kind's rule
    // gives none.
    std::optional<QRectF> rectForNote(qint64 index, const QRectF& partialRect, bool returnsIntegralRect) const;
    // The same by the note's kind alone, whether or not it is edited.
    std::optional<QRectF> rectForNoteByKind(qint64 index, const QRectF& partialRect, bool returnsIntegralRect) const;
    // The width's share of the picture's aspect ratio; integral: origin rounded down, far edges up. None without a
    // picture, or for one of zero width or without a finite aspect ratio.
    std::optional<QRectF> rectForImageNote(qint64 index, const QRectF& partialNoteRect, bool returnsIntegralRect) const;
    // The stored height; 0.7 × the width when that is 0 or less.
    QRectF rectForBackgroundShape(qint64 index, const QRectF& partialNoteRect) const;
    // The measured text plus the vertical padding (an empty text: one line of "H"); none without a data source.
    std::optional<QRectF> rectForAttributedStringNote(qint64 index, const QRectF& partialNoteRect) const;
    std::optional<QRectF> rectForPlainTextNote(qint64 index, const QRectF& partialNoteRect) const;
    // The editor's frame with the padding around it; it moves sideways only for right or centre aligned notes the
    // delegate lets move, or on a right-to-left board. None without an editor.
    std::optional<QRectF> rectForEditedNote(qint64 index, const QRectF& partialNoteRect) const;
    // Origins rounded to whole points (halves away from zero), then raised to 0; sizes kept.
    std::optional<QRectF> adjustRectForVisibleArea(const std::optional<QRectF>& rect) const;
    // The height the note would have at the width, its position and stored width unchanged.
    double heightForNote(qint64 index, double newWidth) const;
    // The widest line of the text without a width limit, plus its first paragraph's first-line head indent, rounded up
    // to a whole point; remembered with the heights (heightMemo()).
    double autoFittedWidth(const AttributedString& string) const;
    // autoFittedWidth plus the horizontal padding, capped by `maxWidth` above 0, never below 20.
    double widthForNote(const AttributedString& string, double maxWidth) const;
    // The text at the note width less the horizontal padding, plus the vertical padding.
    double heightForNote(const AttributedString& string, double width) const;

    // ---- Measuring through the memo (TDRThoughtGroupViewTiling.cpp) -----------------------------

    // Measured height of note text (padding off, the canvas's line-height policy).
    double measuredHeight(const AttributedString& string, double width) const;
    double measuredHeight(const QString& string, const TextAttributes& attributes, double width) const;
    double heightThroughMemo(const MeasuredText& text) const;
    // The widest line of the text without a width limit (padding off), through the same memo.
    double drawingWidthThroughMemo(const MeasuredText& text) const;
    // Formatted text as the canvas measures it (its line-height policy; no width yet).
    MeasuredText measuredText(const AttributedString& string) const;
    // autoFittedWidth and widthForNote of text as the canvas measures it; given its drawing width
    // (drawingWidthThroughMemo's), when known already.
    double autoFittedTextWidth(const MeasuredText& text, std::optional<double> drawingWidth = std::nullopt) const;
    double widthForNoteText(const MeasuredText& text, double maxWidth,
                            std::optional<double> drawingWidth = std::nullopt) const;
    // The heights and fitted widths remembered between layouts; none before the first measurement.
    const MeasuredHeightMemo* heightMemo() const { return m_heightMemo.get(); }
    // The same, made on first use.
    MeasuredHeightMemo& memo() const;

    // ---- Reloading and tiling (TDRThoughtGroupViewTiling.cpp) -------------------------------------
    // reloadData() (with the model's interface): drops the whole selection when any selected index
    // passed the note count, arms the clip view, tiles, redraws and posts didReloadNotification.
    void reloadData();

    // Lays every note out (texts the height memo does not know measured as one batch) and sizes the board frame: at
    // least the visible area, and on screen 30 + defaultNoteWidth beyond the right-most and the bottom-most note. A
    // static preview keeps its frame.
    void tile();
    // Sizes the board frame around the laid-out rectangles (tile's rule).
    void fitBoardFrameToNotes();
    // How far the board frame reaches past the farthest note: none on a page.
    double boardFrameMargin() const;
    // After some notes were laid out again: the frame fitted anew when one of them stood at its far edge, else grown
    // around their new rectangles, with the scroll view told to expect it.
    void followBoardFrameAfterNotes(const std::vector<QRectF>& newRects, double margin, bool reachedFarEdge,
                                    bool hasNotes);
    // Lays one note out again at the origin and width, grows the frame to hold it and redraws the area it left and took
    // (20 points around), its connected notes and, for a shape, the items over it. An index outside the laid-out notes
    // reloads the whole board.
    void reloadNote(qint64 index, QPointF newPosition, double width);
    // Many notes at once (TDRCanvasBoardLayoutRelaidNotes.cpp): one frame change, one redraw.
    void reloadNotesAt(const std::vector<qint64>& indexes, const std::vector<QPointF>& positions,
                       const std::vector<double>& widths);
    double relaidHeightOfNote(qint64 index, double width) const;
    // The rectangle reloadNote gives the note at the origin and width.
    QRectF relaidRectOfNote(qint64 index, QPointF origin, double width) const;
    // Lays out the notes at the indexes again and redraws where they were and are; the whole board when the count
    // changed. On a provisional board the rest stays as it is (a command's stacks read it through ReadingExactArea).
    // More than an eighth of the board: as reloadManyNotes does (a provisional board: the whole board).
    void reloadNotes(const IndexSet& indexes);
    // The texts of the notes at `changed` changed (TDRCanvasBoardLayoutChangedTexts.cpp): those that can reach into the
    // visible area and those of `exact` are laid out exactly now, the others keep their rectangles as provisional ones,
    // measured after the next frame as at open. False (nothing done) when the canvas measures every note at once, a
    // layout is provisional or waits, an edit is under way, or few notes would wait: the caller lays the board out.
    bool reloadChangedTexts(const IndexSet& changed, const IndexSet& exact);
    // Whether the note's laid-out rectangle holds a provisional height.
    bool isProvisional(qint64 index) const;
    // Measures the texts of the notes at the indexes (at their widths) that are not measured yet, as one batch, so
    // laying those notes out one by one afterwards measures nothing.
    void measureNotes(const IndexSet& indexes);
    // In TDRCanvasBoardLayoutNoteListChanges.cpp: notes that entered or left, or whose connections changed. The
    // rectangles, the spatial and connection indexes and the shape cache follow the shift at once; only those notes are
    // laid out when next asked, with a whole layout's result. False (nothing changed) where the canvas cannot follow:
    // an edit under way, a provisional layout, an open reload batch, or rectangles that do not match the board before
    // the change.
    bool notesWereInserted(const IndexSet& indexes);
    bool notesWereRemoved(const IndexSet& indexes);
    bool connectionsDidChange(const IndexSet& indexes);
    // After a scale change or a resize of the scroll view's viewport (...FrameFollowUp.cpp): the frame and the
    // pointer's note, without laying the notes out again.
    void followScale();
    void followViewportSize();

    // ---- Redraw areas (TDRThoughtGroupViewRedrawAreas.cpp) ------------------------------------------

    // Widens `rect` by the laid-out rectangles of the note's connected notes.
    void rectIncludingConnectedNotes(qint64 index, QRectF& rect) const;
    // For a background shape, widens `rect` by the drawn bounds of each item meeting its old or new laid-out rectangle.
    void rectIncludingIntersectingNotes(qint64 index, const QRectF& oldRect, QRectF& rect) const;

    // ---- Layout that waits (TDRThoughtGroupViewDeferredLayout.cpp) ---------------------------------
    // A change inside an edit run (an undo group, a command, an event) asks for its layout with
    // setNeedsLayout; the run's end does it once through layoutIfNeeded. Reading the geometry
    // (laidOutRects, the spatial index, the board frame, painting) does it at once, so nothing sees
    // a stale layout. The selection is trimmed to the notes at once.
    void setNeedsLayout();
    void setNeedsLayout(const IndexSet& indexes);
    void layoutIfNeeded();
    bool needsLayout() const
    {
        return m_deferredLayout.whole || !m_deferredLayout.notes.isEmpty() || m_deferredLayout.listChanged;
    }
    // Notes left or entered, heard by the canvas, laid out when next asked: not the whole board.
    bool waitsForNoteListOnly() const
    {
        return m_deferredLayout.listChanged && !m_deferredLayout.whole && m_rects.size() == size_t(noteCount());
    }

    // Grows the board frame (never shrinks it) to hold the rectangle with the margin beyond it.
    void increaseFrame(const QRectF& rect);

    // ---- Measuring notes off screen later (...Tiling.cpp, TDRCanvasBoardLayoutSettling.cpp) -----
    // A large board shows sooner when the notes that cannot show are measured after its first
    // frame. With this on, a layout that finds more than deferredMeasuringThreshold texts without
    // a height measures only the notes that may reach into the visible area (mayReachInto); the
    // others get a provisional height from their text's length. Once the canvas has drawn a frame
    // (at once when it is not shown), their texts are gathered a slice at a time and measured by
    // free threads of the pool (the canvas's thread measuring a share in its slices), control going
    // back to the event loop between slices, and the board is then laid out exactly once. A layout
    // inside an edit run of the canvas's undo manager (a command, an undo, a redo) is exact: the
    // stacks it moves follow the heights it reads. Off by default: every layout is then exact.
    //
    // Whatever reads the geometry to act on it (laidOutRects, the spatial index: hit-testing, selection bounds,
    // scrolling to a note, stacks, drawing into an image or a page) settles the layout first; only the canvas's own
    // frames draw a provisional one, and never a provisional note in view (settleWhereVisible).
    bool measuresOffscreenNotesLater() const { return m_measuresOffscreenNotesLater; }
    void setMeasuresOffscreenNotesLater(bool later) { m_measuresOffscreenNotesLater = later; }
    static constexpr size_t deferredMeasuringThreshold = 200;
    // The one rule for what a provisional note may touch: a note reaching over `reach` (its partial rectangle, or that
    // spanned with its connected notes') may reach into `area` when it meets it sideways and its top lies above its
    // bottom (any height may reach down). Edges count.
    static bool mayReachInto(const QRectF& reach, const QRectF& area)
    {
        return reach.left() <= area.right() && reach.right() >= area.left() && reach.top() <= area.bottom();
    }
    // What one slice of that work takes at most (half a frame): the longest input waits for it.
    static constexpr std::chrono::milliseconds sliceDuration{8};
    // Some laid-out rectangles hold provisional heights.
    bool hasProvisionalLayout() const { return m_hasProvisionalLayout; }
    // Lays the board out exactly and reloads (nothing when no rectangle is provisional).
    void completeLayout();
    // Layouts of every note (tile) since the canvas was made, for checking commands against.
    std::uint64_t wholeLayoutCount() const { return m_wholeLayoutCount; }
    // settleNow, unless the layout is being made or a frame of the canvas is being drawn.
    void settleBeforeReading();
    // The settling carried to its end at once, keeping what its threads measured (completeLayout if laid out anew).
    void settleNow();
    // Before a frame of the visible area is drawn: the provisional notes that may reach into it (scrolled to, or the
    // view grew) are measured and laid out exactly, the settling going on with the others; when they are many, the
    // board is laid out again for the area as it is now.
    void settleWhereVisible();
    // The same for an area about to be read (ReadingExactArea), unless they are many.
    void settleIn(const QRectF& area);
    // The canvas has drawn a frame: the provisional notes may be measured from now on.
    void frameWasDrawn();
    // Whether no layout waits and no provisional note can reach into the area (board points; as settleWhereVisible).
    bool isExactIn(const QRectF& area) const;
    // The visible area united with a square reaching 32 points around the point.
    QRectF areaAroundPoint(QPointF point) const;
    // The note's rectangle once a layout waiting is made (a command's notes); the whole plane for an index without one.
    QRectF areaOfNote(qint64 index);
    // While one lives, reading the geometry (laidOutRects, the spatial index) leaves a provisional layout as it stands
    // when it is exact in the area (the few notes that may reach it laid out exactly first): what reads only there
    // (hit-testing a point, hovering, a marquee, a note) need not wait for the whole board.
    class ReadingExactArea {
    public:
        ReadingExactArea(TDRCanvasBoardLayout& layout, const QRectF& area)
        {
            layout.settleIn(area);
            m_layout = layout.isExactIn(area) ? &layout : nullptr;
            if (m_layout)
                ++m_layout->m_exactAreaReaders;
        }
        // Around a point (board points): the visible area and a little around the point.
        ReadingExactArea(TDRCanvasBoardLayout& layout, QPointF point)
            : ReadingExactArea(layout, layout.areaAroundPoint(point))
        {
        }
        // Where a note is laid out now.
        ReadingExactArea(TDRCanvasBoardLayout& layout, qint64 note)
            : ReadingExactArea(layout, layout.areaOfNote(note))
        {
        }
        ~ReadingExactArea()
        {
            if (m_layout)
                --m_layout->m_exactAreaReaders;
        }
        ReadingExactArea(const ReadingExactArea&) = delete;
        ReadingExactArea& operator=(const ReadingExactArea&) = delete;

    private:
        TDRCanvasBoardLayout* m_layout;
    };
    // settleBeforeReading, unless a ReadingExactArea lives.
    void settleBeforeReadingOutsideExactArea()
    {
        if (m_exactAreaReaders == 0)
            settleBeforeReading();
    }
    // While one lives, the canvas draws a frame from the layout as it stands.
    class DrawingFrame {
    public:
        explicit DrawingFrame(TDRCanvasBoardLayout& layout) : m_layout(layout) { ++m_layout.m_framesBeingDrawn; }
        ~DrawingFrame() { --m_layout.m_framesBeingDrawn; }
        DrawingFrame(const DrawingFrame&) = delete;
        DrawingFrame& operator=(const DrawingFrame&) = delete;

    private:
        TDRCanvasBoardLayout& m_layout;
    };

    // Reloads asked for while a batch is open are made once, when the outermost batch closes (setting up a canvas sets
    // many properties that each reload); meanwhile the layout before the batch stands. TDRThoughtGroupView::ReloadBatch
    // opens one; the canvas may go while it is open.
    void openReloadBatch() { ++m_reloadBatchDepth; }
    void closeReloadBatch();

private:
    struct DeferredLayout {
        bool whole = false;
        IndexSet notes;
        // Notes that entered or left, or whose connections changed, since the last layout: the frame, the tracking
        // areas and the whole view follow once they are laid out.
        bool listChanged = false;
        // Of `notes`, those whose connections are to be filed anew.
        IndexSet connections;
    };
    // While tiling gathers the texts to measure as one batch (TDRThoughtGroupViewDeferredMeasurements.h).
    struct DeferredMeasurements;
    // The provisional notes' texts being measured off the canvas's thread (same header).
    struct SettlingTexts;

    qint64 noteCount() const;
    bool canFollowNoteListChange() const;
    // reloadNotes for many notes (TDRCanvasBoardLayoutRelaidNotes.cpp): their texts measured as one batch, the notes
    // filed over the board at once as a whole layout files them rather than one by one, the whole view redrawn; the
    // other notes are not laid out.
    void reloadManyNotes(const IndexSet& indexes);
    // reloadNotes's work once it chose to lay out only these notes: each laid out again and filed, and redrawn where it
    // was and is. `changed`: their texts or widths changed (a settling under way gathered them as they were); else only
    // their provisional heights are made exact.
    void layOutNotesAgain(const IndexSet& indexes, bool changed);
    // The provisional notes that may reach into the area laid out exactly; false (nothing done) past an eighth of them.
    bool layOutExactlyWhereReaching(const QRectF& area);
    // Whether one of the notes stands at the board frame's far edge (then fitted anew, not grown).
    bool reachesFarEdge(const IndexSet& notes, double margin) const;
    // Lays the notes out at their positions and widths; the texts the height memo does not know are gathered into
    // `deferred` and their notes given back, to be laid out again once measured.
    std::vector<std::pair<qint64, QRectF>> layOutNotesGathering(const IndexSet& notes, DeferredMeasurements& deferred);
    // Measures the gathered texts as one batch and lays their notes out again.
    void layOutMeasured(const DeferredMeasurements& deferred, const std::vector<std::pair<qint64, QRectF>>& waiting);
    // Lays out the notes that entered or changed their connections, then what a whole layout would do after them.
    void layOutChangedNoteList(const IndexSet& notes, const IndexSet& connections);
    void dropSelectionPastTheNotes();
    // Where each of the notes (ascending) can change what is drawn whatever its height: its partial rectangle spanned
    // with those of the notes it is connected with either way, which its lines and their labels lie between.
    std::vector<QRectF> reachesOfNotes(const std::vector<qint64>& notes, const std::vector<QRectF>& partialRects) const;
    // A provisional height for a text not measured yet: its length in lines of its first font.
    static double estimatedHeight(const MeasuredText& text);
    static double estimatedHeight(const QString& string, double fontSize, double width);
    // A text note's provisional rectangle (its plain text, its font size); none for another kind, empty, or in edit.
    std::optional<QRectF> estimatedRectOfTextNote(qint64 index, const QRectF& partialRect) const;
    // Measuring the provisional notes (TDRCanvasBoardLayoutSettling.cpp).
    void forgetProvisionalNotes();
    void scheduleSlice(std::chrono::milliseconds after = std::chrono::milliseconds(0));
    void measureNextSlice();
    // Opens the memo's pass the slices measure in and the stream the threads measure from.
    void beginSettling();
    // Once every provisional text is gathered: the texts of the notes laid out exactly asked in the pass (so it keeps
    // them), and what the pass left forgotten.
    void askExactTextsAgain();
    // The memo remembers the texts the last settling measured, if it has not yet.
    void rememberSettledTexts();
    // Hands the texts of the provisional notes not gathered yet to the threads, until the time is up, keeping each
    // note's rectangle but for their heights; true once every one is.
    bool gatherProvisionalTexts(std::chrono::steady_clock::time_point until);
    // Every text gathered: the heights taken from the threads (measuring what they have not) and the board completed
    // from them, else laid out whole.
    void completeSettling();
    // Once the threads measured every gathered text: the provisional notes' rectangles completed with their heights,
    // and what a layout of the whole board does after its rectangles. False (nothing done) when the board may have
    // changed since the texts were gathered.
    bool completeFromGatheredTexts();
    // The provisional notes whose completed rectangles differ from those they held, with those.
    struct CompletedNotes {
        std::vector<qint64> notes;
        std::vector<QRectF> oldRects;
    };
    // After completing: the indexes, the shape cache and the frame made anew as a whole layout makes them, and the
    // whole view redrawn; or only the notes that changed filed and redrawn where they show, as a few notes laid out
    // again are. Whether a redraw was asked for.
    bool fileWholeBoardAfterCompleting();
    bool fileCompletedNotes(const CompletedNotes& completed);

    TDRThoughtGroupView& m_view;
    BlockList<QRectF> m_rects;
    DeferredLayout m_deferredLayout;
    // Heights measured for the board's texts, kept between layouts.
    mutable std::shared_ptr<MeasuredHeightMemo> m_heightMemo;
    DeferredMeasurements* m_deferredMeasurements = nullptr;
    // Measuring notes off screen later: whether the last layout holds provisional heights, the notes that hold them
    // (ascending, with their reaches: reachesOfNotes), how many of their texts went to the threads measuring them, and
    // whether the next slice is on its way.
    bool m_measuresOffscreenNotesLater = false;
    bool m_hasProvisionalLayout = false;
    bool m_sliceScheduled = false;
    std::unique_ptr<QTimer> m_sliceTimer;
    std::vector<qint64> m_provisionalNotes;
    std::vector<QRectF> m_provisionalPartialRects;
    size_t m_gatheredProvisionalNotes = 0;
    std::unique_ptr<SettlingTexts> m_settlingTexts;
    // Measured, not in the memo yet: remembered after the frame that shows the settled board, before anything else lays
    // out or settles.
    std::unique_ptr<SettlingTexts> m_unrememberedTexts;
    bool m_settledBoardDrawn = false;
    // Notes laid out again without the rest of the board (reloadNote, reloadNotes, reloadNotesAt): a settling that saw
    // this change since it began lays the whole board out at its end.
    std::uint64_t m_notesRelaidOnTheirOwn = 0;
    // The slices measure in one memo pass: what they measure stays until the exact layout uses it.
    bool m_slicePassIsOpen = false;
    bool m_hasDrawnAFrame = false;
    bool m_isTiling = false;
    int m_framesBeingDrawn = 0;
    int m_exactAreaReaders = 0;
    std::uint64_t m_wholeLayoutCount = 0;
    // Open reload batches, and whether one of them was asked to reload.
    int m_reloadBatchDepth = 0;
    bool m_reloadBatchWantsReload = false;
};

} // namespace tdr
