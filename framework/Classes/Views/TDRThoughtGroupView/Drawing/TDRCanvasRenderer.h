#pragma once
// Drawing the board: the one pass over background, shapes, connections, shadows and notes for
// every output, the memo a pass shares, the shadow pictures kept between passes and where a
// pattern background's tiles start, with the state a drawing keeps: what it draws for, the shadow
// of the note being drawn, the pattern background's derived colours and where connection labels
// lie. The drawing settings (background colour, fade factor, page guides, ...) stay the canvas's
// published properties; one note's own drawing, its outline and colours are TDRCanvasNoteDrawing's.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasDrawingOptions.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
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
class QTransform;

namespace tdr {

class ShadowPictureCache;
class TDRCanvasShapeDrawingOrder;
class TDRCanvasSubPixelLayer;
class TDRThoughtGroupView;
enum class ArrowStyle : std::int64_t;

class TDRCanvasRenderer {
public:
    using NoteConnectionDrawingMethod = TDRThoughtGroupViewConstants::NoteConnectionDrawingMethod;

    explicit TDRCanvasRenderer(TDRThoughtGroupView& view);
    ~TDRCanvasRenderer();
    TDRCanvasRenderer(const TDRCanvasRenderer&) = delete;
    TDRCanvasRenderer& operator=(const TDRCanvasRenderer&) = delete;

    // How far outside the area drawn a note's bounds may lie and it (and its shadow) still be drawn.
    static constexpr double noteDrawingPadding = 20.0;

    // ---- What a drawing is for --------------------------------------------------------------------
    // drawBoard raises the flag of its output while it draws (TDRCanvasDrawingOptions.h); image
    // export and the drag image raise theirs around their own drawing.
    bool isDrawingToImage() const { return m_isDrawingToImage; }
    void setIsDrawingToImage(bool drawing) { m_isDrawingToImage = drawing; }
    bool isDrawingDragImage() const { return m_isDrawingDragImage; }
    void setIsDrawingDragImage(bool drawing) { m_isDrawingDragImage = drawing; }
    bool isDrawingThumbnailImage() const { return m_isDrawingThumbnailImage; }
    void setIsDrawingThumbnailImage(bool drawing) { m_isDrawingThumbnailImage = drawing; }

    // The board is shown at this many pixels per point (a thumbnail of a large board): text whose
    // lines would stand less than a pixel high there is neither measured nor shaped; its height is
    // estimated from its characters and it is drawn as a bar of its colour (TextEstimate.h,
    // TDRCanvasNoteDrawingTextBars.cpp), and note outlines whose corners are below half a pixel
    // are drawn as rectangles. None, the default, lays out and draws everything exactly. Takes
    // effect at the next layout.
    std::optional<double> textDetailScale() const { return m_textDetailScale; }
    void setTextDetailScale(std::optional<double> pixelsPerPoint) { m_textDetailScale = pixelsPerPoint; }

    // The number the next shape an OPML export titles takes (TDRThoughtGroupViewExport.h).
    qint64 exportShapeNumber() const { return m_exportShapeNumber; }
    void setExportShapeNumber(qint64 number) { m_exportShapeNumber = number; }

    // ---- The pattern background (TDRThoughtGroupViewBackground.cpp) -------------------------------
    // Worked out once per change of the background colour or the fade factor, never while drawing.

    bool hasPatternImageBackground() const { return m_hasPatternImageBackground; }
    // The average colour of the pattern's picture, standing in for it where contrast is judged.
    const std::optional<Color>& backgroundColorPatternImageAverageColor() const
    {
        return m_backgroundColorPatternImageAverageColor;
    }
    // The pattern background faded to fadeFactor; none without a pattern background.
    const std::optional<Color>& fadedPatternColor() const { return m_fadedPatternColor; }
    // Takes a new background colour: whether it is a pattern, and its picture's average colour
    // (none for a picture without one), then fades it again.
    void setPatternBackground(bool isPattern, std::optional<Color> averageColor);
    // The faded copies of the pattern for faded notes (selected ones fade to min(0.4, fadeFactor)).
    void updateFadedPatternColor();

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
    // skipped. The colour behind each note is found under `shapesDrawingOrder` (none: no shape
    // counts). It draws selection and editing outlines unless `isPrinting`. In a thumbnail whose
    // outlines are rectangles, the fills of text notes and shapes smaller than a device pixel are
    // gathered in a sub-pixel layer (TDRCanvasSubPixelLayer.h), laid on the picture before the next
    // note drawn otherwise and at the end of the pass: drawn one by one, each would round away.
    void drawNotes(const std::vector<qint64>& indexes, const QRectF& clipRect, double padding, bool isPrinting,
                   const std::shared_ptr<const TDRCanvasShapeDrawingOrder>& shapesDrawingOrder);

    // The layer that takes the fills of the note being drawn when the notes pass gathers it; none
    // otherwise (TDRCanvasNoteDrawing::fillPlainRect).
    TDRCanvasSubPixelLayer* subPixelLayerOfNote() const { return m_subPixelLayerOfNote; }

    // ---- Shadows (TDRCanvasRendererShadows.cpp) ---------------------------------------------------

    // The offset and blur of a note's shadow at the current scale.
    struct ShadowAttributes {
        QSizeF offset;
        double blurRadius = 0;
    };
    ShadowAttributes calculateShadowAttributes(NoteBorderStyle borderType, qint64 index);
    // The one shadow description shared by all notes; the shadow pass rewrites it for each note.
    // Offset and blur radius are in base units of the device (device-independent pixels, points on
    // paper), unflipped: a negative height is downwards.
    struct NoteShadow {
        Color color = Color::gray(0.0, 1.0 / 3.0);
        QSizeF offset;
        double blurRadius = 0;
    };
    const NoteShadow& noteShadow() const { return m_noteShadow; }
    // The shadow pass over a list of notes in drawing order; notes failing the visibility test are
    // skipped. Each shadow rewrites noteShadow.
    void drawShadowsForNotes(const std::vector<qint64>& indexes, const QRectF& clipRect, double padding);

