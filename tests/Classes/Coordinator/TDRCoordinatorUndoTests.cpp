// The undo convention every coordinator edit follows, and the undoable text direction.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/NotificationCenter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace tdr;
using namespace tdrtest;

namespace {

using NameTest = TDRCoordinator::ActionNameTest;

// Whether an action name set under the test lands while idle, while undoing and while redoing.
struct Landing {
    bool idle;
    bool undoing;
    bool redoing;
};

// Names a step "Original", then sets "Renamed" under the test while idle, from inside an undo,
// and (after an undo that renames nothing) from inside a redo.
Landing landingOf(NameTest test)
{
    const auto undo = stepPerRegistrationUndoManager();
    // Only the address is used here, as the owner handed over with each registration; the value 0
    // plays no part.
    int owner = 0;
    // The step captures this by reference, so flipping it between undo and redo decides whether
    // the next run renames, without registering anything new.
    bool renameInside = false;
    // A step that, each time it runs, registers itself again (so it can be redone).
    std::function<void()> step;
    // Capturing by reference lets the step name itself inside its own body. Registering comes
    // before renaming, so the name has a freshly registered action to land on.
    step = [&]() {
        undo->registerUndo(&owner, step);
        if (renameInside)
            TDRCoordinator::setActionName(undo, test, QStringLiteral("Renamed"));
    };
    undo->registerUndo(&owner, step);
    undo->setActionName(QStringLiteral("Original"));

    // Starts with all three flags false; each is then filled from the action name read back in
    // that state.
    Landing landing{};
    TDRCoordinator::setActionName(undo, test, QStringLiteral("Renamed"));
    landing.idle = undo->undoActionName() == QStringLiteral("Renamed");
    // Puts the first name back, so that a "Renamed" left over from the idle check can't be
    // mistaken for one set during the undo.
    undo->setActionName(QStringLiteral("Original"));

    renameInside = true;
    undo->undo();
    // During the undo the step registered itself for redo, so the name to read is the redo name.
    // If the test refused the rename, "Original" is still there.
    landing.undoing = undo->redoActionName() == QStringLiteral("Renamed");
    undo->redo(); // renames again only where the test allows it while redoing

    renameInside = false;
    // The redo above may have renamed the step, as it does under undoOnly and noTest, so the name
    // is reset before the redoing state is measured.
    undo->setActionName(QStringLiteral("Original"));
    undo->undo();
    // Guards the last measurement: an undo that sets no name must carry "Original" over to the
    // redo side, or a "Renamed" found after the next redo would prove nothing.
    EXPECT_EQ(undo->redoActionName(), QStringLiteral("Original"));
    renameInside = true;
    undo->redo();
    // After a redo the step is back on the undo side, so the undo name is the one that shows
    // whether the rename landed.
    landing.redoing = undo->undoActionName() == QStringLiteral("Renamed");
    return landing;
}

} // namespace

TEST(TDRCoordinatorUndoConvention, EachTestNamesTheActionInItsOwnStates)
{
    struct Case {
        NameTest test;
        Landing expected;
    };
    // Flags are in the order idle, undoing, redoing. An undoOnly name lands while idle and redoing
    // but not while undoing; full refuses both inner states, and noTest refuses none.
    const Case cases[] = {
        {NameTest::full, {true, false, false}},
        {NameTest::undoOnly, {true, false, true}},
        {NameTest::noTest, {true, true, true}},
    };
    for (const Case& c : cases) {
        // The loop shares its expectations between cases, so the enum's number is added to failure
        // messages to tell which case broke.
        SCOPED_TRACE(int(c.test));
        const Landing landing = landingOf(c.test);
        EXPECT_EQ(landing.idle, c.expected.idle);
        EXPECT_EQ(landing.undoing, c.expected.undoing);
        EXPECT_EQ(landing.redoing, c.expected.redoing);
    }
    // Without an undo manager nothing is named, and nothing fails.
    TDRCoordinator::setActionName(nullptr, NameTest::noTest, QStringLiteral("Renamed"));
}

TEST(TDRCoordinatorUndoConvention, OneNoteIsSingularAndAnythingElsePlural)
{
    const QString singular = QStringLiteral("Move Note");
    const QString plural = QStringLiteral("Move Notes");
    // IndexSet(4) holds the single index 4, not four indexes, hence the singular. The empty set
    // below takes the plural: the choice is "exactly one", not "more than one".
    EXPECT_EQ(TDRCoordinator::actionName(IndexSet(4), singular, plural), singular);
    EXPECT_EQ(TDRCoordinator::actionName(IndexSet{2, 5}, singular, plural), plural);
    EXPECT_EQ(TDRCoordinator::actionName(IndexSet(), singular, plural), plural);
}

