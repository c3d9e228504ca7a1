// The window's commands: the menu validation over a board of text notes, a picture and a shape,
// the colour commands and the shared colour panel, the label keys, the forwards to the
// coordinator, the contextual menu and the document's lock, toggles and export items.
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Coordinator/TDRNoteStyleClipboard.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/ColorPalette.h"
#include "MainWindow/ORLFooterView.h"
#include "Platform/Agnostic.h"
#include "Platform/ColorPanel.h"
#include "Extensions/FontUtilities.h"
#include "Platform/Image.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QContextMenuEvent>
#include <functional>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QApplication>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

using State = ValidatedUserInterfaceItem::State;

// The board: 0 "a" and 1 "b" joined (ids 1, 2), 2 a picture (id 3), 3 a background shape (id 4)
// around 4 "c" (id 5), which is joined to 0; 5 "d" (id 6) alone, aligned centre, with a shadow,
// faded, border 2.
class ORLMainWindowCommandsTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the document is opened and destroyed after the other
    // members have gone.
    tdrtest::AppTestEnvironment app;
    // These four pointers own nothing. The constructor takes them out of the handles it gets back,
    // so they hold only while the document stays open in app, which each test here relies on.
    ORLMainDocument* document = nullptr;
    ORLMainWindowController* controller = nullptr;
    TDRThoughtGroupView* canvas = nullptr;
    // Counts how often the application refused a command. Tests use it to tell a command that
    // quietly does nothing (still 0) from one that is turned down (1).
    int beeps = 0;

    // Builds the same six-note board for each test. A note's unique ID here is its index plus one,
    // so index 4 is ID 5; selections take indexes, while connections and label keys take IDs.
    ORLMainWindowCommandsTest()
    {
        // The hook is shared by the whole program and captures this fixture, so the destructor has
        // to take it out again before the fixture is gone.
        Agnostic::setRefuseToComplyHook([this] { ++beeps; });
        document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
        controller = document->mainWindowController().get();
        canvas = controller->thoughtGroupView();
        DataStore::Notes notes;
        notes.push_back(tdrtest::textNote(QStringLiteral("a"), QPointF(20, 20), 100, 1));
        notes.push_back(tdrtest::textNote(QStringLiteral("b"), QPointF(20, 200), 100, 2));
        auto image = std::make_shared<TDRNote>();
        // Eight by eight pixels at width 8 gives the picture a height no other note has; the
        // same-height row further down expects the shape to shrink from 300 to exactly 8.
        QImage pixels(8, 8, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        image->setImage(Image(pixels));
        image->setPosition(QPointF(200, 20));
        image->setWidth(8);
        image->setUniqueID(3);
        notes.push_back(image);
        auto shape = std::make_shared<TDRNote>();
        shape->setItemType(TDRNote::NoteType::shape);
        // The shape covers x 400 to 700 and y 300 to 600. Note "c" at (420, 320), 100 wide,
        // therefore lies inside it, and the other notes start outside it; the centring commands
        // depend on this.
        shape->setPosition(QPointF(400, 300));
        shape->setWidth(300);
        shape->setShapeHeight(300);
        shape->setUniqueID(4);
        notes.push_back(shape);
        notes.push_back(tdrtest::textNote(QStringLiteral("c"), QPointF(420, 320), 100, 5));
        auto lone = tdrtest::textNote(QStringLiteral("d"), QPointF(20, 600), 100, 6);
        // Each of these settings differs from what the table expects of note 0, so a row about
        // alignment, shadow or fade can expect "on" for note 5 and "off" for a plain note.
        lone->setAlignment(NSTextAlignment::center);
        lone->setHasShadow(true);
        lone->setIsFaded(true);
        lone->setBorderThickness(2);
        notes.push_back(lone);
        // Connections hold unique IDs and are written at both ends: {2, 5} names notes 1 and 4,
        // and those two name ID 1 in return. Notes 1 and 4 share a neighbour but are not joined to
        // each other.
        notes[0]->setConnectedNoteIDs(IndexSet{2, 5});
        notes[1]->setConnectedNoteIDs(IndexSet(1));
        notes[4]->setConnectedNoteIDs(IndexSet(1));
        document->dataManager()->dataStore()->setNotes(std::move(notes));
        // The notes went straight into the store, past the controller, so the window has to be
        // reloaded before a test selects by index. Undo starts afresh here too, so that a test's
        // first undo takes back its own step and nothing of the set-up.
        controller->reloadAllAndResetUndoManager();
    }

    // Puts back what outlives a single test: the hook, the colour mode and the colour panel. The
    // body runs before the members are destroyed, so the application environment is still there
    // while it does.
    ~ORLMainWindowCommandsTest() override
    {
        // Left in place, the hook would count into a fixture that no longer exists.
        Agnostic::setRefuseToComplyHook(nullptr);
        // The mode is static, so a mode set by one test would otherwise still be set when the next
        // one begins.
        TDRCoordinator::setColorChangeMode(TDRCoordinator::ColorChangesMode::none);
        // Asked first because shared() would otherwise be called in tests that never touched the
        // panel.
        if (ColorPanel::sharedExists())
            ColorPanel::shared().close();
    }

    // Replaces the selection instead of adding to it, so the tests can go from a larger set to a
    // smaller one, and {} clears it.
    void select(const IndexSet& indexes) { canvas->selectNoteIndexes(indexes, false); }
};

// One question to the validation and the answer expected. A null title or an absent state means
// that the row does not check it; enabled is checked for each row.
struct ValidationRow {
    const char* action;
    IndexSet selection;
    bool enabled;
    bool locked = false;
    qint64 tag = 0;
    const char* title = nullptr;
    std::optional<State> state = std::nullopt;
};

