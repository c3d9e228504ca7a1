// The colour panel's colour by the colour-change mode, clearing colours, border thickness and
// style from tags, the fade, shadow and magnetic toggles, and which cases beep or stay silent.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Platform/Color.h"
#include "Platform/ColorPanel.h"
#include "Platform/Responder.h"
#include "support/BeepCounter.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Mode = TDRCoordinator::ColorChangesMode;

// Imitates the colour panel as sender. The colour travels in the payload, and the command reads it
// from there.
CommandSender panel(const QColor& color)
{
    return CommandSender{.kind = CommandSender::Kind::colorPanel, .payload = QVariant(color)};
}
// A menu item and a control both carry their choice in the tag and differ only in kind, so the
// tests can show that the commands accept either.
CommandSender menuItem(qint64 tag) { return CommandSender{.kind = CommandSender::Kind::menuItem, .tag = tag}; }
CommandSender control(qint64 tag) { return CommandSender{.kind = CommandSender::Kind::control, .tag = tag}; }

// Leaves the program-wide mode at none.
class TDRCoordinatorColorCommands : public ::testing::Test {
protected:
    // The mode is static and outlives a board. Google Test runs this even after a failed
    // assertion, so one test's mode cannot reach the next.
    void TearDown() override { TDRCoordinator::resetColorChangeMode(); }
};

// Text notes 0 and 1 and a shape (2); 0 and 1 selected.
struct Board : CoordinatedBoard {
    // The list order gives the indexes. The shape stays outside the selection, so a command that
    // reaches past the selection shows up on it.
    Board() : CoordinatedBoard({makeNote(Kind::text, 0), makeNote(Kind::text, 1), makeNote(Kind::shape, 2)})
    {
        canvas->selection = IndexSet{0, 1};
    }
    // Gives direct access to the stored note. Changes made through it bypass the coordinator and
    // so serve as a starting state. The index must exist, as the result is dereferenced unchecked.
    TDRNote& note(qint64 index) const { return *store().noteAt(index); }
};

// Made by the same conversion from QColor that the panel's colour goes through, so the two can be
// compared for equality.
const Color green = Color::fromQColor(QColor(0, 255, 0));

} // namespace

