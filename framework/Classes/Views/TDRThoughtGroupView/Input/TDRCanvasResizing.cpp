// Resizing a note by a handle, one dragged event at a time. Every event starts from the values
// the data source has stored, which the previous event changed, so the dragged edge follows the
// pointer and nothing but the gesture's note and handle is kept between events.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasResizing.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/MQKeyPress.h"
#include "Platform/Image.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

// The lower limit for a new width and for a shape's height. It also catches a pointer dragged past
// the opposite edge, where the computed side would turn negative.
constexpr double minimumSide = 20.0;
// The gap in board points between the pointer and the note's side edge for border types that need
// the padding. It is applied to x only, never to y.
constexpr double borderAllowance = 10.0;
// The closest a centred left or top edge comes to the centre.
constexpr double centredEdgeApproach = 10.0;

// Whole points, halves away from zero.
double R(double v)
{
    return std::round(v);
}

bool finite(double v)
{
    return std::isfinite(v);
}

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// What one event asks of the data source: nothing, a width, or a shape's size.
struct ResizeStep {
    // A default step is none, so an empty return from the edge functions means that nothing is
    // written.
    enum class Kind { none, width, size } kind = Kind::none;
    double width = 0;
    double height = 0;
    QPointF position;
    // How much the frame's height grows with the new width; only setWidth receives it.
    double baselineChange = 0;
};

using NoteType = TDRThoughtGroupView::NoteType;
using ResizeType = TDRThoughtGroupView::ResizeType;

// One event's figures in board points. px, py and w are the stored position and width, H0 is the
// height of the laid out frame, and mx and my are the pointer. h is a shape's stored height; it
// stays 0 for images and for the left and right edges, which do not read it.
struct ResizeInput {
    NoteType kind;
    double px, py, w, h, H0;
    double mx, my, a;
    bool option;
    // k = picture height ÷ width; none without a usable picture.
    std::optional<double> aspect;
};

ResizeStep widthStep(double width, QPointF position, double baselineChange)
{
    return ResizeStep{ResizeStep::Kind::width, width, 0, position, baselineChange};
}

ResizeStep sizeStep(double width, double height, QPointF position)
{
    return ResizeStep{ResizeStep::Kind::size, width, height, position, 0};
}

// The left and right edges of every kind: a width change; the baseline change is filled in later.
ResizeStep leftEdge(const ResizeInput& in)
{
    const double x = in.mx + in.a;
    // The right edge is the fixed side. With px 100, w 200, a 0 and the pointer at 80, right is
    // 300, the width 220 and the new x 80.
    const double right = in.px + in.w;
    double nw = R(std::max(minimumSide, right - x));
    double nx = std::max(0.0, right - nw);
    if (nx == in.px && nw == in.w)
        return {};
    // Option resizes about the centre, so the change in width counts twice: 220 from 200 becomes
    // 240, and 80 to 320 is still centred on 200. The limit on nx is half of minimumSide left of
    // the centre, so a note shrunk to 20 lies at 190 to 210 instead of by its old right edge.
    if (in.option) {
        nw = R(std::max(minimumSide, 2 * nw - in.w));
        nx = std::min(nx, right - in.w / 2 - centredEdgeApproach);
    }
    return widthStep(nw, QPointF(R(nx), R(in.py)), 0);
}

ResizeStep rightEdge(const ResizeInput& in)
{
    const double x = in.mx - in.a;
    double nw = std::max(minimumSide, x - in.px);
    QPointF position(in.px, in.py);
    // The left edge stays put here, so an equal width alone means no change.
    if (nw == in.w)
        return {};
    if (in.option) {
        // Halving and doubling again makes the width even, so both halves are whole points. With
        // px 100, w 200 and the pointer at 330, nw is 230, t 260 and half 130, which gives x 70
        // and width 260. An odd t of 259 also ends as 260.
        const double t = R(std::max(minimumSide, 2 * nw - in.w));
        const double half = R(t / 2);
        position.setX(std::max(0.0, in.px + in.w / 2 - half));
        nw = 2 * half;
    }
    return widthStep(nw, QPointF(R(position.x()), R(position.y())), 0);
}

