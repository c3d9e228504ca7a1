// The board drawing pass: background, help text, shapes, connections, notes with their outlines,
// page guides, marquee and the disabled veil, for the screen and every other output.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasCoveredText.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasDrawingPassMemo.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasSubPixelLayer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Extensions/BezierPathShapes.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/PathUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/BezierPath.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace tdr {

using canvasindexes::holdsIndex;
using NoteType = TDRThoughtGroupViewConstants::NoteType;
using Output = CanvasDrawingOptions::Output;

namespace {

constexpr double pageGuideThickness = 1.0;
constexpr double disabledVeilAlpha = 0.5;
constexpr double helpTextAlpha = 0.75;
constexpr double shapeSidePadding = 5.0;

QRectF grown(const QRectF& rect, double by) { return rect.adjusted(-by, -by, by, by); }

// The marquee colour, made from plain components.
Color marqueeColor() { return Color::rgb(0.6, 0.6, 0.73, 1.0); }

// The most a note's drawing reaches beyond its laid-out rectangle at the thicknesses notes keep
// (a cloud border of 5): the spatial query allows for it before the exact test.
constexpr double boundsAllowance = 20.0;

// The entries of `order` that are in `set`, in order.
std::vector<qint64> keeping(const std::vector<qint64>& order, const IndexSet& set)
{
    std::vector<qint64> kept;
    for (qint64 index : order) {
        if (set.contains(index))
            kept.push_back(index);
    }
    return kept;
}

} // namespace

// ---- Entry points ----------------------------------------------------------------------------------

