#pragma once
// Boards for the find panel's tests: text notes in a column (so the cluster order is the drawing
// order) on a real canvas with the coordinator as its data source, the document's undo manager
// given to both, in a shown, active window whose focus is the canvas. The shared panel is loaded
// and reset to a known state for each board.
#include "Classes/Coordinator/RealCanvasBoard.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Platform/FindPasteboard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <vector>

namespace tdrtest {

inline tdr::DataStore::Notes columnOfNotes(const std::vector<QString>& texts)
{
    tdr::DataStore::Notes notes;
    qint64 id = 0;
    for (const QString& text : texts) {
        auto note = makeNote(Kind::text, id);
        note->setString(text);
        note->setPosition(QPointF(40, 30 + 70 * double(id)));
        notes.push_back(note);
        ++id;
    }
    return notes;
}

// Puts the shared panel back to a known state: loaded, fields empty, ignore case off, contains,
// whole document, status empty, find string "" with nothing to write, the pasteboard empty.
inline tdr::TDRThoughtGroupFindPanel& resetFindPanel()
{
    tdr::TDRThoughtGroupFindPanel& panel = tdr::TDRThoughtGroupFindPanel::shared();
    panel.findPanel();
    if (QWidget* window = panel.findPanel())
        window->hide();
    panel.findTextField()->setText(QString());
    panel.replaceTextField()->setText(QString());
    panel.ignoreCaseButton()->setChecked(false);
    panel.searchTypePopUp()->setCurrentIndex(0);
    panel.replaceAllScopeMatrix()->button(42)->setChecked(true);
    panel.statusField()->setText(QString());
    panel.setFindString(QString());
    panel.setFindStringChangedSinceLastPasteboardUpdate(false);
    panel.setLastFindWasSuccessful(false);
    tdr::FindPasteboard::clear();
    return panel;
}

// Waits until the window is the application's active window. (Qt counts a window active with its
// transient parent or child, so the panel in front of a board and that board would both pass
// qWaitForWindowActive as soon as either is active.)
inline bool waitUntilActiveWindow(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

struct FindBoard {
    explicit FindBoard(const std::vector<QString>& texts, bool richText = true) : board(columnOfNotes(texts))
    {
        board.canvas->setIsRichText(richText);
        board.canvas->setUndoManager(board.undo);
        window.resize(700, 600);
        board.canvas->setParent(&window);
        board.canvas->setGeometry(0, 0, 700, 600);
        board.canvas->reloadData();
        window.show();
        window.activateWindow();
        ready = QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
        board.canvas->setFocus();
        QCoreApplication::processEvents();
    }
    ~FindBoard()
    {
        board.canvas->setParent(nullptr);
        tdr::TDRThoughtGroupFindPanel::shared().findPanel()->hide();
    }

    tdr::TDRThoughtGroupView& canvas() const { return *board.canvas; }
    tdr::TDRNoteEditor* editor() const { return board.canvas->noteEditor(); }
    QString text(qint64 index) const { return board.store().noteAt(index)->string().value_or(QString()); }
    // Starts editing the note with `range` selected in the editor.
    void edit(qint64 index, tdr::NSRange range) const
    {
        board.canvas->editNote(index, nullptr, true, false);
        if (tdr::TDRNoteEditor* noteEditor = editor())
            tdr::setNoteEditorSelectedRange(*noteEditor, range);
    }
    tdr::NSRange editorSelection() const { return tdr::noteEditorSelectedRange(*editor()); }

    QWidget window;
    RealCanvasBoard board;
    bool ready = false;
};

} // namespace tdrtest
