// The application's forms of the size, flag, thickness and indent setters and of the style-list
// questions: plain values converted and handed on.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using namespace tdrtest;

TEST(TDRCoordinatorBridging, NumbersAreTakenAndAnythingElseIsLeftOut)
{
    CoordinatedBoard board(textNotes(3));
    TDRCoordinator& coordinator = *board.coordinator;
    const IndexSet all = IndexSet::fromRange(0, 2);

    // Booleans and numbers are flags; the text is left out, so the list is two long.
    coordinator.bridgedSetFadeValues(QVariantList{QStringLiteral("1"), 0, true}, all, false);
    EXPECT_FALSE(board.store().noteAt(0)->isFaded());
    EXPECT_TRUE(board.store().noteAt(1)->isFaded());
    EXPECT_FALSE(board.store().noteAt(2)->isFaded()) << "beyond the list: its first value";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Fade Settings"));

    coordinator.bridgedSetShadowValues(QVariantList{2.5}, IndexSet(1), false);
    EXPECT_TRUE(board.store().noteAt(1)->hasShadow());
    coordinator.bridgedSetStickyValues(QVariantList{qint64(1)}, IndexSet(2), false);
    EXPECT_TRUE(board.store().noteAt(2)->isStickyShape());

    // Fractions are dropped before the thickness is kept within 0 to 5.
    coordinator.bridgedSetBorderThicknesses(QVariantList{3.9, -0.5, 1e300}, all, false);
    EXPECT_EQ(board.store().noteAt(0)->borderThickness(), 3);
    EXPECT_EQ(board.store().noteAt(1)->borderThickness(), 0);
    EXPECT_EQ(board.store().noteAt(2)->borderThickness(), 5);

    coordinator.bridgedSetIndentLevels(QVariantList{2, std::numeric_limits<double>::quiet_NaN(), 1e300}, all, false);
    EXPECT_EQ(board.store().noteAt(0)->indentLevel(), 2);
    EXPECT_EQ(board.store().noteAt(1)->indentLevel(), 9007199254740992LL) << "a huge number is held within 2^53";
    EXPECT_EQ(board.store().noteAt(2)->indentLevel(), 2);

    coordinator.bridgedSetFontSizes(QVariantList{10, QVariant(), 14}, IndexSet{0, 2}, false);
    EXPECT_EQ(board.store().noteAt(0)->fontSize(), 10.0);
    EXPECT_EQ(board.store().noteAt(2)->fontSize(), 14.0);
}

TEST(TDRCoordinatorBridging, AMissingListOrIndexSetCountsAsEmpty)
{
    CoordinatedBoard board(textNotes(2));
    TDRCoordinator& coordinator = *board.coordinator;
    board.store().noteAt(0)->setIsFaded(true);

    // No list: every note of the set takes false.
    coordinator.bridgedSetFadeValues(std::nullopt, IndexSet(0), false);
    EXPECT_FALSE(board.store().noteAt(0)->isFaded());

    // No index set: an empty one, still a step.
    coordinator.bridgedSetShadowValues(QVariantList{true}, std::nullopt, false);
    EXPECT_FALSE(board.store().noteAt(1)->hasShadow());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Shadow Settings"));

    // Sizes and levels do nothing at all without either.
    board.undo->removeAllActions();
    coordinator.bridgedSetFontSizes(std::nullopt, IndexSet(0), true);
    coordinator.bridgedSetIndentLevels(QVariantList{1}, std::nullopt, true);
    coordinator.bridgedSetIndentLevels(QVariantList{QStringLiteral("1")}, IndexSet(0), true);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorBridging, StyleListQuestionsWithAMissingText)
{
    CoordinatedBoard board;
    DataStore::NoteStyle style;
    style.setUniqueID(QString());
    board.store().setNoteStyles({style});

    EXPECT_FALSE(board.coordinator->shortcutInUseByNoteStyles(std::nullopt));
    // A missing id is the empty text: the style without an id goes.
    board.coordinator->deleteNoteStyleWithUniqueID(std::nullopt);
    EXPECT_TRUE(board.store().noteStyles().empty());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Styles"));
}
