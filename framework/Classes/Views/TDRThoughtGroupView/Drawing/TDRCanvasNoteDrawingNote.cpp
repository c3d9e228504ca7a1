// Drawing one note: its border and fill in its outline, its picture, text or help text, fading,
// the boundary of the note under the pointer and the tint of a drop target.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"

#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasDrawingPassMemo.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasSubPixelLayer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRDrawNoteAttributedStringManager.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRPreparedNoteTexts.h"
#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/BezierPathShapes.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/PathUtilities.h"
#include "Extensions/RectRelations.h"
#include "Platform/AttributedString.h"
#include "Platform/GraphicsContext.h"
#include "Platform/Image.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {


// A negative amount grows the rectangle: by -3, a width of 100 becomes 106.
QRectF inset(const QRectF& rect, double by) { return rect.adjusted(by, by, -by, -by); }

// The current colour of a drawing: the painter's brush, which fills and strokes alike.
void setColor(QPainter& painter, const Color& color) { painter.setBrush(GraphicsContext::brush(color)); }
// Both helpers paint with whatever brush the painter holds, so the matching setColor has to come
// before each call.
void fill(QPainter& painter, const BezierPath& path) { path.fill(painter, painter.brush()); }
void stroke(QPainter& painter, const BezierPath& path) { path.stroke(painter, painter.brush()); }

} // namespace

// Entry for callers that hold a drawing order as a list: it registers the order with the pass and
// draws by its number. Without a current painter nothing is done, not even the registering.
void TDRCanvasNoteDrawing::drawNote(qint64 index, const QRectF& noteRect, bool checkMouseOver,
                                    const std::optional<std::vector<qint64>>& backgroundShapeIndexesArray)
{
    if (!GraphicsContext::current())
        return;
    TDRCanvasRenderer::PassScope pass(*m_view.m_renderer);
    const int shapesID =
        backgroundShapeIndexesArray ? m_view.m_renderer->passMemo()->shapeOrderID(*backgroundShapeIndexesArray) : -1;
    drawNoteInPass(index, noteRect, checkMouseOver, shapesID);
}

