/*
 * Adds groups, step names and registered closures to the undo stack a QTextDocument keeps itself.
 * registerUndo appends a ClosureItem to that stack; when the document undoes or redoes the item,
 * it calls replay, which runs its closures and collects what they register for the opposite
 * direction. m_state and m_capture mark a replay in progress and steer registrations and change
 * reports. A group is one edit block, named through TextUndoActionNames just before it closes.
 */
#include "Extensions/qt/TextDocumentUndoManager.h"

#include "Extensions/qt/TextUndoActionNames.h"

#include <QAbstractUndoItem>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace tdr {

// A registered closure on the document's stack. Qt deletes it with its step; the manager forgets
// it then, and it forgets a manager that goes first.
class TextDocumentUndoManager::ClosureItem : public QAbstractUndoItem {
public:
    ClosureItem(TextDocumentUndoManager& manager, Action action) : m_manager(&manager)
    {
        m_undo.push_back(std::move(action));
        manager.m_items.push_back(this);
    }
    ~ClosureItem() override
    {
        if (m_manager)
            std::erase(m_manager->m_items, this);
    }

    void undo() override
    {
        if (m_manager)
            m_manager->replay(m_undo, m_redo, State::undoing);
    }
    void redo() override
    {
        if (m_manager)
            m_manager->replay(m_redo, m_undo, State::redoing);
    }
    void forgetManager() { m_manager = nullptr; }
    void removeTarget(const void* target)
    {
        for (std::vector<Action>* actions : {&m_undo, &m_redo})
            std::erase_if(*actions, [target](const Action& action) { return action.target == target; });
    }

private:
    TextDocumentUndoManager* m_manager;
    std::vector<Action> m_undo;
    std::vector<Action> m_redo;
};

TextDocumentUndoManager::TextDocumentUndoManager(QTextEdit* edit)
{
    setTextEdit(edit);
}

TextDocumentUndoManager::~TextDocumentUndoManager()
{
    // The document may outlive the manager, so its items must drop their pointer; afterwards their
    // undo and redo do nothing.
    for (ClosureItem* item : m_items)
        item->forgetManager();
    // The lambdas capture this without a context object, so Qt would not end these connections by
    // itself.
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

void TextDocumentUndoManager::setTextEdit(QTextEdit* edit)
{
    m_edit = edit;
    m_level = 0;
    // The new document's present step count is the baseline, so changeCount starts at 0.
    m_savedSteps = document() ? document()->availableUndoSteps() : 0;
    watchDocument();
}

QTextDocument* TextDocumentUndoManager::document() const
{
    return m_edit ? m_edit->document() : nullptr;
}

void TextDocumentUndoManager::watchDocument()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    QTextDocument* text = document();
    if (!text)
        return;
    auto notify = [this]() { changed(); };
    m_connections.push_back(QObject::connect(text, &QTextDocument::undoCommandAdded, notify));
    m_connections.push_back(QObject::connect(text, &QTextDocument::undoAvailable, notify));
    m_connections.push_back(QObject::connect(text, &QTextDocument::redoAvailable, notify));
    m_connections.push_back(QObject::connect(text, &QTextDocument::modificationChanged, notify));
}

void TextDocumentUndoManager::changed()
{
    // Signals arriving during an undo or redo are held back; undo() and redo() report once when
    // the state is idle again.
    if (m_changeCallback && m_state == State::idle)
        m_changeCallback();
}

void TextDocumentUndoManager::setChangeCallback(std::function<void()> callback)
{
    m_changeCallback = std::move(callback);
}

void TextDocumentUndoManager::registerUndo(const void* target, std::function<void()> inverse)
{
    if (!inverse)
        return;
    // A closure run by replay registers its opposite here; appending it to the stack instead would
    // discard the steps waiting for redo.
    if (m_capture) {
        m_capture->push_back(Action{target, std::move(inverse)});
        return;
    }
    QTextDocument* text = document();
    if (!text || !text->isUndoRedoEnabled())
        return;
    // Inside an open group the item joins its step; otherwise it is a step of its own.
    text->appendUndoItem(new ClosureItem(*this, Action{target, std::move(inverse)}));
}

