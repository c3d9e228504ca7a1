#pragma once
// What the coordinator asks of the board canvas beyond what the model asks
// (TDRThoughtGroupViewInterface): its wiring to the coordinator, its layout and defaults, the
// selection, the note edited in place and its editor, the flags edits read, reloading and
// redrawing, the geometry queries that placement and stuck items need, scrolling, and the
// interface switches the coordinator flips.
//
// The canvas (TDRThoughtGroupView) implements it; the coordinator reaches its canvas only
// through it, so coordinator tests run against a fake with fixed frames, selection and flags.
// Note indexes are positions in the data store's note list. Main thread only.
#include "Extensions/BlockList.h"
#include "Protocols/TDRTGVConstants.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QInputEvent;
class QString;
class QWidget;

namespace tdr {

class AttributedString;
class TDRNoteEditor;
struct TextAttributes;
class TDRThoughtGroupViewDataSource;
class TDRThoughtGroupViewDelegate;
enum class NSTextAlignment : int;

class TDRThoughtGroupViewCoordinatorInterface : public TDRThoughtGroupViewInterface {
public:
    // ---- Wiring --------------------------------------------------------------------------------

    // Both held strongly. Setting either reloads; setting a delegate also forwards every
    // selection change to it.
    virtual const std::shared_ptr<TDRThoughtGroupViewDataSource>& dataSource() const = 0;
    virtual void setDataSource(std::shared_ptr<TDRThoughtGroupViewDataSource> dataSource) = 0;
    virtual const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate() const = 0;
    virtual void setDelegate(std::shared_ptr<TDRThoughtGroupViewDelegate> delegate) = 0;
    // What usedUniqueIDs() answers: the ids of the notes in the coordinator's store.
    virtual void setUsedUniqueIDsProvider(std::function<IndexSet()> provider) = 0;

    // ---- Frames, sizes and defaults ------------------------------------------------------------

    // The frame of every note by index from the last layout (board points).
    virtual const BlockList<QRectF>& allNoteRects() const = 0;
    // The width of new notes; never below 20.
    virtual double defaultNoteWidth() const = 0;
    // defaultNoteWidth × 1.5 wide, defaultNoteWidth high.
    virtual QSizeF defaultBackgroundShapeSize() const = 0;
    virtual bool isRichText() const = 0;
    virtual bool printsBackground() const = 0;
    virtual bool uses10_2CompatibilityTypesetterBehavior() const = 0;
    // Setting it reloads the canvas.
    virtual bool usesRightToLeftTextDirection() const = 0;
    virtual void setUsesRightToLeftTextDirection(bool uses) = 0;

    // ---- Selection -----------------------------------------------------------------------------

    // The anchor of the selection; -1 for none.
    virtual qint64 firstSelectedNoteIndex() const = 0;
    // Replaces the selection (none or an empty set: nothing selected), or adds to it when
    // `extend`; a real change redraws and posts the selection-changed notification.
    virtual void selectNoteIndexes(const std::optional<IndexSet>& indexes, bool extend = false) = 0;

    // ---- The note edited in place and its editor ------------------------------------------------

    // -1 when no note is edited.
    virtual qint64 editedNoteIndex() const = 0;
    // The in-place editor; null when the canvas has none.
    virtual TDRNoteEditor* noteEditor() const = 0;
    // Starts editing the note; `select` makes it the selection.
    virtual void editNote(qint64 index, const QInputEvent* event, bool select, bool resize) = 0;
    // Gives the edited note's new formatting to the editor, or ends the edit when its characters
    // changed meanwhile; nothing without an edit.
    virtual void reloadNoteEditorTextFormatting() = 0;
    // Colours or aligns the editor's whole text and its typing attributes.
    virtual void setNoteEditorTextColor(const std::optional<Color>& color) = 0;
    virtual void setNoteEditorAlignment(std::optional<NSTextAlignment> alignment) = 0;
    // Ends an edit under way, its text written back, also when the window cannot move the focus
    // (an inactive one). Nothing without an edit.
    virtual void endEditingByTakingFocus() = 0;
    // Asks the canvas's window to give the keyboard focus to `responder`; with none, the window
    // keeps it itself, which ends an edit in place. Nothing without a window.
    virtual void makeFirstResponderInWindow(QWidget* responder) = 0;

    // ---- Flags edits read ----------------------------------------------------------------------

    virtual bool isStaticPreview() const = 0;
    virtual bool autoSizesNotes() const = 0;
    // Raised by auto-fit around its single-note width change.
    virtual bool isAutoSizingNote() const = 0;
    virtual void setIsAutoSizingNote(bool autoSizing) = 0;