TDRCanvasRenderer::TDRCanvasRenderer(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasRenderer::~TDRCanvasRenderer() = default;

TDRCanvasRenderer& TDRThoughtGroupView::renderer() const
{
    return *m_renderer;
}

// Paints the dirty area through drawBoard, the painter scaled by the zoom.
void TDRThoughtGroupView::paintEvent(QPaintEvent* event)
{
    // Before the painter: either may resize the canvas.
    layoutIfNeeded();
    m_layout->settleWhereVisible();
    {
        const TDRCanvasBoardLayout::DrawingFrame frame(*m_layout);
        QPainter painter(this);
        const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
        painter.scale(scale, scale);
        const QRectF dirty(event->rect());
        m_renderer->drawBoard(painter, QRectF(dirty.topLeft() / scale, dirty.size() / scale), DrawingOptions());
    }
    m_layout->frameWasDrawn();
}

void TDRThoughtGroupView::drawBoard(QPainter& painter, const QRectF& rect, const DrawingOptions& options)
{
    m_renderer->drawBoard(painter, rect, options);
}

void TDRThoughtGroupView::draw(const QRectF& dirtyRect)
{
    m_renderer->draw(dirtyRect);
}

QRectF TDRThoughtGroupView::printingRect(const std::optional<IndexSet>& indexes)
{
    return m_renderer->printingRect(indexes);
}

std::optional<double> TDRThoughtGroupView::textDetailScale() const
{
    return m_renderer->textDetailScale();
}

void TDRThoughtGroupView::setTextDetailScale(std::optional<double> pixelsPerPoint)
{
    m_renderer->setTextDetailScale(pixelsPerPoint);
}

void TDRCanvasRenderer::drawBoard(QPainter& painter, const QRectF& rect, const CanvasDrawingOptions& options)
{
    const bool wasDrawingToImage = m_isDrawingToImage;
    const bool wasDrawingDragImage = m_isDrawingDragImage;
    const bool wasDrawingThumbnailImage = m_isDrawingThumbnailImage;
    m_isDrawingToImage = wasDrawingToImage || options.output == Output::image;
    m_isDrawingDragImage = wasDrawingDragImage || options.output == Output::dragImage;
    m_isDrawingThumbnailImage = wasDrawingThumbnailImage || options.output == Output::thumbnail;
    painter.save();
    // A fresh context: black as the current colour, smooth edges, text and pictures.
    painter.setBrush(Qt::black);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    {
        // Print output drawn inside a printed page keeps that page's print-job record.
        std::optional<GraphicsContext::PrintJob> page;
        if (options.output == Output::print && GraphicsContext::current() == &painter)
            page = GraphicsContext::printJob();
        GraphicsContext::Scope scope(&painter, options.output == Output::print ? GraphicsContext::Destination::print
                                                                               : GraphicsContext::Destination::byDevice);
        if (page)
            GraphicsContext::setPrintJob(page);
        draw(rect);
    }
    painter.restore();
    m_isDrawingToImage = wasDrawingToImage;
    m_isDrawingDragImage = wasDrawingDragImage;
    m_isDrawingThumbnailImage = wasDrawingThumbnailImage;
}

// ---- The pass --------------------------------------------------------------------------------------

void TDRCanvasRenderer::draw(const QRectF& dirtyRect)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    const QRectF clipRect = drawingBounds().intersected(dirtyRect);
    // The shapes behind notes and the colours behind them are found once for the whole pass.
    PassScope pass(*this);

    // The pattern phase holds until the end of the pass.
    const bool savesPatternState = m_hasPatternImageBackground;
    if (savesPatternState) {
        painter->save();
        GraphicsContext::setPatternPhase(patternPhaseForCurrentContext());
    }
    // The pass's scope drops the shapes it found when it ends.
    const auto finish = [&] {
        if (savesPatternState)
            painter->restore();
    };

    const qint64 count = m_view.numberOfNotes();
    if (m_view.isPrinting() && count == 0) {
        finish();
        return;
    }
    if (!(m_view.isPrinting() && !m_view.m_printsBackground)) {
        if (m_view.m_backgroundColor.isPattern())
            painter->fillRect(clipRect, Qt::white);
        painter->fillRect(clipRect, GraphicsContext::brush(m_view.m_backgroundColor));
    }
    if (count == 0) {
        drawHelpText();
        finish();
        return;
    }

    // Only what lies near the area is visited; the passes still test each note exactly. The shapes
    // come from the canvas's list of them, the notes from those near the area.
    const IndexSet nearby = m_view.indexesOfItems(
        grown(clipRect, noteDrawingPadding + boundsAllowance), NoteType::all);
    // The shapes' drawing order is kept with the layout; the pass takes the few near its area from it.
    const std::shared_ptr<const TDRCanvasShapeDrawingOrder> shapes = m_view.m_backgroundShapes->keptDrawingOrder();
    TDRThoughtGroupView::DrawingOrder notes = m_view.noteIndexesInDrawingOrder(nearby);
    // A data source that keeps the drawing order answers the whole board's.
    const bool wholeOrder = notes.foundIndexes.isEmpty() && !notes.indexesInDrawingOrder.empty();
    if (m_view.m_editedNoteIndex != -1) {
        std::vector<qint64>& order = notes.indexesInDrawingOrder;
        const auto edited = std::remove(order.begin(), order.end(), m_view.m_editedNoteIndex);
        if (edited != order.end()) {
            order.erase(edited, order.end());
            order.push_back(m_view.m_editedNoteIndex);
        }
    }
    const std::vector<qint64> shapesToDraw = shapes->entriesIn(nearby);
    const std::vector<qint64> notesToDraw = wholeOrder ? keeping(notes.indexesInDrawingOrder, nearby)
                                                       : notes.indexesInDrawingOrder;

    // The lines that can meet the area: the ends of each are the notes to walk (the walk keeps
    // its order and still tests each line exactly).
    const std::optional<IndexSet> connected = m_view.noteIndexes().notesOfConnectionsNear(clipRect, boundsAllowance);
    if (shapes->indexes().empty()) {
        // Every note is a text or a picture here; a data source's own order draws no lines.
        if (!wholeOrder)
            drawConnectionsBetweenNotes(connected ? *connected : m_view.allNoteIndexes(), clipRect, QPointF(),
                                        NoteConnectionDrawingMethod::betweenAll, false);
    } else {
        drawShadowsForNotes(shapesToDraw, clipRect, noteDrawingPadding);
        drawNotes(shapesToDraw, clipRect, noteDrawingPadding, m_view.isPrinting(), shapes);
        drawConnectionsBetweenNotes(connected ? *connected : m_view.allNoteIndexes(), clipRect, QPointF(),
                                    NoteConnectionDrawingMethod::betweenAll, true);
    }
    if (!notes.indexesInDrawingOrder.empty()) {
        drawShadowsForNotes(notesToDraw, clipRect, noteDrawingPadding);
        drawNotes(notesToDraw, clipRect, noteDrawingPadding, m_view.isPrinting(), shapes);
    }

    if (m_view.m_drawsPageGuides && !m_view.isPrinting())
        drawPageGuides(*painter);
    if (const QRectF marquee = m_view.marqueeSelectionBounds();
        marquee != QRectF() && !m_view.isPrinting() && !m_isDrawingToImage)
        drawMarquee(marquee);
    if (m_view.m_usesDisabledAppearance) {
        painter->save();
        if (m_view.m_backgroundColor.isPattern())
            painter->setOpacity(painter->opacity() * disabledVeilAlpha);
        painter->fillRect(clipRect,
            GraphicsContext::brush(m_view.m_backgroundColor.isPattern()
                    ? m_view.m_backgroundColor
                    : m_view.m_backgroundColor.withAlpha(disabledVeilAlpha)));
        painter->restore();
    }
    finish();
}