// If an undo closure registers X and then Y, `into` holds X, Y, and the redo runs Y first, then X.
// What those register becomes the next undo.
void TextDocumentUndoManager::replay(std::vector<Action>& actions, std::vector<Action>& into, State state)
{
    const State before = m_state;
    std::vector<Action>* capture = m_capture;
    std::vector<Action> running = std::move(actions);
    actions.clear();
    into.clear();
    m_state = state;
    m_capture = &into;
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        it->inverse();
    // Restored rather than reset, because undo() or an outer replay may already have raised the
    // state.
    m_capture = capture;
    m_state = before;
}

void TextDocumentUndoManager::setActionName(const QString& actionName)
{
    if (m_level > 0) {
        m_groupName = actionName;
        return;
    }
    if (QTextDocument* text = document(); text && m_state == State::idle)
        TextUndoActionNames::nameLastStep(*text, actionName);
}

void TextDocumentUndoManager::beginUndoGrouping()
{
    // Only the outermost call opens a block: going from level 0 to 1 opens it, from 1 to 2 just
    // counts.
    if (m_level++ > 0)
        return;
    m_groupName.clear();
    if (QTextDocument* text = document()) {
        m_groupStart = text->availableUndoSteps();
        QTextCursor(text).beginEditBlock();
    }
}

void TextDocumentUndoManager::endUndoGrouping()
{
    // An end without a begin leaves the level at 0.
    if (m_level == 0 || --m_level > 0)
        return;
    QTextDocument* text = document();
    if (!text)
        return;
    // An unchanged count means an empty group, which gets no marker, since the marker alone would
    // make a step. Otherwise it must be appended while the block is open, to belong to the same
    // step.
    if (text->availableUndoSteps() != m_groupStart)
        TextUndoActionNames::nameStep(*text, m_groupStart, m_groupName);
    QTextCursor(text).endEditBlock();
    TextUndoActionNames::stepClosed(*text);
}

bool TextDocumentUndoManager::canUndo() const
{
    const QTextDocument* text = document();
    return text && m_level == 0 && m_state == State::idle && text->isUndoAvailable();
}

bool TextDocumentUndoManager::canRedo() const
{
    const QTextDocument* text = document();
    return text && m_level == 0 && m_state == State::idle && text->isRedoAvailable();
}

void TextDocumentUndoManager::undo()
{
    if (!canUndo())
        return;
    m_state = State::undoing;
    m_edit->undo();
    // Must come before changed(), which stays silent unless the state is idle.
    m_state = State::idle;
    changed();
}

void TextDocumentUndoManager::redo()
{
    if (!canRedo())
        return;
    m_state = State::redoing;
    m_edit->redo();
    m_state = State::idle;
    changed();
}

QString TextDocumentUndoManager::undoActionName() const
{
    const QTextDocument* text = document();
    return text ? TextUndoActionNames::undoActionName(*text) : QString();
}

QString TextDocumentUndoManager::redoActionName() const
{
    const QTextDocument* text = document();
    return text ? TextUndoActionNames::redoActionName(*text) : QString();
}

void TextDocumentUndoManager::removeAllActions()
{
    if (QTextDocument* text = document()) {
        // Dropping the steps deletes their ClosureItems, which take themselves off m_items.
        text->clearUndoRedoStacks();
        m_savedSteps = 0;
    }
    changed();
}

void TextDocumentUndoManager::removeAllActions(const void* target)
{
    // The steps stay on the stack even when this empties them, so the step count does not move.
    for (ClosureItem* item : m_items)
        item->removeTarget(target);
}

int TextDocumentUndoManager::changeCount() const
{
    const QTextDocument* text = document();
    // Negative after undoing past the save: saved at 5 and now at 3 gives -2.
    return text ? text->availableUndoSteps() - m_savedSteps : 0;
}

bool TextDocumentUndoManager::isEdited() const
{
    const QTextDocument* text = document();
    return text && text->isModified();
}

void TextDocumentUndoManager::markSaved()
{
    if (QTextDocument* text = document()) {
        text->setModified(false);
        m_savedSteps = text->availableUndoSteps();
    }
    // setModified may already have reported with the old m_savedSteps; this report comes after the
    // new one is set.
    changed();
}

} // namespace tdr
