#pragma once
// The UndoManager interface over a text edit's own undo stack: the note editor's history is its
// QTextDocument's stack, and this is how the rest of the program (the Edit menu, the canvas) sees
// it. There is one history, the document's; step names live beside it (TextUndoActionNames).
//
// - A group (beginUndoGrouping ... endUndoGrouping, nested as deep as one likes) is one edit block
//   of the document, so everything done inside it is one step; setActionName inside a group names
//   that step, outside one the last step when it has a place for a name (the steps of groups and
//   of the text commands; Qt's own typing steps stay unnamed).
// - registerUndo puts the closure on the document's stack (in the open group's step, else as a
//   step of its own); undoing it runs the closure, and what that registers is its redo, as with
//   UndoManager.
// - undo and redo go through the text edit (so its cursor follows), removeAllActions empties the
//   document's stacks (the names go with them), removeAllActions(target) drops that target's
//   closures. There is no event grouping: Qt merges typing into steps itself.
// - The change count and the edited state follow the document's steps and its modified flag.
//
// Without a text edit it is an empty manager: nothing to undo, nothing kept.
#include "Platform/UndoManager.h"

#include <QMetaObject>
#include <QPointer>
#include <vector>

class QTextDocument;
class QTextEdit;

namespace tdr {

class TextDocumentUndoManager final : public UndoManager {
public:
    explicit TextDocumentUndoManager(QTextEdit* edit = nullptr);
    ~TextDocumentUndoManager() override;

    QTextEdit* textEdit() const { return m_edit; }
    void setTextEdit(QTextEdit* edit);

    void registerUndo(const void* target, std::function<void()> inverse) override;
    void setActionName(const QString& actionName) override;
    void beginUndoGrouping() override;
    void endUndoGrouping() override;
    int groupingLevel() const override { return m_level; }
    void closeEventGroup() override {}
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
    bool isUndoing() const override { return m_state == State::undoing; }
    bool isRedoing() const override { return m_state == State::redoing; }
    QString undoActionName() const override;
    QString redoActionName() const override;
    void removeAllActions() override;
    void removeAllActions(const void* target) override;
    int changeCount() const override;
    bool isEdited() const override;
    void markSaved() override;
    void setChangeCallback(std::function<void()> callback) override;

    class ClosureItem;

private:
    enum class State { idle, undoing, redoing };
    struct Action {
        const void* target;
        std::function<void()> inverse;
    };
    QTextDocument* document() const;
    void watchDocument();
    void changed();
    // Runs the actions in reverse with the state raised; what they register goes to `into`.
    void replay(std::vector<Action>& actions, std::vector<Action>& into, State state);

    QPointer<QTextEdit> m_edit;
    int m_level = 0;
    int m_groupStart = 0;
    QString m_groupName;
    State m_state = State::idle;
    std::vector<Action>* m_capture = nullptr; // where registrations go while a closure step replays
    std::vector<ClosureItem*> m_items;        // the closure steps alive on the document's stack
    int m_savedSteps = 0;
    std::function<void()> m_changeCallback;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace tdr
