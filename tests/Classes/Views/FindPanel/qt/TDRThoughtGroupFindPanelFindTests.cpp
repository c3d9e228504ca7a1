// The find command: where it starts, matches in the edited note and in others, the edit left alone
// when nothing is found, ignore case, unknown strategy tags, the wrap notices, the empty and the
// none find string, the status line, no target, and an emptied edited note removed below a match.
#include "FindPanelTestSupport.h"

#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"
#include "support/BeepCounter.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Also written into the status line before a search that should succeed, to show that success
// clears it.
const QString notFound = QStringLiteral("Not found");

// What a search leaves on the canvas: the edited note and the selection in its editor. Without an
// edit it is -1 with the not-found range.
struct Found {
    qint64 edited;
    NSRange selection;
};

// editorSelection() reads through the editor pointer, so it is asked only when there is an editor
// and a note is being edited; otherwise the range is the not-found range.
Found found(const FindBoard& board)
{
    return Found{board.canvas().editedNoteIndex(),
                 board.editor() && board.canvas().editedNoteIndex() >= 0 ? board.editorSelection() : notFoundRange()};
}

// EXPECT_EQ needs this, since a plain struct has no comparison of its own.
bool operator==(const Found& a, const Found& b) { return a.edited == b.edited && a.selection == b.selection; }

} // namespace

// The start is taken from the edited note first, then from the selected note, then from the first
// note of the order. From there the search runs through the notes in its direction and, at the end
// of the order, goes round once and shows a notice.
TEST(TDRThoughtGroupFindPanelFind, StartsAtTheEditedTheSelectedOrTheFirstNote)
{
    struct Case {
        const char* name;
        std::vector<QString> texts;
        qint64 selected;     // -1: none
        qint64 edited;       // -1: none
        NSRange editorRange; // when edited
        FindDirection direction;
        Found expected;
        bool wraps;
    };
    // In the second case the search starts at the end of note 0, "x", finds nothing before it,
    // goes round to the last note and finds "cat" at 2 in "a cat", so a wrap is expected. In the
    // fourth the selection {0, 3} in "cat cat" moves the start to 3, and the next match is at 4 in
    // the same note.
    const std::vector<Case> cases = {
        {"nothing selected: the first note of the order, from its start", {"x", "cat", "cat"}, -1, -1, {}, FindDirection::forwards, {1, {0, 3}}, false},
        {"nothing selected, backwards: the first note from its end, then the last", {"x", "cat", "a cat"}, -1, -1, {}, FindDirection::backwards, {2, {2, 3}}, true},
        {"a selected note: a match in it, edited anew", {"x", "cat", "dog cat"}, 2, -1, {}, FindDirection::forwards, {2, {4, 3}}, false},
        {"an edited note: after its selection", {"cat cat", "cat"}, -1, 0, {0, 3}, FindDirection::forwards, {0, {4, 3}}, false},
        {"an edited note backwards: before its selection", {"cat cat", "cat"}, -1, 0, {4, 3}, FindDirection::backwards, {0, {0, 3}}, false},
        {"an edited note: the match in another note", {"cat dog", "x cat"}, -1, 0, {0, 3}, FindDirection::forwards, {1, {2, 3}}, false},
        {"wraps forwards to a match before the start", {"cat", "dog", "x"}, 1, -1, {}, FindDirection::forwards, {0, {0, 3}}, true},
    };
    for (const Case& c : cases) {
        FindBoard board(c.texts);
        ASSERT_TRUE(board.ready);
        TDRThoughtGroupFindPanel& panel = resetFindPanel();
        // An old failure text, so that the empty status below is the work of the successful
        // search.
        panel.statusField()->setText(notFound);
        if (c.selected >= 0)
            board.canvas().selectNoteIndexes(IndexSet(c.selected), false);
        if (c.edited >= 0)
            board.edit(c.edited, c.editorRange);
        // The find string is set directly and find() is called with a direction, so these cases
        // test the search itself without the find field.
        panel.setFindString(QStringLiteral("cat"));
        BeepCounter beeps;
        EXPECT_TRUE(panel.find(c.direction)) << c.name;
        EXPECT_TRUE(panel.lastFindWasSuccessful()) << c.name;
        EXPECT_EQ(found(board), c.expected) << c.name << ": edited " << board.canvas().editedNoteIndex();
        // The note with the match becomes the only selected one, whatever was selected before.
        EXPECT_EQ(board.canvas().selectedNoteIndexes(), IndexSet(c.expected.edited)) << c.name;
        EXPECT_EQ(panel.statusField()->text(), QString()) << c.name;
        EXPECT_EQ(beeps.count(), 0) << c.name;
        MQNotificationPanel* notice = panel.loopNotificationPanel();
        // The notice panel may not exist yet if no search has gone round; a null pointer counts as
        // no notice shown.
        EXPECT_EQ(notice && notice->isVisible(), c.wraps) << c.name;
        if (c.wraps)
            EXPECT_EQ(panel.loopNotificationImageView()->property("imageName").toString(),
                      c.direction == FindDirection::forwards ? QStringLiteral("FindLoopForwards")
                                                             : QStringLiteral("FindLoopBackwards"))
                << c.name;
        // The notice belongs to the shared panel and would still be visible in the next case,
        // which may expect none.
        if (notice)
            notice->hide();
    }
}