// Asks the controller's rules directly, without the responder chain, so the answer depends on
// lock, selection and tag and not on whether somebody handles the action. That is why
// "anyOtherAction:", which has no handler here, is expected to be enabled, even on a locked board.
TEST_F(ORLMainWindowCommandsTest, TheWindowValidatesEachCommandByTheBoard)
{
    // Some rows turn on the layout of the board. {1, 4} cannot be disconnected, since both are
    // joined to 0 but not to each other. {0, 4} cannot be centred, since 0 lies outside the shape.
    // {2, 3} is a picture and a shape, so there is no text to give a font, while {2, 5} has one
    // text note and that is enough. A border item is marked when its tag equals the thickness:
    // note 5 has 2, so tag 2 is on and tag 1 off.
    const ValidationRow rows[] = {
        {"addNewNote:", {}, true, false, 0, "New Note"},
        {"addNewNote:", IndexSet(0), true, false, 0, "New Stacked Note"},
        {"addNewNote:", IndexSet(3), true, false, 0, "New Note"},
        {"addNewNote:", IndexSet(0), false, true},
        {"addNewBackgroundShape:", {}, true, false, 0, "New Background Shape"},
        {"addNewBackgroundShape:", IndexSet(1), true, false, 0, "New Background Shape Around Selection"},
        {"addNewBackgroundShapeFromContextualMenu:", IndexSet(1), true, false, 0, "Background Shape"},
        {"connectSelectedNotes:", IndexSet(0), false},
        {"connectSelectedNotes:", IndexSet{0, 1}, true},
        {"connectSelectedNotes:", IndexSet{0, 1}, false, true},
        {"alignSelectedNotes:", IndexSet{0, 1}, true},
        {"distributeSelectedNotes:", IndexSet{0, 1}, false},
        {"distributeSelectedNotes:", IndexSet{0, 1, 5}, true},
        {"stackSelectedNotes:", IndexSet{0, 1}, true},
        {"stackSelectedNotes:", IndexSet{0, 3}, false},
        // One note needs a connection; several need one between two of them.
        {"disconnectSelectedNotes:", IndexSet(5), false},
        {"disconnectSelectedNotes:", IndexSet(4), true},
        {"disconnectSelectedNotes:", IndexSet{0, 1}, true},
        {"disconnectSelectedNotes:", IndexSet{1, 4}, false},
        {"disconnectSelectedNotes:", IndexSet{0, 1}, false, true},
        {"addOrEditLabelForSelectedNotes:", IndexSet{0, 1}, true},
        {"addOrEditLabelForSelectedNotes:", IndexSet{0, 1, 5}, false},
        {"centerInBackgroundShape:", IndexSet(4), true},
        {"centerInBackgroundShape:", IndexSet(0), false},
        {"centerHorizontallyInBackgroundShape:", IndexSet{3, 4}, true},
        {"centerVerticallyInBackgroundShape:", IndexSet{0, 4}, false},
        {"selectConnectedNotes:", IndexSet(5), false},
        {"selectConnectedNotes:", IndexSet(1), true, true},
        {"selectCurrentCluster:", IndexSet{1, 5}, true},
        {"selectShapesAndEnclosedNotes:", IndexSet(3), true, true},
        {"selectShapesAndEnclosedNotes:", IndexSet{3, 4}, false},
        {"selectNotesStackedBelow:", IndexSet(0), false},
        {"bringToFront:", IndexSet(3), true, false, 0, "Bring Forward"},
        {"bringToFront:", IndexSet{3, 4}, true, false, 0, "Bring To Front"},
        {"bringToFront:", IndexSet(3), false, true},
        // The lock disables the item; its title still follows the selection only.
        {"bringToFront:", IndexSet{3, 4}, false, true, 0, "Bring To Front"},
        // Two notes are enough; whether they carry arrows is not asked.
        {"removeArrowsFromSelectedNotes:", IndexSet{1, 5}, true},
        {"sendToBack:", {}, false},
        {"changeFont:", IndexSet{2, 3}, false},
        {"changeFont:", IndexSet{2, 5}, true},
        {"increaseIndentLevel:", IndexSet(5), false, true},
        {"alignNotesTextCenter:", IndexSet(5), true, false, 0, nullptr, State::on},
        {"alignNotesTextLeft:", IndexSet(5), true, false, 0, nullptr, State::off},
        {"alignNotesTextLeft:", IndexSet(0), true, false, 0, nullptr, State::on},
        {"alignNotesTextRight:", {}, false, false, 0, nullptr, State::off},
        {"makeNotesSameWidth:", IndexSet{0, 1}, true},
        {"makeNotesSameHeight:", IndexSet{0, 1}, false},
        {"makeNotesSameHeight:", IndexSet{2, 3}, true},
        {"toggleRightToLeft:", {}, true, false, 0, nullptr, State::on},
        {"toggleRightToLeft:", {}, true, false, 1, nullptr, State::off},
        {"toggleRightToLeft:", {}, false, true, 7, nullptr, State::off},
        {"changeTextColor:", IndexSet(2), false},
        {"clearTextColor:", IndexSet(0), true},
        {"changeFillColor:", IndexSet(2), false},
        {"changeFillColor:", IndexSet(3), true},
        {"changeFillColor:", IndexSet(3), false, true},
        {"clearFillColor:", IndexSet{2, 3}, true},
        {"changeBorder:", IndexSet(5), true, false, 2, nullptr, State::on},
        {"changeBorder:", IndexSet(5), false, true, 1, nullptr, State::off},
        {"changeBorderType:", IndexSet(2), false, false, 1, nullptr, State::on},
        {"changeBorderColor:", IndexSet(0), true},
        {"toggleFade:", IndexSet(5), true, false, 0, nullptr, State::on},
        {"toggleFade:", {}, false, false, 0, nullptr, State::off},
        {"toggleShadow:", IndexSet(5), false, true, 0, nullptr, State::on},
        {"toggleShadow:", IndexSet(0), true, false, 0, nullptr, State::off},
        {"toggleStickyShape:", IndexSet(3), true, false, 0, nullptr, State::off},
        {"toggleStickyShape:", IndexSet{3, 4}, false},
        {"copy:", IndexSet(0), true, true},
        {"cut:", IndexSet(0), false, true},
        {"copyNoteStyle:", IndexSet(0), true, true},
        {"copyNoteStyle:", IndexSet{0, 1}, false},
        {"newNoteStyleFromSelection:", IndexSet(0), true},
        {"deleteNoteStyle:", {}, false, true},
        {"mergeSelectedNotes:", IndexSet{0, 1}, true},
        {"mergeSelectedNotes:", IndexSet{0, 2}, false},
        {"splitNote:", IndexSet(0), false},
        {"printContent:", {}, true, true},
        {"anyOtherAction:", {}, true, true},
    };
    // The rows share one board and do not change its notes. Each sets both lock and selection
    // itself, so rows can be added or reordered freely.
    for (const ValidationRow& row : rows) {
        // The lock is set in both directions; setting it for locked rows alone would carry it into
        // the rows after them.
        canvas->setIsEditable(!row.locked);
        select(row.selection);
        // The title starts as "Before", which no row expects, so a row with a title fails if the
        // validation leaves the title alone.
        ValidatedUserInterfaceItem item{.action = QString::fromLatin1(row.action), .tag = row.tag, .title = "Before"};
        const bool enabled = controller->validateCommand(item);
        // Many rows share an action, so the message adds tag, selection size and lock to tell
        // which of them failed.
        const std::string where = std::string(row.action) + " tag " + std::to_string(row.tag) + " selection "
            + std::to_string(row.selection.count()) + (row.locked ? " locked" : "");
        EXPECT_EQ(enabled, row.enabled) << where;
        if (row.title)
            EXPECT_EQ(item.title, QString::fromLatin1(row.title)) << where;
        // The mark is compared for disabled items as well: a locked board still shows the shadow
        // of note 5 as on.
        if (row.state)
            EXPECT_EQ(item.state, *row.state) << where;
    }
}

