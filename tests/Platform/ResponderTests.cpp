/*
 * Checks how named actions find the object that performs them, first on bare responders and action
 * tables, then through a Qt menu. A chain looks for the first responder that knows an action, and
 * both validation and performing go to that one target. The menu tests attach a menu to a function
 * that builds a chain, then drive it by emitting the menu's signals and triggering its items.
 * Recording responders keep what reached them, and the tests read their lists and counters
 * afterwards.
 */
#include "Platform/MenuCommands.h"
#include "Platform/MenuItem.h"
#include "Platform/Responder.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <vector>

using namespace tdr;

namespace {

// A responder that records what it performs, and answers validation as told.
struct RecordingResponder : ActionTable {
    // The closures hold this, so the object must stay at the address where it was built: a copy
    // would still record into the original.
    explicit RecordingResponder(std::vector<QString> actions, bool enabled = true)
    {
        for (const QString& action : actions)
            addAction(
                action, [this, action](const CommandSender& sender) { performed.push_back({action, sender}); },
                [this](ValidatedUserInterfaceItem& item) {
                    // The count shows who was asked, and the state is set to on whatever the
                    // answer, so a checkable item ends up checked.
                    ++validations;
                    item.state = ValidatedUserInterfaceItem::State::on;
                    return this->enabled;
                });
        // Assigned after the closures are made, which is harmless because they read the member
        // when they run. A test can therefore change the answer later.
        this->enabled = enabled;
    }
    std::vector<std::pair<QString, CommandSender>> performed;
    int validations = 0;
    bool enabled = true;
};

// The menu is the item's parent and deletes it, so callers keep a plain pointer no longer than the
// menu lives.
QAction* addItem(QMenu& menu, const QString& action, const QString& title, bool checkable = false)
{
    auto* item = new QAction(title, &menu);
    setMenuItemAction(*item, action);
    setMenuItemTitle(*item, title);
    item->setCheckable(checkable);
    menu.addAction(item);
    return item;
}

} // namespace

TEST(ResponderChain, TheFirstResponderThatRespondsIsTheTarget)
{
    RecordingResponder editor({QStringLiteral("copy:")});
    RecordingResponder window({QStringLiteral("copy:"), QStringLiteral("performClose:")});
    RecordingResponder application({QStringLiteral("terminate:")});
    const ResponderChain chain({&editor, nullptr, &window, &application});
    // Four pointers go in and three come out: the null one is dropped.
    EXPECT_EQ(chain.responders().size(), 3u);
    EXPECT_EQ(chain.targetForAction(QStringLiteral("copy:")), &editor);
    EXPECT_EQ(chain.targetForAction(QStringLiteral("performClose:")), &window);
    EXPECT_EQ(chain.targetForAction(QStringLiteral("terminate:")), &application);
    EXPECT_EQ(chain.targetForAction(QStringLiteral("paste:")), nullptr);
    EXPECT_EQ(chain.targetForAction(QString()), nullptr);

    const CommandSender sender{.kind = CommandSender::Kind::control, .tag = 3, .payload = 1.5};
    EXPECT_TRUE(chain.sendAction(QStringLiteral("copy:"), sender));
    EXPECT_FALSE(chain.sendAction(QStringLiteral("paste:")));
    ASSERT_EQ(editor.performed.size(), 1u);
    // The window also performs this action, but it stands after the editor, so it must hear
    // nothing.
    EXPECT_TRUE(window.performed.empty());
    EXPECT_EQ(editor.performed.front().second.tag, 3);
    EXPECT_EQ(editor.performed.front().second.payload.toDouble(), 1.5);
}

// Only the target is asked; an action nobody performs is disabled.
TEST(ResponderChain, ValidationAsksTheTargetAlone)
{
    RecordingResponder first({QStringLiteral("copy:")}, false);
    RecordingResponder second({QStringLiteral("copy:")}, true);
    const ResponderChain chain({&first, &second});
    ValidatedUserInterfaceItem copy{.action = QStringLiteral("copy:")};
    // The second responder would say yes, so a false here proves that a refusal by the target is
    // final and the search does not go on.
    EXPECT_FALSE(chain.validate(copy));
    EXPECT_EQ(first.validations, 1);
    EXPECT_EQ(second.validations, 0);
    ValidatedUserInterfaceItem unknown{.action = QStringLiteral("paste:")};
    EXPECT_FALSE(chain.validate(unknown));
    EXPECT_FALSE(ResponderChain().validate(copy));
}

