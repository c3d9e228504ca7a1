#pragma once
// Which modifier keys were held during an input event.
// Keys are named as on the keyboards the design started from: Command is Ctrl, Option is Alt,
// Control is Meta.
#include <memory>

class QInputEvent;

namespace tdr {

class MQKeyPress {
public:
    // Keeps its own copy of the event, so the value may outlive the event's delivery.
    explicit MQKeyPress(const QInputEvent* event);

    const QInputEvent* theEvent() const { return m_event.get(); }

    bool didPressCommand() const;
    bool didPressShift() const;
    bool didPressOption() const;
    bool didPressControl() const;
    // Keyboards here report no Fn modifier (the key is handled inside the keyboard), so this is
    // always false.
    bool didPressFunction() const;

private:
    std::shared_ptr<const QInputEvent> m_event;
};

} // namespace tdr
