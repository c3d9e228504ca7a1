#pragma once
// Drawing one note: its outline (rectangle, corner radius and path, grown for thick borders), the
// colours of the selection halo and of the edited note's outline, what lies behind it and the
// readable colours of its text, connection lines and labels, and the note itself with its text
// or, at a small text detail scale, its text bars. The renderer's passes call it for each note;
// the drawing settings stay the canvas's published properties.
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Protocols/TDRTGVConstants.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QBrush;
class QPainter;

namespace tdr {

class BezierPath;
class TDRThoughtGroupView;

class TDRCanvasNoteDrawing {
public:
    using NoteType = TDRThoughtGroupViewConstants::NoteType;

    explicit TDRCanvasNoteDrawing(TDRThoughtGroupView& view);
    TDRCanvasNoteDrawing(const TDRCanvasNoteDrawing&) = delete;
    TDRCanvasNoteDrawing& operator=(const TDRCanvasNoteDrawing&) = delete;

    // ---- Note outlines (TDRCanvasNoteDrawingOutlines.cpp) --------------------------------------

    // The corner radius of a rounded outline before any growth for a thick border.
    static constexpr double noteCornerRadius = 11.0;
    // The teeth of jagged outlines and the bubbles of cloud outlines.
    static constexpr double noteOutlineZig = 12.0;
    static constexpr double noteOutlineZag = 4.0;
    static constexpr double noteOutlineBubbleWidth = 10.0;
    // Jagged and cloud outlines are this much wider than the note on the left and on the right.
    static constexpr double noteShapeXPadding = 5.0;

    struct BorderInfo {
        QRectF rect;
        double adjustedCornerRadius = 0;
        friend bool operator==(const BorderInfo&, const BorderInfo&) = default;
    };

    // The outline rectangle and corner radius of a note laid out in `noteRect` (shadows have the
    // note's shape): jagged and cloud notes that are not image notes widened by the side padding,
    // rounded and square ones grown for their border by rectWithBorderInfo. The thickness is taken
    // to 0…5, as the note drawing takes it.
    BorderInfo updateNoteRectAndBorderRadius(qint64 noteIndex, const QRectF& noteRect, NoteBorderStyle borderType);

    // The outline of a note: a plain rectangle (square), zig-zag (jagged), cloud, or a rounded
    // rectangle of the radius (rounded and any other value).
    static BezierPath notePath(const QRectF& noteRect, double borderRadius, NoteBorderStyle borderType);

    // For jagged and cloud styles first narrows the rectangle by the side padding. A border of 2 or
    // more then grows the rectangle by thickness − 1 on every side and the radius by half the
    // thickness rounded up, unless the note is selected and drawn on the screen (no drawing counts
    // as the screen) without rendering an image or a drag image.
    BorderInfo rectWithBorderInfo(qint64 index, const QRectF& rect, NoteBorderStyle borderType, qint64 borderThickness,
                                  double cornerRadius);

    struct SupplementaryOuterColors {
        std::optional<Color> selectionColor;
        std::optional<Color> editingNoteOuterColor;
    };

    // The selection halo and the edited note's outline colour: none without a window, without a
    // selection, when printing or rendering an image. In the active window the palette's highlight
    // and that blended 0.4 toward white; otherwise black blended 0.65 toward the background (grey
    // 0.5 on a picture) and grey 0.831.
    SupplementaryOuterColors supplementaryOuterColorsForNotesInfo(bool isPrinting);

    // ---- Note colours (TDRCanvasNoteDrawingColours.cpp) ----------------------------------------

    // What lies behind a note: the colour its body shows, the colour directly beneath it, and
    // whether the body is a faded fill that has to be blended over a visible picture.
    class NoteBackgroundColourInfo {
    public:
        NoteBackgroundColourInfo(Color color, Color shapeColor, bool needsBackgroundBlend)
            : m_color(std::move(color)), m_shapeColor(std::move(shapeColor)), m_needsBackgroundBlend(needsBackgroundBlend)
        {
        }
        const Color& color() const { return m_color; }
        const Color& shapeColor() const { return m_shapeColor; }
        bool needsBackgroundBlend() const { return m_needsBackgroundBlend; }
        friend bool operator==(const NoteBackgroundColourInfo&, const NoteBackgroundColourInfo&) = default;

