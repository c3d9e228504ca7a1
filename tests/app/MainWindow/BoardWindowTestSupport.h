#pragma once
// board.tand open in its real window, with its text note "Second & below" found, for tests that
// send keys and commands the way the user does.
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace tdrtest {

class BoardWindowTest : public ::testing::Test {
public:
    AppTestEnvironment app;
    tdr::ORLMainDocument* document = nullptr;
    tdr::ORLMainWindowController* controller = nullptr;
    tdr::TDRThoughtGroupView* canvas = nullptr;
    tdr::DocumentWindow* window = nullptr;
    qint64 textNote = -1;

    BoardWindowTest()
    {
        const std::shared_ptr<tdr::Document> opened = app.controller.openDocumentWithContentsOfFile(
            fixturePath(QStringLiteral("documents/board.tand")), false);
        document = dynamic_cast<tdr::ORLMainDocument*>(opened.get());
        controller = document->mainWindowController().get();
        canvas = controller->thoughtGroupView();
        window = controller->windowIfLoaded();
        const tdr::BlockList<std::shared_ptr<tdr::TDRNote>>& notes = document->notes();
        for (size_t index = 0; index < notes.size(); ++index)
            if (notes[index]->string() == QStringLiteral("Second & below"))
                textNote = qint64(index);
        // Opening is an event of its own.
        QCoreApplication::processEvents();
    }

    // Starts editing the note in the shown window with the editor holding the keyboard focus.
    void editTextNote()
    {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        canvas->selectNoteIndexes(tdr::IndexSet(textNote), false);
        canvas->editNote(textNote, nullptr, true, false);
        ASSERT_EQ(canvas->editedNoteIndex(), textNote);
        ASSERT_EQ(QApplication::focusWidget(), canvas->noteEditor());
    }

    tdr::TDRNoteEditor& editor() { return *canvas->noteEditor(); }

    // Selects the editor's characters from `from` to `to`.
    void selectInEditor(int from, int to)
    {
        QTextCursor cursor(editor().document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor().setTextCursor(cursor);
    }
};

} // namespace tdrtest