TEST(TDRThoughtGroupFindPanelFind, TheEditedNoteIsSearchedInItsLatestTextAndLeftAloneWithoutAMatch)
{
    FindBoard board({"old words", "x"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    board.edit(0, {0, 0});
    // This changes the editor only; the store keeps "old words". The two texts differ, so the test
    // can tell which of them was searched.
    board.editor()->setPlainText(QStringLiteral("new bird"));
    setNoteEditorSelectedRange(*board.editor(), {0, 0});

    // Nothing found: the edit goes on untouched.
    panel.setFindString(QStringLiteral("zebra"));
    BeepCounter beeps;
    EXPECT_FALSE(panel.find(FindDirection::forwards));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(panel.statusField()->text(), notFound);
    // A failed search must not end the edit: the note stays edited, the editor keeps its text and
    // the store its old one.
    EXPECT_EQ(board.canvas().editedNoteIndex(), 0);
    EXPECT_EQ(board.editor()->toPlainText(), QStringLiteral("new bird"));
    EXPECT_EQ(board.text(0), QStringLiteral("old words")) << "not written back";

    panel.setFindString(QStringLiteral("bird"));
    EXPECT_TRUE(panel.find(FindDirection::forwards));
    EXPECT_EQ(board.text(0), QStringLiteral("new bird")) << "the edit ended and was written back";
    // "bird" starts at 4 in "new bird" and exists only in the editor's text. The match is in the
    // note that was being edited, so that edit is ended, written back and begun anew with the
    // match selected.
    EXPECT_EQ(found(board), (Found{0, {4, 4}}));
    EXPECT_EQ(panel.statusField()->text(), QString()) << "cleared after a success";
}

TEST(TDRThoughtGroupFindPanelFind, IgnoreCaseAndTheStrategyTag)
{
    FindBoard board({"Cat", "concat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    panel.setFindString(QStringLiteral("cat"));
    // Starting at note 0 makes the search pass "Cat" first. It is skipped for its capital, and
    // "cat" is found at 3 in "concat".
    board.canvas().selectNoteIndexes(IndexSet(0), false);
    EXPECT_TRUE(panel.find(FindDirection::forwards));
    EXPECT_EQ(found(board), (Found{1, {3, 3}})) << "the capital C is not found with ignore case off";

    board.canvas().endEditingByTakingFocus();
    // Starting at "concat" needs both options to reach note 0: whole word rejects the "cat" at its
    // end, and ignore case accepts "Cat" after the search has gone round.
    board.canvas().selectNoteIndexes(IndexSet(1), false);
    panel.ignoreCaseButton()->setChecked(true);
    panel.searchTypePopUp()->setCurrentIndex(2); // whole word
    EXPECT_TRUE(panel.find(FindDirection::forwards));
    EXPECT_EQ(found(board), (Found{0, {0, 3}}));

    // An item with a tag that names no strategy, and no item selected, both search with contains.
    panel.ignoreCaseButton()->setChecked(false);
    board.canvas().endEditingByTakingFocus();
    board.canvas().selectNoteIndexes(IndexSet(0), false);
    panel.searchTypePopUp()->addItem(QStringLiteral("Other"), 99);
    panel.searchTypePopUp()->setCurrentIndex(panel.searchTypePopUp()->count() - 1);
    EXPECT_TRUE(panel.find(FindDirection::forwards));
    // The match inside "concat" shows that contains was used; whole word, chosen before, would not
    // find it.
    EXPECT_EQ(found(board), (Found{1, {3, 3}}));
    // The combo box belongs to the shared panel, and the reset does not remove added items, so the
    // extra one is taken out here.
    panel.searchTypePopUp()->removeItem(panel.searchTypePopUp()->count() - 1);
    board.canvas().endEditingByTakingFocus();
    board.canvas().selectNoteIndexes(IndexSet(0), false);
    panel.searchTypePopUp()->setCurrentIndex(-1);
    EXPECT_TRUE(panel.find(FindDirection::forwards));
    EXPECT_EQ(found(board), (Found{1, {3, 3}}));
    panel.searchTypePopUp()->setCurrentIndex(0);
}

TEST(TDRThoughtGroupFindPanelFind, TheEmptyAndTheNoneFindStringAndNoTarget)
{
    FindBoard board({"cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    BeepCounter beeps;

    // An empty string is still a find string: it is searched for, fails and is reported. The
    // std::nullopt below means that there is none, and find() then returns false without a beep or
    // a new status.
    panel.setFindString(QString());
    EXPECT_FALSE(panel.find(FindDirection::forwards));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(panel.statusField()->text(), notFound);

    panel.statusField()->setText(QStringLiteral("kept"));
    panel.setFindString(std::nullopt);
    EXPECT_FALSE(panel.find(FindDirection::forwards));
    EXPECT_EQ(beeps.count(), 1) << "silent";
    EXPECT_EQ(panel.statusField()->text(), QStringLiteral("kept"));

    // A field of the window has the focus: no target although notes exist.
    panel.setFindString(QStringLiteral("cat"));
    // The note does contain "cat", so the failure comes from the focus alone: with the line edit
    // focused the canvas is not the target.
    auto* inspectorField = new QLineEdit(&board.window);
    inspectorField->show();
    inspectorField->setFocus();
    EXPECT_FALSE(panel.find(FindDirection::forwards));
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(panel.statusField()->text(), notFound);
    EXPECT_EQ(board.canvas().editedNoteIndex(), -1);
}

// The match is found as note 2 while note 0 is being edited. Ending that edit removes the emptied
// note, and the notes above it move down by one, so "cat" has to be edited as note 1. Keeping the
// old index would point past the two notes left.
TEST(TDRThoughtGroupFindPanelFind, AnEmptiedEditedNoteRemovedBelowTheMatchLeavesTheMatchEdited)
{
    FindBoard board({"first", "x", "cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    board.edit(0, {0, 0});
    board.editor()->setPlainText(QString());
    panel.setFindString(QStringLiteral("cat"));
    EXPECT_TRUE(panel.find(FindDirection::forwards));
    ASSERT_EQ(board.canvas().numberOfNotes(), 2) << "the emptied note went away";
    EXPECT_EQ(found(board), (Found{1, {0, 3}}));
    EXPECT_EQ(board.text(1), QStringLiteral("cat"));
    EXPECT_EQ(board.canvas().selectedNoteIndexes(), IndexSet(1));
}

// A board still being measured (its notes out of view with provisional heights) finds what the
// measured board finds; a search that matches nowhere does not wait for the board to be measured.
TEST(TDRThoughtGroupFindPanelFind, ABoardStillBeingMeasuredFindsWhatTheMeasuredBoardFinds)
{
    std::vector<QString> texts;
    // The run of 0 to 16 letters gives the notes different lengths. None of these texts contains
    // "cat" or "dog", so the only matches are the two added below, one near the start and one far
    // down.
    for (int i = 0; i < 400; ++i)
        texts.push_back(QStringLiteral("note %1 %2").arg(i).arg(QString(i % 17, QLatin1Char('w'))));
    texts[380] += QStringLiteral(" cat");
    texts[12] += QStringLiteral(" cat");
    struct Case {
        const char* name;
        qint64 selected; // -1: none
        QString findString;
        Found expected;
    };
    // Starting from note 13 passes the match in note 12 and reaches the one in note 380 going
    // forwards.
    const std::vector<Case> cases = {
        {"the first match of the order", -1, QStringLiteral("cat"), {12, {texts[12].indexOf(u"cat"), 3}}},
        {"a match far out of view", 13, QStringLiteral("cat"), {380, {texts[380].indexOf(u"cat"), 3}}},
        {"no match", -1, QStringLiteral("dog"), {-1, notFoundRange()}},
    };
    for (const Case& c : cases) {
        FindBoard board(std::vector<QString>(texts.size(), QStringLiteral("x")));
        ASSERT_TRUE(board.ready);
        TDRThoughtGroupFindPanel& panel = resetFindPanel();
        // Texts never measured, laid out as a document window lays out a large board: those out of
        // view provisionally.
        for (size_t i = 0; i < texts.size(); ++i)
            board.board.store().noteAt(qint64(i))->setString(texts[i]);
        // Has to be set before the reload, since it is the reload that lays the notes out.
        board.canvas().setMeasuresOffscreenNotesLater(true);
        board.canvas().reloadData();
        // Without a provisional layout at this point the case would only repeat the search of a
        // measured board and prove nothing.
        ASSERT_TRUE(board.canvas().hasProvisionalLayout()) << c.name;
        if (c.selected >= 0)
            board.canvas().selectNoteIndexes(IndexSet(c.selected), false);
        panel.setFindString(c.findString);
        BeepCounter beeps;
        EXPECT_EQ(panel.find(FindDirection::forwards), c.expected.edited >= 0) << c.name;
        EXPECT_EQ(found(board), c.expected) << c.name;
        EXPECT_EQ(beeps.count(), c.expected.edited >= 0 ? 0 : 1) << c.name;
        // Nothing to find needs no order, so no measured board.
        EXPECT_EQ(board.canvas().hasProvisionalLayout(), c.expected.edited < 0) << c.name;
        if (MQNotificationPanel* notice = panel.loopNotificationPanel())
            notice->hide();
    }
}
