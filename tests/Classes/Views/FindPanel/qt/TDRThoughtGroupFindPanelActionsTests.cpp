// Replace, replace and find, the panel's actions, the dispatcher of the find menu items, the panel
// becoming active, and the validation of its eight controls.
#include "FindPanelTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/UndoManager.h"
#include "Platform/UserDefaults.h"
#include "Platform/ValidatedUserInterfaceItem.h"
#include "support/BeepCounter.h"

#include <QFont>
#include <QPushButton>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The replace test also puts this text in the status line beforehand, so that an empty status
// afterwards proves that the call cleared it.
const QString notFound = QStringLiteral("Not found");

// Sets only the action and the tag. The other members keep their defaults, and the dispatcher test
// relies on the default of isMenuItem being true, since it has to switch it off for its last case.
ValidatedUserInterfaceItem menuItem(qint64 tag)
{
    return ValidatedUserInterfaceItem{.action = QStringLiteral("performThoughtGroupFindPanelAction:"), .tag = tag};
}

} // namespace

// ---- Replace ------------------------------------------------------------------------------------------

TEST(TDRThoughtGroupFindPanelReplace, ReplacesTheMatchAndWritesTheNoteBackAsOneStep)
{
    FindBoard board({"a cat here", "x"});
    ASSERT_TRUE(board.ready);
    // The panel is one shared object, so without the reset the fields, options and pasteboard
    // string of an earlier test would leak into this one.
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    panel.findTextField()->setText(QStringLiteral("cat"));
    panel.replaceTextField()->setText(QStringLiteral("dog"));
    panel.findNext();
    // In "a cat here" the match begins after two characters and is three long, hence {2, 3}. It is
    // asserted because replace works on this selection, and the checks below mean nothing without
    // it.
    ASSERT_EQ(board.editorSelection(), (NSRange{2, 3}));
    panel.statusField()->setText(notFound);

    panel.replace();
    EXPECT_EQ(board.editor()->toPlainText(), QStringLiteral("a dog here"));
    // The editor and the store are compared separately: typed text stays in the editor until the
    // edit ends, while a replace has to reach the store although the note is still being edited.
    EXPECT_EQ(board.text(0), QStringLiteral("a dog here")) << "written back at once";
    EXPECT_EQ(panel.statusField()->text(), QString());
    EXPECT_EQ(board.board.undo->undoActionName(), QStringLiteral("Change Note Text"));
    // A single undo has to bring back the whole old text. If the replace were recorded in several
    // steps, the note would stop at some text in between.
    board.board.undo->undo();
    EXPECT_EQ(board.text(0), QStringLiteral("a cat here"));
}

// Replaced text hands its attributes on to the new text. The find field stays empty throughout,
// which shows that replace itself acts on whatever the editor has selected and does not compare it
// with the find string; only the validation of the buttons makes that comparison.
TEST(TDRThoughtGroupFindPanelReplace, KeepsBoldAndInsertsAtAnEmptySelection)
{
    FindBoard board({"x"});
    ASSERT_TRUE(board.ready);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(12);
    bold.setBold(true);
    TextAttributes boldAttributes;
    boldAttributes.font = bold;
    // Only "cat" gets the bold font; the "a " before it has no attributes. The bold found later
    // can therefore come only from the replaced characters.
    AttributedString text(QStringLiteral("a "));
    text.append(AttributedString(QStringLiteral("cat"), boldAttributes));
    board.board.store().noteAt(0)->setStringAndAttributesInfo(text);
    // The store was written directly, past the canvas, so the canvas has to load the note again
    // before it is edited.
    board.canvas().reloadData();
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    panel.replaceTextField()->setText(QStringLiteral("dog"));
    // {2, 3} covers exactly the bold "cat" in "a cat".
    board.edit(0, {2, 3});
    panel.replace();
    const AttributedString after = board.board.coordinator->attributedStringValueForNoteAtIndex(board.canvas(), 0);
    ASSERT_EQ(after.string(), QStringLiteral("a dog"));
    // Index 3 is the "o" of "dog", inside the replaced range 2 to 4. The font is optional, so its
    // presence is asserted before the next line reads through it.
    ASSERT_TRUE(after.attributes(3).font);
    EXPECT_TRUE(after.attributes(3).font->bold());

    // An empty selection: the text goes in at the insertion point.
    setNoteEditorSelectedRange(*board.editor(), {0, 0});
    // The trailing space belongs to the replacement: "my " put in at 0 before "a dog" gives "my a
    // dog", and nothing is removed because the selection has length 0.
    panel.replaceTextField()->setText(QStringLiteral("my "));
    panel.replace();
    EXPECT_EQ(board.text(0), QStringLiteral("my a dog"));
}