void TDRCanvasRenderer::drawPageGuides(QPainter& painter)
{
    const std::optional<Color> guide
        = contrastingLabelColor(m_view.m_backgroundColor).blended(0.8, m_view.m_backgroundColor);
    if (!guide)
        return;
    const QColor color = guide->toQColor();
    const QRectF bounds = drawingBounds();
    // A paper side under one point would put guides a fraction apart (or none apart): that side
    // gets none, so no document can make drawing hang.
    if (m_view.m_paperSize.width() >= 1.0) {
        for (double x = m_view.m_paperSize.width(); x < bounds.right(); x += m_view.m_paperSize.width())
            painter.fillRect(QRectF(x, 0, pageGuideThickness, bounds.height()), color);
    }
    if (m_view.m_paperSize.height() >= 1.0) {
        for (double y = m_view.m_paperSize.height(); y < bounds.bottom(); y += m_view.m_paperSize.height())
            painter.fillRect(QRectF(0, y, bounds.width(), pageGuideThickness), color);
    }
}

void TDRCanvasRenderer::drawMarquee(const QRectF& selectionBounds)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    BezierPath path = BezierPath::withRect(selectionBounds);
    standardLineDash(path);
    path.stroke(*painter, QBrush(marqueeColor().toQColor()));
}

void TDRCanvasRenderer::drawHelpText()
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    const QString text = TDRLocalize::string(
        QStringLiteral("Double-click anywhere to create a note.\nDrag notes onto one another to make connections."));
    Color color = !hasPatternImage(m_view.m_backgroundColor) ? contrastingLabelColor(m_view.m_backgroundColor)
        : m_backgroundColorPatternImageAverageColor
        ? contrastingLabelColor(*m_backgroundColorPatternImageAverageColor)
        : Color::blackColor();
    ParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    const AttributedString help(text, TextAttributes{.font = NSFont::systemFont(NSFont::smallSystemFontSize),
                                                     .foregroundColor = color.withAlpha(helpTextAlpha),
                                                     .paragraphStyle = centred});
    const double width = widthForDrawing(help, false, false);
    const double height = heightForDrawing(help, width, false, false);
    const QRectF bounds = drawingBounds();
    m_view.m_noteDrawing->drawNoteUsingCustomLayoutManager(
        help, QRectF((bounds.width() - width) / 2.0, (bounds.height() - height) / 2.0, width, height));
    if (const QRectF marquee = m_view.marqueeSelectionBounds(); marquee != QRectF())
        drawMarquee(marquee);
}

