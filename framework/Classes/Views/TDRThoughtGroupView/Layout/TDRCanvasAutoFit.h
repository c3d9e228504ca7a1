#pragma once
// Fitting notes to their text and background shapes to what they carry, and the questions whether
// a note has that size already (TDRCanvasAutoFit.cpp, TDRThoughtGroupViewAutoFitPredicates.cpp,
// and the stored board's forms in ...StoredBoard.cpp). The canvas only works the sizes out: sizes go back
// through the data source (setWidth, setSize), so every fit is an undoable edit of the owner's.
// Text is measured as the board lays it out: padding 0, the canvas's line-height policy, the
// note's text attributes for plain text. A note's "fitted width" is widthForNote(text, 0); its
// height at a width W is the text's height at W less the horizontal padding, plus the vertical
// padding; its unwrapped height the same with no width limit (one line per paragraph).
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace tdr {

class AttributedString;
struct MeasuredText;
class TDRThoughtGroupView;
struct TextAttributes;
struct ValidatedUserInterfaceItem;

class TDRCanvasAutoFit {
public:
    using TextValue = TDRThoughtGroupViewCoordinatorInterface::TextValue;

    explicit TDRCanvasAutoFit(TDRThoughtGroupView& view);
    TDRCanvasAutoFit(const TDRCanvasAutoFit&) = delete;
    TDRCanvasAutoFit& operator=(const TDRCanvasAutoFit&) = delete;

    // ---- Fitting (TDRCanvasAutoFit.cpp) ---------------------------------------------------------

    // The bulk fit (TDRThoughtGroupViewInterface): text notes to their text without one trailing
    // line feed (capped by maxWidth when above 0; a note already that wide is not asked), then,
    // after a reload, background shapes front-most first to the rectangle enclosing their stuck
    // items, each laid out again before the next. One undo group; reloads at the end. Pictures
    // and indexes without a laid-out rectangle are passed over. Only the refusal beep when the
    // board is locked, a static preview and the set is empty, all three; nothing without a data
    // source.
    void autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth);
    // The "Auto Fit Notes" command: the selected notes, the step named "Auto Fit Notes". On a
    // locked board or a static preview only the refusal beep.
    void autoFitSelectedNotes(const ValidatedUserInterfaceItem* sender = nullptr);
    // Fits the note to the text about to be committed, with isAutoSizingNote raised around the
    // width request: a one-line note (its height at its width is its unwrapped height) takes the
    // text's fitted width; a note more than 3 points taller than its unwrapped text takes
    // defaultNoteWidth, formatted text only when it is laid out at defaultNoteWidth and stored
    // narrower. Nothing when autoSizesNotes is off, the board is locked or a static preview, or
    // for an index without a laid-out rectangle. None counts as an empty plain text.
    void autoFitNote(qint64 index, const std::optional<TextValue>& textValue);
    // Whether that fit makes the note narrower than the width its data source holds: only for a
    // text that keeps its lines at the note's width; a stored width of 0 always counts. False for
    // none or an index without a laid-out rectangle.
    bool autosizingWillShrinkNoteToFit(qint64 index, const std::optional<TextValue>& textValue) const;

    // ---- Predicates (TDRThoughtGroupViewAutoFitPredicates.cpp, ...StoredBoard.cpp) ----------------

    // As the notes are stored (storedRectOfNoteAtIndex): a text note whose stored width and fitted
    // width (text without one trailing line feed) agree once rounded down, or a background shape
    // whose size agrees so with the rectangle enclosing its stuck items (anywhere); false for
    // pictures, shapes carrying nothing and indexes without a note. A shape alone reads every
    // note's stored frame: many are asked together through autoFittedShapes.
    bool isAutoFittedItemAtIndex(qint64 index) const;
    IndexSet autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>& storedRects) const;
    // The shapes' drawing order; the items on a shape are widened by the data source, which for a
    // board's coordinator is the data store's stacks.
    std::optional<std::vector<qint64>> storedShapeDrawingOrder(const IndexSet& shapes) const;
    // Rich text only: the line-height policy, the padding, the text direction, the text system's
    // default font and the user's font changes (a plain-text board takes each note's attributes
    // from its delegate).
    std::optional<QString> storedLayoutRules() const;
    // The laid-out note's height at its width is its unwrapped height and its width the fitted one.
    bool isSingleLineAutoFittedNote(qint64 index) const;
    // The same for the text at the width the data source holds.
    bool textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const;

    // ---- Measures (TDRCanvasAutoFit.cpp) --------------------------------------------------------

    double unwrappedNoteHeight(const AttributedString& text) const;
    double unwrappedNoteHeight(const MeasuredText& text) const;
    // The fitted width of plain text in the attributes, rounded up, never below 20.
    double fittedWidth(const QString& string, const TextAttributes& attributes) const;
    // A note's text as the fit measures it: formatted on a rich-text canvas, else plain in the
    // note's attributes, without the line feed it ends with; empty without a data source. A note
    // whose text did not change gives the same text, so its measures are remembered.
    MeasuredText fittedNoteText(qint64 index) const;
    // Where a note laid out in `rect` stands at `newWidth`: right-aligned notes keep their right
    // edge and centred ones their centre when the delegate lets them move; on a right-to-left
    // board a note not moved so keeps its right edge; y never changes.
    QPointF autoFitPosition(qint64 index, const QRectF& rect, double newWidth) const;
    // The laid-out rectangle; none for an index without one.
    std::optional<QRectF> laidOutRect(qint64 index) const;

private:
    TDRThoughtGroupView& m_view;
};

} // namespace tdr
