/*
 * Turns registration off twice and on again one call at a time, registering at each stage, and
 * shows that an edit is recorded only once both calls are balanced. The final count of 1 also
 * shows that neither earlier inverse was kept for later.
 */
#include "Platform/UndoManager.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(UndoManagerRegistration, NothingIsRecordedWhileRegistrationIsOffAndTheSwitchNests)
{
    UndoManager manager;
    manager.setGroupsByEvent(false);
    int undone = 0;
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());
    manager.disableUndoRegistration();
    manager.disableUndoRegistration();
    manager.registerUndo(&manager, [&] { ++undone; });
    manager.enableUndoRegistration();
    EXPECT_FALSE(manager.isUndoRegistrationEnabled());
    manager.registerUndo(&manager, [&] { ++undone; });
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.isEdited());
    manager.enableUndoRegistration();
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());
    // An enable too many changes nothing.
    manager.enableUndoRegistration();
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());

    manager.registerUndo(&manager, [&] { ++undone; });
    ASSERT_TRUE(manager.canUndo());
    manager.undo();
    EXPECT_EQ(undone, 1);
}