QRectF TDRCanvasRenderer::drawingBounds() const
{
    return QRectF(QPointF(0, 0), m_view.m_boardFrame.size());
}

// ---- The notes pass ------------------------------------------------------------------------------------

bool TDRCanvasRenderer::isNoteRectIntersectingNoteRectToBeDrawn(const QRectF& noteRectToBeDrawn,
                                                                const QRectF& noteRect, qint64 index,
                                                                double padding)
{
    return grown(m_view.boundsForNote(index, noteRect), padding).intersects(noteRectToBeDrawn);
}

void TDRCanvasRenderer::drawNotes(const std::vector<qint64>& indexes, const QRectF& clipRect, double padding,
                                 bool isPrinting,
                                 const std::shared_ptr<const TDRCanvasShapeDrawingOrder>& shapesDrawingOrder)
{
    // The per-note loop below reaches the canvas and the note drawing through local references.
    TDRThoughtGroupView& view = m_view;
    TDRCanvasNoteDrawing& noteDrawing = *view.m_noteDrawing;
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    // The order is taken into the pass once, not once a note.
    PassScope pass(*this);
    const int shapesID = shapesDrawingOrder ? m_drawingPassMemo->shapeOrderID(shapesDrawingOrder) : -1;
    const auto [selectionColor, editingNoteOuterColor] = noteDrawing.supplementaryOuterColorsForNotesInfo(isPrinting);
    // The painter's brush is the current colour: a missing colour leaves the one set last (by the
    // note drawn before, which leaves its last colour there).
    const auto use = [painter](const std::optional<Color>& color) {
        if (color)
            painter->setBrush(GraphicsContext::brush(*color));
        return painter->brush();
    };
    const bool outlines = !isPrinting && !m_isDrawingToImage;
    // Only a thumbnail gathers, and only where outlines are drawn as their rectangles.
    const std::unique_ptr<TDRCanvasSubPixelLayer> layer =
        m_isDrawingThumbnailImage && noteDrawing.outlinesAreBelowAPixel() ? TDRCanvasSubPixelLayer::forPainter(*painter)
                                                                          : nullptr;
    // What was gathered lies under whatever the pass draws next, however the loop ends.
    const auto layDown = qScopeGuard([&] {
        m_subPixelLayerOfNote = nullptr;
        if (layer)
            layer->flush(*painter);
    });

    // On a raster device, each note's look is worked out first: the text of a note that a later
    // note's opaque fill paints over is then left out (TDRCanvasCoveredText.h).
    // Each note drawn is tested against the later fills that meet it: beyond this many notes in a
    // pass (a board seen from far, notes piled at one point) that costs more than it saves.
    constexpr size_t mostNotesTestedForCoveredText = 1024;
    TDRCanvasCoveredText covered(*painter);
    std::vector<std::optional<TDRCanvasNoteDrawing::NoteLook>> looks;
    if (covered.isUsable() && !layer) {
        looks.reserve(indexes.size());
        size_t tested = 0;
        for (qint64 index : indexes) {
            if (!holdsIndex(view.laidOutRects(), index))
                break;
            const QRectF rect = view.laidOutRects()[size_t(index)];
            if (!grown(view.boundsForNote(index, rect), padding).intersects(clipRect)) {
                looks.emplace_back();
                continue;
            }
            if (++tested > mostNotesTestedForCoveredText) {
                looks.clear();
                break;
            }
            const TDRCanvasNoteDrawing::NoteLook& look =
                looks.emplace_back(noteDrawing.noteLook(index, rect, shapesID)).value();
            for (const QRectF& area : noteDrawing.opaqueBodyAreas(look))
                covered.addFill(int(looks.size()) - 1, area);
        }
        if (!looks.empty())
            covered.fileFills();
    }
    const TDRCanvasCoveredText::CurrentScope coveredScope(looks.empty() ? nullptr : &covered);

    for (size_t place = 0; place < indexes.size(); ++place) {
        const qint64 index = indexes[place];
        if (!holdsIndex(view.laidOutRects(), index)) {
            logger.error(QStringLiteral("Asked for note %1, but it does not exist.").arg(index));
            return;
        }
        const QRectF rect = view.laidOutRects()[size_t(index)];
        const QRectF bounds = view.boundsForNote(index, rect);
        if (!grown(bounds, padding).intersects(clipRect))
            continue;
        const bool isImage = view.noteType(index) == NoteType::image;
        if (layer) {
            // Pictures and outlined notes are drawn by the painter, over what was gathered before.
            const bool gathered = !isImage && !(outlines && (index == view.m_editedNoteIndex
                                                             || view.m_selectedNoteIndexes.contains(index)))
                && layer->isBelowAPixel(*painter, bounds);
            if (!gathered)
                layer->flush(*painter);
            m_subPixelLayerOfNote = gathered ? layer.get() : nullptr;
        }
        const NoteBorderStyle style = isImage ? NoteBorderStyle::square
            : view.m_delegate                 ? view.m_delegate->borderTypeForNoteAtIndex(view, index)
                                              : NoteBorderStyle::rounded;
        QRectF outline = rect;
        if (!isImage && view.borderTypeRequiresShapeXPadding(style))
            outline.adjust(-shapeSidePadding, 0, shapeSidePadding, 0);

        const bool isEdited = index == view.m_editedNoteIndex;
        if (outlines && !isEdited && view.m_selectedNoteIndexes.contains(index)) {
            const QBrush brush = use(selectionColor);
            switch (style) {
            case NoteBorderStyle::square:
                painter->fillRect(grown(outline, 3.0), brush);
                break;
            case NoteBorderStyle::jagged: {
                BezierPath path = pathWithZigZagRect(outline, 12.0, 4.0);
                path.setLineWidth(6.0);
                path.stroke(*painter, brush);
                break;
            }
            case NoteBorderStyle::cloud: {
                BezierPath path = pathWithCloudRect(outline, 10.0);
                path.setLineWidth(6.0);
                path.setLineJoinStyle(BezierPath::LineJoinStyle::round);
                path.stroke(*painter, brush);
                break;
            }
            default:
                pathWithRoundedRect(grown(outline, 3.0), 14.0).fill(*painter, brush);
                break;
            }
        } else if (outlines && isEdited) {
            const std::optional<Color> white = Color::whiteColor();
            switch (style) {
            case NoteBorderStyle::square:
                painter->fillRect(grown(outline, 4.0), use(editingNoteOuterColor));
                painter->fillRect(grown(outline, 2.0), use(white));
                break;
            case NoteBorderStyle::jagged: {
                BezierPath path = pathWithZigZagRect(outline, 12.0, 4.0);
                path.setLineWidth(4.0);
                path.stroke(*painter, use(white));
                break;
            }
            case NoteBorderStyle::cloud: {
                BezierPath path = pathWithCloudRect(outline, 10.0);
                path.setLineWidth(4.0);
                path.setLineJoinStyle(BezierPath::LineJoinStyle::round);
                path.stroke(*painter, use(white));
                break;
            }
            default:
                pathWithRoundedRect(grown(outline, 4.0), 15.0).fill(*painter, use(editingNoteOuterColor));
                pathWithRoundedRect(grown(outline, 2.0), 13.0).fill(*painter, use(white));
                break;
            }
        }
        if (place < looks.size() && looks[place]) {
            covered.startNote(int(place), bounds);
            noteDrawing.drawNoteInPass(index, rect, true, shapesID, *looks[place]);
            covered.endNote();
        } else {
            noteDrawing.drawNoteInPass(index, rect, true, shapesID);
        }
        if (m_subPixelLayerOfNote)
            m_subPixelLayerOfNote->endNote(*painter);
    }
}

} // namespace tdr
