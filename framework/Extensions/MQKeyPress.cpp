/*
 * Clones the event when built and reads the modifier flags from that clone, so the answers
 * describe the moment of the event, not the keys held now.
 */
#include "Extensions/MQKeyPress.h"

#include <QInputEvent>

namespace tdr {

MQKeyPress::MQKeyPress(const QInputEvent* event)
    : m_event(event ? event->clone() : nullptr)
{
}

namespace {
bool holds(const QInputEvent* event, Qt::KeyboardModifier modifier)
{
    // Built from a null event, the object answers false to every question.
    return event && event->modifiers().testFlag(modifier);
}
} // namespace

bool MQKeyPress::didPressCommand() const { return holds(m_event.get(), Qt::ControlModifier); }
bool MQKeyPress::didPressShift() const { return holds(m_event.get(), Qt::ShiftModifier); }
bool MQKeyPress::didPressOption() const { return holds(m_event.get(), Qt::AltModifier); }
bool MQKeyPress::didPressControl() const { return holds(m_event.get(), Qt::MetaModifier); }
bool MQKeyPress::didPressFunction() const { return false; }

} // namespace tdr
