/*
 * Keeps names for undo steps by placing a Marker on the document's stack inside each named step.
 * nameStep adds it while the edit block is open, and stepClosed must follow once the block has
 * ended to record where the step stops. Lookups then compare the document's current step count
 * with the markers' ends for undo and their starts for redo.
 */
#include "Extensions/qt/TextUndoActionNames.h"

#include <QAbstractUndoItem>
#include <QPointer>
#include <QTextDocument>
#include <algorithm>

namespace tdr {

// Lives on the document's undo stack inside its step; Qt deletes it with the step.
class TextUndoActionNames::Marker : public QAbstractUndoItem {
public:
    Marker(TextUndoActionNames& names, QString name, int start)
        : m_names(&names), name(std::move(name)), start(start), end(start)
    {
        names.m_markers.push_back(this);
    }
    ~Marker() override
    {
        // The names object may be destroyed before the stack; the QPointer is null then and there
        // is no list to leave.
        if (!m_names)
            return;
        std::erase(m_names->m_markers, this);
        if (m_names->m_open == this)
            m_names->m_open = nullptr;
    }
    // The marker only holds a place in the step, so replaying it changes nothing.
    void undo() override {}
    void redo() override {}

    QPointer<TextUndoActionNames> m_names;
    QString name;
    int start;
    int end;
};

TextUndoActionNames::TextUndoActionNames(QTextDocument& document) : QObject(&document) {}

TextUndoActionNames& TextUndoActionNames::of(QTextDocument& document)
{
    if (auto* names = document.findChild<TextUndoActionNames*>(QString(), Qt::FindDirectChildrenOnly))
        return *names;
    return *new TextUndoActionNames(document);
}

void TextUndoActionNames::nameStep(QTextDocument& document, int stepStart, const QString& name)
{
    if (!document.isUndoRedoEnabled())
        return;
    TextUndoActionNames& names = of(document);
    auto* marker = new Marker(names, name, stepStart);
    // Set before the append: if the document deletes the marker at once, its destructor clears
    // m_open again, which would otherwise dangle.
    names.m_open = marker;
    document.appendUndoItem(marker); // may delete it at once when the document keeps no history
}

void TextUndoActionNames::stepClosed(QTextDocument& document)
{
    auto* names = document.findChild<TextUndoActionNames*>(QString(), Qt::FindDirectChildrenOnly);
    if (!names || !names->m_open)
        return;
    names->m_open->end = document.availableUndoSteps();
    names->m_open = nullptr;
}

void TextUndoActionNames::nameLastStep(QTextDocument& document, const QString& name)
{
    auto* names = document.findChild<TextUndoActionNames*>(QString(), Qt::FindDirectChildrenOnly);
    if (!names || !document.isUndoAvailable())
        return;
    const int end = document.availableUndoSteps();
    for (auto it = names->m_markers.rbegin(); it != names->m_markers.rend(); ++it) {
        // An open marker still has end equal to start: opened at 5, it would pass for the step
        // before it, which ends at 5.
        if ((*it) != names->m_open && (*it)->end == end) {
            (*it)->name = name;
            return;
        }
    }
}

// A step from 5 to 8 is the one to undo at count 8 and, once undone, the one to redo at count 5.
// When markers share a position, the latest added wins.
QString TextUndoActionNames::nameOfStep(int position, bool ending) const
{
    for (auto it = m_markers.rbegin(); it != m_markers.rend(); ++it) {
        if ((*it) != m_open && (ending ? (*it)->end : (*it)->start) == position)
            return (*it)->name;
    }
    return QString();
}

QString TextUndoActionNames::undoActionName(const QTextDocument& document)
{
    const auto* names = document.findChild<TextUndoActionNames*>(QString(), Qt::FindDirectChildrenOnly);
    if (!names || !document.isUndoAvailable())
        return QString();
    return names->nameOfStep(document.availableUndoSteps(), true);
}

QString TextUndoActionNames::redoActionName(const QTextDocument& document)
{
    const auto* names = document.findChild<TextUndoActionNames*>(QString(), Qt::FindDirectChildrenOnly);
    if (!names || !document.isRedoAvailable())
        return QString();
    return names->nameOfStep(document.availableUndoSteps(), false);
}

} // namespace tdr