// Validates the same actions as the table, but from senders that are not menu items, where a
// different rule applies to title, mark and enabling.
TEST_F(ORLMainWindowCommandsTest, OnlyMenuItemsGetTitlesAndMarks)
{
    select(IndexSet(5));
    // As a menu item this action is retitled by the selection, for example to "New Stacked Note";
    // a button has to keep its own caption.
    ValidatedUserInterfaceItem button{.action = "addNewNote:", .title = "Button", .isMenuItem = false};
    EXPECT_TRUE(controller->validateCommand(button));
    EXPECT_EQ(button.title, "Button");
    ValidatedUserInterfaceItem fade{.action = "toggleFade:", .isMenuItem = false};
    canvas->setIsEditable(true);
    // An empty selection is what tells the two kinds of sender apart: the table expects
    // toggleFade: to be disabled for a menu item in this state.
    select({});
    // Other senders are enabled by the lock alone.
    EXPECT_TRUE(controller->validateCommand(fade));
    // The shadow item is marked for any sender.
    select(IndexSet(5));
    // Note 5 was built with a shadow, so the mark must come out on even though the sender is no
    // menu item.
    ValidatedUserInterfaceItem shadow{.action = "toggleShadow:", .isMenuItem = false};
    EXPECT_TRUE(controller->validateCommand(shadow));
    EXPECT_EQ(shadow.state, State::on);
}

// The title depends on both the selection and the point where the menu was opened: the longer one
// appears when that point is on a selected note.
TEST_F(ORLMainWindowCommandsTest, TheContextualShapeTitleFollowsThePointOfTheMenu)
{
    select(IndexSet(1));
    // Note 1 starts at (20, 200) and is selected, so (30, 205) is 10 across and 5 down inside it.
    controller->coordinator()->setContextualMenuLocation(QPointF(30, 205));
    ValidatedUserInterfaceItem item{.action = "addNewBackgroundShapeFromContextualMenu:"};
    EXPECT_TRUE(controller->validateCommand(item));
    EXPECT_EQ(item.title, "Background Shape Around Selection");
    // This point is inside note 0, which starts at (20, 20) and is not selected. The same item is
    // validated again, so the short title has to replace the longer one from before.
    controller->coordinator()->setContextualMenuLocation(QPointF(30, 25));
    EXPECT_TRUE(controller->validateCommand(item));
    EXPECT_EQ(item.title, "Background Shape");
}

// Fills the clipboard in turn with notes, text, nothing and a note style, and checks that each
// enables its own kind of paste and not the other.
TEST_F(ORLMainWindowCommandsTest, PasteFollowsTheClipboardAndTheLock)
{
    // The two answers are kept apart because they depend on different things: a plain paste on
    // clipboard and lock, a style paste also on which notes are selected.
    struct Case {
        const char* what;
        std::function<void(Pasteboard&)> fill;
        IndexSet selection;
        bool locked;
        bool paste;
        bool pasteStyle;
    };
    // The payload contains no notes, yet the first case expects paste to be enabled, so validating
    // does not need notes that could really be pasted.
    const auto notes = [](Pasteboard& pasteboard) {
        pasteboard.declareTypes({PasteboardType::TDRInternal()});
        pasteboard.setData(QByteArrayLiteral("{}"), PasteboardType::TDRInternal());
    };
    const auto text = [](Pasteboard& pasteboard) {
        pasteboard.declareTypes({StandardPasteboardType::string});
        pasteboard.setString(QStringLiteral("t"), StandardPasteboardType::string);
    };
    const auto textStyle = [](Pasteboard& pasteboard) {
        // A cloud outline, which pictures do not draw.
        NoteStyle style;
        // The border type is the one attribute set, so the style offers a picture nothing it can
        // use; with a shadow or a fade added, the picture case might no longer be refused.
        style.setAttributes({.borderType = NoteBorderStyle::cloud});
        writeNoteStyle(pasteboard, style);
    };
    // Declaring no types clears out what the case before has left.
    const auto nothing = [](Pasteboard& pasteboard) { pasteboard.declareTypes({}); };
    // A style needs a target: it is enabled on text note 0, but not with nothing selected and not
    // on picture 2. Notes can be pasted with nothing selected. The lock turns down both kinds.
    const Case cases[] = {
        {"notes", notes, {}, false, true, false},
        {"notes, locked", notes, {}, true, false, false},
        {"text", text, IndexSet(0), false, true, false},
        {"nothing", nothing, IndexSet(0), false, false, false},
        {"style on a text note", textStyle, IndexSet(0), false, false, true},
        {"style, nothing selected", textStyle, {}, false, false, false},
        {"style, locked", textStyle, IndexSet(0), true, false, false},
        {"style on a picture", textStyle, IndexSet(2), false, false, false},
    };
    for (const Case& c : cases) {
        Pasteboard pasteboard = Pasteboard::general();
        // The general clipboard is shared between the cases, so each one declares its types anew
        // before anything is validated.
        c.fill(pasteboard);
        canvas->setIsEditable(!c.locked);
        select(c.selection);
        // The main menu and the contextual menu have separate paste actions, which must agree in
        // each case.
        for (const char* action : {"paste:", "pasteFromContextualMenu:"}) {
            ValidatedUserInterfaceItem item{.action = QString::fromLatin1(action)};
            EXPECT_EQ(controller->responderChain().validate(item), c.paste) << c.what << " " << action;
        }
        ValidatedUserInterfaceItem style{.action = "pasteNoteStyle:"};
        EXPECT_EQ(controller->responderChain().validate(style), c.pasteStyle) << c.what;
    }
}

// Sends the commands as the user interface does and looks at the notes afterwards, so both the
// routing and the effect are covered.
TEST_F(ORLMainWindowCommandsTest, StyleCopyAndPasteAndTheContextualShapeGoThroughTheChain)
{
    // Note 5 is the source because it has a shadow, which a plain text note lacks; finding one on
    // notes 0 and 1 later shows that the style has travelled.
    select(IndexSet(5));
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("copyNoteStyle:")));
    // The selection changes between copy and paste, so the style has to come from the clipboard
    // and not from the selected notes.
    select(IndexSet{0, 1});
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("pasteNoteStyle:")));
    const std::shared_ptr<DataStore> store = controller->dataStore();
    EXPECT_TRUE(store->noteAt(0)->hasShadow());
    EXPECT_TRUE(store->noteAt(1)->hasShadow());

    // Opened on empty board: a shape of the default size at the click.
    controller->coordinator()->setContextualMenuLocation(QPointF(600, 500));
    const size_t before = store->notes().size();
    // Notes 0 and 1 are still selected, but the menu's point is on neither, so the shape goes to
    // the point and not around the selection.
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("addNewBackgroundShapeFromContextualMenu:")));
    // Stops here if no shape was added, since the next check takes the last note to be the new
    // one.
    ASSERT_EQ(store->notes().size(), before + 1);
    // The new shape starts up and to the left of the click by the padding of a text note. The
    // padding is read from the canvas, so the check holds when that measure changes.
    EXPECT_EQ(store->notes().back()->position(), QPointF(600, 500) - QPointF(canvas->textNotePadding().width(),
                                                                             canvas->textNotePadding().height()));
}