ResizeStep topEdge(const ResizeInput& in)
{
    const double ty = R(in.my);
    // The distance from the pointer up to the bottom edge of the laid out frame, which is the new
    // height; it is negative once the pointer is below that edge.
    const double d = in.py + in.H0 - ty;
    if (in.kind == NoteType::backgroundShape) {
        double nh = std::max(d, minimumSide);
        // A shape without a stored height is left alone.
        if (in.h == 0)
            return {};
        // Keeps the bottom edge in place. Above the minimum height this equals the rounded
        // pointer, which is never negative, so no clamp to the board's top is needed.
        double ny = in.py - (nh - in.H0);
        if (ny == in.py && nh == in.h)
            return {};
        // With py 100, both heights 80 and the pointer at 90, nh goes from 90 to 100 and ny stays
        // 90: the shape spans 90 to 190, still centred on 140. The limit on ny keeps a shape of
        // minimum height on the centre too.
        if (in.option) {
            nh = R(std::max(minimumSide, 2 * nh - in.h));
            ny = std::min(ny, in.py + (in.h - minimumSide) / 2);
        }
        return sizeStep(in.w, nh, QPointF(in.px, ny));
    }
    // An image note: the width follows the height, the bottom edge and the centre stay.
    if (in.H0 == 0 || !in.aspect)
        return {};
    const double k = *in.aspect;
    // The width scales with the dragged height, and the height is then taken back from the rounded
    // width so that the picture keeps its aspect. With w 200, H0 100, k 0.5 and d 150, nw is 300
    // and ih 150.
    double nw = R(std::max(minimumSide, in.w * d / in.H0));
    double ih = k * nw;
    const double ny = in.py - (ih - in.H0);
    double nx = in.px - (nw - in.w) / 2;
    if (nw == in.w && nx == in.px && ny == in.py)
        return {};
    // The growth in height counts twice: 150 from 100 asks for 200, so the width becomes 400. ny
    // already lies at the pointer and is kept; only x is centred again for the wider note.
    if (in.option) {
        nw = R(std::max(minimumSide, in.w * (2 * ih - in.H0) / in.H0));
        ih = k * nw;
        nx = in.px - (nw - in.w) / 2;
    }
    return widthStep(nw, QPointF(std::max(0.0, nx), std::max(0.0, ny)), 0);
}

ResizeStep bottomEdge(const ResizeInput& in)
{
    // The top edge is the fixed side, so the new height is the pointer's distance below it.
    const double d = R(in.my) - in.py;
    if (in.kind == NoteType::backgroundShape) {
        double nh = std::max(d, minimumSide);
        if (in.h == 0 || nh == in.h)
            return {};
        QPointF position(in.px, in.py);
        // Half of the growth goes above the old top. A height of 80 dragged to 90 becomes 100, and
        // y moves up by 10 unless the board's top stops it.
        if (in.option) {
            nh = R(std::max(minimumSide, 2 * nh - in.h));
            position.setY(std::max(0.0, in.py + (in.h - nh) / 2));
        }
        return sizeStep(in.w, nh, position);
    }
    if (in.H0 == 0 || !in.aspect)
        return {};
    const double k = *in.aspect;
    double nw = R(std::max(minimumSide, in.w * d / in.H0));
    double ih = k * nw;
    QPointF position(std::max(0.0, in.px - (nw - in.w) / 2), in.py);
    if (nw == in.w)
        return {};
    // With py 100, w 200, H0 100, k 0.5 and the pointer at 250, the plain step is 300 by 150.
    // Option makes it 400 by 200 with y at 50, so the centre stays at 150.
    if (in.option) {
        nw = R(std::max(minimumSide, in.w * (2 * ih - in.H0) / in.H0));
        ih = k * nw;
        position = QPointF(std::max(0.0, in.px - (nw - in.w) / 2), std::max(0.0, in.py + (in.H0 - ih) / 2));
    }
    // The height comes from the aspect here, so the baseline change is known without measuring the
    // note; resizeNote adds one itself only for the left and right edges.
    return widthStep(nw, position, ih - in.H0);
}

