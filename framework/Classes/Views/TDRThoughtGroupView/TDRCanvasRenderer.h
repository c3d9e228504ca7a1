#pragma once
// Drawing the board: the one pass over background, shapes, connections, shadows and notes for
// every output, the memo a pass shares, the shadow pictures kept between passes and where a
// pattern background's tiles start. The drawing settings (background colour, note shadow, fade
// factor, page guides, ...) stay the canvas's published properties; one note's own drawing, its
// outline and colours are the canvas's (TDRThoughtGroupViewDrawNote.cpp and its neighbours).
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasDrawingOptions.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRTGVConstants.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace tdr {

class Color;
class ShadowPictureCache;
class TDRThoughtGroupView;
enum class ArrowStyle : std::int64_t;

class TDRCanvasRenderer {
public:
    using NoteConnectionDrawingMethod = TDRThoughtGroupViewConstants::NoteConnectionDrawingMethod;

    explicit TDRCanvasRenderer(TDRThoughtGroupView& view);
    ~TDRCanvasRenderer();
    TDRCanvasRenderer(const TDRCanvasRenderer&) = delete;
    TDRCanvasRenderer& operator=(const TDRCanvasRenderer&) = delete;

    // ---- The pass (TDRCanvasRenderer.cpp) ---------------------------------------------------------
    //
    // One pass paints the board into whatever painter it is given: the screen, printing and PDF,
    // image export, drag images, the note-style previews and thumbnails. In order: background,
    // help text on an empty board, shape shadows, shapes, connections, note shadows, notes (the
    // edited note last), page guides, marquee, disabled veil. Only notes whose padded bounds meet
    // the area drawn are visited.

    // Paints the board area `rect` (board points) with the painter as the current graphics
    // context. The painter's transform maps board points to its device (paintEvent scales it by
    // the zoom). The painter's state is unchanged afterwards.
    void drawBoard(QPainter& painter, const QRectF& rect, const CanvasDrawingOptions& options);
    // The pass for the dirty rectangle into the current graphics context; nothing without one.
    void draw(const QRectF& dirtyRect);

    // The notes pass over a list of notes in drawing order; notes failing the visibility test are
    // skipped. It draws selection and editing outlines unless `isPrinting`.
    void drawNotes(const std::vector<qint64>& indexes, const QRectF& clipRect, double padding, bool isPrinting,
                   const std::vector<qint64>& backgroundShapeIndexesArray);

    // ---- Shadows (TDRCanvasRendererShadows.cpp) ---------------------------------------------------

    // The offset and blur of a note's shadow at the current scale.
    struct ShadowAttributes {
        QSizeF offset;
        double blurRadius = 0;
    };
    ShadowAttributes calculateShadowAttributes(NoteBorderStyle borderType, qint64 index);
    // The shadow pass over a list of notes in drawing order; notes failing the visibility test are
    // skipped. Each shadow rewrites the canvas's noteShadow.
    void drawShadowsForNotes(const std::vector<qint64>& indexes, const QRectF& clipRect, double padding);

    // ---- Connections (TDRCanvasRendererConnections.cpp) -------------------------------------------

    // Every connection among `indexes` once, with heads, dashes, fading, labels and, when
    // `maskShapes`, cut out of the background shapes it joins. `drawingOffset` is subtracted from
    // every point drawn.
    void drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect, QPointF drawingOffset,
                                     NoteConnectionDrawingMethod drawingConnectionType, bool maskShapes);
    // The label of the connection from a to b along the visible middle of its line.
    void drawLabelBetweenNotes(qint64 a, qint64 b, QPointF drawingOffset);

    // ---- The drawing pass's memo (TDRCanvasRendererPass.cpp) --------------------------------------

    // What one drawing of the board works out once (TDRCanvasDrawingPassMemo.h); null outside a
    // pass. TDRThoughtGroupView::DrawingPassScope opens and closes passes (they nest: the
    // outermost close drops the memo).
    struct DrawingPassMemo;
    DrawingPassMemo* passMemo() const { return m_drawingPassMemo.get(); }
    void openPass();
    void closePass();

    // What a print, a PDF or a board image of the notes (none: all notes) has to show:
    // rectForNotes, grown by 20 on every side when any note of the board has a shadow.
    QRectF printingRect(const std::optional<IndexSet>& indexes = std::nullopt);

    // ---- Pattern phase (TDRCanvasRendererPatternPhase.cpp) ----------------------------------------

    // Where, in device points of the current drawing, a tile corner of the pattern background
    // lies: the board's origin as the output places it. An exported image puts the printing
    // rectangle 10 points in from its corner; a printed page places the board as the drawing's
    // print job says (without one, the device origin); on the screen, the canvas's origin.
    QPointF patternPhaseForCurrentContext();

private:
    // The view's own area in board points, which every fill is limited to.
    QRectF drawingBounds() const;
    // The note's bounds grown by the padding meet the area being drawn.
    bool isNoteRectIntersectingNoteRectToBeDrawn(const QRectF& noteRectToBeDrawn, const QRectF& noteRect,
                                                 qint64 index, double padding);
    void drawHelpText();
    void drawMarquee(const QRectF& selectionBounds);
    void drawPageGuides(QPainter& painter);
    // Whether the note counts as faded for its connections: by the delegate or by a faded shape.
    bool isConnectionFaded(qint64 a, qint64 b);
    void drawArrowsIfNeeded(QPainter& painter, QPointF headA, QPointF headB, ArrowStyle startStyle,
                            ArrowStyle endStyle, bool faded, const Color& color);

    TDRThoughtGroupView& m_view;
    std::unique_ptr<DrawingPassMemo> m_drawingPassMemo;
    int m_drawingPassDepth = 0;
    // Made on the first shadow; shared so the renderer needs no complete type where it is destroyed.
    std::shared_ptr<ShadowPictureCache> m_shadowPictures;
};

} // namespace tdr