    private:
        Color m_color;
        Color m_shapeColor;
        bool m_needsBackgroundBlend;
    };

    // The colour behind note `index`: its own fill unless faded; else what lies beneath, the
    // topmost shape of `backgroundShapeIndexesArray` (drawing order, bottom first; none: no shape
    // counts) under it or the canvas colour, with a faded fill blended toward that.
    NoteBackgroundColourInfo backgroundColorInfo(qint64 index,
                                                 const std::optional<std::vector<qint64>>& backgroundShapeIndexesArray);
    // The note's surroundings: the shape colour over shapes (not for the edited note), else the
    // canvas colour.
    Color adjustedBackgroundColorForNote(qint64 index, bool hasBackgroundShapes, const NoteBackgroundColourInfo& info);
    // The readable colour for the whole of a note's text; none when the note has a text colour.
    std::optional<Color> adjustedForegroundColorForNote(qint64 index, bool hasBackgroundShapes,
                                                        const NoteBackgroundColourInfo& info);
    // Lines and arrow heads between the two notes; the preferred text colour when one is set.
    Color adjustedForegroundColorForLine(qint64 noteIndex, qint64 otherNoteIndex);
    // Connection labels: the contrast of the board at alpha 0.5.
    Color adjustedForegroundColorForLabel();
    // The user's default text colour preference, when it holds a colour.
    std::optional<Color> preferredDefaultTextColor();

    // ---- Drawing one note (TDRCanvasNoteDrawingNote.cpp) ---------------------------------------

    // How a note is drawn, worked out before anything of it is drawn: a pass looks at the notes
    // it will draw before it draws the first (opaqueBodyAreas).
    struct NoteLook {
        NoteType kind{};
        NoteBackgroundColourInfo colourInfo;
        bool hasShapes = false;
        Color workingColor; // the body's fill
        bool needsBackgroundBlend = false;
        qint64 thickness = 0; // of the border, 0 for none
        NoteBorderStyle style{};
        bool spiky = false; // jagged or cloud, not a picture
        double radius = 0;
        QRectF rect; // of the outline
        bool printing = false;
        bool patternVisible = false;
        bool onScreen = false;
        bool selected = false;
        bool faded = false;
        double fadeAmount = 1.0;
        std::optional<Color> borderColor; // with a border
    };
    NoteLook noteLook(qint64 index, const QRectF& noteRect, int shapesID);

    // The parts of the board where the first fill of a note of this look sets every pixel to one
    // opaque colour, whatever lay there: rectangles inside its outline, none when that fill is
    // not opaque or the outline is not a rectangle or a rounded one.
    std::vector<QRectF> opaqueBodyAreas(const NoteLook& look) const;

    // Paints note `index`, laid out in `noteRect`, into the current graphics context: its border
    // and fill in its outline, its picture, text or (an empty shape on the screen) help text, its
    // fading, and with `checkMouseOver` the dashed boundary of the note under the pointer and the
    // tint of a drop target. `backgroundShapeIndexesArray` is the shapes' drawing order, bottom
    // first; none draws the note alone. Leaves the colour it set last in the painter (its brush);
    // every other state it changes it restores. Nothing is drawn without a current context. On the
    // screen the text of the note edited in place is left to the editor over it (the two would show
    // through each other while they differ); prints, images and drag images draw the stored text.
    void drawNote(qint64 index, const QRectF& noteRect, bool checkMouseOver,
                  const std::optional<std::vector<qint64>>& backgroundShapeIndexesArray);
    // The same inside a drawing pass under a shape order the pass took in
    // (DrawingPassMemo::shapeOrderID; -1, or an order the pass does not hold, for none), so a pass
    // over many notes looks its order up once.
    void drawNoteInPass(qint64 index, const QRectF& noteRect, bool checkMouseOver, int shapesID);
    // The same with its look worked out already (noteLook, in this pass).
    void drawNoteInPass(qint64 index, const QRectF& noteRect, bool checkMouseOver, int shapesID, const NoteLook& look);
    void drawNote(qint64 index, const QRectF& noteRect) { drawNote(index, noteRect, false, std::nullopt); }
    void drawNote(qint64 index, const QRectF& noteRect, const std::vector<qint64>& backgroundShapeIndexesArray)
    {
        drawNote(index, noteRect, false, backgroundShapeIndexesArray);
    }