// Works out how the note will look without painting, so that drawNoteInPass and opaqueBodyAreas
// can rest on the same values. A pass must already be open, since backgroundColorInfo dereferences
// the pass memo and no scope is opened here.
TDRCanvasNoteDrawing::NoteLook TDRCanvasNoteDrawing::noteLook(qint64 index, const QRectF& noteRect, int shapesID)
{
    TDRThoughtGroupView& view = m_view;
    TDRCanvasRenderer& renderer = *view.m_renderer;

    // Gather.
    const NoteType kind = view.noteType(index);
    const TDRThoughtGroupView::BackgroundShapeInfo behind = view.backgroundShapes().backgroundShapeInfoForNote(index);
    const bool hasShapes = !behind.indexesOfBackgroundShapes.isEmpty();
    const NoteBackgroundColourInfo colourInfo = backgroundColorInfo(index, nullptr, shapesID);
    Color workingColor = colourInfo.color();
    bool needsBackgroundBlend = colourInfo.needsBackgroundBlend();
    // Whatever the delegate answers is held to 0 through 5, so -2 gives no border and 9 gives 5.
    // Without a delegate there is none either.
    qint64 thickness =
        view.m_delegate ? std::clamp<qint64>(view.m_delegate->borderThicknessForNoteAtIndex(view, index), 0, 5) : 0;
    const NoteBorderStyle style =
        view.m_delegate ? view.m_delegate->borderTypeForNoteAtIndex(view, index) : NoteBorderStyle::rounded;
    // Pictures keep a plain rectangle even when their border style is jagged or cloud, so later
    // steps ask this flag and not the style alone.
    const bool spiky = kind != NoteType::image && (style == NoteBorderStyle::jagged || style == NoteBorderStyle::cloud);
    double radius = noteCornerRadius;
    QRectF rect = noteRect;
    const bool printing = view.isPrinting();
    const bool patternVisible = view.isPatternBackgroundVisible();
    const bool onScreen = !printing && !renderer.isDrawingToImage() && !renderer.isDrawingDragImage();
    const bool selected = view.m_selectedNoteIndexes.contains(index);

    // Fading.
    bool faded = false;
    // Two cases switch fading off: a drag image over a visible pattern, and a print told to ignore
    // fading. Otherwise a note also fades with a faded shape behind it.
    if (!(patternVisible && renderer.isDrawingDragImage()) && !(view.m_printIgnoresFading && printing))
        faded = (view.m_delegate && view.m_delegate->fadeNoteAtIndex(view, index)) || behind.isFaded;
    double fadeAmount = 1.0;
    if (faded) {
        fadeAmount = view.m_fadeFactor;
        if ((selected || view.m_selectedNoteIndexes.intersects(behind.indexesOfBackgroundShapes)) && onScreen)
            fadeAmount = std::min(0.4, view.m_fadeFactor);
    }
    // Fading alone asks for the blend, even where the colour did not. It has an effect only over a
    // visible pattern, because drawNoteInPass tests for both before it lays the overlay.
    if (!colourInfo.needsBackgroundBlend() && faded)
        needsBackgroundBlend = true;

    // Border colour.
    std::optional<Color> borderColor;
    if (thickness >= 1) {
        borderColor = view.m_delegate ? view.m_delegate->borderColorForNoteAtIndex(view, index) : std::nullopt;
        // The delegate's colour comes first, then the preferred text colour, and last a colour
        // that contrasts with what surrounds the note.
        if (!borderColor)
            borderColor = preferredDefaultTextColor();
        if (!borderColor) {
            Color base;
            if (!hasShapes) {
                base = printing && !view.m_printsBackground ? Color::whiteColor() : view.m_backgroundColor;
                // A pattern has no single colour to contrast with, so its average stands in.
                // Without an average, the board counts as white here and a patterned shape, below,
                // as black.
                if (hasPatternImage(base))
                    base = renderer.backgroundColorPatternImageAverageColor().value_or(Color::whiteColor());
            } else {
                base = colourInfo.shapeColor();
                if (hasPatternImage(base))
                    base = renderer.backgroundColorPatternImageAverageColor().value_or(Color::blackColor());
            }
            borderColor = contrastingLabelColor(base);
        }
        // Over a bare visible pattern the border keeps its full colour, because the overlay
        // painted at the end of drawNoteInPass covers the border as well; blending here too would
        // fade it twice.
        if (faded && (!patternVisible || hasShapes))
            borderColor = borderColor->blended(fadeAmount, colourInfo.shapeColor()).value_or(*borderColor);
    }

    // Jagged and cloud outlines take room beside the note; a thick border grows the others.
    if (spiky)
        rect.adjust(-noteShapeXPadding, 0, noteShapeXPadding, 0);
    // A selected jagged or cloud note shows a border of 1 on screen, whatever its thickness. The
    // other styles keep their thickness, and the rectangle and corner radius are fitted to it. A
    // thickness of 0 leaves both as they are.
    if (thickness > 0) {
        if (spiky) {
            if (selected && onScreen)
                thickness = 1;
        } else {
            const BorderInfo border = rectWithBorderInfo(index, noteRect, style, thickness, noteCornerRadius);
            rect = border.rect;
            radius = border.adjustedCornerRadius;
        }
    }

    // A note without colours of its own shows its surroundings.
    const std::optional<Color> ownTextColor =
        view.m_delegate ? view.m_delegate->textColorForNoteAtIndex(view, index) : std::nullopt;
    const std::optional<Color> ownFill =
        view.m_delegate ? view.m_delegate->fillColorForNoteAtIndex(view, index) : std::nullopt;
    // This replaces the colour found by backgroundColorInfo only when the note has neither a text
    // colour nor a fill; either one alone keeps that colour.
    if (!ownTextColor && !ownFill)
        workingColor = adjustedBackgroundColorForNote(index, hasShapes, colourInfo);

    // drawNoteInPass takes this structure apart by position, so a field added, removed or moved in
    // its type has to be matched in the binding there.
    return NoteLook{.kind = kind,
                    .colourInfo = colourInfo,
                    .hasShapes = hasShapes,
                    .workingColor = workingColor,
                    .needsBackgroundBlend = needsBackgroundBlend,
                    .thickness = thickness,
                    .style = style,
                    .spiky = spiky,
                    .radius = radius,
                    .rect = rect,
                    .printing = printing,
                    .patternVisible = patternVisible,
                    .onScreen = onScreen,
                    .selected = selected,
                    .faded = faded,
                    .fadeAmount = fadeAmount,
                    .borderColor = borderColor};
}

