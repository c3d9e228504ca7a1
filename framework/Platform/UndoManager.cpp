/*
 * Keeps undo and redo as two stacks of steps, each step a list of inverse closures gathered in one
 * open group. Registrations fill m_open while m_level counts the nesting, and closeOutermostGroup
 * files the group on the stack that m_state selects. A replay runs a step's closures with a new
 * group open, so what they register becomes the step for the opposite stack. With grouping by
 * event, a queued call closes the group once control returns to the event loop.
 */
#include "Platform/UndoManager.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <algorithm>

namespace tdr {

UndoManager::UndoManager() : m_queueContext(std::make_unique<QObject>()) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(const void* target, std::function<void()> inverse)
{
    if (!inverse || m_registrationDisabled > 0)
        return;
    bool ownStep = false;
    if (m_level == 0) {
        if (m_groupsByEvent) {
            openEventGroup();
        } else {
            // With no group open and no grouping by event, the action becomes a step of its own,
            // closed before this call returns.
            m_open = Step{};
            m_level = 1;
            ownStep = true;
        }
    }
    if (m_discardOpen)
        return;

    bool visibleChange = false;
    // A new edit makes the redo steps stale. During a replay the stack is kept, since the
    // closures' registrations are then part of undoing or redoing.
    if (m_state == State::idle && !m_redoStack.empty()) {
        m_redoStack.clear();
        visibleChange = true;
    }
    m_open.actions.push_back(Action{target, std::move(inverse)});
    // The event's group can be undone as soon as it holds something.
    if (m_eventGroupOpen && m_level == 1 && m_open.actions.size() == 1)
        visibleChange = true;

    if (ownStep)
        closeOutermostGroup();
    else if (visibleChange)
        changed();
}

void UndoManager::setActionName(const QString& actionName)
{
    if (m_level > 0) {
        if (m_discardOpen)
            return;
        m_open.actionName = actionName;
    } else if (!m_undoStack.empty()) {
        // With no group open, the name goes to the step finished last.
        m_undoStack.back().actionName = actionName;
    } else {
        return;
    }
    changed();
}

void UndoManager::beginUndoGrouping()
{
    // A command's group sits inside the event's group, so the whole event stays one step.
    if (m_level == 0 && m_groupsByEvent && m_state == State::idle)
        openEventGroup();
    if (m_level == 0) {
        m_open = Step{};
        m_discardOpen = false;
    }
    // With grouping by event, the level goes from 0 to 1 for the event and to 2 here, so the
    // matching end returns to 1 and leaves the event's group open. Without it, the level goes from
    // 0 to 1 and the matching end files the step.
    ++m_level;
}

void UndoManager::endUndoGrouping()
{
    if (m_level == 0)
        return;
    if (m_level == 1) {
        // Unmatched inside undo or redo: the replayed step's group ends with the step.
        if (m_state != State::idle)
            return;
        closeOutermostGroup();
        return;
    }
    --m_level;
    if (m_level == 1 && m_closeWhenBalanced)
        closeOutermostGroup();
}

void UndoManager::closeEventGroup()
{
    if (!m_eventGroupOpen)
        return;
    // A nested group is still open, and closing now would split its actions over two steps.
    // endUndoGrouping closes the event's group once the level is back at 1.
    if (m_level > 1) {
        m_closeWhenBalanced = true;
        return;
    }
    closeOutermostGroup();
}

void UndoManager::openEventGroup()
{
    m_open = Step{};
    m_discardOpen = false;
    m_level = 1;
    m_eventGroupOpen = true;
    scheduleEventGroupClose();
}

void UndoManager::scheduleEventGroupClose()
{
    // Without an application nothing would run the queued call; closeEventGroup() is the way then.
    if (m_closeScheduled || !QCoreApplication::instance())
        return;
    // The flag keeps at most one call queued. The context object belongs to the manager, and Qt
    // drops calls queued for a destroyed object, so the lambda does not outlive `this`.
    m_closeScheduled = true;
    QMetaObject::invokeMethod(
        m_queueContext.get(),
        [this] {
            m_closeScheduled = false;
            closeEventGroup();
        },
        Qt::QueuedConnection);
}

void UndoManager::closeOutermostGroup()
{
    m_level = 0;
    m_eventGroupOpen = false;
    m_closeWhenBalanced = false;
    // The step is moved out and the group state reset before any callback runs, so a callback that
    // registers an action starts a new group.
    Step step = std::move(m_open);
    m_open = Step{};
    if (std::exchange(m_discardOpen, false) || step.actions.empty()) {
        editRunEnded();
        return;
    }
    switch (m_state) {
    case State::undoing:
        m_redoStack.push_back(std::move(step));
        break;
    case State::redoing:
        m_undoStack.push_back(std::move(step));
        break;
    case State::idle:
        // Past the saved state on the redo side, and the redo stack is gone: it cannot come back.
        if (m_changeCount < 0)
            m_savedStateReachable = false;
        m_undoStack.push_back(std::move(step));
        // After a save, one undo gives -1 and a new edit brings the count back to 0, though the
        // content is not what was saved; the flag cleared above records that.
        ++m_changeCount;
        changed();
        break;
    }
    editRunEnded();
}

bool UndoManager::canUndo() const
{
    if (m_state != State::idle)
        return false;
    if (m_level == 0)
        return !m_undoStack.empty();
    // An open event group does not block undo, because replay closes it first. Any other open
    // group does.
    if (m_level == 1 && m_eventGroupOpen)
        return !m_open.actions.empty() || !m_undoStack.empty();
    return false;
}

bool UndoManager::canRedo() const
{
    if (m_state != State::idle)
        return false;
    // An empty event group leaves no step when closed, so the redo stack is still valid.
    if (m_level == 1 && m_eventGroupOpen)
        return m_open.actions.empty() && !m_redoStack.empty();
    return m_level == 0 && !m_redoStack.empty();
}

void UndoManager::undo()
{
    replay(m_undoStack, State::undoing);
}

void UndoManager::redo()
{
    replay(m_redoStack, State::redoing);
}

void UndoManager::replay(std::vector<Step>& from, State state)
{
    if (m_state != State::idle)
        return;
    // Files the event's edits so far, which makes them the step that an undo takes back.
    if (m_level == 1 && m_eventGroupOpen)
        closeOutermostGroup();
    if (m_level > 0 || from.empty())
        return;

    // The step leaves its stack before its closures run, since they may call back into the manager
    // and change the stacks.
    Step step = std::move(from.back());
    from.pop_back();
    m_state = state;
    // The opposite step starts with the same action name; a closure may replace it through
    // setActionName.
    m_open = Step{step.actionName, {}};
    m_discardOpen = false;
    m_level = 1;
    // Last registered runs first: A then B is replayed as B then A. The inverses registered
    // meanwhile are stored in that order, so the next replay runs A's before B's.
    for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action)
        action->inverse();
    // Groups the closures left open end with the step.
    closeOutermostGroup();
    // Only after the group is filed, since filing depends on the state. changed() stays silent
    // until now, so it reports the replay once, with the count updated.
    m_state = State::idle;
    m_changeCount += state == State::undoing ? -1 : 1;
    changed();
    editRunEnded();
}