    // Whether the empty shape `index` shows its help text: not without an order or a laid-out
    // rectangle, nor when a note lies on it or a shape inside it is drawn above it.
    bool shapeShouldDrawHelpText(qint64 index, const std::optional<std::vector<qint64>>& backgroundShapesDrawingOrder);

    // The note's rich text, in the readable colour for what lies behind it unless the note has a
    // text colour of its own.
    AttributedString attributedStringWithAdjustedForegroundColorForNote(qint64 index, bool hasBackgroundShapes,
                                                                       const NoteBackgroundColourInfo& info);

    // The rich text the note drawing shows in note `index`, and the ink of its bar when it is drawn
    // as one; the same for the printing's look ahead.
    struct ShownText {
        AttributedString text;
        std::optional<double> barInk;
    };
    ShownText shownRichText(qint64 index, bool hasBackgroundShapes, const NoteBackgroundColourInfo& info);

    // The texts a print of the board area `area` lays out in text notes, each with the size of the
    // rectangle it is laid out in, for laying them out ahead: those of every text note near the
    // area (more than are drawn), none for a plain-text board or one drawn as text bars.
    struct PrintedText {
        qint64 note = -1;
        AttributedString text;
        QSizeF size;
        bool compatibility = false; // the typesetter behaviour it is laid out with
    };
    std::vector<PrintedText> printedTextsNear(const QRectF& area);

    // Draws the text in `rect` with this thread's note-text system, switching its line-height
    // policy only when `useStringDrawingCompatibility` asks for the other one.
    void drawNoteUsingCustomLayoutManager(const AttributedString& string, const QRectF& rect,
                                          bool useStringDrawingCompatibility = false);

    // ---- Text bars (TDRCanvasNoteDrawingTextBars.cpp) ----------------------------------------------
    // Small detail at the renderer's text detail scale: whether the text's lines are below a pixel
    // there, so that it is estimated and drawn as a bar; the same with the room its ink takes
    // (estimatedTextArea), none for text that is not; the text in `rect` as that bar, in `color` or
    // else its first colour (black without one), as light as its ink spread over the rectangle;
    // whether note corners, teeth and bubbles are below half a pixel, so that outlines are drawn as
    // their rectangles.
    bool showsAsTextBars(const AttributedString& string, bool useStringDrawingCompatibility) const;
    std::optional<double> textInkBelowAPixel(const AttributedString& string, bool useStringDrawingCompatibility) const;
    void drawTextBar(const AttributedString& string, const QRectF& rect, double ink,
                     const std::optional<Color>& color = std::nullopt);
    bool outlinesAreBelowAPixel() const;
    // A rectangle of the note being drawn, filled by the painter or, for a note the notes pass
    // gathers below a pixel, laid in the renderer's sub-pixel layer (TDRCanvasSubPixelLayer.h).
    void fillPlainRect(QPainter& painter, const QRectF& rect, const QBrush& brush);

private:
    // The colour info under the pass's shape order `shapesID` (-1: none); `inProgress` holds the
    // notes whose colour waits on this one.
    NoteBackgroundColourInfo backgroundColorInfo(qint64 index, const std::vector<qint64>* inProgress, int shapesID);
    // shapeShouldDrawHelpText under the pass's shape order `shapesID`.
    bool shapeShouldDrawHelpTextInPass(qint64 index, int shapesID);
    Color lineReferenceColor();
    // The help text of an empty shape laid out in `noteRect`, in the contrast of `color`.
    void drawShapeHelpText(const QRectF& noteRect, const Color& color);

    TDRThoughtGroupView& m_view;
};

} // namespace tdr
