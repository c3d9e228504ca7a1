#include "Platform/GraphicsContext.h"

#include <QPaintDevice>
#include <QPainter>

namespace tdr {

namespace {

thread_local QPainter* currentPainter = nullptr;
thread_local bool currentDrawsToScreen = true;

bool deviceIsScreen(const QPainter* painter)
{
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    if (!device)
        return true;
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

} // namespace

QPainter* GraphicsContext::current() { return currentPainter; }

bool GraphicsContext::isDrawingToScreen() { return currentDrawsToScreen; }

GraphicsContext::Scope::Scope(QPainter* painter, Destination destination)
    : m_previous(currentPainter), m_previousDrawsToScreen(currentDrawsToScreen)
{
    currentPainter = painter;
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
}

} // namespace tdr