    // ---- Reloading and redrawing ----------------------------------------------------------------

    // Lays one note out again at a position and width and redraws what changed.
    virtual void reloadNote(qint64 index, QPointF newPosition, double width) = 0;
    // The notes laid out again as reloadNote lays each out, in turn; the frame grows and the view
    // is redrawn once for all of them.
    virtual void reloadNotesAt(const std::vector<qint64>& indexes, const std::vector<QPointF>& positions,
                               const std::vector<double>& widths)
    {
        for (size_t k = 0; k < indexes.size() && k < positions.size() && k < widths.size(); ++k)
            reloadNote(indexes[k], positions[k], widths[k]);
    }
    // The height reloadNote gives the note at the width, wherever it puts it.
    virtual double relaidHeightOfNote(qint64 index, double) const { return rectOfNoteAtIndex(index).height(); }
    // Lays out again only the notes at the indexes (their positions, widths or texts changed; the
    // note count did not), or the whole board when that is cheaper.
    virtual void reloadNotes(const IndexSet&) { reloadData(); }
    // The texts of the notes at `changed` changed, nothing else did: lays out exactly those that
    // can show and those of `exact`, the others after the next frame. False when the canvas does
    // not: the board is then to be reloaded.
    virtual bool reloadChangedTexts(const IndexSet&, const IndexSet&) { return false; }
    // Measures the texts of the notes at the indexes ahead of laying them out one by one.
    virtual void measureNotes(const IndexSet&) {}
    // The layout a change needs, left for later: done by layoutIfNeeded() (the end of the edit
    // run) or as soon as anything reads the geometry. The whole board, or the notes at the indexes.
    // Notes entered the board at the indexes (where they are now) or left it from the indexes
    // (where they were), the others keeping their order; or the connections of the notes at the
    // indexes changed. The canvas follows what it keeps by index at once and lays out only those
    // notes when next asked. False when it cannot: the board is then to be reloaded whole.
    virtual bool notesWereInserted(const IndexSet&) { return false; }
    virtual bool notesWereRemoved(const IndexSet&) { return false; }
    virtual bool connectionsDidChange(const IndexSet&) { return false; }
    virtual void setNeedsLayout() { reloadData(); }
    virtual void setNeedsLayout(const IndexSet& indexes) { reloadNotes(indexes); }
    virtual void layoutIfNeeded() {}
    // Marks the rectangle (board points) for redrawing; frames are not recomputed.
    virtual void setNeedsDisplayInRect(const QRectF& rect) = 0;

    // ---- Geometry queries ------------------------------------------------------------------------

    // The notes and shapes that move with the background shape at the index; none when it is no
    // sticky shape (any shape counts as sticky with `treatAllShapesAsSticky`).
    virtual std::optional<IndexSet> indexesOfItemsStuckToBackgroundShape(qint64 index,
                                                                         bool treatAllShapesAsSticky = false) const = 0;
    // The frame a background shape needs around the notes.
    virtual QRectF backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const = 0;
    // The background shapes whose position equals the point exactly.
    virtual IndexSet indexesOfBackgroundShapes(QPointF position) const = 0;
    // The shapes behind a text or picture note, up to the first faded one; empty for a shape.
    virtual IndexSet indexesOfBackgroundShapesBehindNote(qint64 index) const = 0;
    // The text notes whose frames intersect the rectangle.
    virtual IndexSet indexesOfNotes(const QRectF& intersecting) const = 0;
    // The note of the set whose top edge is lowest (of two, the one further along the writing
    // direction, then the higher index); NSNotFound for an empty set.
    virtual qint64 bottomMostNoteIndex(const IndexSet& fromNotesAt) const = 0;

    // ---- Orders of notes (stacking) ------------------------------------------------------------

    // The notes of the set in the order of the direction (bottom: reading order, top to bottom).
    virtual std::vector<qint64> indexArray(const IndexSet& indexes,
                                           TDRThoughtGroupViewConstants::TextDirection direction) const = 0;
    // The note of the set whose top edge is highest; NSNotFound for an empty set.
    virtual qint64 topMostNoteIndex(const IndexSet& fromNotesAt) const = 0;
    // The notes of the set other than the one at `orderedByProximityToNoteAt`, nearest first.
    virtual std::vector<qint64> noteIndexes(const IndexSet& indexes, qint64 orderedByProximityToNoteAt) const = 0;

    // ---- Scrolling -------------------------------------------------------------------------------

    virtual void scrollNoteAtIndexToVisible(qint64 index) = 0;

