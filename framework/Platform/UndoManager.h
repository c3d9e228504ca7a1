#pragma once
// The undo and redo stacks of one document.
//
// Edits register their inverse as they perform it: registerUndo(target, closure), where the target
// is an identity (compared, never followed) and the closure holds copies of what it restores. The
// registrations of one user action form one step: by default a group opens at the first
// registration outside any group and closes when control returns to the event loop (a queued call
// on the manager's thread; without a running loop, closeEventGroup() closes it). Commands that make
// several edits may nest beginUndoGrouping()/endUndoGrouping() as deep as they like; nested groups
// belong to the outermost one. A group with nothing in it leaves no step.
//
// undo() runs the top step's closures in reverse order inside a new group that keeps the step's
// name; what they register becomes the redo step (and redo() mirrors this), so isUndoing() and
// isRedoing() tell an edit whether it runs as an inverse. A new registration outside undo and redo
// empties the redo stack. setActionName() names the outermost open group, or else the last step.
//
// The change count follows the document away from and back to its saved state: a new step +1,
// undo -1, redo +1, markSaved() sets it to 0. When the saved state can no longer be reached by
// undo and redo (a new edit after undoing past it, or the stacks emptied away from it), the
// document stays edited until the next markSaved().
//
// Every public operation may be overridden: an undo manager over another undo stack (the note
// editor's text document) offers the same interface.
//
// Main thread only (or one thread with an event loop); not thread-safe.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace tdr {

class UndoManager {
public:
    UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;
    virtual ~UndoManager();

    // Records `inverse` in the open group, opening the event's group first when none is open. A
    // registration outside every group with event grouping off is a step of its own. An empty
    // closure is ignored, and so is every registration while registration is disabled.
    virtual void registerUndo(const void* target, std::function<void()> inverse);

    // Registration off and on again, nested: registration is enabled when every disable has had
    // its enable. An enable without a disable is ignored.
    void disableUndoRegistration() { ++m_registrationDisabled; }
    void enableUndoRegistration()
    {
        if (m_registrationDisabled > 0)
            --m_registrationDisabled;
    }
    bool isUndoRegistrationEnabled() const { return m_registrationDisabled == 0; }

    // Names the outermost open group, or else the last step; nothing when there is neither.
    virtual void setActionName(const QString& actionName);

    virtual void beginUndoGrouping();
    // Closes the innermost group; the outermost one becomes a step. Unmatched calls do nothing.
    virtual void endUndoGrouping();
    // Open groups, the event's group included.
    virtual int groupingLevel() const { return m_level; }

    // Whether the first registration outside a group opens a group for the current event.
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }
    // Closes the event's group now, as the return to the event loop would. While groups opened
    // inside it are still open, it closes once they are.
    virtual void closeEventGroup();

    // The event's open group counts: undo() closes it first. Both do nothing while undoing,
    // redoing or inside a group opened with beginUndoGrouping().
    virtual bool canUndo() const;
    virtual bool canRedo() const;
    virtual void undo();
    virtual void redo();
    virtual bool isUndoing() const { return m_state == State::undoing; }
    virtual bool isRedoing() const { return m_state == State::redoing; }

    virtual QString undoActionName() const;
    virtual QString redoActionName() const;
    // "Undo <name>" and "Redo <name>", or plain "Undo" and "Redo" for an unnamed step.
    QString undoMenuItemTitle() const { return undoMenuTitle(undoActionName()); }
    QString redoMenuItemTitle() const { return redoMenuTitle(redoActionName()); }
    static QString undoMenuTitle(const QString& actionName);
    static QString redoMenuTitle(const QString& actionName);

    // Empties both stacks; a group that is open is dropped whole, also what it collects afterwards.
    virtual void removeAllActions();
    // Drops the registrations made with `target` from every step; steps left empty go.
    virtual void removeAllActions(const void* target);

    // Steps away from the saved state (negative after undoing past it).
    virtual int changeCount() const { return m_changeCount; }
    // True unless the document is at the state last marked saved.
    virtual bool isEdited() const { return !m_savedStateReachable || m_changeCount != 0; }
    virtual void markSaved();
    // The saved state is no longer one that undo and redo reach (a save wrote a state the
    // document has since moved on from): edited until the next markSaved().
    virtual void markSavedStateUnreachable();

    // The steps of the undo and of the redo stack for diagnostics, oldest first:
    // "(\"name\" 2 actions, \"\" 1 action)", "()" when empty.
    QString undoStackDescription() const { return describe(m_undoStack); }
    QString redoStackDescription() const { return describe(m_redoStack); }

    // Called after anything that the Edit menu or the edited state shows has changed (not during
    // undo or redo, but once at their end).
    virtual void setChangeCallback(std::function<void()> callback) { m_changeCallback = std::move(callback); }

    // An edit run: a group is open (the event's included) or an undo or redo is replaying. Work
    // only the run's result needs (laying the board out) may wait for its end.
    bool isInEditRun() const { return m_level > 0 || m_state != State::idle; }
    // Called each time an edit run ends: the outermost group closed, an undo or redo finished.
    void setEditRunObserver(std::function<void()> observer) { m_editRunObserver = std::move(observer); }

private:
    struct Action {
        const void* target;
        std::function<void()> inverse;
    };
    struct Step {
        QString actionName;
        std::vector<Action> actions;
    };
    enum class State { idle, undoing, redoing };

    void openEventGroup();
    void scheduleEventGroupClose();
    void closeOutermostGroup();
    void replay(std::vector<Step>& from, State state);
    void changed();
    void editRunEnded();
    static QString describe(const std::vector<Step>& stack);

    std::vector<Step> m_undoStack;
    std::vector<Step> m_redoStack;
    Step m_open; // the outermost open group and everything nested in it
    int m_level = 0;
    bool m_groupsByEvent = true;
    bool m_eventGroupOpen = false;    // the outermost group was opened for the current event
    bool m_closeScheduled = false;    // a queued close of the event's group is pending
    bool m_closeWhenBalanced = false; // the event ended while groups inside its group were open
    bool m_discardOpen = false;       // removeAllActions() ran while a group was open
    State m_state = State::idle;
    int m_registrationDisabled = 0;
    int m_changeCount = 0;
    bool m_savedStateReachable = true;
    std::function<void()> m_changeCallback;
    std::function<void()> m_editRunObserver;
    std::unique_ptr<QObject> m_queueContext; // cancels a pending close when the manager goes
};

} // namespace tdr
