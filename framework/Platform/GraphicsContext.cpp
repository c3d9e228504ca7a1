/*
 * Keeps the current painter, a screen flag and a print job for each thread, and answers drawing
 * code from them. A Scope swaps all three and puts the previous ones back when it ends, so nested
 * scopes must end in reverse order of opening. The pattern functions combine the painter's
 * transform with the device's units per point, so phase and tile size hold under any scale or
 * rotation.
 */
#include "Platform/GraphicsContext.h"

#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QBrush>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

namespace tdr {

namespace {

thread_local QPainter* currentPainter = nullptr;
thread_local bool currentDrawsToScreen = true;
thread_local std::optional<GraphicsContext::PrintJob> currentPrintJob;

// Devices whose pixels are device-independent pixels, one per point.
bool isPixelDevice(const QPaintDevice* device)
{
    switch (device->devType()) {
    case QInternal::Widget:
    case QInternal::Pixmap:
    case QInternal::Image:
    case QInternal::Pbuffer:
    case QInternal::FramebufferObject:
    case QInternal::CustomRaster:
    case QInternal::PaintBuffer:
    case QInternal::OpenGL:
        return true;
    default: // printers, PDF writers (an unknown device to Qt), pictures, SVG generators
        return false;
    }
}

bool deviceIsScreen(const QPainter* painter)
{
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    // A null painter, or one not active on a device, counts as the screen.
    return !device || isPixelDevice(device);
}

} // namespace

QPainter* GraphicsContext::current() { return currentPainter; }

bool GraphicsContext::isDrawingToScreen() { return currentDrawsToScreen; }

const std::optional<GraphicsContext::PrintJob>& GraphicsContext::printJob() { return currentPrintJob; }

void GraphicsContext::setPrintJob(std::optional<PrintJob> job)
{
    // A job stored with no scope open would have no destructor to clear it and would linger on the
    // thread.
    if (currentPainter)
        currentPrintJob = std::move(job);
}

double GraphicsContext::deviceUnitsPerPoint()
{
    const QPaintDevice* device = currentPainter ? currentPainter->device() : nullptr;
    if (!device || isPixelDevice(device))
        return 1.0;
    // At 600 dpi this gives 600 / 72, about 8.33 units per point.
    const int dpi = device->logicalDpiX();
    return dpi > 0 ? dpi / 72.0 : 1.0;
}

void GraphicsContext::setPatternPhase(QPointF phase)
{
    if (!currentPainter)
        return;
    // The brush origin is in the painter's own coordinates, the phase on the device.
    bool invertible = false;
    // With a painter scale of 2 on a screen, phase (10, 0) becomes brush origin (5, 0). A
    // transform that cannot be inverted leaves the origin as it was.
    const QTransform toLogical = currentPainter->combinedTransform().inverted(&invertible);
    if (invertible)
        currentPainter->setBrushOrigin(toLogical.map(phase * deviceUnitsPerPoint()));
}

QBrush GraphicsContext::brush(const Color& color)
{
    const std::shared_ptr<const Image>& picture = color.patternImage();
    if (!color.isPattern() || !picture || picture->isNull())
        return QBrush(color.toQColor());
    QBrush brush(picture->bitmap());
    if (!currentPainter)
        return brush;
    // Undo the painter's scale and rotation so one picture pixel covers one device point; the
    // painter's brush origin, where the tiles start, is left to the painter.
    const QTransform combined = currentPainter->combinedTransform();
    bool invertible = false;
    const QTransform linear =
        QTransform(combined.m11(), combined.m12(), combined.m21(), combined.m22(), 0, 0).inverted(&invertible);
    if (invertible) {
        const double scale = deviceUnitsPerPoint();
        // The left factor applies first. At 144 dpi under a painter scale of 4 the result is 2 /
        // 4: a picture pixel covers half a logical unit, which is 2 device units, or one point.
        brush.setTransform(QTransform::fromScale(scale, scale) * linear);
    }
    return brush;
}

GraphicsContext::Scope::Scope(QPainter* painter, Destination destination)
    : m_previous(currentPainter), m_previousDrawsToScreen(currentDrawsToScreen),
      m_previousPrintJob(std::move(currentPrintJob))
{
    currentPainter = painter;
    // Moving from an optional leaves it engaged, so the job is cleared explicitly.
    currentPrintJob.reset();
    switch (destination) {
    case Destination::byDevice:
        currentDrawsToScreen = deviceIsScreen(painter);
        break;
    case Destination::screen:
        currentDrawsToScreen = true;
        break;
    case Destination::print:
        currentDrawsToScreen = false;
        break;
    }
}

GraphicsContext::Scope::~Scope()
{
    currentPainter = m_previous;
    currentDrawsToScreen = m_previousDrawsToScreen;
    currentPrintJob = std::move(m_previousPrintJob);
}

} // namespace tdr