// Gives the parts of the note that its first fill is certain to cover opaquely. An empty answer
// means that nothing can be promised, not that the note paints nothing.
std::vector<QRectF> TDRCanvasNoteDrawing::opaqueBodyAreas(const NoteLook& look) const
{
    // The first fill: the border colour in the outline, or the body's colour where there is no
    // border (drawNoteInPass). Whatever it covers in full takes its colour when it is opaque.
    const std::optional<Color> first = look.thickness > 0 ? look.borderColor : std::optional(look.workingColor);
    // Patterns and translucent colours let the ground show, teeth and bubbles leave gaps at the
    // edge, and below a pixel the outlines are drawn another way. In each of these cases no area
    // is given.
    if (!first || first->isPattern() || !first->toQColor().rgba64().isOpaque() || look.spiky || outlinesAreBelowAPixel()
        || !look.rect.isValid())
        return {};
    if (look.kind == NoteType::image || look.style == NoteBorderStyle::square)
        return {look.rect};
    // A rounded rectangle holds the rectangle less its radius across and less it down.
    const double r = std::max(look.radius, 0.0);
    std::vector<QRectF> areas;
    // The two bands cross and leave out just the corners: 100 by 40 with a radius of 6 gives 100
    // by 28 and 88 by 40. With a radius of 25 the first band would be -10 high, so it is dropped
    // as invalid.
    for (const QRectF& area : {look.rect.adjusted(0, r, 0, -r), look.rect.adjusted(r, 0, -r, 0)}) {
        if (area.isValid())
            areas.push_back(area);
    }
    return areas;
}

void TDRCanvasNoteDrawing::drawNoteInPass(qint64 index, const QRectF& noteRect, bool checkMouseOver, int shapesID)
{
    if (!GraphicsContext::current())
        return;
    TDRCanvasRenderer::PassScope pass(*m_view.m_renderer);
    // The scope above has to be open before noteLook runs, since that reads the pass memo.
    drawNoteInPass(index, noteRect, checkMouseOver, shapesID, noteLook(index, noteRect, shapesID));
}