// The panel sends only a colour. Whether it becomes fill, text or border is decided by the mode at
// the moment of the call.
TEST_F(TDRCoordinatorColorCommands, ThePanelsColourGoesWhereTheModeSays)
{
    struct Case {
        Mode mode;
        const char* actionName;
        bool fill, text, border;
    };
    // A null action name marks the mode in which no step may be registered.
    const Case cases[] = {
        {Mode::fill, "Change Fill Color", true, false, false},
        {Mode::text, "Change Text Color", false, true, false},
        {Mode::border, "Change Borders", false, false, true},
        {Mode::none, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Board board;
        TDRCoordinator::setColorChangeMode(c.mode);
        board.coordinator->changeColor(panel(QColor(0, 255, 0)));
        // Each comparison is checked against a flag, so a case also fails when the colour turns up
        // in a place the mode did not name.
        EXPECT_EQ(board.note(0).fillColor() == green, c.fill);
        EXPECT_EQ(board.note(1).textColor() == green, c.text);
        EXPECT_EQ(board.note(0).borderColor() == green, c.border);
        // The notes start with a border of thickness 0, on which a colour would not be seen.
        // Setting the border colour therefore raises the thickness to 1.
        EXPECT_EQ(board.note(0).borderThickness(), c.border ? 1 : 0) << "a colour gives a border of 0 thickness 1";
        EXPECT_FALSE(board.note(2).fillColor()) << "the shape is not selected";
        EXPECT_EQ(board.undo->canUndo(), c.actionName != nullptr);
        if (c.actionName) {
            EXPECT_EQ(board.undo->undoActionName(), QString::fromLatin1(c.actionName));
        }
        EXPECT_EQ(board.canvas->redrawnRects.size(), 1u) << "one redraw, in mode none too";
        if (c.mode == Mode::border) {
            // One undo has to restore both the missing colour and the thickness of 0, as the user
            // made a single change.
            board.undo->undo();
            EXPECT_FALSE(board.note(0).borderColor());
            EXPECT_EQ(board.note(0).borderThickness(), 0);
        }
    }
}

// The panel is shared by all windows and may report a colour at any time, so an unsuitable moment
// is passed over without a beep.
TEST_F(TDRCoordinatorColorCommands, AColourIsIgnoredSilentlyFromAnotherSenderWindowOrOnALockedBoard)
{
    TDRCoordinator::setColorChangeMode(Mode::fill);
    // The counter spans all three blocks below, and the single check at the end covers them
    // together.
    const BeepCounter beeps;
    {
        Board board;
        board.coordinator->changeColor(menuItem(0));
        // The right kind of sender, but without a colour in its payload: there is nothing to
        // apply.
        board.coordinator->changeColor(CommandSender{.kind = CommandSender::Kind::colorPanel});
        EXPECT_FALSE(board.note(0).fillColor());
        // These calls end before the redraw. That differs from mode none with a valid colour,
        // which still redraws once.
        EXPECT_TRUE(board.canvas->redrawnRects.empty());
    }
    {
        Board board;
        board.canvas->editable = false;
        board.coordinator->changeColor(panel(Qt::green));
        EXPECT_FALSE(board.note(0).fillColor()) << "a locked board keeps its colours";
        EXPECT_FALSE(board.undo->canUndo());
    }
    {
        // Another document's window is active.
        QWidget canvasWindow, otherWindow;
        // Declared after the two windows and therefore destroyed before them, so the canvas never
        // points to a window that is gone.
        Board board;
        // Gives the test canvas a window, which the coordinator can compare with the active one.
        board.canvas->widget = &canvasWindow;
        QApplication::setActiveWindow(&otherWindow);
        board.coordinator->changeColor(panel(Qt::green));
        EXPECT_FALSE(board.note(0).fillColor());
        QApplication::setActiveWindow(&canvasWindow);
        board.coordinator->changeColor(panel(Qt::green));
        EXPECT_EQ(board.note(0).fillColor(), green) << "its own window active";
        // The user clicks in the panel, which a window manager makes the active window.
        board.note(0).setFillColor(std::nullopt);
        QApplication::setActiveWindow(ColorPanel::shared().dialog());
        board.coordinator->changeColor(panel(Qt::green));
        EXPECT_EQ(board.note(0).fillColor(), green) << "the panel active";
        // The active window is application-wide state, so it is reset before the local windows go
        // away and later tests begin without one.
        QApplication::setActiveWindow(nullptr);
    }
    EXPECT_EQ(beeps.count(), 0);
}

// Clearing the border colour takes away the colour alone. Setting one can raise the thickness from
// 0 to 1, but clearing does not lower it again.
TEST_F(TDRCoordinatorColorCommands, ClearingColoursLeavesThicknesses)
{
    Board board;
    // The values are written straight to the notes, so the undo stack is still empty and the first
    // name read below comes from the first clearing command.
    for (qint64 i : {0, 1}) {
        board.note(i).setTextColor(green);
        board.note(i).setFillColor(green);
        board.note(i).setBorderColor(green);
        board.note(i).setBorderThickness(3);
    }
    board.coordinator->clearTextColor();
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Text Color"));
    board.coordinator->clearFillColor();
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Fill Color"));
    board.coordinator->clearBorderColor();
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Borders"));
    for (qint64 i : {0, 1}) {
        EXPECT_FALSE(board.note(i).textColor());
        EXPECT_FALSE(board.note(i).fillColor());
        EXPECT_FALSE(board.note(i).borderColor());
        EXPECT_EQ(board.note(i).borderThickness(), 3);
    }
}

// The tag is the value itself. Thicknesses are held within 0 to 5, and a tag that matches no
// border style gives rounded.
TEST_F(TDRCoordinatorColorCommands, BorderThicknessAndStyleComeFromTheTag)
{
    struct Case {
        CommandSender sender;
        qint64 thickness;
    };
    // 9 is cut to 5, -1 is raised to 0, and 2 passes unchanged. The last comes from a control, the
    // others from menu items.
    for (const Case& c : {Case{menuItem(9), 5}, Case{menuItem(-1), 0}, Case{control(2), 2}}) {
        SCOPED_TRACE(c.sender.tag);
        Board board;
        board.coordinator->changeBorder(c.sender);
        EXPECT_EQ(board.note(0).borderThickness(), c.thickness);
        EXPECT_EQ(board.note(1).borderThickness(), c.thickness);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Borders"));
    }
    struct StyleCase {
        CommandSender sender;
        NoteBorderStyle style;
    };
    for (const StyleCase& c : {StyleCase{menuItem(3), NoteBorderStyle::cloud}, StyleCase{control(4), NoteBorderStyle::unnamedRounded},
                               StyleCase{menuItem(7), NoteBorderStyle::rounded}, StyleCase{menuItem(-2), NoteBorderStyle::rounded}}) {
        SCOPED_TRACE(c.sender.tag);
        Board board;
        // Starts from square so that a rounded result must have been written by the command and
        // cannot be a value left from before.
        board.note(0).setBorderType(NoteBorderStyle::square);
        board.coordinator->changeBorderType(c.sender);
        EXPECT_EQ(board.note(0).borderType(), c.style);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Border Styles"));
    }
}

// The first selected note decides, and the opposite of its flag is given to the whole selection.
// Flags are not turned over note by note.
TEST_F(TDRCoordinatorColorCommands, ToggleTheFirstSelectedNotesFlagForAll)
{
    {
        Board board;
        // Only note 0 is faded. Turning each note over by itself would leave note 1 faded, while
        // the rule makes both unfaded.
        board.note(0).setIsFaded(true);
        board.coordinator->toggleFade();
        EXPECT_FALSE(board.note(0).isFaded());
        EXPECT_FALSE(board.note(1).isFaded());
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Fade Settings"));
    }
    {
        Board board;
        // The flag is read from the first note of the selection, here note 1, and not from note 0
        // of the board.
        board.canvas->selection = IndexSet(1);
        board.coordinator->toggleShadow();
        EXPECT_TRUE(board.note(1).hasShadow());
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Shadow Setting"));
    }
    {
        // A text note whose flag is off selected first, and the shape: both become magnetic.
        Board board;
        // The magnetic toggle needs a shape in the selection, or it beeps. Once one is there, the
        // text note is given the flag as well.
        board.canvas->selection = IndexSet{0, 2};
        board.coordinator->toggleStickyShape();
        EXPECT_TRUE(board.note(0).isStickyShape());
        EXPECT_TRUE(board.note(2).isStickyShape());
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Magnetic Shape Settings"));
    }
}

// A beep answers a command the user gave through a menu or control that cannot be carried out.
// Other senders and cases without a note to start from stay silent. In none of these cases may a
// step be registered.
TEST_F(TDRCoordinatorColorCommands, RefusalsAndSilences)
{
    using C = TDRCoordinator;
    struct Case {
        const char* name;
        std::function<void(Board&)> prepare;
        std::function<void(C&)> command;
        int beeps;
    };
    const auto locked = [](Board& board) { board.canvas->editable = false; };
    const auto nothingSelected = [](Board& board) { board.canvas->selection = IndexSet(); };
    // The selection still holds notes 0 and 1, but the canvas names no first one. The toggle then
    // has no flag to start from and ends without a beep.
    const auto noFirstNote = [](Board& board) { board.canvas->anchor = -1; };
    // Prepares nothing, since a new board already has just the two text notes selected.
    const auto textOnly = [](Board&) {};
    // The two locked border cases with tag 2 differ only in the sender: the menu item gets a beep,
    // while a sender of the default kind gets none.
    const Case cases[] = {
        {"clear text colour, locked", locked, [](C& c) { c.clearTextColor(); }, 1},
        {"clear fill colour, locked", locked, [](C& c) { c.clearFillColor(); }, 1},
        {"clear border colour, locked", locked, [](C& c) { c.clearBorderColor(); }, 1},
        {"border, locked", locked, [](C& c) { c.changeBorder(menuItem(2)); }, 1},
        {"border style, locked", locked, [](C& c) { c.changeBorderType(control(1)); }, 1},
        {"border from a program, locked", locked, [](C& c) { c.changeBorder(CommandSender{.tag = 2}); }, 0},
        {"border style from the panel", textOnly, [](C& c) { c.changeBorderType(panel(Qt::red)); }, 0},
        {"border colour", textOnly, [](C& c) { c.changeBorderColor(); }, 0},
        {"fade, locked", locked, [](C& c) { c.toggleFade(); }, 1},
        {"shadow, nothing selected", nothingSelected, [](C& c) { c.toggleShadow(); }, 1},
        {"magnetic, text notes only", textOnly, [](C& c) { c.toggleStickyShape(); }, 1},
        {"fade, no first selected note", noFirstNote, [](C& c) { c.toggleFade(); }, 0},
        {"reset the mode, locked", locked, [](C&) { C::resetColorChangeMode(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        // The board is prepared before the counter exists, so only sounds made by the command are
        // counted.
        c.prepare(board);
        const BeepCounter beeps;
        c.command(*board.coordinator);
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_FALSE(board.undo->canUndo()) << "nothing changed";
    }
}

// The mode belongs to the program and not to one coordinator, because all windows share one colour
// panel.
TEST_F(TDRCoordinatorColorCommands, ResettingTheModeFromOneWindowResetsItForEvery)
{
    Board first, second;
    TDRCoordinator::setColorChangeMode(Mode::border);
    // The function is static, so calling it through the first coordinator has the same effect as
    // calling it on the class.
    first.coordinator->resetColorChangeMode();
    EXPECT_EQ(second.coordinator->colorChangeMode(), Mode::none);
    // With the mode back at none, a colour from the panel must not reach the second board's
    // borders, although border was the last mode chosen.
    second.coordinator->changeColor(panel(Qt::green));
    EXPECT_FALSE(second.note(0).borderColor());
}