// Unlike the table, which expects splitNote: to be disabled for a note that is merely selected,
// this test has the note open in its editor with a caret in the text.
TEST_F(ORLMainWindowCommandsTest, SplittingNeedsTextOnBothSidesOfTheCaret)
{
    DocumentWindow* window = controller->windowIfLoaded();
    // Shown first, so that the editor belongs to a visible window when it is given the focus.
    window->show();
    select(IndexSet(0));
    canvas->editNote(0, nullptr, true, false);
    // The steps up to the loop are assertions because the caret cases mean nothing, or would use a
    // null editor, unless note 0 is really being edited.
    ASSERT_EQ(canvas->editedNoteIndex(), 0);
    TDRNoteEditor* editor = canvas->noteEditor();
    ASSERT_NE(editor, nullptr);
    editor->setPlainText(QStringLiteral("abc"));
    editor->setFocus();
    // For a window, focusWidget() is the child that last took the focus in it, so this holds even
    // if the window is not the active one on the desktop.
    ASSERT_EQ(window->focusWidget(), editor);
    struct Case {
        int position;
        bool enabled;
    };
    // The text "abc" has caret positions 0 to 3. At 0 nothing stands before the caret and at 3
    // nothing after it; at 1 the parts are "a" and "bc", so the split is possible.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, false}}) {
        // textCursor() returns a copy, so moving it has no effect on the editor until it is handed
        // back with setTextCursor().
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(c.position);
        editor->setTextCursor(cursor);
        ValidatedUserInterfaceItem item{.action = "splitNote:"};
        EXPECT_EQ(controller->validateCommand(item), c.enabled) << c.position;
    }
}

// Through the chain an action needs a handler as well as a rule that allows it. Passing a null
// function to addAction takes the handler away, and the item is then disabled whatever the rule
// says.
TEST_F(ORLMainWindowCommandsTest, CommandsTheCoordinatorLacksStayDisabledThroughTheChain)
{
    select(IndexSet{0, 1});
    // Taken away, as if the coordinator lacked them, whatever their rules say.
    for (const char* action : {"cut:", "pasteFromContextualMenu:"})
        controller->addAction(QString::fromLatin1(action), nullptr);
    // Checked in a second loop, after both handlers are gone, so that neither action could be
    // saved by the other one.
    for (const char* action : {"cut:", "pasteFromContextualMenu:"}) {
        ValidatedUserInterfaceItem item{.action = QString::fromLatin1(action)};
        EXPECT_FALSE(controller->responderChain().validate(item)) << action;
    }
    // An action whose handler was left alone is still enabled, so the removals touched just the
    // two that were named.
    ValidatedUserInterfaceItem connect{.action = "connectSelectedNotes:"};
    EXPECT_TRUE(controller->responderChain().validate(connect));
    // A command added later without a rule of its own gets the window's.
    controller->addAction(QStringLiteral("cut:"), [](const CommandSender&) {});
    // The handler added again does nothing and brings no rule, yet the item is enabled on the
    // editable board.
    ValidatedUserInterfaceItem cut{.action = "cut:"};
    EXPECT_TRUE(controller->responderChain().validate(cut));
    // Locking shows that the answer comes from the window's own rule for cut:. An action that was
    // enabled merely because it has a handler would stay enabled here.
    canvas->setIsEditable(false);
    EXPECT_FALSE(controller->responderChain().validate(cut));
    controller->addAction(QStringLiteral("cut:"), nullptr);
}

// Copy must fill the clipboard and leave the board alone, cut must take notes away. The clipboard
// is checked before the cut, so that what is found there can only come from the copy.
TEST_F(ORLMainWindowCommandsTest, CopyAndCutReachTheCoordinator)
{
    const std::shared_ptr<DataStore> store = controller->dataStore();
    const size_t before = store->notes().size();
    select(IndexSet(0));
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("copy:")));
    EXPECT_TRUE(Pasteboard::general().data(PasteboardType::TDRInternal()));
    EXPECT_EQ(store->notes().size(), before);
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("cut:")));
    EXPECT_LT(store->notes().size(), before);
}

TEST_F(ORLMainWindowCommandsTest, ForwardedCommandsReachTheCoordinator)
{
    // Notes 0 and 5 have the IDs 1 and 6 and start unconnected, so ID 1 on note 5 can only come
    // from the command.
    select(IndexSet{0, 5});
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("connectAllSelectedNotes:")));
    const std::shared_ptr<DataStore> store = controller->dataStore();
    EXPECT_TRUE(store->noteAt(5)->connectedNoteIDs().contains(1));
    select(IndexSet(5));
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("sendToBack:")));
    // Index order is stacking order with the back at 0. Sending note 5 to the back puts ID 6 at
    // index 0 and moves the others up by one, so indexes used before this command no longer fit.
    EXPECT_EQ(store->noteAt(0)->uniqueID(), 6);
}

// The arranging, font, colour, border and toggle commands, each sent as a menu item would send it
// through the window's chain, with what it leaves on the board.
struct ForwardRow {
    // The action name as the chain knows it, including its final colon.
    const char* action;
    IndexSet selection;
    std::optional<qint64> tag; // none: a sender without a tag
    // Looks at the board directly after the command and tells whether it is as expected. It also
    // gets the controller, for results that are not kept in a note, such as the writing direction.
    std::function<bool(const DataStore&, ORLMainWindowController&)> effect;
};