TEST(TDRCoordinatorUndoConvention, TheIthIndexTakesTheIthValueElseTheFirst)
{
    std::map<qint64, QString> written;
    const auto record = [&written](qint64 index, const QString& value) { written[index] = value; };

    // With 10 notes all three indexes are in range. Index 2 is at position 0 and gets "a", 5 is at
    // position 1 and gets "b", and 9 is at position 2, where there is no value, so it falls back
    // to "a".
    TDRCoordinator::forEachIndexWithValue(IndexSet{2, 5, 9}, std::vector<QString>{"a", "b"}, 10, record);
    EXPECT_EQ(written, (std::map<qint64, QString>{{2, "a"}, {5, "b"}, {9, "a"}}));

    // One value serves for all; indexes past the last note are left out.
    written.clear();
    TDRCoordinator::forEachIndexWithValue(IndexSet{0, 1, 7}, std::vector<QString>{"x"}, 3, record);
    EXPECT_EQ(written, (std::map<qint64, QString>{{0, "x"}, {1, "x"}}));

    // Positions count from the smallest index, also when later indexes are past the notes.
    written.clear();
    // Index 50 is dropped because there are only 3 notes, so "r" goes unused, while 1 and 2 keep
    // the values at their own positions.
    TDRCoordinator::forEachIndexWithValue(IndexSet{1, 2, 50}, std::vector<QString>{"p", "q", "r"}, 3, record);
    EXPECT_EQ(written, (std::map<qint64, QString>{{1, "p"}, {2, "q"}}));

    // Nothing to give, or no notes: nothing written. A huge set costs only the notes.
    written.clear();
    TDRCoordinator::forEachIndexWithValue(IndexSet{1}, std::vector<QString>{}, 3, record);
    TDRCoordinator::forEachIndexWithValue(IndexSet{1}, std::vector<QString>{"x"}, 0, record);
    EXPECT_TRUE(written.empty());
    // Only indexes 0 and 1 exist among 2 notes. The work has to be bounded by the note count,
    // since stepping through the whole range would practically never end.
    TDRCoordinator::forEachIndexWithValue(IndexSet::fromRange(0, 9223372036854775806), std::vector<QString>{"x"}, 2,
                                          record);
    EXPECT_EQ(written.size(), 2u);
}

TEST(TDRCoordinatorUndoConvention, CountsThatDisagreeEmptyTheUndoStack)
{
    CoordinatedBoard board;
    // Gives the undo stack a step first; without one, the later check that the stack was emptied
    // would pass for no reason.
    board.coordinator->setUsesRightToLeftTextDirection(true);
    ASSERT_TRUE(board.undo->canUndo());

    bool agree = false;
    // Returns the lines logged during the call and leaves the call's own result in agree, so both
    // can be checked after one run.
    const auto check = [&](size_t valueCount) {
        return captureLogLines([&] { agree = board.coordinator->countsAgree(board.undo, valueCount, IndexSet{3, 4}); });
    };
    EXPECT_TRUE(check(2).isEmpty());
    EXPECT_TRUE(agree);
    EXPECT_TRUE(board.undo->canUndo());

    // Three values for the two indexes 3 and 4 disagree, so the call returns false, logs one line
    // and drops the step that survived the matching call above.
    const QStringList lines = check(3);
    EXPECT_FALSE(agree);
    EXPECT_EQ(lines, QStringList{"Error: Error. Clearing undo stack to avoid errors."});
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_FALSE(board.undo->canRedo());

    // Without an undo manager only the line.
    EXPECT_EQ(captureLogLines([&] { board.coordinator->countsAgree(nullptr, 0, IndexSet(1)); }).size(), 1);
}

TEST(TDRCoordinatorUndoConvention, RedrawMarksTheVisibleRectangleAndReloadReloads)
{
    CoordinatedBoard board;
    board.canvas->visible = QRectF(40, 50, 300, 200);
    // Taken as a baseline, because setting up the board may already have reloaded the canvas.
    const int reloads = board.canvas->reloadCount;
    board.coordinator->updateCanvas(TDRCoordinator::CanvasUpdate::redraw);
    EXPECT_EQ(board.canvas->redrawnRects, std::vector<QRectF>{QRectF(40, 50, 300, 200)});
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    board.coordinator->updateCanvas(TDRCoordinator::CanvasUpdate::reload);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    // Still the one rectangle from the redraw: a reload doesn't also mark an area for redrawing.
    EXPECT_EQ(board.canvas->redrawnRects.size(), 1u);
}

TEST(TDRCoordinatorUndoConvention, AnInverseRunsWithTheCoordinatorAndNeedsAnUndoManager)
{
    CoordinatedBoard board;
    TDRCoordinator* ranWith = nullptr;
    // The inverse receives the coordinator as an argument, so it need not capture one itself.
    board.coordinator->registerUndo(board.undo, [&ranWith](TDRCoordinator& coordinator) { ranWith = &coordinator; });
    board.coordinator->registerUndo(nullptr, [&ranWith](TDRCoordinator&) { ranWith = nullptr; });
    board.undo->undo();
    EXPECT_EQ(ranWith, board.coordinator.get());
}

// ---- The text direction, on a real canvas ------------------------------------------------------

