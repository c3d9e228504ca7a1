#pragma once
// Names for the steps of a QTextDocument's own undo stack, which has none: the note editor's undo
// history is its document's stack, and the Edit menu shows "Undo <name>".
//
// A command names its step while its edit block is open (nameStep): a marker item joins the step
// on the document's stack, so Qt drops the name with the step (a new edit after undoing, clearing
// the stacks). A step is found by its place on the stack: the step that ends at the current
// position is the one to undo, the one that starts there the one to redo. Steps made without a
// name (typing, Qt's own paste) answer the empty text.
#include <QObject>
#include <QString>
#include <vector>

class QTextDocument;

namespace tdr {

class TextUndoActionNames : public QObject {
    Q_OBJECT
public:
    // The names kept for the document, made as its child on first use.
    static TextUndoActionNames& of(QTextDocument& document);

    // Joins a named marker to the edit block open on the document, which began at undo position
    // `stepStart` (availableUndoSteps() before the block). Nothing outside an edit block.
    static void nameStep(QTextDocument& document, int stepStart, const QString& name);
    // Records where the named step ends, once its block has closed.
    static void stepClosed(QTextDocument& document);
    // Names (renames) the last step on the stack after the fact. Only a step that keeps a place for
    // a name has one: those of the commands and of UndoManager groups; Qt's own steps (typing)
    // stay unnamed.
    static void nameLastStep(QTextDocument& document, const QString& name);

    static QString undoActionName(const QTextDocument& document);
    static QString redoActionName(const QTextDocument& document);

    class Marker;

private:
    explicit TextUndoActionNames(QTextDocument& document);
    QString nameOfStep(int position, bool ending) const;

    friend class Marker;
    std::vector<Marker*> m_markers;
    Marker* m_open = nullptr; // the marker whose block has not closed yet
};

} // namespace tdr