// Runs each row as validate, send, check, undo on a single board, so the expected numbers in a row
// are worked out from the board as the fixture built it.
TEST_F(ORLMainWindowCommandsTest, TheArrangingAndFormatCommandsReachTheBoard)
{
    const auto note = [](const DataStore& store, qint64 index) { return store.noteAt(index); };
    // The height of a text note depends on the font, so it is measured before any row changes the
    // board instead of being written as a number.
    const double textHeight = canvas->rectOfNoteAtIndex(0).height();
    // The expected places follow from the board. Stacking puts note 5 below note 0 with a gap of
    // 6. Aligning takes note 4 up to the y of note 0, which is 20. Distributing tops at 20, 200
    // and 600 moves the middle one to (20 + 600) / 2 = 310. Centring a note 100 wide in the shape
    // gives x = 400 + (300 - 100) / 2 = 500; across alone y stays 320, and down alone x stays 420.
    const ForwardRow rows[] = {
        {"stackSelectedNotes:", IndexSet{0, 5}, std::nullopt,
         [&](const DataStore& s, auto&) { return note(s, 5)->position() == QPointF(20, 20 + textHeight + 6); }},
        {"alignSelectedNotes:", IndexSet{0, 4}, 2, [&](const DataStore& s, auto&) { return note(s, 4)->position().y() == 20; }},
        {"distributeSelectedNotes:", IndexSet{0, 1, 5}, 1,
         [&](const DataStore& s, auto&) { return note(s, 1)->position().y() == 310; }},
        {"centerInBackgroundShape:", IndexSet(4), std::nullopt,
         [&](const DataStore& s, auto&) { return note(s, 4)->position().x() == 500; }},
        {"centerHorizontallyInBackgroundShape:", IndexSet(4), std::nullopt,
         [&](const DataStore& s, auto&) { return note(s, 4)->position() == QPointF(500, 320); }},
        {"centerVerticallyInBackgroundShape:", IndexSet(4), std::nullopt,
         [&](const DataStore& s, auto&) { return note(s, 4)->position().x() == 420 && note(s, 4)->position().y() > 320; }},
        {"makeNotesSameWidth:", IndexSet{0, 2}, std::nullopt, [&](const DataStore& s, auto&) { return note(s, 2)->width() == 100; }},
        {"makeNotesSameHeight:", IndexSet{2, 3}, std::nullopt,
         [&](const DataStore& s, auto&) { return note(s, 3)->shapeHeight() == 8; }},
        {"toggleRightToLeft:", {}, 1, [](const DataStore&, ORLMainWindowController& c) { return c.usesRightToLeftTextDirection(); }},
        {"addConnectedNote:", IndexSet(5), 1,
         [&](const DataStore& s, auto&) { return s.notes().size() == 7 && note(s, 6)->connectedNoteIDs() == IndexSet(6); }},
        {"changeFontTrait:", IndexSet(0), 2,
         [](const DataStore&, ORLMainWindowController& c) {
             // The command with tag 2 must show up as the bold bit in the mask of the selected
             // notes. The bit is tested by itself, so other traits in the mask do not matter.
             return (c.coordinator()->fontTraitMaskForSelectedNotes() & NSFontManager::boldFontMask) != 0;
         }},
        {"clearTextColor:", IndexSet(0), std::nullopt, [&](const DataStore& s, auto&) { return !note(s, 0)->textColor(); }},
        {"clearFillColor:", IndexSet(0), std::nullopt, [&](const DataStore& s, auto&) { return !note(s, 0)->fillColor(); }},
        {"clearBorderColor:", IndexSet(0), std::nullopt, [&](const DataStore& s, auto&) { return !note(s, 0)->borderColor(); }},
        {"changeBorder:", IndexSet(0), 3, [&](const DataStore& s, auto&) { return note(s, 0)->borderThickness() == 3; }},
        {"changeBorderType:", IndexSet(0), 3,
         [&](const DataStore& s, auto&) { return qint64(note(s, 0)->borderType()) == 3; }},
        // The first selected note is the lowest: the faded note 5 follows the unfaded note 0.
        {"toggleFade:", IndexSet{0, 5}, std::nullopt,
         [&](const DataStore& s, auto&) { return note(s, 5)->isFaded() && note(s, 0)->isFaded(); }},
        {"toggleShadow:", IndexSet(0), std::nullopt, [&](const DataStore& s, auto&) { return note(s, 0)->hasShadow(); }},
        {"toggleStickyShape:", IndexSet(3), std::nullopt, [&](const DataStore& s, auto&) { return note(s, 3)->isStickyShape(); }},
    };
    const std::shared_ptr<DataStore> store = controller->dataStore();
    for (const ForwardRow& row : rows) {
        select(row.selection);
        const QString action = QString::fromLatin1(row.action);
        // A row without a tag is validated with 0, the same value that its sender carries below.
        ValidatedUserInterfaceItem item{.action = action, .tag = row.tag.value_or(0)};
        EXPECT_TRUE(controller->responderChain().validate(item)) << row.action;
        // Rows with a tag are sent as from a menu item, the others as from the program, so both
        // kinds of sender pass through the chain.
        const CommandSender sender{.kind = row.tag ? CommandSender::Kind::menuItem : CommandSender::Kind::program,
                                   .tag = row.tag.value_or(0)};
        EXPECT_TRUE(controller->responderChain().sendAction(action, sender)) << row.action;
        // Has to come before the undo, which takes the effect away again.
        EXPECT_TRUE(row.effect(*store, *controller)) << row.action;
        // Each step undoes to the board it started from.
        controller->undoManager()->undo();
        // The count matters for the row that adds a connected note, which goes from 6 to 7 and
        // back. The other rows rely on the undo through their own numbers: centring down expects x
        // to be 420, which fails if the 500 from the row before is still there.
        EXPECT_EQ(store->notes().size(), 6u) << row.action;
    }
    // A refused command would have beeped, so this shows that each row was really carried out and
    // not turned down.
    EXPECT_EQ(beeps, 0);
}

// Follows a colour from the panel to the note in two steps: changeFillColor: opens the panel and
// sets what its picks are for, and changeColor: then brings the colour itself.
TEST_F(ORLMainWindowCommandsTest, TheColourPanelsPickReachesTheSelectedNotes)
{
    select(IndexSet(0));
    ASSERT_TRUE(controller->responderChain().sendAction(QStringLiteral("changeFillColor:"),
                                                        CommandSender{.kind = CommandSender::Kind::menuItem}));
    // The panel's picks count only for the board window in front.
    QApplication::setActiveWindow(controller->windowIfLoaded());
    // The pick does not say whether it is meant for text, fill or border; that comes from the mode
    // set by the command before it.
    const CommandSender pick{.kind = CommandSender::Kind::colorPanel, .payload = QColor(Qt::blue)};
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("changeColor:"), pick));
    const std::optional<Color> fill = controller->dataStore()->noteAt(0)->fillColor();
    // Stops if no fill was set, because the next line looks into the optional.
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->toQColor(), QColor(Qt::blue));
    // The active window belongs to the whole application, so it is cleared for the tests that
    // follow.
    QApplication::setActiveWindow(nullptr);
}

