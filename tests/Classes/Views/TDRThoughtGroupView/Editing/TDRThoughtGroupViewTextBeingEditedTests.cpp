// Text typed into a note whose edit is still open: a save writes it as ending the edit would store
// it, while the note, the edit and the editor stay as they are; and every change of it is posted.
#include "Classes/Coordinator/RealCanvasBoard.h"

// The snapshot's type first: BoardFileBytes.h leaves it to its includer.
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"

#include "Classes/Coordinator/BoardFileBytes.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UndoManager.h"

#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace tdr;
using namespace tdrtest;

namespace {

DataStore::Notes twoNotes()
{
    DataStore::Notes notes = textNotes(2);
    notes[0]->setString(QStringLiteral("First"));
    notes[0]->setPosition(QPointF(20, 20));
    notes[1]->setString(QStringLiteral("Second"));
    notes[1]->setPosition(QPointF(300, 40));
    return notes;
}

// A board of two notes on a real canvas and coordinator; the canvas does not fit notes to their
// text, so ending an edit stores the text alone.
struct Board {
    Board()
    {
        board.canvas->setUndoManager(board.undo);
        board.canvas->setAutoSizesNotes(false);
        board.canvas->reloadData();
    }
    TDRThoughtGroupView& canvas() const { return *board.canvas; }
    TDRNoteEditor& editor() const { return *board.canvas->noteEditor(); }
    QString stored(qint64 index) const { return board.store().noteAt(index)->string().value_or(QString()); }
    QByteArray file() const { return boardFileBytes(*board.manager).value_or(QByteArray()); }
    bool snapshotCarriesTypedText() const
    {
        std::optional<DataStore::Snapshot> snapshot = board.store().snapshot(*board.manager);
        return snapshot && snapshot->carriesTextBeingEdited();
    }

    RealCanvasBoard board{twoNotes()};
};

// Inserts at the end of the editor's text, in the format given (none: the text's own).
void insertAtEnd(TDRNoteEditor& editor, const QString& text,
                 const std::optional<QTextCharFormat>& format = std::nullopt)
{
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    if (format)
        cursor.insertText(text, *format);
    else
        cursor.insertText(text);
}

QTextCharFormat bold()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

} // namespace

// What a save writes while the edit is open is the file the board gives once the edit has stored
// its text; the note, the selection in the editor and its history are untouched by the save.
TEST(ThoughtGroupViewTextBeingEdited, ASaveWritesTheTypedTextAsEndingTheEditStoresIt)
{
    const struct {
        const char* name;
        std::function<void(TDRNoteEditor&)> type;
    } cases[] = {
        {"plain words", [](TDRNoteEditor& editor) { insertAtEnd(editor, QStringLiteral(" and more")); }},
        {"bold words", [](TDRNoteEditor& editor) { insertAtEnd(editor, QStringLiteral(" and bold"), bold()); }},
        {"a whole new text",
         [](TDRNoteEditor& editor) {
             QTextCursor cursor(editor.document());
             cursor.select(QTextCursor::Document);
             cursor.insertText(QStringLiteral("Replaced\nover two lines"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        const QByteArray before = board.file();
        board.canvas().editNote(0, nullptr, true, false);
        c.type(board.editor());
        QTextCursor selection = board.editor().textCursor();
        selection.setPosition(1);
        selection.setPosition(3, QTextCursor::KeepAnchor);
        board.editor().setTextCursor(selection);
        const int undoSteps = board.editor().document()->availableUndoSteps();

        const std::optional<TDRThoughtGroupViewInterface::TextBeingEdited> typed = board.canvas().textBeingEdited();
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->index, 0);
        EXPECT_TRUE(board.snapshotCarriesTypedText());
        const QByteArray duringTheEdit = board.file();
        EXPECT_NE(duringTheEdit, before);
        EXPECT_EQ(board.stored(0), QStringLiteral("First")) << "the note keeps its text until the edit ends";
        EXPECT_FALSE(board.board.undo->canUndo());
        EXPECT_EQ(board.canvas().editedNoteIndex(), 0);
        EXPECT_EQ(board.editor().textCursor().anchor(), 1);
        EXPECT_EQ(board.editor().textCursor().position(), 3);
        EXPECT_EQ(board.editor().document()->availableUndoSteps(), undoSteps);

        board.canvas().textDidEndEditing(board.canvas().noteEditor(), nullptr);
        EXPECT_EQ(board.file(), duringTheEdit);
        EXPECT_FALSE(board.canvas().textBeingEdited());
    }
}

// Ending the edit would store nothing, or remove the note: the file keeps the note as it is.
TEST(ThoughtGroupViewTextBeingEdited, WhatEndingTheEditWouldNotStoreIsNotSaved)
{
    const struct {
        const char* name;
        bool locked;
        std::function<void(TDRNoteEditor&)> type;
    } cases[] = {
        {"nothing typed", false, [](TDRNoteEditor&) {}},
        {"typing undone", false,
         [](TDRNoteEditor& editor) {
             QTest::keyClicks(&editor, QStringLiteral("xyz"));
             while (editor.document()->isUndoAvailable())
                 editor.document()->undo();
         }},
        {"every character deleted", false, [](TDRNoteEditor& editor) { editor.setPlainText(QString()); }},
        {"a locked board", true, [](TDRNoteEditor& editor) { insertAtEnd(editor, QStringLiteral(" and more")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        board.canvas().setIsEditable(!c.locked);
        const QByteArray before = board.file();
        board.canvas().editNote(0, nullptr, true, false);
        ASSERT_EQ(board.canvas().editedNoteIndex(), 0);
        c.type(board.editor());
        EXPECT_FALSE(board.canvas().textBeingEdited());
        EXPECT_FALSE(board.snapshotCarriesTypedText());
        EXPECT_EQ(board.file(), before);
        EXPECT_EQ(board.canvas().editedNoteIndex(), 0);
    }
}

// Every change of the typed text is posted, from the start of the edit to its end; loading the
// note into the editor, taking the editor away and emptying it are not changes.
TEST(ThoughtGroupViewTextBeingEdited, EachChangeOfTheTypedTextIsPosted)
{
    Board board;
    int posted = 0;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        TDRThoughtGroupView::noteEditorTextDidChangeNotification, board.canvas().notificationSender(),
        [&posted](const Notification&) { ++posted; });

    board.canvas().editNote(0, nullptr, true, false);
    EXPECT_EQ(posted, 0) << "loaded";
    QTest::keyClicks(board.canvas().noteEditor(), QStringLiteral("abc"));
    EXPECT_EQ(posted, 3);
    board.editor().document()->undo();
    EXPECT_GT(posted, 3) << "undone in the editor";
    const int whileEditing = posted;

    board.canvas().textDidEndEditing(board.canvas().noteEditor(), nullptr);
    EXPECT_EQ(posted, whileEditing) << "ended";
    insertAtEnd(board.editor(), QStringLiteral("idle"));
    EXPECT_EQ(posted, whileEditing) << "no edit";

    board.canvas().editNote(1, nullptr, true, false);
    QTest::keyClicks(board.canvas().noteEditor(), QStringLiteral("d"));
    board.canvas().discardEditing();
    EXPECT_EQ(posted, whileEditing + 1) << "thrown away";
}