// Paints from back to front: the body in the border colour, the inner body, the content, the
// pointer's boundary, the faded pattern and the tint of a drop target. Each step covers the ones
// before it, so their order matters.
void TDRCanvasNoteDrawing::drawNoteInPass(qint64 index, const QRectF& noteRect, bool checkMouseOver, int shapesID,
                                          const NoteLook& look)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    // Called for every note of a pass: the canvas and the renderer through local references.
    TDRThoughtGroupView& view = m_view;
    TDRCanvasRenderer& renderer = *view.m_renderer;
    TDRCanvasRenderer::PassScope pass(renderer);
    // The names are bound by position and must follow the order of the fields in NoteLook.
    const auto& [kind, colourInfo, hasShapes, workingColor, needsBackgroundBlend, thickness, style, spiky, radius,
                 lookRect, printing, patternVisible, onScreen, selected, faded, fadeAmount, borderColor] = look;
    // A copy, because a bordered note may go back to its own rectangle once the border is painted.
    QRectF rect = lookRect;

    // Body: the border colour in the outline, then the inner fill.
    if (thickness > 0) {
        if (borderColor)
            setColor(*painter, *borderColor);
    } else {
        setColor(*painter, workingColor);
    }
    // In a picture where corners, teeth and bubbles are below a pixel, outlines are their
    // rectangles (a stroked one showing its outer half, as the stroked outline does).
    const bool plainOutlines = outlinesAreBelowAPixel();
    BezierPath outline;
    // There the outline is a rectangle, made a path only for the rare drawing that fills it.
    QRectF plainOutline;
    if (plainOutlines) {
        plainOutline = rect;
        fillPlainRect(*painter, spiky && thickness > 0 ? inset(rect, -double(thickness)) : rect, painter->brush());
    } else if (kind == NoteType::image) {
        outline = BezierPath::withRect(rect);
        fill(*painter, outline);
    } else if (style == NoteBorderStyle::cloud || style == NoteBorderStyle::jagged) {
        outline = style == NoteBorderStyle::cloud ? pathWithCloudRect(rect, noteOutlineBubbleWidth)
                                                  : pathWithZigZagRect(rect, noteOutlineZig, noteOutlineZag);
        if (thickness > 0) {
            outline.setLineWidth(2.0 * double(thickness));
            if (style == NoteBorderStyle::cloud)
                outline.setLineJoinStyle(BezierPath::LineJoinStyle::round);
            stroke(*painter, outline);
        } else {
            fill(*painter, outline);
        }
    } else if (style == NoteBorderStyle::square) {
        outline = BezierPath::withRect(rect);
        fill(*painter, outline);
    } else {
        outline = pathWithRoundedRect(rect, radius);
        fill(*painter, outline);
    }
    const bool roundedStyle = style != NoteBorderStyle::square && style != NoteBorderStyle::jagged
        && style != NoteBorderStyle::cloud;
    const bool overlayShows = needsBackgroundBlend && patternVisible && fadeAmount < 1.0;
    BezierPath overlay;
    // Taken now, because the outline is replaced by the inner body below and the pattern has to
    // cover the border as well. A faded rounded note without a border gets a slightly larger
    // overlay: a left edge at 10 and a width of 100 become 9.9 and 100.2.
    if (overlayShows)
        overlay = faded && patternVisible && roundedStyle && thickness == 0 && !plainOutlines
            ? pathWithRoundedRect(QRectF(rect.x() - 0.1, rect.y() - 0.15, rect.width() + 0.2, rect.height() + 0.2), radius + 0.1)
            : plainOutlines ? BezierPath::withRect(plainOutline)
                            : outline;
    if (thickness > 0) {
        setColor(*painter, workingColor);
        QRectF inner = rect;
        if (spiky) {
            // Covers the inner half of the doubled stroke: the border shows its thickness outside.
            if (plainOutlines)
                plainOutline = rect;
            else
                outline = style == NoteBorderStyle::jagged ? pathWithZigZagRect(rect, noteOutlineZig, noteOutlineZag)
                                                           : pathWithCloudRect(rect, noteOutlineBubbleWidth);
        } else {
            // The outer body was painted in the fitted rectangle; the inner one now goes back to
            // the note's own. A border of 1, or a selected note on screen, keeps the fitted
            // rectangle. Whichever is chosen also places the picture and the pointer's boundary
            // further down.
            if ((thickness >= 2 && !selected) || !onScreen)
                rect = noteRect;
            // One unit of the border colour stays visible inside the chosen rectangle. The inner
            // corners are one unit tighter as well, so that they run parallel to the rectangle's
            // own.
            inner = inset(rect, 1.0);
            if (plainOutlines)
                plainOutline = inner;
            else
                outline = kind == NoteType::image || style == NoteBorderStyle::square
                    ? BezierPath::withRect(inner)
                    : pathWithRoundedRect(inner, noteCornerRadius - 1.0);
        }
        if (plainOutlines)
            fillPlainRect(*painter, inner, painter->brush());
        else
            fill(*painter, outline);
    }

    // Content.
    if (kind == NoteType::image) {
        std::optional<Image> picture =
            view.m_dataSource ? view.m_dataSource->imageForNoteAtIndex(view, index, nullptr) : std::nullopt;
        // Without a data source, or with a missing or null picture, the note shows as a black
        // rectangle.
        if (picture && !picture->isNull()) {
            painter->save();
            // Multiplies the opacity already set on the painter instead of replacing it. A fade of
            // 0.7 leaves the picture at 0.3 of it, and the body painted before shows through.
            painter->setOpacity(painter->opacity() * (faded ? 1.0 - fadeAmount : 1.0));
            painter->drawImage(rect, picture->bitmap(), QRectF(picture->bitmap().rect()));
            painter->restore();
            // Stroked after the picture, which would otherwise cover it. The inset of one half
            // keeps a line one unit wide within the picture's edge.
            if (borderColor) {
                setColor(*painter, *borderColor);
                stroke(*painter, BezierPath::withRect(inset(rect, 0.5)));
            }
        } else {
            setColor(*painter, Color::blackColor());
            fill(*painter, BezierPath::withRect(rect));
        }
    } else if (kind == NoteType::backgroundShape) {
        if (onScreen && shapeShouldDrawHelpTextInPass(index, shapesID))
            drawShapeHelpText(noteRect, workingColor);
    } else if (onScreen && index == view.m_editedNoteIndex && view.isNoteEditorPlaced()) {
        // The editor over the note shows its text as it is being edited; the note's stored text
        // under it would show through wherever the two differ.
    } else {
        const QRectF textArea = view.textRect(noteRect);
        if (view.m_isRichText) {
            const bool compatibility = view.m_uses10_2CompatibilityTypesetterBehavior;
            // A print that looked ahead made the same text for this note already.
            const PreparedNoteTexts* lookedAhead = PreparedNoteTexts::current();
            const std::optional<AttributedString> made = lookedAhead ? lookedAhead->textOfNote(&view, index) : std::nullopt;
            // A text prepared ahead is used as it stands and without a bar. Otherwise
            // shownRichText decides between readable text and a bar, and the ink is set only for a
            // bar.
            const auto [text, ink] = made ? ShownText{*made, std::nullopt} : shownRichText(index, hasShapes, colourInfo);
            // The veil painted further down covers the text area alone, so text running past that
            // area is clipped; it would stay unfaded there.
            if (faded) {
                painter->save();
                painter->setClipRect(textArea, Qt::IntersectClip);
            }
            if (ink)
                drawTextBar(text, textArea, *ink, adjustedForegroundColorForNote(index, hasShapes, colourInfo));
            else
                drawNoteUsingCustomLayoutManager(text, textArea, compatibility);
            if (faded) {
                painter->restore();
                // Over a visible pattern the overlay at the end does the fading, so no veil is
                // laid here.
                if (!patternVisible) {
                    // The text shows through at 1 − the fade amount.
                    setColor(*painter, workingColor.withAlpha(fadeAmount));
                    if (renderer.subPixelLayerOfNote())
                        fillPlainRect(*painter, textArea, painter->brush());
                    else
                        fill(*painter, BezierPath::withRect(textArea));
                }
            }
        } else {
            TextAttributes attributes = view.attributesForNote(index);
            if (faded && !patternVisible) {
                // Plain text has one colour throughout, so it is faded by mixing that colour with
                // the body instead of laying a veil over the finished text.
                const Color foreground = attributes.foregroundColor.value_or(view.defaultTextColorForNote(index));
                attributes.foregroundColor = foreground.blended(fadeAmount, workingColor);
            }
            const QString string =
                view.m_dataSource ? view.m_dataSource->stringValueForNoteAtIndex(view, index) : QString();
            drawNoteUsingCustomLayoutManager(AttributedString(string, attributes), textArea,
                                             view.m_uses10_2CompatibilityTypesetterBehavior);
        }
    }

    // The boundary of the note under the pointer. A thumbnail's canvas is never shown, so no
    // pointer is over it (its hover note comes from the window point (0, 0)).
    if (view.m_showsNoteBoundariesOnMouseOver && checkMouseOver && view.m_mouseOverIndex == index && onScreen
        && !renderer.isDrawingThumbnailImage()) {
        // The tracking area is in canvas units, so the pointer's place in the view is divided by
        // the scale: at a scale of 2, 300 in the view is 150 on the canvas.
        const QPointF pointer = QPointF(view.mapFromGlobal(QCursor::pos())) / view.m_scaleFactor;
        // The remembered note can be out of date by the time it is drawn. If the pointer has left
        // it, the memory is cleared and no boundary appears.
        if (!rectContainsPoint(view.trackingAreaForNote(index), pointer)) {
            view.m_mouseOverIndex = -1;
        } else {
            const Color boundaryColor = preferredDefaultTextColor().value_or(contrastingLabelColor(workingColor));
            BezierPath boundary;
            if (kind == NoteType::image) {
                boundary = BezierPath::withRect(rect);
            } else if (style == NoteBorderStyle::square) {
                boundary = BezierPath::withRect(inset(rect, 1.0));
            } else if (style == NoteBorderStyle::jagged) {
                boundary = pathWithZigZagRect(rect, noteOutlineZig, noteOutlineZag);
            } else if (style == NoteBorderStyle::cloud) {
                boundary = pathWithCloudRect(rect, noteOutlineBubbleWidth);
                boundary.setLineJoinStyle(BezierPath::LineJoinStyle::round);
            } else {
                boundary = pathWithRoundedRect(inset(rect, 1.0), noteCornerRadius);
            }
            standardLineDash(boundary, 1.0);
            // With a border the dashes take the border's colour; the preferred or contrasting
            // colour serves only notes without one.
            if (thickness > 0) {
                if (borderColor)
                    setColor(*painter, *borderColor);
            } else {
                setColor(*painter, boundaryColor);
            }
            stroke(*painter, boundary);
        }
    }

    // A faded note over a visible picture: the picture, faded, over the note.
    if (overlayShows) {
        // The amount was copied unchanged from the same expression in noteLook, so the exact
        // comparison holds. With a fade factor of 0.4 or less, selected and unselected notes fade
        // alike and both get the first colour.
        const std::optional<Color>& patternColor =
            fadeAmount == std::min(0.4, view.m_fadeFactor) ? view.m_selectedFadedPatternColor
                                                           : renderer.fadedPatternColor();
        painter->save();
        GraphicsContext::setPatternPhase(renderer.patternPhaseForCurrentContext());
        if (patternColor)
            setColor(*painter, *patternColor);
        // Wide enough to reach the outer edge of the border: 0 without one, 0.5 for a plain
        // border, and 6.5 for a jagged one of thickness 3, of which 3.25 lie outside the outline.
        const double overlayLineWidth = thickness > 0 ? (spiky ? 2.0 * double(thickness) : 0.0) + 0.5 : 0.0;
        if (renderer.subPixelLayerOfNote()) {
            // The stroke and the fill together cover the rectangle grown by half the line.
            fillPlainRect(*painter, inset(overlay.bounds(), -overlayLineWidth / 2.0), painter->brush());
        } else {
            if (thickness > 0) {
                overlay.setLineWidth(overlayLineWidth);
                stroke(*painter, overlay);
            }
            fill(*painter, overlay);
        }
        painter->restore();
    }

    // The target of a drop.
    if (checkMouseOver && view.dropOnIndex() == index && !printing && !renderer.isDrawingToImage()) {
        setColor(*painter, contrastingLabelColor(workingColor).withAlpha(0.15));
        // The outline is by now the inner body if there is a border, so the tint leaves the border
        // itself alone.
        fill(*painter, plainOutlines ? BezierPath::withRect(plainOutline) : outline);
    }
}

