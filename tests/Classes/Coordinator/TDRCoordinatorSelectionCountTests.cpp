#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

// The window's notes count names the selection: every selection change the canvas announces
// reaches the coordinator's UI delegate as a count update.
TEST(TDRCoordinatorSelectionCount, ASelectionChangeUpdatesTheNotesCount)
{
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    auto canvas = std::make_shared<TDRThoughtGroupView>();
    manager->setThoughtGroupView(canvas);
    manager->dataStore()->setNotes(textNotesWithIDs({1, 2, 3}));
    const std::shared_ptr<TDRCoordinator> coordinator = TDRCoordinator::create(manager);
    auto delegate = std::make_shared<CountingUIDelegate>();
    coordinator->setUiDelegate(delegate);

    canvas->selectNoteIndexes(IndexSet{0, 2});
    EXPECT_EQ(delegate->countUpdates, 1);
    canvas->selectNoteIndexes(IndexSet{0, 2});
    EXPECT_EQ(delegate->countUpdates, 1);
    canvas->selectNoteIndexes(IndexSet{1}, true);
    EXPECT_EQ(delegate->countUpdates, 2);

    // A delegate that is gone is skipped.
    delegate.reset();
    EXPECT_NO_FATAL_FAILURE(canvas->selectNoteIndexes(IndexSet{2}));
    canvas->setDelegate(nullptr);
    canvas->setDataSource(nullptr);
}
