/*
 * Collects the opaque fills of a pass and tells the text drawing which areas a later note will
 * paint over. The calls go in order: addFill() for the fills, fileFills() once, then startNote()
 * before each note so that covers() tests only fills that matter to it. Whatever is in doubt
 * answers false, which merely draws text that could have been skipped. The current fills, the
 * count and the keep-everything switch are held per thread.
 */
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasCoveredText.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <utility>

namespace tdr {

namespace {

// How far inside a fill its pixels are all fully covered, and how far beyond its ink a line's
// smoothed glyphs may reach, in device pixels.
constexpr double smoothedEdge = 2.0;

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.right())
        && std::isfinite(rect.bottom());
}

thread_local const TDRCanvasCoveredText* currentFills = nullptr;
thread_local quint64 leftOut = 0;
thread_local bool keepsEveryLine = false;

} // namespace

TDRCanvasCoveredText::TDRCanvasCoveredText(const QPainter& painter) : m_painter(&painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    // Partial opacity or another composition mode would let earlier drawing show through a fill,
    // and under rotation mapRect() gives a bounding box larger than the fill itself.
    m_usable = !keepsEveryLine && engine && engine->type() == QPaintEngine::Raster && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && painter.deviceTransform().type() <= QTransform::TxScale;
}

void TDRCanvasCoveredText::addFill(int place, const QRectF& area)
{
    if (!m_usable)
        return;
    const QRectF inDevice = m_painter->deviceTransform().mapRect(area).adjusted(smoothedEdge, smoothedEdge,
                                                                                 -smoothedEdge, -smoothedEdge);
    // A fill from 0 to 100 is kept as 2 to 98; one 4 pixels wide or less has no width left and is
    // dropped.
    if (!inDevice.isValid() || !isFinite(inDevice))
        return;
    m_fills.push_back(inDevice);
    m_places.push_back(place);
}

void TDRCanvasCoveredText::fileFills()
{
    if (!m_fills.empty())
        m_index.rebuild(m_fills);
}

void TDRCanvasCoveredText::startNote(int place, const QRectF& bounds)
{
    // Cleared before the early returns, so a note never inherits the fills of the one before.
    m_later.clear();
    if (m_fills.empty())
        return;
    const QRectF inDevice = m_painter->deviceTransform().mapRect(bounds);
    if (!isFinite(inDevice))
        return;
    for (const qint64 fill : m_index.intersecting(inDevice)) {
        // Strictly later: a note's own fill and those of earlier notes lie beneath its text and
        // hide nothing.
        if (m_places[size_t(fill)] > place)
            m_later.push_back(size_t(fill));
    }
}

bool TDRCanvasCoveredText::covers(const QPainter& painter, const QRectF& area) const
{
    if (m_later.empty() || &painter != m_painter || painter.deviceTransform().type() > QTransform::TxScale)
        return false;
    const QRectF inDevice =
        painter.deviceTransform().mapRect(area).adjusted(-smoothedEdge, -smoothedEdge, smoothedEdge, smoothedEdge);
    if (!isFinite(inDevice))
        return false;
    // One fill must hold the whole grown area, so a line from 10 to 60 needs a fill kept from 8 to
    // 62 or wider; two fills that cover it only together do not count.
    for (const size_t fill : m_later) {
        if (m_fills[fill].contains(inDevice))
            return true;
    }
    return false;
}

void TDRCanvasCoveredText::countLineLeftOut()
{
    ++leftOut;
}

quint64 TDRCanvasCoveredText::linesLeftOut()
{
    return leftOut;
}

// The switch is read when a fills object is constructed, so one made earlier is unaffected.
// Keeping the previous value lets these objects nest.
TDRCanvasCoveredText::KeepingEveryLine::KeepingEveryLine() : m_previous(std::exchange(keepsEveryLine, true)) {}

TDRCanvasCoveredText::KeepingEveryLine::~KeepingEveryLine()
{
    keepsEveryLine = m_previous;
}

const TDRCanvasCoveredText* TDRCanvasCoveredText::current()
{
    return currentFills;
}

// The fills are not owned and must outlive the scope. Null hides an outer scope's fills until this
// one ends.
TDRCanvasCoveredText::CurrentScope::CurrentScope(const TDRCanvasCoveredText* fills)
    : m_previous(std::exchange(currentFills, fills))
{
}

TDRCanvasCoveredText::CurrentScope::~CurrentScope()
{
    currentFills = m_previous;
}

} // namespace tdr