// For callers holding a list instead of a pass number; without an order no help text is due.
bool TDRCanvasNoteDrawing::shapeShouldDrawHelpText(qint64 index,
                                                   const std::optional<std::vector<qint64>>& backgroundShapesDrawingOrder)
{
    if (!backgroundShapesDrawingOrder)
        return false;
    TDRCanvasRenderer::PassScope pass(*m_view.m_renderer);
    const int shapesID = m_view.m_renderer->passMemo()->shapeOrderID(*backgroundShapesDrawingOrder);
    return shapeShouldDrawHelpTextInPass(index, shapesID);
}

// Help text belongs on a shape only if no ordinary note meets its rectangle and no shape drawn
// above hides it. The answer is found once for each rectangle and order and kept in the pass memo,
// so shapes stacked at the same place share one search.
bool TDRCanvasNoteDrawing::shapeShouldDrawHelpTextInPass(qint64 index, int shapesID)
{
    using ShapesOfOneRect = TDRCanvasRenderer::DrawingPassMemo::ShapesOfOneRect;
    TDRCanvasRenderer::DrawingPassMemo* memo = m_view.m_renderer->passMemo();
    if (!memo || !holdsIndex(memo->shapeOrders, shapesID) || !holdsIndex(m_view.laidOutRects(), index)
        || m_view.noteType(index) != NoteType::backgroundShape)
        return false;
    const TDRCanvasShapeDrawingOrder& order = *memo->shapeOrders[size_t(shapesID)].order;
    const auto& rects = m_view.laidOutRects();
    const QRectF shapeRect = rects[size_t(index)].normalized();
    // Normalized, so that a rectangle given backwards, at 10 with a width of -10, has the same
    // edges 0 and 10 as one given forwards.
    const auto edges = [](const QRectF& rect) {
        const QRectF r = rect.normalized();
        return std::make_tuple(r.left(), r.top(), r.right(), r.bottom());
    };
    // The order is part of the key because another order may put another shape on top of the same
    // rectangle.
    const auto key = std::tuple_cat(std::make_tuple(shapesID), edges(shapeRect));
    auto found = memo->shapesByRect.find(key);
    if (found == memo->shapesByRect.end()) {
        ShapesOfOneRect answer;
        const IndexSet& shapes = m_view.backgroundShapes().backgroundShapeIndexes();
        // Everything laid out that meets the rectangle, in index order.
        const IndexSet meeting = m_view.indexesOfItems(shapeRect, NoteType::all);
        std::optional<qint64> topmostAt;
        for (const qint64 item : meeting) {
            if (!shapes.contains(item)) {
                answer.noteMeetsIt = true; // a note lies on the shapes
                // No topmost shape is needed any more: one note is enough to refuse the help text
                // for each shape at this rectangle.
                break;
            }
            // Shapes count here by their first place, whereas backgroundColorInfo ranks them by
            // their last. With the order 4, 7, 4 and equal edges, shape 7 at place 1 is topmost
            // over shape 4 at place 0.
            const std::optional<qint64> at = order.firstPlace(item);
            if (at && (!topmostAt || *at > *topmostAt) && edges(rects[size_t(item)]) == edges(shapeRect)) {
                topmostAt = at;
                answer.topmost = item;
            }
        }
        // The topmost is hidden by a shape inside it drawn above it.
        answer.topmostShowsHelp = !answer.noteMeetsIt && topmostAt
            && std::none_of(meeting.begin(), meeting.end(), [&](qint64 item) {
                   const std::optional<qint64> at = order.firstPlace(item);
                   // The strict comparison keeps the topmost shape from counting as its own cover.
                   // A higher shape that only overlaps the rectangle does not hide the help text;
                   // it has to lie wholly inside.
                   return at && *at > *topmostAt && rectContainsRect(shapeRect, rects[size_t(item)]);
               });
        found = memo->shapesByRect.emplace(key, answer).first;
    }
    const ShapesOfOneRect& shapesThere = found->second;
    if (shapesThere.noteMeetsIt)
        return false;
    // A shape the order does not place has nothing drawn above it. Of those it places at this
    // rectangle, each below the topmost has that one, inside its edges, drawn above it.
    if (!order.firstPlace(index))
        return true;
    return index == shapesThere.topmost && shapesThere.topmostShowsHelp;
}