    // ---- Where the contextual menu opened -------------------------------------------------------

    // A point of the screen in this canvas's board points: its place in the canvas over the
    // scale.
    virtual QPointF boardPointFromGlobalPosition(QPoint globalPosition) const = 0;

    // ---- Interface switches (copied to the note editor; page guides redraw) -----------------------

    virtual bool isContinuousSpellCheckingEnabled() const = 0;
    virtual void setIsContinuousSpellCheckingEnabled(bool enabled) = 0;
    virtual bool isGrammarCheckingEnabled() const = 0;
    virtual void setIsGrammarCheckingEnabled(bool enabled) = 0;
    virtual bool automaticSpellingCorrectionEnabled() const = 0;
    virtual void setAutomaticSpellingCorrectionEnabled(bool enabled) = 0;
    virtual bool automaticInsertAndDeleteEnabled() const = 0;
    virtual void setAutomaticInsertAndDeleteEnabled(bool enabled) = 0;
    virtual bool automaticQuoteSubstitutionEnabled() const = 0;
    virtual void setAutomaticQuoteSubstitutionEnabled(bool enabled) = 0;
    virtual bool automaticDashSubstitutionEnabled() const = 0;
    virtual void setAutomaticDashSubstitutionEnabled(bool enabled) = 0;
    virtual bool automaticTextReplacementEnabled() const = 0;
    virtual void setAutomaticTextReplacementEnabled(bool enabled) = 0;
    virtual bool drawsPageGuides() const = 0;
    virtual void setDrawsPageGuides(bool draws) = 0;

    // ---- New notes and placement -------------------------------------------------------------------

    // The height of a new one-line note in the default note attributes, padding included.
    virtual double defaultNewNoteHeight() const = 0;
    // The same at a font size (12 for 0 or less); none when no height can be measured.
    virtual std::optional<double> defaultNewNoteHeight(double fontSize) const = 0;
    // The canvas as a widget: what the coordinator gives the keyboard focus to and whose window
    // it brings forward. Null when there is no widget (tests).
    virtual QWidget* asWidget() = 0;

    // ---- Auto-fit ----------------------------------------------------------------------------------

    // A note's text as the editor or a caller hands it over: formatted or plain.
    using TextValue = std::variant<AttributedString, QString>;
    // The width a note needs for the text: its widest line plus the horizontal text padding,
    // capped by `maxWidth` when that is above 0, never below 20.
    virtual double widthForNote(const AttributedString& string, double maxWidth) const = 0;
    // The note's text keeps every line at the note's laid-out width and that width is exactly the
    // text's fitted width. False for an index without a laid-out rectangle.
    virtual bool isSingleLineAutoFittedNote(qint64 index) const = 0;
    // The same question for a text (a plain one in the note's text attributes) at the width the
    // data source holds for the note.
    virtual bool textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const = 0;

    // ---- Font sizes and indents: the selected font and the editor ------------------------------

    // Asks the delegate for the selection's font and shows it in the font panel (nothing on a
    // static preview or without a font from the delegate).
    virtual void updateSelectedFont() = 0;
    // The head and first-line head indent (points) of the editor's whole text and of its typing
    // attributes. No undo.
    virtual void setNoteEditorIndent(double indent) = 0;
    // Puts the editor back over the edited note after the note's position or width changed in
    // the data source; nothing without an edit.
    virtual void refreshNoteEditorFrameFromDataSourceValues() = 0;

    // ---- Arranging the selection: enclosing shapes, heights at another width -------------------

    // The front-most background shape other than the note that wholly contains it (for a shape)
    // or overlaps it (for any other note); -1 for none or an index without a frame.
    virtual qint64 indexOfBackgroundShapeEnclosingNote(qint64 index) const = 0;
    // The height the note would have at the width, its position and stored width unchanged.
    virtual double heightForNote(qint64 index, double newWidth) const = 0;

    // ---- The document font: the canvas's base note attributes ----------------------------------------

    // The attributes every note's text starts from (the document font under `font`).
    virtual const TextAttributes& defaultNoteAttributes() const = 0;
    // Ends an edit in progress, then reloads.
    virtual void setDefaultNoteAttributes(const TextAttributes& attributes) = 0;

protected:
    TDRThoughtGroupViewCoordinatorInterface() = default;
    TDRThoughtGroupViewCoordinatorInterface(const TDRThoughtGroupViewCoordinatorInterface&) = default;
    TDRThoughtGroupViewCoordinatorInterface& operator=(const TDRThoughtGroupViewCoordinatorInterface&) = default;
};

} // namespace tdr