// Adds a connected note from the contextual menu and checks both ends of the connection, the
// place, the editing and the undo.
TEST_F(ORLMainWindowCommandsTest, TheContextualMenusConnectedNoteStartsAtThePointOfTheMenu)
{
    select(IndexSet(5));
    controller->coordinator()->setContextualMenuLocation(QPointF(300, 700));
    ValidatedUserInterfaceItem item{.action = "addNewConnectedNoteFromContextualMenu:"};
    EXPECT_TRUE(controller->responderChain().validate(item));
    // Tag 1: an arrow from the selected note to the new one.
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("addNewConnectedNoteFromContextualMenu:"),
                                                        CommandSender{.kind = CommandSender::Kind::menuItem, .tag = 1}));
    const std::shared_ptr<DataStore> store = controller->dataStore();
    // The new note is expected at index 6, after the six there were; without it the reads below
    // would go past the end.
    ASSERT_EQ(store->notes().size(), 7u);
    const std::shared_ptr<TDRNote> added = store->noteAt(6);
    const QSizeF padding = canvas->textNotePadding();
    EXPECT_EQ(added->position(), QPointF(300 - padding.width(), 700 - padding.height()));
    // The connection is known at both ends, but the arrow is kept at the end it starts from: the
    // new note names ID 6 and points nowhere, while note 5 points to the new ID.
    EXPECT_EQ(added->connectedNoteIDs(), IndexSet(6));
    EXPECT_TRUE(added->pointsToNoteIDs().isEmpty());
    EXPECT_TRUE(store->noteAt(5)->pointsToNoteIDs().contains(added->uniqueID()));
    EXPECT_EQ(canvas->editedNoteIndex(), 6);
    EXPECT_EQ(controller->undoManager()->undoActionName(), QStringLiteral("Add New Connected Note"));
    // The new note is still open for editing, so the selection is moved to another note before the
    // undo takes it off the board.
    canvas->selectNoteIndexes(IndexSet(0), false);
    controller->undoManager()->undo();
    EXPECT_EQ(store->notes().size(), 6u);
    // The undo has to clean up the other end as well; an arrow left on note 5 would point to an ID
    // that is no longer on the board.
    EXPECT_TRUE(store->noteAt(5)->pointsToNoteIDs().isEmpty());
    // Two selected notes: nothing, and no beep.
    select(IndexSet{0, 1});
    controller->responderChain().sendAction(QStringLiteral("addNewConnectedNoteFromContextualMenu:"));
    EXPECT_EQ(store->notes().size(), 6u);
    EXPECT_EQ(beeps, 0);
}

// The new note goes to the menu's point less the text padding and opens for editing at once.
// Afterwards the same item is validated on a locked board and has to be refused.
TEST_F(ORLMainWindowCommandsTest, TheContextualMenusNewNoteIsForwardedWhileTheBoardIsEditable)
{
    controller->coordinator()->setContextualMenuLocation(QPointF(300, 700));
    ValidatedUserInterfaceItem item{.action = "addNewNoteFromContextualMenu:"};
    EXPECT_TRUE(controller->responderChain().validate(item));
    EXPECT_TRUE(controller->responderChain().sendAction(QStringLiteral("addNewNoteFromContextualMenu:"),
                                                        CommandSender{.kind = CommandSender::Kind::menuItem}));
    const std::shared_ptr<DataStore> store = controller->dataStore();
    ASSERT_EQ(store->notes().size(), 7u);
    const QSizeF padding = canvas->textNotePadding();
    EXPECT_EQ(store->noteAt(6)->position(), QPointF(300 - padding.width(), 700 - padding.height()));
    EXPECT_EQ(canvas->editedNoteIndex(), 6);
    canvas->setIsEditable(false);
    EXPECT_FALSE(controller->responderChain().validate(item));
}

// Checks how the selection and the kind of sender decide the mark of a font trait item, with one
// bold note on an otherwise plain board.
TEST_F(ORLMainWindowCommandsTest, TheBoldAndItalicItemsTickByTheSelectedNotes)
{
    // Makes note 0 bold and leaves note 1 as it is, so the pair {0, 1} is a selection with both
    // kinds in it.
    select(IndexSet(0));
    controller->responderChain().sendAction(QStringLiteral("changeFontTrait:"),
                                            CommandSender{.kind = CommandSender::Kind::menuItem, .tag = 2});
    struct Case {
        IndexSet selection;
        qint64 tag;
        bool menuItem;
        State state;
    };
    // Note 0 alone is marked for bold (tag 2) but not for tag 1. Together with the plain note 1
    // the bold item is off, not mixed. The last case is no menu item, so its state must be left as
    // it was.
    for (const Case c : {Case{IndexSet(0), 2, true, State::on}, Case{IndexSet(0), 1, true, State::off},
                         Case{IndexSet{0, 1}, 2, true, State::off}, Case{IndexSet(0), 2, false, State::mixed}}) {
        select(c.selection);
        // Starting from mixed makes an untouched state visible: the rule answers on or off here,
        // so a mixed state afterwards means that nothing was written.
        ValidatedUserInterfaceItem item{.action = "changeFontTrait:", .tag = c.tag, .isMenuItem = c.menuItem,
                                        .state = State::mixed};
        EXPECT_TRUE(controller->validateCommand(item));
        EXPECT_EQ(item.state, c.state) << c.tag << " " << c.selection.count();
    }
}