// Tries the longer text first and then the shorter one, and draws nothing if neither fits inside
// the note's padding.
void TDRCanvasNoteDrawing::drawShapeHelpText(const QRectF& noteRect, const Color& color)
{
    const Color textColor = contrastingLabelColor(color).blended(0.5, color).value_or(Color::gray(0.5));
    const TextAttributes attributes{.font = fontWithSize(NSFont::systemFont(0), NSFont::smallSystemFontSize),
                                    .foregroundColor = textColor};
    TDRDrawNoteAttributedStringManager& manager = TDRDrawNoteAttributedStringManager::shared();
    const auto sizeOf = [&manager](const AttributedString& text) {
        // Measured without limits, so the lines do not wrap and the size is the text's natural
        // one. This changes the shared manager, which drawNoteUsingCustomLayoutManager sets up
        // again before it draws.
        manager.setContainerSize(QSizeF(unlimitedTextWidth, unlimitedTextHeight));
        manager.setTextStorage(text);
        return manager.layOut();
    };
    const double roomWidth = noteRect.width() - 2 * m_view.m_textNotePadding.width();
    const double roomHeight = noteRect.height() - 2 * m_view.m_textNotePadding.height();
    for (const char* key : {"- Drag notes inside.\n- Alt-click to select with overlapping notes.", "Drag notes inside."}) {
        const AttributedString text(TDRLocalize::string(QString::fromUtf8(key)), attributes);
        const QSizeF size = sizeOf(text);
        if (!(roomWidth > size.width() && roomHeight > size.height()))
            continue;
        // Centred and rounded to whole units: a text 61 wide in a note at 10 with a width of 200
        // would start at 79.5 and is placed at 80.
        const QRectF rect(std::round(noteRect.x() + (noteRect.width() - size.width()) / 2),
                          std::round(noteRect.y() + (noteRect.height() - size.height()) / 2), size.width(), size.height());
        if (rect.width() > 0)
            drawNoteUsingCustomLayoutManager(text, rect, m_view.m_uses10_2CompatibilityTypesetterBehavior);
        return;
    }
}