namespace {

// Joins a data manager, a canvas and a coordinator, and counts canvas reloads and direction
// notifications. The handlers capture this, so a board must stay where it was built and not be
// copied or moved.
struct DirectionBoard {
    DirectionBoard()
    {
        manager->setThoughtGroupView(canvas);
        coordinator = TDRCoordinator::create(manager);
        coordinator->setUndoManager(undo);
        // Observing begins after the canvas and coordinator are wired up, so reloads caused by the
        // setup aren't counted and the tests can expect exact totals.
        reloads = NotificationCenter::defaultCenter().observe(
            TDRThoughtGroupView::didReloadNotification, static_cast<const void*>(canvas.get()),
            [this](const Notification&) { ++reloadCount; });
        // No sender is given, so the handler itself checks that the notification comes from this
        // board's coordinator.
        directionChanges = NotificationCenter::defaultCenter().observe(
            TDRCoordinator::mainWindowDidChangeRightToLeftSettingNotificationName, nullptr,
            [this](const Notification& notification) {
                EXPECT_EQ(notification.sender, static_cast<const void*>(coordinator.get()));
                EXPECT_TRUE(notification.userInfo.isEmpty());
                ++notificationCount;
            });
    }
    // Reads the stored document setting, which the tests compare separately with the direction the
    // canvas uses.
    bool setting() const { return manager->documentUISettings()->rightToLeft(); }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>();
    std::shared_ptr<UndoManager> undo = stepPerRegistrationUndoManager();
    std::shared_ptr<TDRCoordinator> coordinator;
    int reloadCount = 0;
    int notificationCount = 0;
    // The tokens are declared last and so destroyed first, while the counters and the coordinator
    // that the handlers use still exist.
    NotificationCenter::Token reloads;
    NotificationCenter::Token directionChanges;
};

} // namespace

TEST(TDRCoordinatorTextDirection, SetAndUndoneTheSettingAndTheCanvasGoBack)
{
    DirectionBoard board;
    board.coordinator->setUsesRightToLeftTextDirection(true);
    EXPECT_TRUE(board.setting());
    EXPECT_TRUE(board.canvas->usesRightToLeftTextDirection());
    EXPECT_EQ(board.undo->undoMenuItemTitle(), QStringLiteral("Undo Change Text Direction"));

    board.undo->undo();
    EXPECT_FALSE(board.setting());
    EXPECT_FALSE(board.canvas->usesRightToLeftTextDirection());
    // One reload and one notification for the change and one of each for its undo: undoing
    // announces itself just as the first change does.
    EXPECT_EQ(board.reloadCount, 2);
    EXPECT_EQ(board.notificationCount, 2);
    EXPECT_EQ(board.undo->redoMenuItemTitle(), QStringLiteral("Redo Change Text Direction"));

    // Works only because the undo registered an inverse of its own, which also has to carry the
    // action name for the title below.
    board.undo->redo();
    EXPECT_TRUE(board.setting());
    EXPECT_TRUE(board.canvas->usesRightToLeftTextDirection());
    EXPECT_EQ(board.undo->undoMenuItemTitle(), QStringLiteral("Undo Change Text Direction"));
}

TEST(TDRCoordinatorTextDirection, TheValueItAlreadyHasStillAddsAStep)
{
    DirectionBoard board;
    // The direction is already left to right, yet the call isn't cut short: it adds a step,
    // notifies and reloads once. Undoing it goes from false to false and still leaves something to
    // redo.
    board.coordinator->setUsesRightToLeftTextDirection(false);
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_EQ(board.notificationCount, 1);
    EXPECT_EQ(board.reloadCount, 1);
    board.undo->undo();
    EXPECT_FALSE(board.setting());
    EXPECT_TRUE(board.undo->canRedo());
}

TEST(TDRCoordinatorTextDirection, WithoutAnUndoManagerTheChangeIsMadeAndAnnounced)
{
    DirectionBoard board;
    // Detaches the manager from the coordinator only; the board keeps its own pointer, so the test
    // can confirm at the end that nothing was registered there.
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->setUsesRightToLeftTextDirection(true);
    EXPECT_TRUE(board.setting());
    EXPECT_TRUE(board.canvas->usesRightToLeftTextDirection());
    EXPECT_EQ(board.notificationCount, 1);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorTextDirection, BackgroundAndDefaultTextColourAddNoStep)
{
    DirectionBoard board;
    // These three setters share one undo manager with the direction, so a step from any of them
    // would show up in canUndo below.
    board.coordinator->setBackgroundColor(Color::rgb(0.1, 0.2, 0.3));
    board.coordinator->setDefaultTextColor(Color::rgb(0.5, 0.5, 0.5));
    board.coordinator->setDefaultFont(QFont(QStringLiteral("DejaVu Sans")));
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.canvas->backgroundColor(), Color::rgb(0.1, 0.2, 0.3));
    EXPECT_EQ(board.notificationCount, 0);
}
