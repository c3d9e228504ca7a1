// Edit runs: a group open (the event's included) or an undo or redo replaying, and the observer
// told once when each run ends.
#include "Platform/UndoManager.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Counts the run ends the observer is told of and remembers whether the manager still reported a
// run at such a moment. The observer captures this, so the object must stay where it was made.
// Event groups are off, so a run ends within the calls of the test itself.
struct ObservedUndoManager {
    ObservedUndoManager()
    {
        undo.setGroupsByEvent(false);
        undo.setEditRunObserver([this] {
            ++ends;
            endedInsideARun = endedInsideARun || undo.isInEditRun();
        });
    }
    // Registers an inverse that calls edit again, so an undo leaves a redo and a redo an undo
    // without a value to keep.
    void edit() { undo.registerUndo(this, [this] { edit(); }); }

    UndoManager undo;
    int ends = 0;
    bool endedInsideARun = false;
};

TEST(UndoManagerEditRun, NestedGroupsAreOneRunThatEndsWithTheOutermost)
{
    ObservedUndoManager observed;
    EXPECT_FALSE(observed.undo.isInEditRun());
    observed.undo.beginUndoGrouping();
    observed.undo.beginUndoGrouping();
    observed.edit();
    observed.undo.endUndoGrouping();
    EXPECT_TRUE(observed.undo.isInEditRun());
    EXPECT_EQ(observed.ends, 0);
    observed.undo.endUndoGrouping();
    EXPECT_FALSE(observed.undo.isInEditRun());
    EXPECT_EQ(observed.ends, 1);
    EXPECT_FALSE(observed.endedInsideARun);
}

TEST(UndoManagerEditRun, AGroupThatRegisteredNothingStillEndsItsRun)
{
    ObservedUndoManager observed;
    observed.undo.beginUndoGrouping();
    observed.undo.endUndoGrouping();
    EXPECT_EQ(observed.ends, 1);
    // The end is told although the empty group left no step on the stack.
    EXPECT_EQ(observed.undo.undoStackDescription(), QStringLiteral("()"));
}

TEST(UndoManagerEditRun, UndoAndRedoAreOneRunEachWhateverTheStepHolds)
{
    ObservedUndoManager observed;
    observed.undo.beginUndoGrouping();
    for (int k = 0; k < 5; ++k)
        observed.edit();
    observed.undo.endUndoGrouping();
    bool insideWhileReplaying = false;
    // This step lies above the five edits, so the first undo runs it alone. It registers nothing
    // in turn, which leaves the redo below only the step of five.
    observed.undo.registerUndo(&observed, [&] { insideWhileReplaying = observed.undo.isInEditRun(); });
    EXPECT_EQ(observed.ends, 2); // a registration outside a group is a step and a run of its own
    observed.ends = 0;

    observed.undo.undo();
    EXPECT_TRUE(insideWhileReplaying);
    EXPECT_EQ(observed.ends, 1);
    // Five inverses replay here, yet the count goes up by one, from 1 to 2.
    observed.undo.undo();
    EXPECT_EQ(observed.ends, 2);
    observed.undo.redo();
    EXPECT_EQ(observed.ends, 3);
    EXPECT_FALSE(observed.endedInsideARun);
}

TEST(UndoManagerEditRun, TheEventsGroupEndsItsRunWhenItCloses)
{
    ObservedUndoManager observed;
    observed.undo.setGroupsByEvent(true);
    // The registration opens the event's group, and the run lasts until that group closes.
    observed.edit();
    EXPECT_TRUE(observed.undo.isInEditRun());
    observed.undo.beginUndoGrouping();
    observed.undo.endUndoGrouping();
    EXPECT_EQ(observed.ends, 0); // the command's group sits inside the event's
    observed.undo.closeEventGroup();
    EXPECT_FALSE(observed.undo.isInEditRun());
    EXPECT_EQ(observed.ends, 1);
}

} // namespace
