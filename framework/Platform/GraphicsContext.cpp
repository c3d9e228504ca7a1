#include "Platform/GraphicsContext.h"

namespace tdr {

namespace {
thread_local QPainter* currentPainter = nullptr;
}

QPainter* GraphicsContext::current() { return currentPainter; }

GraphicsContext::Scope::Scope(QPainter* painter) : m_previous(currentPainter) { currentPainter = painter; }
GraphicsContext::Scope::~Scope() { currentPainter = m_previous; }

} // namespace tdr
