// Where a window goes to be seen beside another that would hide it: offset from it, inside the
// screen's available area, far enough that the title bar behind shows, and in front of it.
#include "DocumentArchitecture/WindowPlacement.h"

#include <QApplication>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace tdr;

namespace {

// A kept-changes window and its board, shown at the same frame.
struct BoardAndKeptWindows {
    BoardAndKeptWindows()
    {
        for (auto [window, title] : {std::pair{&kept, "kept"}, std::pair{&board, "board"}}) {
            window->setWindowTitle(QString::fromLatin1(title));
            window->setGeometry(100, 100, 400, 300);
            window->show();
        }
    }
    // Shown in this order: the board last, over the other.
    QWidget kept;
    QWidget board;
};

} // namespace

TEST(WindowPlacement, AWindowGoesBesideTheOtherAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const struct {
        const char* name;
        QRect frame, other, available, placed;
    } rows[] = {
        {"room below and to the right", {100, 100, 400, 300}, {100, 100, 400, 300}, screen, {132, 132, 400, 300}},
        {"same frame as the other, restored", {40, 60, 500, 400}, {40, 60, 500, 400}, screen, {72, 92, 500, 400}},
        {"at the bottom right: to the left, and above it with no room below", {1190, 690, 400, 300},
         {1190, 690, 400, 300}, screen, {1158, 390, 400, 300}},
        {"low on the screen: cut short below while half the screen is left", {100, 450, 400, 600},
         {100, 450, 400, 600}, screen, {132, 482, 400, 518}},
        {"tall and low: above, as tall as the room there", {100, 700, 400, 900}, {100, 700, 400, 900}, screen,
         {132, 0, 400, 700}},
        {"the other fills the screen: cut short", {0, 0, 960, 680}, {0, 0, 800, 600}, {0, 0, 800, 600}, {32, 32, 768, 568}},
        {"the other off the screen", {3000, -500, 400, 300}, {3000, -500, 400, 300}, screen, {1200, 32, 400, 300}},
        {"a screen to the right of another", {1700, 100, 400, 300}, {1700, 100, 400, 300}, {1600, 0, 1280, 1024},
         {1732, 132, 400, 300}},
        {"larger than the screen", {0, 0, 3000, 2000}, {200, 100, 400, 300}, screen, {232, 132, 1368, 868}},
        {"no screen known", {10, 10, 400, 300}, {50, 60, 400, 300}, QRect(), {82, 92, 400, 300}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect placed = frameBeside(row.frame, row.other, row.available);
        EXPECT_EQ(placed, row.placed);
        EXPECT_NE(placed.topLeft(), row.other.topLeft());
        if (!row.available.isEmpty()) {
            EXPECT_TRUE(row.available.contains(placed));
            // In front of the other, it leaves the other's title bar in sight: below it or above
            // the other's whole frame.
            const int otherTop = std::clamp(row.other.top(), row.available.top(), row.available.bottom());
            EXPECT_TRUE(placed.top() >= otherTop + windowCascadeOffset || placed.bottom() < otherTop);
        }
    }
}

// A title bar taller than the usual offset pushes the window further, so the one behind keeps its
// title in sight.
TEST(WindowPlacement, TheOffsetLeavesTheTitleBarBehindInSight)
{
    const struct {
        int titleBar, offset;
    } rows[] = {{0, windowCascadeOffset}, {20, windowCascadeOffset}, {24, windowCascadeOffset},
                {30, 30 + titleBarMargin}, {45, 45 + titleBarMargin}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.titleBar);
        EXPECT_EQ(offsetShowingTitleBar(row.titleBar), row.offset);
        EXPECT_GE(offsetShowingTitleBar(row.titleBar), row.titleBar + titleBarMargin);
    }
    const QRect screen(0, 0, 1600, 1000);
    EXPECT_EQ(frameBeside({100, 100, 400, 300}, {100, 100, 400, 300}, screen, 53), QRect(153, 153, 400, 300));
    EXPECT_EQ(frameBeside({1190, 600, 400, 300}, {1190, 600, 400, 300}, screen, 53), QRect(1137, 653, 400, 300));
    EXPECT_EQ(frameBeside({10, 10, 400, 300}, {50, 60, 400, 300}, QRect(), 53), QRect(103, 113, 400, 300));
}

// The window placed beside a board that has just been shown comes in front of it, follows the
// board's frame while a window manager places it, and comes in front again when the window
// manager first makes the board active; a later activation (the user's click) leaves the board in
// front.
TEST(WindowPlacement, AWindowPlacedBesideComesInFrontAndFollowsTheFirstPlacementOfTheOther)
{
    BoardAndKeptWindows windows;
    QWidget& kept = windows.kept;
    QWidget& board = windows.board;
    // As the window system does: the activation, then what it asks for in turn.
    const auto activate = [](QWidget& window) {
        window.activateWindow();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    activate(board);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board));
    const auto offset = [&] { return kept.frameGeometry().topLeft() - board.frameGeometry().topLeft(); };

    placeWindowBeside(kept, board);
    EXPECT_EQ(offset(), QPoint(windowCascadeOffset, windowCascadeOffset));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &kept) << "in front of its board";

    // As a window manager moves the board it has just mapped: the kept window goes with it.
    board.move(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(offset(), QPoint(windowCascadeOffset, windowCascadeOffset));

    activate(board);
    EXPECT_EQ(QApplication::activeWindow(), &kept) << "in front again once the board is";
    activate(board);
    EXPECT_EQ(QApplication::activeWindow(), &board) << "the user's click on the board";
}

// The following lasts a moment: once it is over, a board the user moves leaves the window placed
// beside it where it is, and the board's first activation no longer brings that window in front.
TEST(WindowPlacement, AfterAMomentTheWindowPlacedBesideNoLongerFollowsTheOther)
{
    BoardAndKeptWindows windows;
    QWidget& kept = windows.kept;
    QWidget& board = windows.board;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    const auto offset = [&] { return kept.frameGeometry().topLeft() - board.frameGeometry().topLeft(); };

    placeWindowBeside(kept, board);
    board.move(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(offset(), QPoint(windowCascadeOffset, windowCascadeOffset)) << "follows within the moment";

    // The moment is a timer's: on a busy machine it may end late, so it is waited for.
    QTest::qWait(frameFollowingMilliseconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kept.findChild<QObject*>(QStringLiteral("FollowerOfFrame")); },
                                4 * frameFollowingMilliseconds));
    const QRect placed = kept.frameGeometry();
    board.move(600, 400);
    board.resize(500, 350);
    QCoreApplication::processEvents();
    EXPECT_EQ(kept.frameGeometry(), placed) << "the board moved by the user";

    board.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &board) << "the user's click on the board";
}