TEST(ActionTable, AnEntryWithoutARuleIsAlwaysEnabledAndAnEmptyPerformRemovesIt)
{
    ActionTable table;
    int performed = 0;
    table.addAction(QStringLiteral("save:"), [&](const CommandSender&) { ++performed; });
    ValidatedUserInterfaceItem item{.action = QStringLiteral("save:")};
    EXPECT_TRUE(table.validateUserInterfaceItem(item));
    table.performAction(QStringLiteral("save:"), {});
    // Performing an action the table does not hold does nothing, so the count stays at 1.
    table.performAction(QStringLiteral("other:"), {});
    EXPECT_EQ(performed, 1);
    table.addAction(QStringLiteral("save:"), nullptr);
    EXPECT_FALSE(table.respondsToAction(QStringLiteral("save:")));
}

TEST(MenuCommands, OpeningAMenuValidatesEveryItemAgainstTheChain)
{
    RecordingResponder document({QStringLiteral("saveDocument:"), QStringLiteral("toggle:")}, true);
    ActionTable undo;
    undo.addAction(
        QStringLiteral("undo:"), [](const CommandSender&) {},
        [](ValidatedUserInterfaceItem& item) {
            // The rule gives a plain title with a single ampersand; escaping it for Qt is left to
            // the menu side.
            item.title = QStringLiteral("Undo Move & Resize");
            return true;
        });
    QMenu menu;
    QAction* save = addItem(menu, QStringLiteral("saveDocument:"), QStringLiteral("Save"));
    QAction* toggle = addItem(menu, QStringLiteral("toggle:"), QStringLiteral("Toggle"), true);
    menu.addSeparator();
    QAction* undoItem = addItem(menu, QStringLiteral("undo:"), QStringLiteral("Undo"));
    QAction* orphan = addItem(menu, QStringLiteral("terminate:"), QStringLiteral("Quit"));
    // The chain comes from a function, not a fixed list, so it can differ from one use to the
    // next. The responders are declared before the menu and so outlive it.
    attachMenuToResponderChain(menu, [&] { return ResponderChain({&document, &undo}); });

    // Emitting the signal by hand runs the validation without showing a popup.
    emit menu.aboutToShow();
    EXPECT_TRUE(save->isEnabled());
    // Validation answered on for this item too, but a QAction that is not checkable stays
    // unchecked.
    EXPECT_FALSE(save->isChecked());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(orphan->isEnabled());
    // Qt takes a single ampersand in an action's text as a mnemonic mark, so it is doubled there,
    // while the stored title keeps the plain form.
    EXPECT_EQ(undoItem->text(), QStringLiteral("Undo Move && Resize"));
    EXPECT_EQ(validatedItem(*undoItem).title, QStringLiteral("Undo Move & Resize"));

    emit menu.aboutToHide();
    // A disabled QAction does not react to its shortcut, so an item greyed out while the menu was
    // open has to be enabled again once it closes.
    EXPECT_TRUE(orphan->isEnabled());
}

// Chosen (or reached by its shortcut), an item is checked against the chain of that moment.
TEST(MenuCommands, ChoosingAnItemSendsItOnlyWhenItMayBeChosen)
{
    RecordingResponder document({QStringLiteral("saveDocument:")}, true);
    QMenu menu;
    QAction* save = addItem(menu, QStringLiteral("saveDocument:"), QStringLiteral("Save"));
    setMenuItemTag(*save, 42);
    save->setData(QStringLiteral("payload"));
    attachMenuToResponderChain(menu, [&] { return ResponderChain({&document}); });

    // The menu was never opened, so this goes the way a shortcut does, with no earlier validation
    // to lean on.
    save->trigger();
    ASSERT_EQ(document.performed.size(), 1u);
    const CommandSender& sender = document.performed.front().second;
    EXPECT_EQ(sender.kind, CommandSender::Kind::menuItem);
    EXPECT_EQ(sender.tag, 42);
    EXPECT_EQ(sender.payload.toString(), QStringLiteral("payload"));

    // Flipped after the menu was attached and used once: the list staying at one entry shows that
    // the answer is asked for again at the second trigger.
    document.enabled = false;
    save->trigger();
    EXPECT_EQ(document.performed.size(), 1u);
    EXPECT_FALSE(performMenuItem(*save, ResponderChain({&document})));
}
