// What lies behind each note (its fill, the background shape under it or the board) and the
// readable colours of note text, connection lines and labels.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasDrawingPassMemo.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>
#include <limits>

namespace tdr {

using canvasindexes::holdsIndex;

// Trades the optional drawing order for the number the pass keeps it under, then lets the overload
// below do the work. Without an order the number is -1, and the note sees no shapes beneath it.
// The scope is opened first because the memo is dereferenced without a check.
TDRCanvasNoteDrawing::NoteBackgroundColourInfo TDRCanvasNoteDrawing::backgroundColorInfo(
    qint64 index, const std::optional<std::vector<qint64>>& backgroundShapeIndexesArray)
{
    TDRCanvasRenderer::PassScope pass(*m_view.m_renderer);
    const int shapesID =
        backgroundShapeIndexesArray ? m_view.m_renderer->passMemo()->shapeOrderID(*backgroundShapeIndexesArray) : -1;
    return backgroundColorInfo(index, nullptr, shapesID);
}

// `inProgress` chains the notes whose colour is being worked out, so a shape order that names a
// shape twice cannot send the walk round in a circle.
TDRCanvasNoteDrawing::NoteBackgroundColourInfo TDRCanvasNoteDrawing::backgroundColorInfo(qint64 index,
                                                                                         const std::vector<qint64>* inProgress,
                                                                                         int shapesID)
{
    TDRThoughtGroupView& view = m_view;
    const TDRCanvasRenderer& renderer = *view.m_renderer;
    TDRCanvasRenderer::DrawingPassMemo& memo = *renderer.passMemo();
    if (!holdsIndex(memo.shapeOrders, shapesID))
        shapesID = -1; // not an order this pass took in: none
    // Answers are kept per order, shifted by one so that -1 has a slot of its own: no order uses
    // slot 0, and order 2 uses slot 3, for which the vector grows to four slots.
    if (memo.colourInfo.size() <= size_t(shapesID + 1))
        memo.colourInfo.resize(size_t(shapesID + 2));
    if (const NoteBackgroundColourInfo* found = memo.colourInfo[size_t(shapesID + 1)].find(index))
        return *found;

    const Color canvas = view.canvasColor();
    const TDRThoughtGroupView::BackgroundShapeInfo behind = view.backgroundShapes().backgroundShapeInfoForNote(index);
    const bool printing = view.isPrinting();
    // Colours for a print are worked out unfaded, and so are those of a drag image over a visible
    // pattern; elsewhere the delegate or a faded shape behind the note decides.
    bool faded = false;
    if (!printing && !(renderer.isDrawingDragImage() && view.isPatternBackgroundVisible()))
        faded = (view.m_delegate && view.m_delegate->fadeNoteAtIndex(view, index)) || behind.isFaded;

    std::optional<Color> fill;
    if (view.m_delegate)
        fill = view.performAsCurrentDrawingAppearance(
            [&] { return view.m_delegate->fillColorForNoteAtIndex(view, index); });

    const auto remember = [&](NoteBackgroundColourInfo info) {
        memo.colourInfo[size_t(shapesID + 1)].insert(index, info, view.laidOutRects().size());
        return info;
    };
    // An unfaded fill hides what lies beneath, so the search for shapes is skipped and the canvas
    // is given as the second colour.
    if (fill && !faded)
        return remember({*fill, canvas, false});

    // The topmost shape beneath: for a note any shape its rectangle meets, for a shape one drawn
    // before it that holds it whole.
    std::optional<Color> shapeColor;
    bool shapeNeedsBlend = false;
    if (shapesID >= 0 && holdsIndex(view.laidOutRects(), index)) {
        std::vector<qint64> chain = inProgress ? *inProgress : std::vector<qint64>();
        chain.push_back(index);
        // Each shape's rank is its last place in the order.
        const TDRCanvasShapeDrawingOrder& order = *memo.shapeOrders[size_t(shapesID)].order;
        // A shape the order does not name gets the limit 0 below, and since no rank is under 0,
        // nothing is found beneath it. An ordinary note gets the largest number as its limit, so
        // no rank is too high for it.
        const bool isShape = view.noteType(index) == NoteType::backgroundShape;
        const QRectF& noteRect = view.laidOutRects()[size_t(index)];
        // A shape lies below only those drawn after it in the order.
        const qint64 below = !isShape ? std::numeric_limits<qint64>::max() : order.lastPlace(index).value_or(0);
        // An order of shapes alone needs only the shapes near the note.
        std::optional<bool>& onlyShapes = memo.shapeOrders[size_t(shapesID)].holdsOnlyShapes;
        // Worked out once for each order and kept with it; an order that also names other items
        // must search the index of notes instead.
        if (!onlyShapes)
            onlyShapes = order.namesOnly(view.backgroundShapes().backgroundShapeIndexes());
        // The topmost of the shapes the rectangle meets (one holding it meets it too): the few
        // near it, not every shape of the order.
        qint64 topRank = -1;
        for (const qint64 k : *onlyShapes ? view.backgroundShapes().backgroundShapesMeeting(noteRect)
                                          : view.noteRectIndex().intersecting(noteRect)) {
            const std::optional<qint64> rank = order.lastPlace(k);
            // Only a rank above the best so far counts. With the order 3, 7, 9, shape 7 has the
            // limit 1, so only shape 3, at rank 0, can lie beneath it.
            if (!rank || *rank >= below || *rank <= topRank)
                continue;
            if (!holdsIndex(view.laidOutRects(), k) || std::find(chain.begin(), chain.end(), k) != chain.end())
                continue;
            const QRectF& shapeRect = view.laidOutRects()[size_t(k)];
            if (isShape ? !rectContainsRect(shapeRect, noteRect) : !rectsIntersect(shapeRect, noteRect))
                continue;
            topRank = *rank;
        }
        if (topRank >= 0) {
            const qint64 k = order.indexes()[size_t(topRank)];
            // The shape's colour already takes in whatever lies beneath the shape, so asking the
            // topmost one is enough. The chain passed on now holds this note too, and deeper calls
            // skip it.
            const NoteBackgroundColourInfo beneath = backgroundColorInfo(k, &chain, shapesID);
            shapeColor = beneath.color();
            shapeNeedsBlend = beneath.needsBackgroundBlend();
        }
    }

    double fraction = 1.0;
    if (faded) {
        fraction = view.m_fadeFactor;
        // On screen, a selected faded note, or one on a selected shape, fades by at most 0.4: a
        // factor of 0.7 becomes 0.4, while 0.3 stays 0.3. noteLook applies the same limit, so the
        // two have to change together.
        const bool selected = view.m_selectedNoteIndexes.contains(index)
            || view.m_selectedNoteIndexes.intersects(behind.indexesOfBackgroundShapes);
        if (selected && !printing && !renderer.isDrawingToImage() && !renderer.isDrawingDragImage())
            fraction = std::min(0.4, view.m_fadeFactor);
    }

    // A faded fill is mixed with the shape's colour, or kept as it is if the mix fails; a note
    // without a fill takes the shape's colour outright.
    if (shapeColor) {
        if (fill)
            return remember({fill->blended(fraction, *shapeColor).value_or(*fill), *shapeColor, shapeNeedsBlend});
        return remember({*shapeColor, *shapeColor, shapeNeedsBlend});
    }
    if (!fill)
        return remember({canvas, canvas, false});
    // A visible pattern is no single colour to mix with, so the fill goes back whole with the
    // blend flag set, and drawNoteInPass lays the faded pattern over the note.
    if (view.isPatternBackgroundVisible())
        return remember({*fill, canvas, true});
    return remember({fill->blended(fraction, canvas).value_or(canvas), canvas, false});
}

Color TDRCanvasNoteDrawing::adjustedBackgroundColorForNote(qint64 index, bool hasBackgroundShapes,
                                                           const NoteBackgroundColourInfo& info)
{
    if (hasBackgroundShapes && index != m_view.m_editedNoteIndex)
        return info.shapeColor();
    if (m_view.isPrinting() && !m_view.m_printsBackground)
        return Color::whiteColor();
    return m_view.m_backgroundColor;
}

// No colour means that the note has a text colour of its own and must not be recoloured. Otherwise
// the text contrasts with the first of these that applies: the note's fill, the shape beneath, the
// white of a print without background, the pattern's average, the board's colour.
std::optional<Color> TDRCanvasNoteDrawing::adjustedForegroundColorForNote(qint64 index, bool hasBackgroundShapes,
                                                                          const NoteBackgroundColourInfo& info)
{
    std::optional<Color> fill;
    if (m_view.m_delegate) {
        if (m_view.m_delegate->textColorForNoteAtIndex(m_view, index))
            return std::nullopt;
        fill = m_view.m_delegate->fillColorForNoteAtIndex(m_view, index);
    }
    const std::optional<Color>& average = m_view.m_renderer->backgroundColorPatternImageAverageColor();
    if (fill)
        return contrastingLabelColor(*fill);
    if (hasBackgroundShapes) {
        if (!hasPatternImage(info.shapeColor()))
            return contrastingLabelColor(adjustedBackgroundColorForNote(index, hasBackgroundShapes, info));
        return average ? contrastingLabelColor(*average) : Color::whiteColor();
    }
    if (m_view.isPrinting() && !m_view.m_printsBackground)
        return contrastingLabelColor(Color::whiteColor());
    if (m_view.m_renderer->hasPatternImageBackground())
        return average ? contrastingLabelColor(*average) : Color::blackColor();
    return contrastingLabelColor(m_view.m_backgroundColor);
}

// The one colour that lines and labels are set against. A pattern is reduced to its average, and
// counts as black while no average is known.
Color TDRCanvasNoteDrawing::lineReferenceColor()
{
    if (m_view.isPrinting() && !m_view.m_printsBackground)
        return Color::whiteColor();
    if (hasPatternImage(m_view.m_backgroundColor))
        return m_view.m_renderer->backgroundColorPatternImageAverageColor().value_or(Color::blackColor());
    return m_view.m_backgroundColor;
}

// A preferred text colour wins. Otherwise the line contrasts with the shape colour under the first
// note, but only when both ends lie on shapes; with one end on the bare board, the board's colour
// decides. The first note's own shapes serve as the drawing order.
Color TDRCanvasNoteDrawing::adjustedForegroundColorForLine(qint64 noteIndex, qint64 otherNoteIndex)
{
    TDRCanvasRenderer::PassScope pass(*m_view.m_renderer);
    if (std::optional<Color> preferred = preferredDefaultTextColor())
        return *preferred;
    const TDRThoughtGroupView::BackgroundShapeInfo first = m_view.backgroundShapes().backgroundShapeInfoForNote(noteIndex);
    const TDRThoughtGroupView::BackgroundShapeInfo second = m_view.backgroundShapes().backgroundShapeInfoForNote(otherNoteIndex);
    if (!first.indexesOfBackgroundShapes.isEmpty() && !second.indexesOfBackgroundShapes.isEmpty()) {
        const std::vector<qint64> shapes(first.indexesOfBackgroundShapes.begin(), first.indexesOfBackgroundShapes.end());
        return contrastingLabelColor(backgroundColorInfo(noteIndex, shapes).shapeColor());
    }
    return contrastingLabelColor(lineReferenceColor());
}

Color TDRCanvasNoteDrawing::adjustedForegroundColorForLabel()
{
    return contrastingLabelColor(lineReferenceColor()).withAlpha(0.5);
}

// Inside a pass, a colour once found comes from the memo instead of being unarchived for each
// note. Unlike the methods that open a scope, this one also works outside a pass, where the memo
// is null and the preference is read each time.
std::optional<Color> TDRCanvasNoteDrawing::preferredDefaultTextColor()
{
    TDRCanvasRenderer::DrawingPassMemo* const memo = m_view.m_renderer->passMemo();
    if (memo && memo->preferredDefaultTextColor)
        return *memo->preferredDefaultTextColor;
    std::optional<Color> color;
    if (const std::optional<QByteArray> data = dataForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::defaultTextColor))
        color = unarchive<Color>(*data);
    if (memo)
        memo->preferredDefaultTextColor = color;
    return color;
}

} // namespace tdr
