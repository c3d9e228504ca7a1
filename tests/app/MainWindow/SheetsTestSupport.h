#pragma once
// A board window for the sheet tests: a new board with text notes (ids 1, 2, ...) laid out, the
// refusal beeps counted, alerts answered by the application environment.
#include "app/AppTestSupport.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/Agnostic.h"
#include "Platform/UndoManager.h"

#include <gtest/gtest.h>

namespace tdrtest {

class SheetsTest : public ::testing::Test {
protected:
    SheetsTest() { tdr::Agnostic::setRefuseToComplyHook([this] { ++beeps; }); }
    ~SheetsTest() override { tdr::Agnostic::setRefuseToComplyHook(nullptr); }

    // A new board of the notes, none selected, the undo stack empty.
    void makeBoard(tdr::DataStore::Notes notes)
    {
        document = dynamic_cast<tdr::ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
        ASSERT_NE(document, nullptr);
        document->dataManager()->dataStore()->setNotes(std::move(notes));
        controller().reloadAllAndResetUndoManager();
    }
    void makeBoardOfTextNotes(int count)
    {
        tdr::DataStore::Notes notes;
        for (int i = 0; i < count; ++i)
            notes.push_back(textNote(QStringLiteral("n%1").arg(i), QPointF(40 + 200 * i, 40), 120, i + 1));
        makeBoard(std::move(notes));
    }

    tdr::ORLMainWindowController& controller() const { return *document->mainWindowController(); }
    tdr::TDRCoordinator& coordinator() const { return *controller().coordinator(); }
    tdr::TDRThoughtGroupView& canvas() const { return *controller().thoughtGroupView(); }
    tdr::DataStore& store() const { return *document->dataManager()->dataStore(); }
    tdr::UndoManager& undo() const { return *document->undoManager(); }
    void perform(const char* action, const tdr::CommandSender& sender = {})
    {
        ASSERT_TRUE(controller().respondsToAction(QLatin1String(action))) << action;
        controller().performAction(QLatin1String(action), sender);
    }
    // The step the user's event made ends.
    void endEvent() { undo().closeEventGroup(); }

    AppTestEnvironment app;
    tdr::ORLMainDocument* document = nullptr;
    int beeps = 0;
};

} // namespace tdrtest