// Setting the font must register one named step, and a single undo must bring the earlier family
// back.
TEST_F(ORLMainWindowCommandsTest, TheDocumentFontIsOneUndoableStep)
{
    const QFont before = controller->defaultFont();
    QFont serif(QStringLiteral("DejaVu Serif"), 14);
    controller->setDefaultFont(serif);
    // QFont::family() gives the family that was asked for, not the one found on the system, so
    // this works whether or not the font is installed.
    EXPECT_EQ(controller->defaultFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(controller->undoManager()->undoActionName(), QStringLiteral("Change Document Font"));
    controller->undoManager()->undo();
    EXPECT_EQ(controller->defaultFont().family(), before.family());
}

// Asks whether the window answers changeFont: at all, not whether an item is enabled, and the
// answer has to change with the selection while the handlers stay the same.
TEST_F(ORLMainWindowCommandsTest, TheFontPanelReachesTheBoardOnlyWithTextSelected)
{
    select({});
    EXPECT_FALSE(controller->respondsToAction(QStringLiteral("changeFont:")));
    // A picture and a shape: notes are selected, but none of them has text.
    select(IndexSet{2, 3});
    EXPECT_FALSE(controller->respondsToAction(QStringLiteral("changeFont:")));
    // One text note among the selected is enough, even with a picture beside it.
    select(IndexSet{2, 5});
    EXPECT_TRUE(controller->respondsToAction(QStringLiteral("changeFont:")));
}

// Walks one panel through its states in order: opened, retargeted, kept open, closed, opened
// again, closed by an empty selection, refused under a lock. Each part starts from the state the
// one before has left, so the order of the steps matters.
TEST_F(ORLMainWindowCommandsTest, TheColourCommandsOpenRetargetAndCloseThePanel)
{
    using Mode = TDRCoordinator::ColorChangesMode;
    const CommandSender menu{.kind = CommandSender::Kind::menuItem};
    const std::shared_ptr<DataStore> store = controller->dataStore();
    // Set on the note directly, so that the panel has a colour of its own to show and not the red
    // it falls back to later.
    store->noteAt(0)->setTextColor(Color::deviceRGB(0, 0, 1));
    select(IndexSet(0));
    ColorPanel& panel = ColorPanel::shared();
    // A left-over action is planted here so that the empty action checked below proves that the
    // command cleared it.
    panel.setAction(QStringLiteral("changeSomething:"));

    controller->changeTextColor(menu);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(TDRCoordinator::colorChangeMode(), Mode::text);
    // The panel opens with the colour the selected note already has, so that the user starts from
    // what is on the board.
    EXPECT_EQ(panel.color(), Color::deviceRGB(0, 0, 1));
    EXPECT_TRUE(panel.action().isEmpty());
    EXPECT_EQ(panel.target(), nullptr);

    // Another colour retargets the open panel; a note without a fill shows the red fill.
    controller->changeFillColor(menu);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(TDRCoordinator::colorChangeMode(), Mode::fill);
    EXPECT_EQ(panel.color(), redFillColor());

    // The same command again closes it; tagged -1 it stays open.
    controller->changeFillColor(CommandSender{.kind = CommandSender::Kind::control, .tag = -1});
    // Tag -1 asks for the panel without the closing that a repeated command brings, so this call
    // changes nothing that can be seen.
    EXPECT_TRUE(panel.isVisible());
    controller->changeFillColor(menu);
    EXPECT_FALSE(panel.isVisible());
    // Closed, the same command opens it again.
    controller->changeFillColor(menu);
    EXPECT_TRUE(panel.isVisible());

    // Without a selection the command only closes the panel.
    select({});
    controller->changeBorderColor(menu);
    EXPECT_FALSE(panel.isVisible());
    // The mode is still fill: with nothing selected the command closes the panel and returns
    // before it takes on the border mode.
    EXPECT_EQ(TDRCoordinator::colorChangeMode(), Mode::fill);
    // Sent once more with the panel already closed, to show that an empty selection never lets it
    // toggle back open.
    controller->changeBorderColor(menu);
    EXPECT_FALSE(panel.isVisible());

    // A locked board refuses.
    select(IndexSet(0));
    canvas->setIsEditable(false);
    // The beep count goes from 0 to 1 here, so none of the earlier steps was refused, not even
    // those with an empty selection.
    controller->changeBorderColor(menu);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(panel.isVisible());
    canvas->setIsEditable(true);
    // Unlocked, the same command opens the panel. Note 0 has no border colour of its own, so the
    // panel shows the same red as for a missing fill.
    controller->changeBorderColor(menu);
    EXPECT_EQ(panel.color(), redFillColor());
    EXPECT_EQ(TDRCoordinator::colorChangeMode(), Mode::border);

    // With the panel open a fill can be picked even for a picture.
    select(IndexSet(2));
    // With the panel closed the table expects this same item to be disabled for picture 2; the
    // open panel is what makes the difference.
    ValidatedUserInterfaceItem fill{.action = "changeFillColor:"};
    EXPECT_TRUE(controller->validateCommand(fill));
    ORLMainWindowController::resetColorChangeMode();
    EXPECT_EQ(TDRCoordinator::colorChangeMode(), Mode::none);
}

// A label key is the two note IDs joined by a comma, the smaller first, so that a connection has a
// single key whichever end it is looked up from.
TEST_F(ORLMainWindowCommandsTest, LabelKeysAgreeBothWaysAndRefuseOtherTexts)
{
    // The arguments are indexes and the key holds IDs: notes 0 and 4 have the IDs 1 and 5.
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNotes(0, 4), QStringLiteral("1,5"));
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNotes(4, 0), QStringLiteral("1,5"));
    // A note has no connection to itself, and index 99 is beyond the six notes; both give no key
    // instead of an error.
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNotes(4, 4), std::nullopt);
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNotes(0, 99), std::nullopt);
    // The IDs are ordered as numbers. Ordered as text, 12 would come before 3.
    EXPECT_EQ(ORLMainWindowController::labelKeyForConnectionBetweenNoteIDs(12, 3), QStringLiteral("3,12"));
    EXPECT_EQ(ORLMainWindowController::noteIDsForLabelKey(QStringLiteral("3,12")), (IndexSet{3, 12}));
    // A key needs exactly two numbers: refused are too few, too many, letters, a missing second
    // number and a negative one.
    for (const char* text : {"12", "1,2,3", "", "a,b", "1,", "-1,2"})
        EXPECT_EQ(ORLMainWindowController::noteIDsForLabelKey(QString::fromLatin1(text)), std::nullopt) << text;
}

// Covers what the controller offers other code: the selection without shapes, setters that take
// one value for several notes, adding and removing, and looking a note up again.
TEST_F(ORLMainWindowCommandsTest, TheSelectionWithoutShapesAndTheBoardFacade)
{
    // The shape at 3 drops out, while the picture at 2 stays: the filter removes shapes and does
    // not look for text.
    select(IndexSet{2, 3, 4});
    EXPECT_EQ(controller->selectedNoteIndexesExcludingBackgroundShapes(), (IndexSet{2, 4}));
    // A selection of shapes alone gives an empty set, the same answer as for no selection.
    select(IndexSet(3));
    EXPECT_EQ(controller->selectedNoteIndexesExcludingBackgroundShapes(), IndexSet());
    select({});
    EXPECT_EQ(controller->selectedNoteIndexesExcludingBackgroundShapes(), IndexSet());

    // The one-value forms, and the count follows added and removed notes.
    controller->setFillColor(Color::blackColor(), IndexSet{0, 1}, true);
    // Read from the second of the two notes, so that a setter which stops after the first one is
    // caught.
    EXPECT_EQ(controller->noteAtIndex(1)->fillColor(), Color::blackColor());
    controller->setBorderThickness(4, IndexSet(0), true);
    EXPECT_EQ(controller->noteAtIndex(0)->borderThickness(), 4);
    controller->insertNote(tdrtest::textNote(QStringLiteral("e"), QPointF(0, 900), 100, 7), 6, true);
    EXPECT_EQ(controller->notesCount(), 7);
    // The space after the digit matters: without it a count of 70 would pass as well.
    EXPECT_TRUE(controller->notesCountTextField()->text().startsWith(QStringLiteral("7 ")));
    controller->removeNotesAtIndexes(IndexSet(6), true);
    EXPECT_TRUE(controller->notesCountTextField()->text().startsWith(QStringLiteral("6 ")));
    // Goes from index to note and back, with a board that has had a note added and removed in
    // between.
    EXPECT_EQ(controller->indexOfNote(*controller->noteAtIndex(4)), 4);
}

TEST_F(ORLMainWindowCommandsTest, TheContextualMenuIsAttachedToTheWindow)
{
    // The point is inside note 0, which starts at (20, 20), and the selection passed along is that
    // same note.
    const QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(30, 25));
    // The caller owns the menu that is returned, so it lasts as long as this pointer.
    std::unique_ptr<QMenu> menu = controller->contextualMenuFor(*controller->coordinator(), *canvas, IndexSet(0), event);
    ASSERT_NE(menu, nullptr);
    // Each click gets its own menu.
    std::unique_ptr<QMenu> second = controller->contextualMenuFor(*controller->coordinator(), *canvas, IndexSet(0), event);
    // Both menus are alive at this point, so different addresses do mean two objects and not one
    // address used twice.
    EXPECT_NE(menu.get(), second.get());
}