// There are two kinds of refusal. With a target but nothing that can be replaced, the panel beeps
// and clears the status; without a target it beeps and leaves the status as it was. Replace and
// find goes on to its search even if the replace was refused.
TEST(TDRThoughtGroupFindPanelReplace, RefusalsAndTheirStatusAndReplaceAndFindAfterARefusal)
{
    FindBoard board({"cat", "cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    panel.findTextField()->setText(QStringLiteral("cat"));
    // One counter runs through all the cases, so each expected count includes the beeps of the
    // cases before it: 1, 2, 3, then 4.
    BeepCounter beeps;

    // An empty replace field: beep, status cleared.
    board.edit(0, {0, 3});
    panel.statusField()->setText(QStringLiteral("old"));
    panel.replace();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(panel.statusField()->text(), QString());
    EXPECT_EQ(board.editor()->toPlainText(), QStringLiteral("cat"));

    // A locked board: beep, status cleared, the note keeps its text.
    panel.replaceTextField()->setText(QStringLiteral("dog"));
    board.canvas().setIsEditable(false);
    board.edit(0, {0, 3});
    panel.statusField()->setText(QStringLiteral("old"));
    panel.replace();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(panel.statusField()->text(), QString());
    EXPECT_EQ(board.text(0), QStringLiteral("cat"));
    // The edit is ended while the board is still locked, and only then is the board unlocked, so
    // the next case starts with no edited note on an editable board.
    board.canvas().endEditingByTakingFocus();
    board.canvas().setIsEditable(true);

    // No note edited: beep, status cleared; replace and find still finds the next match.
    board.canvas().setFocus();
    // With neither an edited nor a selected note, the search starts at the first note of the
    // order, which is why note 0 is expected and not note 1.
    board.canvas().selectNoteIndexes(IndexSet(), false);
    panel.statusField()->setText(QStringLiteral("old"));
    panel.replaceAndFind();
    // The count rises by one only: the refused replace beeps, the successful find after it does
    // not.
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(board.canvas().editedNoteIndex(), 0);
    EXPECT_EQ(board.editorSelection(), (NSRange{0, 3}));
    // The found "cat" is selected but not replaced; the refused replace is not tried again on the
    // new match.
    EXPECT_EQ(board.text(0), QStringLiteral("cat"));

    // No target: beep, the status kept.
    board.canvas().endEditingByTakingFocus();
    // The canvas counts as the target only while the focus allows it. A line edit in the same
    // window that takes the focus leaves the panel without a target. The window is its parent and
    // deletes it.
    auto* inspectorField = new QLineEdit(&board.window);
    inspectorField->show();
    inspectorField->setFocus();
    panel.statusField()->setText(QStringLiteral("kept"));
    panel.replace();
    EXPECT_EQ(beeps.count(), 4);
    EXPECT_EQ(panel.statusField()->text(), QStringLiteral("kept"));
}

// ---- The actions -----------------------------------------------------------------------------------

TEST(TDRThoughtGroupFindPanelActions, FindNextAndPreviousWithAnEmptyField)
{
    FindBoard board({"cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    BeepCounter beeps;
    panel.statusField()->setText(QStringLiteral("kept"));
    // Set to true first, so that false afterwards shows that find next wrote the flag even though
    // it did not report a failed search.
    panel.setLastFindWasSuccessful(true);
    panel.findNext();
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(panel.lastFindWasSuccessful());
    EXPECT_EQ(panel.statusField()->text(), QStringLiteral("kept"));

    // Find previous does not stop at an empty field as find next does. It goes through to the
    // search, which fails on the empty string with a beep and the status text.
    panel.findPrevious();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(panel.statusField()->text(), notFound);

    // Find next and close with an empty field selects the field's text and leaves the panel open.
    panel.orderFrontFindPanel();
    panel.findNextAndOrderFindPanelOut();
    EXPECT_TRUE(panel.findPanel()->isVisible());
}

// Closing depends on two things: the find must have succeeded, and the user default must not
// suppress it. When the panel stays open, the text of the find field is selected, ready to be
// typed over.
TEST(TDRThoughtGroupFindPanelActions, FindNextAndCloseClosesAfterAMatchUnlessTheUserDefaultSaysNo)
{
    FindBoard board({"cat", "cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // The first half needs the key to be absent, so it also checks that a missing value means that
    // the panel closes. A registered default could change that unnoticed.
    EXPECT_FALSE(defaults.registeredDefaults().contains(TDRThoughtGroupFindPanel::suppressAutoCloseDefaultsKey));
    panel.findTextField()->setText(QStringLiteral("cat"));

    panel.orderFrontFindPanel();
    ASSERT_TRUE(panel.findPanel()->isVisible());
    panel.findNextAndOrderFindPanelOut();
    EXPECT_TRUE(panel.lastFindWasSuccessful());
    EXPECT_FALSE(panel.findPanel()->isVisible());

    defaults.setValue(true, TDRThoughtGroupFindPanel::suppressAutoCloseDefaultsKey);
    panel.orderFrontFindPanel();
    // The selection is removed first, so that the selected "cat" below can only come from the
    // action.
    panel.findTextField()->deselect();
    panel.findNextAndOrderFindPanelOut();
    EXPECT_TRUE(panel.lastFindWasSuccessful());
    EXPECT_TRUE(panel.findPanel()->isVisible());
    EXPECT_EQ(panel.findTextField()->selectedText(), QStringLiteral("cat"));
    // The standard user defaults are shared by the whole process; a value left here would keep the
    // panel open in later tests.
    defaults.removeObjectForKey(TDRThoughtGroupFindPanel::suppressAutoCloseDefaultsKey);
}

// The sources are tried in a fixed order: an edited note decides alone, even if its selection is
// empty, and the selected notes count only when none is edited. The string taken goes to the find
// field and to the find pasteboard.
TEST(TDRThoughtGroupFindPanelActions, SetFindStringFromTheEditedSelectionOrTheFirstSelectedNote)
{
    FindBoard board({"first note", "alpha beta", "third"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    BeepCounter beeps;

    board.edit(1, {0, 5});
    panel.setFindStringWithSelection();
    EXPECT_EQ(panel.findTextField()->text(), QStringLiteral("alpha"));
    EXPECT_EQ(panel.findTextField()->selectedText(), QStringLiteral("alpha"));
    EXPECT_EQ(FindPasteboard::string(), QStringLiteral("alpha"));

    // An empty selection in the edited note changes nothing, even with notes selected.
    setNoteEditorSelectedRange(*board.editor(), {3, 0});
    // With true the indexes are added to the selection instead of replacing it. All three notes
    // are selected here, yet the edited note still decides, and its empty selection leaves "alpha"
    // in place.
    board.canvas().selectNoteIndexes(IndexSet{0, 1, 2}, true);
    panel.setFindStringWithSelection();
    EXPECT_EQ(panel.findString(), QStringLiteral("alpha"));

    // Three notes selected, none edited: the whole text of the first selected note.
    board.canvas().endEditingByTakingFocus();
    board.canvas().selectNoteIndexes(IndexSet(), false);
    // Note 2 is selected before 0 and 1 are added, so "first" is told apart by time and not by
    // index: the first selected note is 2, and its text "third" is expected where the lowest index
    // would give "first note".
    board.canvas().selectNoteIndexes(IndexSet(2), false);
    board.canvas().selectNoteIndexes(IndexSet{0, 1}, true);
    ASSERT_EQ(board.canvas().firstSelectedNoteIndex(), 2);
    panel.setFindStringWithSelection();
    EXPECT_EQ(panel.findString(), QStringLiteral("third"));
    EXPECT_EQ(FindPasteboard::string(), QStringLiteral("third"));
    EXPECT_EQ(beeps.count(), 0);
}

// The dispatcher takes the pasteboard's string into the panel before it looks at the sender, and
// runs an action only for a menu item whose tag names one.
TEST(TDRThoughtGroupFindPanelActions, TheDispatcherLoadsRefreshesAndRunsTheTaggedAction)
{
    FindBoard board({"x", "cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    FindPasteboard::setString(QStringLiteral("cat"));

    // Tag 8 names no action: only the loading and the refresh.
    const ValidatedUserInterfaceItem other = menuItem(8);
    board.canvas().performThoughtGroupFindPanelAction(&other);
    EXPECT_EQ(panel.findTextField()->text(), QStringLiteral("cat"));
    EXPECT_EQ(board.canvas().editedNoteIndex(), -1);

    // Tag 2: find next.
    FindPasteboard::setString(QStringLiteral("x"));
    // The notes tell the order of the steps: "x" is in note 0 and "cat" in note 1. If find next
    // ran before the refresh, it would still search for "cat" and edit note 1.
    const ValidatedUserInterfaceItem next = menuItem(2);
    board.canvas().performThoughtGroupFindPanelAction(&next);
    EXPECT_EQ(panel.findString(), QStringLiteral("x"));
    EXPECT_EQ(board.canvas().editedNoteIndex(), 0);

    // Not a menu item: nothing beyond the refresh.
    board.canvas().endEditingByTakingFocus();
    ValidatedUserInterfaceItem button = menuItem(2);
    // The tag is still 2, so this flag alone keeps the search from running.
    button.isMenuItem = false;
    board.canvas().performThoughtGroupFindPanelAction(&button);
    EXPECT_EQ(board.canvas().editedNoteIndex(), -1);
}

// The pasteboard is read when the panel becomes active, so a string set by another application
// while the panel was in the background shows up on return.
TEST(TDRThoughtGroupFindPanelActions, ThePanelBecomingActiveTakesTheFindPasteboard)
{
    FindBoard board({"cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    panel.orderFrontFindPanel();
    ASSERT_TRUE(waitUntilActiveWindow(panel.findPanel()));
    // The panel has to lose its active state first; activating a window that is already active
    // would bring no change for it to react to.
    board.window.activateWindow();
    ASSERT_TRUE(waitUntilActiveWindow(&board.window));
    FindPasteboard::setString(QStringLiteral("gamma"));
    panel.findPanel()->activateWindow();
    ASSERT_TRUE(waitUntilActiveWindow(panel.findPanel()));
    EXPECT_EQ(panel.findTextField()->text(), QStringLiteral("gamma"));
    // Another window becoming active is ignored.
    FindPasteboard::setString(QStringLiteral("delta"));
    // The handler is called directly with the board's window. "gamma" stays although the
    // pasteboard already holds "delta", so the handler does compare the window with its own.
    panel.windowDidBecomeKey(&board.window);
    EXPECT_EQ(panel.findTextField()->text(), QStringLiteral("gamma"));
}

// ---- Validation -----------------------------------------------------------------------------------------

TEST(TDRThoughtGroupFindPanelValidation, TheEightControlsFollowTheTargetAndTheFields)
{
    // Measured against the find string "cat", the notes are one that differs only in case, one
    // that is longer and one that is shorter.
    FindBoard board({"Cat", "cats", "ca"});
    ASSERT_TRUE(board.ready);
    using States = TDRThoughtGroupFindPanel::ControlStates;
    // The replacement passed through here is always a string, possibly empty. A panel without a
    // replace field is std::nullopt, which the one direct call below covers.
    const auto states = [&](const TDRThoughtGroupView* target, const char* find, const char* replacement,
                            bool ignoreCase) {
        return TDRThoughtGroupFindPanel::controlStates(target, QString::fromUtf8(find), QString::fromUtf8(replacement),
                                                       ignoreCase);
    };
    const States none{};
    EXPECT_EQ(states(nullptr, "cat", "dog", true), none) << "no target: all disabled";

    // The fourth and fifth entries are the two that replace the selection; they need an edited
    // note whose selection fits the find string. The third and sixth, scope and replace all, need
    // an editable board, and the last two need text in the find field.
    const States findOnly{true, true, true, false, false, true, true, true};
    EXPECT_EQ(states(&board.canvas(), "cat", "dog", true), findOnly) << "no edited note: no replace";

    board.edit(0, {0, 3}); // Cat
    EXPECT_EQ(states(&board.canvas(), "cat", "dog", false), findOnly) << "Cat is not cat with case";
    const States all{true, true, true, true, true, true, true, true};
    EXPECT_EQ(states(&board.canvas(), "cat", "dog", true), all);
    EXPECT_EQ(states(&board.canvas(), "cat", "", true), findOnly) << "an empty replace field";
    EXPECT_EQ(TDRThoughtGroupFindPanel::controlStates(&board.canvas(), QStringLiteral("cat"), std::nullopt, true),
              findOnly)
        << "no replace field";

    board.canvas().endEditingByTakingFocus();
    board.edit(1, {0, 4}); // cats
    // The selection only has to begin with the find string: "cats" begins with "cat", so replace
    // is allowed, while "ca" below is too short to do so.
    EXPECT_EQ(states(&board.canvas(), "cat", "dog", false), all) << "a longer selection beginning with it";
    board.canvas().endEditingByTakingFocus();
    board.edit(2, {0, 2}); // ca
    EXPECT_EQ(states(&board.canvas(), "cat", "dog", false), findOnly) << "a shorter selection";

    // A locked board: no scope, no replace all; the find buttons stay while the field holds text.
    board.canvas().endEditingByTakingFocus();
    board.canvas().setIsEditable(false);
    EXPECT_EQ(states(&board.canvas(), "cat", "dog", true),
              (States{true, true, false, false, false, false, true, true}));
    // With the find field empty as well, the last two entries go off too, leaving only the first
    // two, which a target is enough to enable.
    EXPECT_EQ(states(&board.canvas(), "", "dog", true),
              (States{true, true, false, false, false, false, false, false}));
}

// No validation is asked for here: each change of a field has to update the buttons by itself.
TEST(TDRThoughtGroupFindPanelValidation, TheShownPanelAppliesThemAsTheFieldsChange)
{
    FindBoard board({"cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    panel.orderFrontFindPanel();
    EXPECT_FALSE(panel.findNextButton()->isEnabled()) << "an empty find field";
    panel.findTextField()->setText(QStringLiteral("cat"));
    EXPECT_TRUE(panel.findNextButton()->isEnabled());
    // Replace all is enabled with an empty replace field, whereas replace also needs text there
    // and a fitting selection in an edited note.
    EXPECT_TRUE(panel.replaceAllButton()->isEnabled());
    EXPECT_FALSE(panel.replaceButton()->isEnabled());
    // The find leaves "cat" selected in the edited note, so the replace field is the last
    // condition missing, and filling it on the next line enables both replace buttons.
    panel.findNext();
    panel.replaceTextField()->setText(QStringLiteral("dog"));
    EXPECT_TRUE(panel.replaceButton()->isEnabled());
    EXPECT_TRUE(panel.replaceAndFindButton()->isEnabled());
}