// Chooses between the text as it will be read and a bar in its place. The stored text is fetched
// for this test only while the renderer has a text detail scale.
TDRCanvasNoteDrawing::ShownText TDRCanvasNoteDrawing::shownRichText(qint64 index, bool hasBackgroundShapes,
                                                                   const NoteBackgroundColourInfo& info)
{
    const bool compatibility = m_view.m_uses10_2CompatibilityTypesetterBehavior;
    // Text too small to read shows as a bar in its colour: it is not recoloured for that.
    const AttributedString stored = m_view.m_renderer->textDetailScale() && m_view.m_dataSource
        ? m_view.m_dataSource->attributedStringValueForNoteAtIndex(m_view, index)
        : AttributedString();
    // The bar returns the text without adjusted colours; drawNoteInPass hands the adjusted colour
    // to drawTextBar separately.
    if (const std::optional<double> ink = textInkBelowAPixel(stored, compatibility))
        return ShownText{stored, ink};
    return ShownText{withFormattedLinks(attributedStringWithAdjustedForegroundColorForNote(index, hasBackgroundShapes, info)),
                     std::nullopt};
}

// Makes the texts near an area ahead of their drawing, through the same shownRichText that
// drawNoteInPass uses, so both come out alike. Plain text, or a renderer with a text detail scale,
// gives an empty list.
std::vector<TDRCanvasNoteDrawing::PrintedText> TDRCanvasNoteDrawing::printedTextsNear(const QRectF& area)
{
    TDRThoughtGroupView& view = m_view;
    std::vector<PrintedText> texts;
    if (!view.m_isRichText || view.m_renderer->textDetailScale())
        return texts;
    TDRCanvasRenderer::PassScope pass(*view.m_renderer);
    // As the notes pass asks: the colour behind a note under the board's kept order of its shapes.
    const int shapesID = view.m_renderer->passMemo()->shapeOrderID(view.backgroundShapes().keptDrawingOrder());
    for (const qint64 index : view.indexesOfItems(area, NoteType::text)) {
        if (!holdsIndex(view.laidOutRects(), index) || view.noteType(index) != NoteType::text)
            continue;
        const bool hasShapes = !view.backgroundShapes().backgroundShapeInfoForNote(index).indexesOfBackgroundShapes.isEmpty();
        ShownText shown = shownRichText(index, hasShapes, backgroundColorInfo(index, nullptr, shapesID));
        // Texts that would show as bars are left out, whichever of the two tests finds them.
        if (shown.barInk || textInkBelowAPixel(shown.text, view.m_uses10_2CompatibilityTypesetterBehavior))
            continue;
        // The text is moved out of the local result, so nothing may read it after this. The size
        // and the compatibility setting go along because the layout depends on them.
        texts.push_back(PrintedText{index, std::move(shown.text), view.textRect(view.laidOutRects()[size_t(index)]).size(),
                                    view.m_uses10_2CompatibilityTypesetterBehavior});
    }
    return texts;
}

