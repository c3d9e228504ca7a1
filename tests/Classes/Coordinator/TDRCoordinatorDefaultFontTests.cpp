// The document font as one undoable change: nothing for the same font, the canvas's base
// attributes, stacked columns kept closed, and one notification per change, undo and redo too.
#include "Classes/Coordinator/HeardNotifications.h"
#include "Classes/Coordinator/LaidOutCanvas.h"

#include "Extensions/FontUtilities.h"
#include "Platform/TextAttributes.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Notes are 4 points taller in the serif family than in any other: the canvas's base font
// decides, as it does on the real board.
class FamilyMeasuringCanvas : public LaidOutCanvas<FamilyMeasuringCanvas> {
public:
    // Being static, this sees neither the canvas nor its font, so it reads the font kept in
    // current. With no font stored yet the height is 34, the same as for a non-serif family.
    static double textHeight(const TDRNote&) { return current && current->family() == QStringLiteral("DejaVu Serif") ? 38 : 34; }
    void setDefaultNoteAttributes(const TextAttributes& attributes) override
    {
        // The font is stored before layOut() runs, so that heights measured through textHeight()
        // already follow the new family; the other way round the column would be laid out with the
        // old heights.
        current = attributes.font;
        ++attributeWrites;
        FakeCoordinatorCanvas::setDefaultNoteAttributes(attributes);
        layOut();
    }
    // Shared by all boards of this type and still set after a test ends, so a test with a
    // FontBoard assigns it before building the board.
    static inline std::optional<QFont> current;
    int attributeWrites = 0;
};

using FontBoard = LaidOutBoardOver<FamilyMeasuringCanvas>;

QFont sans() { return QFont(QStringLiteral("DejaVu Sans")); }
QFont serif() { return QFont(QStringLiteral("DejaVu Serif")); }

// Collects the font notifications of one coordinator from its construction on. The tests create it
// after the starting font is set, so the counts cover just the change under test.
struct DefaultFontHeard : HeardNotifications {
    explicit DefaultFontHeard(const TDRCoordinator& coordinator)
        : HeardNotifications(coordinator, TDRCoordinator::mainWindowDidChangeDefaultFontNotificationName)
    {
    }
};

} // namespace

TEST(TDRCoordinatorDefaultFont, TheSameFontDoesNothingAtAll)
{
    FamilyMeasuringCanvas::current = sans();
    FontBoard board(textColumn(2, 40));
    // The plain setter gives the starting font without leaving an undo step, unlike
    // setDefaultFontWith(), which is the change being tested.
    board.coordinator->setDefaultFont(sans());
    const DefaultFontHeard heard(*board.coordinator);
    const int reloads = board.canvas->reloadCount;
    board.coordinator->setDefaultFontWith(sans());
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_TRUE(heard.received.empty());
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    // The counter runs from the board's construction, so zero also shows that the plain setter
    // above wrote no attributes to the canvas.
    EXPECT_EQ(board.laidOut().attributeWrites, 0);
}

TEST(TDRCoordinatorDefaultFont, StacksFollowTheNewHeightsAndUndoAndRedoAnnounceOnceEach)
{
    FamilyMeasuringCanvas::current = sans();
    // A column of three notes 34 high, 6 apart: y = 10, 50, 90.
    FontBoard board(textColumn(3, 40));
    board.coordinator->setDefaultFont(sans());
    // A colour is planted beside the font so that a change which replaced the attributes as a
    // whole, instead of just their font, would be noticed.
    board.canvas->noteAttributes.foregroundColor = Color::rgb(1, 0, 0);
    const DefaultFontHeard heard(*board.coordinator);

    board.coordinator->setDefaultFontWith(serif());
    EXPECT_EQ(board.coordinator->defaultFont(), serif());
    ASSERT_TRUE(board.canvas->noteAttributes.font);
    EXPECT_EQ(*board.canvas->noteAttributes.font, serif());
    EXPECT_EQ(board.canvas->noteAttributes.foregroundColor, Color::rgb(1, 0, 0)) << "the other attributes stay";
    EXPECT_EQ(board.y(0), 10);
    // Each note grows from 34 to 38 and the gap of 6 is kept: 10 + 38 + 6 = 54, then 54 + 38 + 6 =
    // 98. The top note does not move.
    EXPECT_EQ(board.y(1), 54);
    EXPECT_EQ(board.y(2), 98) << "the second note below moves by twice the growth";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Document Font"));
    EXPECT_EQ(heard.received.size(), 1u);
    EXPECT_TRUE(heard.received.front().isEmpty()) << "no user info";

    board.undo->undo();
    EXPECT_EQ(board.coordinator->defaultFont(), sans());
    EXPECT_EQ(board.y(1), 50);
    EXPECT_EQ(board.y(2), 90);
    // Font and note positions went back together, and nothing is left to undo, so the whole change
    // was a single step.
    EXPECT_FALSE(board.undo->canUndo());
    // The count is cumulative: one for the change, a second for the undo and a third for the redo
    // below.
    EXPECT_EQ(heard.received.size(), 2u);

    board.undo->redo();
    EXPECT_EQ(board.coordinator->defaultFont(), serif());
    EXPECT_EQ(board.y(2), 98);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Document Font"));
    EXPECT_EQ(heard.received.size(), 3u);
}

TEST(TDRCoordinatorDefaultFont, NoFontMeansTheUserDefaultFontAndUndoGivesTheOldOneBack)
{
    FamilyMeasuringCanvas::current = serif();
    // With no notes there is nothing to move, so this run shows that the announcement does not
    // depend on a layout change.
    FontBoard board(DataStore::Notes{});
    board.coordinator->setDefaultFont(serif());
    const DefaultFontHeard heard(*board.coordinator);
    board.coordinator->setDefaultFontWith(std::nullopt);
    // The missing font is resolved when it is set: the coordinator then reports a concrete font
    // and not an empty value.
    EXPECT_EQ(board.coordinator->defaultFont(), NSFont::defaultFont(0));
    EXPECT_EQ(heard.received.size(), 1u) << "a board without notes is still announced";
    board.undo->undo();
    EXPECT_EQ(board.coordinator->defaultFont(), serif());
}

TEST(TDRCoordinatorDefaultFont, AnEditInPlaceEndsFirst)
{
    CoordinatedBoard board(textNotes(2));
    board.coordinator->setDefaultFont(sans());
    // Puts the second note into editing, so that the font change has an edit to end.
    board.canvas->editedIndex = 1;
    board.coordinator->setDefaultFontWith(serif());
    // The end of the edit shows as a single request for the first responder on the canvas.
    EXPECT_EQ(board.canvas->firstResponderRequests.size(), 1u);
}

TEST(TDRCoordinatorDefaultFont, WithoutAnUndoManagerTheFontStillChangesAndIsAnnounced)
{
    CoordinatedBoard board(textNotes(1));
    // Removed before the change, so the new font has to be applied and announced with no undo step
    // to carry it.
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->setDefaultFont(sans());
    const DefaultFontHeard heard(*board.coordinator);
    board.coordinator->setDefaultFontWith(serif());
    EXPECT_EQ(board.coordinator->defaultFont(), serif());
    EXPECT_EQ(heard.received.size(), 1u);
}