// Locks through the command and unlocks by calling the document, and checks after each that the
// notification, the canvas, the lock image and the menu mark agree.
TEST_F(ORLMainWindowCommandsTest, LockingPostsMovesTheIndicatorAndTicksTheItem)
{
    int posted = 0;
    // Observes this document as the sender, so that the count stands for its changes alone.
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        ORLMainDocument::ORLMainDocumentPreventEditingSettingDidChangeNotification, document,
        [&posted](const Notification&) { ++posted; });
    // A yes or no and not a number: whether there is anything to undo. Locking must leave it as it
    // was, because the lock is not an undoable step.
    const auto undoCount = document->undoManager()->canUndo();
    ASSERT_TRUE(controller->responderChain().sendAction(
        QStringLiteral("toggleMainDocumentEditable:"), {.kind = CommandSender::Kind::menuItem}));
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(canvas->isEditable());
    // isVisibleTo() tells whether the image would be seen if the window were shown. isVisible()
    // would also need the window itself to be on screen, which this test does not see to.
    EXPECT_TRUE(controller->lockImageView()->isVisibleTo(controller->windowIfLoaded()));
    EXPECT_EQ(document->undoManager()->canUndo(), undoCount);
    ValidatedUserInterfaceItem item{.action = "toggleMainDocumentEditable:"};
    EXPECT_TRUE(controller->responderChain().validate(item));
    EXPECT_EQ(item.state, State::on);
    // A button for the same action is enabled but gets no mark, although the board is locked at
    // this moment.
    ValidatedUserInterfaceItem button{.action = "toggleMainDocumentEditable:", .isMenuItem = false};
    EXPECT_TRUE(controller->responderChain().validate(button));
    EXPECT_EQ(button.state, State::off);

    document->toggleMainDocumentEditable();
    EXPECT_EQ(posted, 2);
    EXPECT_TRUE(canvas->isEditable());
    EXPECT_FALSE(controller->lockImageView()->isVisibleTo(controller->windowIfLoaded()));
    // The item from before is used again with its state still on, so the validation has to write
    // off and not just leave the mark alone.
    EXPECT_TRUE(controller->responderChain().validate(item));
    EXPECT_EQ(item.state, State::off);
}

// For each setting, the mark of the menu item and the stored value must agree before the toggle
// and after it.
TEST_F(ORLMainWindowCommandsTest, TheTogglesTickAsTheBoardsSettingsSay)
{
    // Pairs an action with the getter it should flip, as a pointer to member, so that one loop can
    // serve settings that differ in nothing but the name.
    struct Toggle {
        const char* action;
        bool (InterfaceUISettings::*isOn)() const;
    };
    const Toggle toggles[] = {
        {"toggleSpellCheckEnabledInMainDocument:", &InterfaceUISettings::isContinuousSpellCheckingEnabled},
        {"toggleGrammarCheckEnabledInMainDocument:", &InterfaceUISettings::isGrammarCheckingEnabled},
        {"toggleSpellingCorrectionEnabledInMainDocument:", &InterfaceUISettings::isAutomaticSpellingCorrectionEnabled},
        {"toggleSmartCopyPasteEnabledInMainDocument:", &InterfaceUISettings::isAutomaticInsertAndDeleteEnabled},
        {"toggleSmartQuotesEnabledInMainDocument:", &InterfaceUISettings::isAutomaticQuoteSubstitutionEnabled},
        {"toggleSmartDashesEnabledInMainDocument:", &InterfaceUISettings::isAutomaticDashSubstitutionEnabled},
        {"toggleTextReplacementEnabledInMainDocument:", &InterfaceUISettings::isAutomaticTextReplacementEnabled},
        {"toggleShowsPageGuides:", &InterfaceUISettings::showsPageGuides},
    };
    // A reference and not a copy, so that each read in the loop sees the value as the last toggle
    // left it.
    const InterfaceUISettings& settings = *document->dataManager()->interfaceUISettings();
    for (const Toggle& toggle : toggles) {
        const QString action = QString::fromLatin1(toggle.action);
        // Read instead of assumed, since a setting may start on or off; the checks are about the
        // change and not about a certain default.
        const bool before = (settings.*toggle.isOn)();
        ValidatedUserInterfaceItem item{.action = action};
        EXPECT_TRUE(controller->responderChain().validate(item)) << toggle.action;
        EXPECT_EQ(item.state == State::on, before) << toggle.action;
        // Stops here if the command is not handled, since the second send below would then be no
        // way back either.
        ASSERT_TRUE(controller->responderChain().sendAction(action, {.kind = CommandSender::Kind::menuItem}));
        EXPECT_EQ((settings.*toggle.isOn)(), !before) << toggle.action;
        EXPECT_TRUE(controller->responderChain().validate(item));
        EXPECT_EQ(item.state == State::on, !before) << toggle.action;
        // Put back: the preferences keep the choice for new boards.
        controller->responderChain().sendAction(action, {.kind = CommandSender::Kind::menuItem});
    }
}

// Takes notes away step by step: with a picture on the board all four exports are enabled, without
// it just the image export goes, and with no notes left none remains.
TEST_F(ORLMainWindowCommandsTest, TheExportItemsFollowTheNotesAndImageNotes)
{
    // Asks the document itself, which has the rules for the exports, and neither the window's
    // controller nor the chain.
    const auto enabled = [this](const char* action) {
        ValidatedUserInterfaceItem item{.action = QString::fromLatin1(action)};
        return document->validateCommand(item);
    };
    for (const char* action : {"exportToPDF:", "exportToPNG:", "exportToTextFile:", "exportImages:"})
        EXPECT_TRUE(enabled(action)) << action;
    // Of a text pair, a picture and a shape, just the picture at index 2 counts as an image. No
    // index set at all stays no index set, which is different from an empty one.
    EXPECT_EQ(document->indexesOfImagesInNoteIndexes(IndexSet{0, 1, 2, 3}), IndexSet(2));
    EXPECT_EQ(document->indexesOfImagesInNoteIndexes(std::nullopt), std::nullopt);

    controller->removeNotesAtIndexes(IndexSet(2), true);
    EXPECT_TRUE(enabled("exportToPDF:"));
    EXPECT_FALSE(enabled("exportImages:"));
    // With the picture gone five notes are left, at the indexes 0 to 4, so this range empties the
    // board.
    controller->removeNotesAtIndexes(IndexSet::fromRange(0, 4), true);
    for (const char* action : {"exportToPDF:", "exportToPNG:", "exportToTextFile:", "exportImages:"})
        EXPECT_FALSE(enabled(action)) << action;
    // The emptiness check comes first because first() must not be called on an empty list. If
    // there are styles, the first has to be a map from names to values.
    EXPECT_TRUE(document->noteStyles().isEmpty() || document->noteStyles().first().typeId() == QMetaType::QVariantMap);
}

} // namespace