AttributedString TDRCanvasNoteDrawing::attributedStringWithAdjustedForegroundColorForNote(
    qint64 index, bool hasBackgroundShapes, const NoteBackgroundColourInfo& info)
{
    AttributedString text =
        m_view.m_dataSource ? m_view.m_dataSource->attributedStringValueForNoteAtIndex(m_view, index) : AttributedString();
    if (!text.isEmpty()) {
        // No colour comes back for a note with a text colour of its own, and its text then keeps
        // the colours it was stored with.
        if (const std::optional<Color> color = adjustedForegroundColorForNote(index, hasBackgroundShapes, info))
            setForegroundColor(text, *color);
    }
    return text;
}

// Lays the text out in the shared manager and draws it from the rectangle's top left corner,
// unless it is too small to read and a bar takes its place.
void TDRCanvasNoteDrawing::drawNoteUsingCustomLayoutManager(const AttributedString& string, const QRectF& rect,
                                                            bool useStringDrawingCompatibility)
{
    if (const std::optional<double> ink = textInkBelowAPixel(string, useStringDrawingCompatibility)) {
        drawTextBar(string, rect, *ink);
        return;
    }
    // Laid-out text is drawn by the painter: what a gathered note laid below a pixel goes first.
    if (TDRCanvasSubPixelLayer* layer = m_view.m_renderer->subPixelLayerOfNote(); layer && GraphicsContext::current())
        layer->flush(*GraphicsContext::current());
    TDRDrawNoteAttributedStringManager& manager = TDRDrawNoteAttributedStringManager::shared();
    // The flag records which line height policy the shared manager holds, so the two are changed
    // together and only when the wanted setting differs.
    if (manager.didUseStringDrawingCompatibility() != useStringDrawingCompatibility) {
        manager.setLineHeightPolicy(lineHeightPolicy(useStringDrawingCompatibility));
        manager.setDidUseStringDrawingCompatibility(useStringDrawingCompatibility);
    }
    manager.setContainerSize(rect.size());
    manager.setTextStorage(string);
    // The layout needs the container size and the text set just before, and the glyphs are drawn
    // from it; the steps cannot change places.
    manager.layOut();
    manager.drawGlyphs(rect.topLeft());
}

} // namespace tdr