// The corners of a background shape: a size change each.
ResizeStep corner(const ResizeInput& in, ResizeType type)
{
    if (in.h == 0)
        return {};
    const bool left = type == ResizeType::topLeft || type == ResizeType::bottomLeft;
    const bool top = type == ResizeType::topLeft || type == ResizeType::topRight;
    // The allowance always moves the edge inward from the pointer: to the right for a left handle,
    // to the left for a right one.
    const double x = left ? in.mx + in.a : in.mx - in.a;
    const double right = in.px + in.w;
    double nw = 0;
    double nh = 0;
    QPointF position;
    switch (type) {
    case ResizeType::topLeft:
        nw = R(std::max(minimumSide, right - x));
        nh = std::max(minimumSide, in.py + in.H0 - R(in.my));
        // A left corner takes x from the fixed right edge, a top corner takes y from the fixed
        // bottom edge; the opposite corner of the shape stays where it is.
        position = QPointF(std::max(0.0, R(right - nw)), in.py - (nh - in.H0));
        break;
    case ResizeType::topRight:
        nw = R(std::max(minimumSide, x - in.px));
        nh = std::max(minimumSide, in.py + in.H0 - R(in.my));
        position = QPointF(in.px, in.py - (nh - in.H0));
        break;
    case ResizeType::bottomLeft:
        nw = R(std::max(minimumSide, right - x));
        nh = R(std::max(minimumSide, in.my - in.py));
        position = QPointF(std::max(0.0, R(right - nw)), in.py);
        break;
    default:
        nw = std::max(minimumSide, x - in.px);
        nh = std::max(minimumSide, R(in.my) - in.py);
        position = QPointF(in.px, in.py);
        break;
    }
    // Both position and size are compared, since a top or left corner can move the shape as well
    // as size it.
    const bool samePosition = position.x() == in.px && position.y() == in.py;
    if (samePosition && nw == in.w && nh == in.h)
        return {};
    if (in.option) {
        nw = R(std::max(minimumSide, 2 * nw - in.w));
        nh = R(std::max(minimumSide, 2 * nh - in.h));
        // Left corners keep the x they have, as it already follows the pointer, and grow to the
        // right by the doubled width. Right corners must move x left by half, with an even width
        // as in rightEdge. Top and bottom divide in the same way.
        if (!left) {
            const double half = R(nw / 2);
            position.setX(std::max(0.0, in.px + in.w / 2 - half));
            nw = 2 * half;
        }
        if (!top)
            position.setY(std::max(0.0, in.py + (in.h - nh) / 2));
    }
    return sizeStep(nw, nh, position);
}

} // namespace

TDRCanvasResizing::TDRCanvasResizing(TDRThoughtGroupView& view) : m_view(view) {}

void TDRCanvasResizing::resizeNote(qint64 index, const QMouseEvent& event, ResizeType resizeType)
{
    // The early returns leave only this lambda, so the editor is still put back below whatever
    // stopped the resize.
    [&] {
        if (!m_view.isEditable())
            return;
        const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource();
        if (!source)
            return;
        // Zeroes every figure, so h reads as no stored height until a case below fills it in.
        ResizeInput in{};
        in.kind = m_view.noteType(index);
        const QPointF pos = source->positionOfNoteAtIndex(m_view, index);
        in.px = pos.x();
        in.py = pos.y();
        in.w = source->widthOfNoteAtIndex(m_view, index);
        if (in.w == 0 || !finite(in.w) || !finite(pos))
            return;
        // The frame height comes from the last layout; a note without one cannot be resized.
        if (!holdsIndex(m_view.laidOutRects(), index))
            return;
        in.H0 = m_view.laidOutRects()[size_t(index)].height();

        const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
        const QPointF pointer = event.position() / scale;
        // A pointer left of or above the board counts as being on its edge.
        in.mx = std::max(0.0, pointer.x());
        in.my = std::max(0.0, pointer.y());
        const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate = m_view.delegate();
        in.a = delegate && TDRThoughtGroupView::borderTypeRequiresShapeXPadding(
                               delegate->borderTypeForNoteAtIndex(m_view, index))
                   ? borderAllowance
                   : 0.0;
        in.option = MQKeyPress(&event).didPressOption();

        const bool isShape = in.kind == NoteType::backgroundShape;
        const bool isImage = in.kind == NoteType::image;
        ResizeStep step;
        // Left and right work on every kind of note, top and bottom on shapes and images, corners
        // on shapes alone.
        switch (resizeType) {
        case ResizeType::none:
            return;
        case ResizeType::left:
        case ResizeType::right:
            step = resizeType == ResizeType::left ? leftEdge(in) : rightEdge(in);
            // The note is measured at its new width. If it was 80 high and needs 60 once wider,
            // the baseline change is -20.
            if (step.kind == ResizeStep::Kind::width)
                step.baselineChange = m_view.heightForNote(index, step.width) - in.H0;
            break;
        case ResizeType::top:
        case ResizeType::bottom:
            if (!isShape && !isImage)
                return;
            if (isShape) {
                in.h = source->heightOfBackgroundShapeAtIndex(m_view, index);
            } else {
                const std::optional<Image> image = source->imageForNoteAtIndex(m_view, index, nullptr);
                if (!image)
                    return;
                const QSizeF size = image->size();
                // A picture with a side of 0 gives no aspect to keep.
                if (size.width() > 0 && size.height() > 0 && finite(size.width()) && finite(size.height()))
                    in.aspect = size.height() / size.width();
            }
            step = resizeType == ResizeType::top ? topEdge(in) : bottomEdge(in);
            break;
        default:
            if (!isShape)
                return;
            in.h = source->heightOfBackgroundShapeAtIndex(m_view, index);
            step = corner(in, resizeType);
            break;
        }

        // A value that is not a number would reach the model and the file.
        if (step.kind == ResizeStep::Kind::none || !finite(step.width) || !finite(step.height) ||
            !finite(step.position) || !finite(step.baselineChange))
            return;
        if (step.kind == ResizeStep::Kind::width) {
            // The data source answers with the position it settled on, and the layout uses that
            // one, not the position asked for.
            const QPointF placed =
                source->setWidth(m_view, step.width, index, step.position, step.baselineChange, true);
            m_view.reloadNote(index, placed, step.width);
        } else {
            source->setSize(m_view, QSizeF(step.width, step.height), index, step.position);
            m_view.reloadNote(index, step.position, step.width);
        }
    }();

    // The editor goes back on its note's text rectangle after every event, also one that changed
    // nothing.
    replaceNoteEditor();
}

