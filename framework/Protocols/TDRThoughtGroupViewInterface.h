#pragma once
// What the board model (notes, the unique-id counters, the data store) asks of the board canvas.
// The canvas (TDRThoughtGroupView) implements it; the model reaches the canvas only through it.
// Note indexes are positions in the data store's note list.
#include "Platform/AttributedString.h"

#include <QRectF>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>
#include <vector>

class QSizeF;

namespace tdr {

class Color;
class IndexSet;

class TDRThoughtGroupViewInterface {
public:
    virtual ~TDRThoughtGroupViewInterface() = default;

    // A random id given to the canvas when it is made and never changed; the unique-id counters
    // are keyed by it.
    virtual QUuid id() const = 0;

    // False locks the board against editing (and ends an edit in progress). True by default.
    virtual bool isEditable() const = 0;
    virtual void setIsEditable(bool editable) = 0;

    // The colour (plain, or a pattern of a picture) painted behind the board. Reading a document
    // sets it from the document's display settings.
    virtual Color backgroundColor() const = 0;
    virtual void setBackgroundColor(const Color& color) = 0;

    // The inset of note text: width horizontally, height vertically; (8, 4) by default. Reading a
    // document sets the width from the document's display settings.
    virtual QSizeF textNotePadding() const = 0;
    virtual void setTextNotePadding(const QSizeF& padding) = 0;

    // The note's frame from the last layout, in board points (y down); the zero rectangle for an
    // index the canvas has no frame for, negative ones included. Never lays out.
    virtual QRectF rectOfNoteAtIndex(qint64 index) const = 0;
    // The frame the note's stored values lay out to: the layout's rule over its stored position,
    // width and text or picture, the height measured exactly; never its editor's size, nor a
    // layout that is still waiting, provisional, or older than the note. What a file records of
    // the board's geometry (stacks, auto-fit) is found from these and the notes' stored texts
    // alone, so undo, which gives back what the notes store, gives the records back too. The
    // zero rectangle for an index without a note. (By default the last layout's frame.)
    virtual QRectF storedRectOfNoteAtIndex(qint64 index) const { return rectOfNoteAtIndex(index); }
    // The indexes of the notes whose frames (as rectOfNoteAtIndex gives them) reach across to x
    // and down into top … bottom (either may be infinite), edges included, ascending; none (the
    // default) when the canvas cannot tell without looking at every frame. A stack search from a
    // few notes then looks at these only, a stretch of the board at a time.
    virtual std::optional<std::vector<qint64>> indexesOfNotesReachingX(double x, double top, double bottom) const
    {
        (void)x;
        (void)top;
        (void)bottom;
        return std::nullopt;
    }

    // Whether the note or background shape at the index has, as stored, the size auto-fit gives it.
    virtual bool isAutoFittedItemAtIndex(qint64 index) const = 0;
    // The background shapes among `shapes` that have that size, every note taken at its frame in
    // `storedRects` (by index, storedRectOfNoteAtIndex's): one reading of the frames for many
    // shapes. The stacks that widen a shape's items are the data source's, which a caller asking
    // as stored finds over the same frames (the data store's StackFinderScope). By default each
    // shape's own answer.
    virtual IndexSet autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>& storedRects) const;
    // The background shapes among `shapes` in drawing order, when autoFittedShapes answers by the
    // stored frames alone (BackgroundShapeFit.h: the items on a shape widened by the data store's
    // stacks over the same frames, shapes drawn in this order), so a save may find the answers
    // from its snapshot on the thread that writes the file; none (the default) when only the
    // canvas can answer.
    virtual std::optional<std::vector<qint64>> storedShapeDrawingOrder(const IndexSet& shapes) const
    {
        (void)shapes;
        return std::nullopt;
    }
    // Everything besides a note itself (its stored values) and the document's display settings
    // that decides its stored frame and fit answer, as one text: while it stays the same, an
    // unchanged note keeps what a save found of it, so the next save need not ask again. None
    // (the default) when nothing is to be kept.
    virtual std::optional<QString> storedLayoutRules() const { return std::nullopt; }

    // A note's text typed in place and not stored yet: the note's index and the text as ending the
    // edit would store it. A save carries it in place of the note's stored text, the edit staying
    // open and the note unchanged. None (the default) outside an edit, where ending it would store
    // nothing (a locked board, plain text, the text unchanged) or while the typed text is empty
    // (ending the edit removes the note). Main thread only.
    struct TextBeingEdited {
        qint64 index = -1;
        AttributedString text;
    };
    virtual std::optional<TextBeingEdited> textBeingEdited() const { return std::nullopt; }

    // Fits each note to its text and each background shape around the notes stuck to it, as one
    // undoable change, then reloads. A maxWidth of 0 or less sets no maximum.
    virtual void autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth) = 0;

    // Lays every note out again from the data source and redraws; afterwards rectOfNoteAtIndex
    // answers the new frames.
    virtual void reloadData() = 0;

    // The unique ids of the notes on this board now. The unique-id counter asks for them only
    // when its count has reached the largest id and it must hand out the lowest unused one.
    virtual IndexSet usedUniqueIDs() const = 0;

    // ---- What the document's state file keeps of the canvas and its window ----

    // The zoom factor; 1 shows the board at its size.
    virtual double scaleFactor() const = 0;
    // The part of the board the window shows, in board points; its origin is where the board is
    // scrolled to. Main thread only.
    virtual QRectF visibleRect() const = 0;
    // The drawing-order positions of the selected notes.
    virtual IndexSet selectedNoteIndexes() const = 0;
    // Movement mode: the arrow keys move the selected notes.
    virtual bool arrowKeysMoveNotes() const = 0;
    // The frame of the canvas's window in the saved-frame text (SavedWindowFrame.h), from which
    // the window can be put back; none while the canvas is in no window.
    virtual std::optional<QString> windowSavedFrame() const = 0;
    // Whether the canvas's window is in full-screen mode; false in no window.
    virtual bool windowIsFullScreen() const = 0;
    // Whether the canvas's window is maximised, and the name of the screen it is on; false and
    // none in no window.
    virtual bool windowIsMaximized() const { return false; }
    virtual std::optional<QString> windowScreenName() const { return std::nullopt; }

protected:
    TDRThoughtGroupViewInterface() = default;
    TDRThoughtGroupViewInterface(const TDRThoughtGroupViewInterface&) = default;
    TDRThoughtGroupViewInterface& operator=(const TDRThoughtGroupViewInterface&) = default;
};

} // namespace tdr