    // ---- Connections (TDRCanvasRendererConnections.cpp) -------------------------------------------

    // Every connection among `indexes` once, with heads, dashes, fading, labels and, when
    // `maskShapes`, cut out of the background shapes it joins. `drawingOffset` is subtracted from
    // every point drawn. Only what can show in `clipRect` (board points) is drawn: a pair whose
    // notes' bounds together do not meet it is passed over, a line (with its heads) only where
    // its ink can reach into it, a label only where its box can (a device pixel allowed for edges).
    void drawConnectionsBetweenNotes(const IndexSet& indexes, const QRectF& clipRect, QPointF drawingOffset,
                                     NoteConnectionDrawingMethod drawingConnectionType, bool maskShapes);

    // ---- Connection labels (TDRCanvasRendererConnectionLabels.cpp) ------------------------------
    // Label geometry, shared by the drawing and the hit test of labels. A label's measures are kept
    // by its text between drawings (the answers are those a new layout gives), so a repaint finds
    // where a label lies without laying it out.

    // Where the label of a connection between notes drawn in `boundsA` and `boundsB` lies: the
    // visible ends of the line (where it leaves each note's bounds, less `drawingOffset`), their
    // middle, the box standing on the middle (the label's size, its width at most the visible
    // length less 10, so it may be empty or negative), the label as it is laid out in the box
    // (cut with an ellipsis when it asks to be and is too wide) and the upright angle, in degrees,
    // it is turned by about the middle. The drawing and the hit test of labels share it.
    struct ConnectionLabelGeometry {
        QPointF start;
        QPointF end;
        QPointF middle;
        QRectF box;
        AttributedString text;
        double angle = 0;
    };
    ConnectionLabelGeometry connectionLabelGeometry(const QRectF& boundsA, const QRectF& boundsB,
                                                    const AttributedString& label,
                                                    QPointF drawingOffset = QPointF()) const;
    // The turn by `angle` degrees about `centre`: a translation to it, the rotation, a translation
    // back. Labels are drawn through it and clicks turned back through it.
    static QTransform connectionLabelTransform(QPointF centre, double angle);
    // Whether the label of that connection holds `point` where it is drawn: the point turned back
    // about the label's middle lies in its box (as rectContainsPoint). The hit test of labels.
    bool connectionLabelHolds(const QRectF& boundsA, const QRectF& boundsB, const AttributedString& label,
                              QPointF point) const;

    // Arrow length for head points `distance` apart: d / 2 - 6 within 1 to 8, rounded half away
    // from zero.
    static double connectionArrowLength(double distance);
    // The angle, in degrees, a label on the line from p1 to p2 is turned by: never upside down.
    static double connectionLabelAngle(QPointF p1, QPointF p2);

    // ---- The drawing pass's memo (TDRCanvasRendererPass.cpp) --------------------------------------

    // What one drawing of the board works out once (TDRCanvasDrawingPassMemo.h); null outside a
    // pass. PassScope opens and closes passes (they nest: the outermost close drops the memo).
    struct DrawingPassMemo;
    DrawingPassMemo* passMemo() const { return m_drawingPassMemo.get(); }
    void openPass();
    void closePass();

    // Brackets one drawing of the board. While one is open (on this canvas; scopes nest), the
    // board's background shapes are found once and the shapes behind each note and the colour
    // behind it are worked out once; the outermost scope's end drops all of it. Every query that
    // needs them opens one of its own, so outside a drawing each call works afresh.
    class PassScope {
    public:
        explicit PassScope(TDRCanvasRenderer& renderer) : m_renderer(renderer) { m_renderer.openPass(); }
        ~PassScope() { m_renderer.closePass(); }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        TDRCanvasRenderer& m_renderer;
    };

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
    // The label of the connection from a to b (laid-out notes with the bounds `rectA` and `rectB`),
    // coloured and placed along the visible middle of its line; none when there is none or its box
    // cannot show in `clipRect` (board points) at the device pixel `pixel` (none: not judged).
    std::optional<ConnectionLabelGeometry> labelShowingIn(qint64 a, qint64 b, const QRectF& rectA, const QRectF& rectB,
                                                          QPointF drawingOffset, const QRectF& clipRect,
                                                          std::optional<double> pixel);
    void drawLabel(const ConnectionLabelGeometry& geometry);

    TDRThoughtGroupView& m_view;
    bool m_isDrawingToImage = false;
    bool m_isDrawingDragImage = false;
    bool m_isDrawingThumbnailImage = false;
    std::optional<double> m_textDetailScale;
    qint64 m_exportShapeNumber = 0;
    NoteShadow m_noteShadow;
    bool m_hasPatternImageBackground = false;
    std::optional<Color> m_backgroundColorPatternImageAverageColor;
    std::optional<Color> m_fadedPatternColor;
    TDRCanvasSubPixelLayer* m_subPixelLayerOfNote = nullptr;
    std::unique_ptr<DrawingPassMemo> m_drawingPassMemo;
    int m_drawingPassDepth = 0;
    // Made on the first shadow; shared so the renderer needs no complete type where it is destroyed.
    std::shared_ptr<ShadowPictureCache> m_shadowPictures;
    // Made on the first label measured; shared for the same reason.
    struct MeasuredLabels;
    mutable std::shared_ptr<MeasuredLabels> m_measuredLabels;
};

} // namespace tdr
