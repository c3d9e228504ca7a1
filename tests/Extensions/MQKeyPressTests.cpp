/*
 * Checks which of the Command, Shift, Option and Control keys a press reports for a Qt mouse or
 * key event. One table of modifier flags and expected answers is run through both kinds of event,
 * so both must map alike. Qt's Control flag stands for Command and its Meta flag for Control, as
 * Qt has it on the Mac.
 */
#include "Extensions/MQKeyPress.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>

using namespace tdr;

namespace {
struct ModifierCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool command, shift, option, control;
};

const ModifierCase modifierCases[] = {
    {"none", Qt::NoModifier, false, false, false, false},
    {"Ctrl is Command", Qt::ControlModifier, true, false, false, false},
    {"Alt is Option", Qt::AltModifier, false, false, true, false},
    {"Meta is Control", Qt::MetaModifier, false, false, false, true},
    {"Command and Shift", Qt::ControlModifier | Qt::ShiftModifier, true, true, false, false},
    {"all four", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier, true, true, true, true},
    // Neither the keypad nor the group switch is one of the four keys.
    {"keypad and group switch", Qt::KeypadModifier | Qt::GroupSwitchModifier, false, false, false, false},
};

void expectModifiers(const MQKeyPress& press, const ModifierCase& expected)
{
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(press.didPressCommand(), expected.command);
    EXPECT_EQ(press.didPressShift(), expected.shift);
    EXPECT_EQ(press.didPressOption(), expected.option);
    EXPECT_EQ(press.didPressControl(), expected.control);
    // No row expects the function key, whatever flags the event carries.
    EXPECT_FALSE(press.didPressFunction());
}
} // namespace

TEST(MQKeyPress, MapsModifiersOfMouseAndKeyEvents)
{
    for (const ModifierCase& testCase : modifierCases) {
        // Only the modifiers vary between rows; the position and button are fixed fillers.
        const QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), QPointF(3, 4),
                                Qt::LeftButton, Qt::LeftButton, testCase.modifiers);
        expectModifiers(MQKeyPress(&mouse), testCase);
        const QKeyEvent key(QEvent::KeyPress, Qt::Key_A, testCase.modifiers);
        expectModifiers(MQKeyPress(&key), testCase);
    }
}

TEST(MQKeyPress, CapsLockAloneHoldsNoModifier)
{
    // Qt has no modifier flag for Caps Lock; it arrives as a key of its own.
    const QKeyEvent capsLock(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    expectModifiers(MQKeyPress(&capsLock), {"caps lock", Qt::NoModifier, false, false, false, false});
}

TEST(MQKeyPress, KeepsItsOwnCopyOfTheEvent)
{
    auto event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    const MQKeyPress press(event.get());
    // The original is destroyed before the questions, so answers read through a kept pointer would
    // come from freed memory.
    event.reset();
    ASSERT_NE(press.theEvent(), nullptr);
    EXPECT_TRUE(press.didPressCommand());

    // A null event is accepted and answers as if no key were held.
    const MQKeyPress none(nullptr);
    EXPECT_FALSE(none.didPressCommand());
    EXPECT_FALSE(none.didPressShift());
}