void TDRCanvasResizing::replaceNoteEditor()
{
    const qint64 edited = m_view.editedNoteIndex();
    TDRNoteEditor* editor = m_view.noteEditor();
    // An editor placed in some other parent is not positioned in the canvas's coordinates, so it
    // is left alone.
    if (edited < 0 || !editor || editor->parentWidget() != &m_view)
        return;
    if (!holdsIndex(m_view.laidOutRects(), edited))
        return;
    const QRectF noteRect = m_view.laidOutRects()[size_t(edited)];
    // The flag is put back to its earlier value, not to false, so a call made while the canvas is
    // already tiling does not end that state early.
    const bool wasTiling = m_view.isTiling();
    m_view.setIsTiling(true);
    editor->setFrame(m_view.textRect(noteRect));
    editor->sizeToFit();
    m_view.setIsTiling(wasTiling);
}

bool TDRCanvasResizing::beginResizingNote(qint64 index, ResizeType resizeType)
{
    if (!m_view.isEditable() || resizeType == ResizeType::none || index < 0)
        return false;
    // The gesture is recorded before the delegate hears of it, so a delegate that asks for
    // resizingNoteIndex gets this note.
    m_resizingNoteIndex = index;
    m_resizingType = resizeType;
    if (const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_view.delegate())
        delegate->willStartResizingNoteAtIndex(m_view, index);
    return true;
}

void TDRCanvasResizing::continueResizingNote(const QMouseEvent& event)
{
    if (m_resizingNoteIndex < 0)
        return;
    resizeNote(m_resizingNoteIndex, event, m_resizingType);
}

void TDRCanvasResizing::endResizingNote()
{
    // The index is copied because the gesture is cleared before the delegate is told. The delegate
    // then sees no resize under way, and a second call returns at once without telling it again.
    const qint64 index = m_resizingNoteIndex;
    if (index < 0)
        return;
    m_resizingNoteIndex = -1;
    m_resizingType = ResizeType::none;
    if (const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_view.delegate())
        delegate->didEndResizingNoteAtIndex(m_view, index);
}

// ---- The canvas's forms -------------------------------------------------------------------------------

TDRCanvasResizing& TDRThoughtGroupView::resizing() const
{
    return *m_resizing;
}

void TDRThoughtGroupView::resizeNote(qint64 index, const QMouseEvent& event, ResizeType resizeType)
{
    m_resizing->resizeNote(index, event, resizeType);
}

bool TDRThoughtGroupView::beginResizingNote(qint64 index, ResizeType resizeType)
{
    return m_resizing->beginResizingNote(index, resizeType);
}

void TDRThoughtGroupView::continueResizingNote(const QMouseEvent& event)
{
    m_resizing->continueResizingNote(event);
}

void TDRThoughtGroupView::endResizingNote()
{
    m_resizing->endResizingNote();
}

qint64 TDRThoughtGroupView::resizingNoteIndex() const
{
    return m_resizing->resizingNoteIndex();
}

} // namespace tdr
