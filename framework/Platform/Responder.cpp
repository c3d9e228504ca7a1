/*
 * Stores commands in a hash keyed by action text, and walks an ordered list of responders to find
 * the one that answers an action. Sending and validating both go through targetForAction, so the
 * responder that performs an action is also the one that judges its items. The table looks the
 * action up again itself, so an unknown action performs nothing and validates as false.
 */
#include "Platform/Responder.h"

#include <algorithm>

namespace tdr {

void ActionTable::addAction(const QString& action, Perform perform, Validate validate)
{
    // No entry holds an empty perform, which performAction relies on: calling an empty
    // std::function throws.
    if (!perform) {
        m_actions.remove(action);
        return;
    }
    m_actions.insert(action, Entry{std::move(perform), std::move(validate)});
}

bool ActionTable::respondsToAction(const QString& action) const { return m_actions.contains(action); }

void ActionTable::performAction(const QString& action, const CommandSender& sender)
{
    const auto found = m_actions.constFind(action);
    if (found == m_actions.cend())
        return;
    // A copy: the command may change the table (or end its owner's part in the chain).
    const Perform perform = found->perform;
    perform(sender);
}

bool ActionTable::validateUserInterfaceItem(ValidatedUserInterfaceItem& item)
{
    const auto found = m_actions.constFind(item.action);
    if (found == m_actions.cend())
        return false;
    return !found->validate || found->validate(item);
}

ResponderChain::ResponderChain(std::vector<Responder*> responders) : m_responders(std::move(responders))
{
    // Erasing keeps the order of the rest, and targetForAction dereferences each pointer
    // unchecked.
    std::erase(m_responders, nullptr);
}

Responder* ResponderChain::targetForAction(const QString& action) const
{
    if (action.isEmpty())
        return nullptr;
    const auto found = std::find_if(m_responders.begin(), m_responders.end(),
                                    [&action](const Responder* responder) { return responder->respondsToAction(action); });
    return found == m_responders.end() ? nullptr : *found;
}

bool ResponderChain::sendAction(const QString& action, const CommandSender& sender) const
{
    Responder* target = targetForAction(action);
    if (!target)
        return false;
    // True reports that a target was found; performAction returns no outcome.
    target->performAction(action, sender);
    return true;
}

bool ResponderChain::validate(ValidatedUserInterfaceItem& item) const
{
    Responder* target = targetForAction(item.action);
    return target && target->validateUserInterfaceItem(item);
}

} // namespace tdr