QString UndoManager::undoActionName() const
{
    // The open group's name is given even when empty, rather than the name of the older step below
    // it.
    if (m_level == 1 && m_eventGroupOpen && !m_open.actions.empty())
        return m_open.actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back().actionName;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().actionName;
}

QString UndoManager::undoMenuTitle(const QString& actionName)
{
    return actionName.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + actionName;
}

QString UndoManager::redoMenuTitle(const QString& actionName)
{
    return actionName.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + actionName;
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    if (m_level > 0) {
        m_open.actions.clear();
        // The level is kept so that pending endUndoGrouping calls still match; what is registered
        // until the group closes is dropped.
        m_discardOpen = true;
    }
    // At a count other than 0 the saved state lay some steps away, and those steps are now gone.
    if (m_changeCount != 0)
        m_savedStateReachable = false;
    changed();
}

void UndoManager::removeAllActions(const void* target)
{
    const auto ofTarget = [target](const Action& action) { return action.target == target; };
    for (std::vector<Step>* stack : {&m_undoStack, &m_redoStack}) {
        for (Step& step : *stack)
            std::erase_if(step.actions, ofTarget);
        // A step left without actions would make an undo or redo that does nothing.
        std::erase_if(*stack, [](const Step& step) { return step.actions.empty(); });
    }
    std::erase_if(m_open.actions, ofTarget);
    changed();
}

void UndoManager::markSaved()
{
    // Later counts are relative to this point: two edits give 2, and undoing one gives 1.
    m_changeCount = 0;
    m_savedStateReachable = true;
    changed();
}

void UndoManager::markSavedStateUnreachable()
{
    m_savedStateReachable = false;
    changed();
}

void UndoManager::changed()
{
    if (m_state != State::idle || !m_changeCallback)
        return;
    // A copy: the callback may replace itself.
    const std::function<void()> callback = m_changeCallback;
    callback();
}

void UndoManager::editRunEnded()
{
    if (isInEditRun() || !m_editRunObserver)
        return;
    const std::function<void()> observer = m_editRunObserver;
    observer();
}

} // namespace tdr

namespace tdr {

// Lists the steps from oldest to newest, such as ("Move" 1 action, "Paste" 2 actions); an empty
// stack gives ().
QString UndoManager::describe(const std::vector<Step>& stack)
{
    QStringList steps;
    for (const Step& step : stack) {
        const qsizetype count = qsizetype(step.actions.size());
        steps << QStringLiteral("\"%1\" %2 %3")
                     .arg(step.actionName)
                     .arg(count)
                     .arg(count == 1 ? QStringLiteral("action") : QStringLiteral("actions"));
    }
    return QLatin1Char('(') + steps.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace tdr
