#pragma once
// Commands and the objects that answer them.
//
// A command is an action's selector text ("saveDocument:", "undo:") sent with a record of what
// sent it. A window asks a chain of responders, first to last (the focused note editor, the
// canvas, the window controller, the document, the application): the first that responds to the
// action performs it and is the one asked whether the item may be chosen. An action nobody
// responds to is not performed, and its items are disabled.
#include "Platform/ValidatedUserInterfaceItem.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace tdr {

// What sent a command.
struct CommandSender {
    enum class Kind {
        menuItem, // a menu item, chosen or through its shortcut
        control,  // a control in a window (a slider, a button); its value is the payload
        program,  // code sending a command of its own
        colorPanel, // the shared colour panel (Platform/ColorPanel.h); its colour is the payload
        fontManager, // the shared font manager, for the font panel (Platform/FontPanel.h); its font is the payload
    };
    Kind kind = Kind::program;
    qint64 tag = 0;
    // The menu item's represented object, or the control's value.
    QVariant payload = QVariant();

    // The tag of a menu item or a control; none for a sender that carries no tag of its own.
    std::optional<qint64> itemTag() const
    {
        if (kind == Kind::menuItem || kind == Kind::control)
            return tag;
        return std::nullopt;
    }
};

class Responder {
public:
    virtual ~Responder() = default;

    virtual bool respondsToAction(const QString& action) const = 0;
    // Performs an action the responder responds to.
    virtual void performAction(const QString& action, const CommandSender& sender) = 0;
    // Asked only for an action the responder responds to: whether the item may be chosen. It may
    // set the item's state and title.
    virtual bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item)
    {
        (void)item;
        return true;
    }

protected:
    Responder() = default;
    Responder(const Responder&) = default;
    Responder& operator=(const Responder&) = default;
};

// A responder whose actions are entries of a table: what each performs and, optionally, when its
// items may be chosen (always, without a rule).
class ActionTable : public Responder {
public:
    using Perform = std::function<void(const CommandSender&)>;
    using Validate = std::function<bool(ValidatedUserInterfaceItem&)>;

    // Adds or replaces the action's entry; an empty perform removes it.
    void addAction(const QString& action, Perform perform, Validate validate = nullptr);

    bool respondsToAction(const QString& action) const override;
    void performAction(const QString& action, const CommandSender& sender) override;
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item) override;

private:
    struct Entry {
        Perform perform;
        Validate validate;
    };
    QHash<QString, Entry> m_actions;
};

// The responders one command goes through, first to last. It holds them by pointer for as long
// as the command takes: build a chain when asking, never keep one.
class ResponderChain {
public:
    ResponderChain() = default;
    // Null entries are left out.
    explicit ResponderChain(std::vector<Responder*> responders);

    const std::vector<Responder*>& responders() const { return m_responders; }

    // The first responder that responds to the action; null when none does.
    Responder* targetForAction(const QString& action) const;
    // Performs the action through its target; false when nobody responds to it.
    bool sendAction(const QString& action, const CommandSender& sender = {}) const;
    // The target's answer for the item; false when nobody responds to its action.
    bool validate(ValidatedUserInterfaceItem& item) const;

private:
    std::vector<Responder*> m_responders;
};

} // namespace tdr
