/*
 * Runs the spelling panel against a real dictionary and a note being edited, checking the word
 * shown, the selection in the note, the guesses and the button states. Showing the panel or asking
 * for the next word moves the note's selection to a misspelling, and the Change, Ignore and Learn
 * buttons then act on that word and move on. These commands hold good only while the note still
 * has the shown word selected; otherwise the panel searches again and changes nothing. The spell
 * checker is shared by the whole process, so a word learned in one test has to be removed before
 * the next.
 */
#include "Classes/Views/TDRNoteEditor/qt/NoteEditorSpellingPanel.h"

#include "Classes/Views/TDRNoteEditor/NoteEditorTestSupport.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/qt/TextEditCommands.h"
#include "Platform/SpellChecker.h"
#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

const QString noneLeft = QStringLiteral("No misspelled words left.");

// The panel member is declared after the board, so it is destroyed first, while the editor it was
// shown for still exists.
class NoteEditorSpellingPanelTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so a machine without a dictionary
    // reports this one cause and not a string of wrong words.
    void SetUp() override { ASSERT_TRUE(SpellChecker::shared().hasDictionary()); }
    // Runs after each test, even one that stopped at a failed assertion, so a learned "Tandrelish"
    // cannot hide the misspelling other tests look for.
    void TearDown() override { SpellChecker::shared().unlearnWord(QStringLiteral("Tandrelish")); }

    void load(const QString& text, NSRange selection)
    {
        board.load(AttributedString(text));
        setNoteEditorSelectedRange(board.editor(), selection);
    }
    QString text() { return board.text().string(); }
    NSRange selected() { return noteEditorSelectedRange(board.editor()); }

    EditingCanvas board;
    NoteEditorSpellingPanel panel;
};

TEST_F(NoteEditorSpellingPanelTest, WalksThroughTheNotesMisspellings)
{
    BeepCounter beeps;
    load(QStringLiteral("a quikc fox and a Tandrelish idea"), {0, 0});
    panel.orderFront(board.editor());
    EXPECT_TRUE(panel.panel()->isVisible());
    EXPECT_EQ(panel.word(), QStringLiteral("quikc"));
    EXPECT_EQ(selected(), (NSRange{2, 5})) << "the word is selected in the note";
    EXPECT_TRUE(panel.guesses().contains(QStringLiteral("quick")));
    EXPECT_EQ(panel.guessesList()->count(), panel.guesses().size());
    // Compared with the panel's own first guess and not a fixed word, because the order of guesses
    // depends on the dictionary.
    EXPECT_EQ(panel.replacementField()->text(), panel.guesses().first());

    // Picking a guess puts it in the field; Change puts it in place of the word and goes on.
    const QList<QListWidgetItem*> quick = panel.guessesList()->findItems(QStringLiteral("quick"), Qt::MatchExactly);
    // The row is looked up by its text for the same reason: "quick" need not be the first guess.
    ASSERT_EQ(quick.size(), 1);
    panel.guessesList()->setCurrentItem(quick.first());
    EXPECT_EQ(panel.replacementField()->text(), QStringLiteral("quick"));
    QTest::mouseClick(panel.changeButton(), Qt::LeftButton);
    EXPECT_EQ(text(), QStringLiteral("a quick fox and a Tandrelish idea"));
    EXPECT_EQ(undoActionName(board.editor()), QStringLiteral("Spelling Correction"));
    EXPECT_EQ(panel.word(), QStringLiteral("Tandrelish"));
    // "quick" is as long as "quikc", so "Tandrelish" still starts at 18 after the change.
    EXPECT_EQ(selected(), (NSRange{18, 10}));

    // Ignore skips the word in this note; then none is left.
    QTest::mouseClick(panel.ignoreButton(), Qt::LeftButton);
    // An ignored word is kept under the editor's document tag, apart from the learned words, so
    // both places are checked.
    EXPECT_TRUE(SpellChecker::shared().ignoredWords(board.editor().spellCheckerDocumentTag())
                    .contains(QStringLiteral("Tandrelish")));
    EXPECT_FALSE(SpellChecker::shared().hasLearnedWord(QStringLiteral("Tandrelish")));
    EXPECT_TRUE(panel.word().isEmpty());
    EXPECT_EQ(panel.status(), noneLeft);
    EXPECT_FALSE(panel.changeButton()->isEnabled());
    EXPECT_FALSE(panel.ignoreButton()->isEnabled());
    EXPECT_FALSE(panel.learnButton()->isEnabled());
    // Searching again with nothing left must keep the same status and must not bring back the
    // ignored word.
    QTest::mouseClick(panel.findNextButton(), Qt::LeftButton);
    EXPECT_EQ(panel.status(), noneLeft);
    EXPECT_EQ(text(), QStringLiteral("a quick fox and a Tandrelish idea"));

    // The change was one step of the note's history.
    board.editor().undo();
    EXPECT_EQ(text(), QStringLiteral("a quikc fox and a Tandrelish idea"));
    // One undo empties the history, which shows that Ignore added no step of its own.
    EXPECT_FALSE(board.editor().document()->isUndoAvailable());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NoteEditorSpellingPanelTest, LearnKeepsTheWordInTheLearnedWords)
{
    QTemporaryDir dataHome;
    // Declared after the temporary directory, so it is destroyed before the directory is deleted.
    ScopedDataHome scoped(dataHome.path());
    load(QStringLiteral("one Tandrelish two jumpd"), {0, 0});
    panel.orderFront(board.editor());
    ASSERT_EQ(panel.word(), QStringLiteral("Tandrelish"));
    QTest::mouseClick(panel.learnButton(), Qt::LeftButton);
    EXPECT_TRUE(SpellChecker::shared().hasLearnedWord(QStringLiteral("Tandrelish")));
    QFile learned(SpellChecker::learnedWordsFilePath());
    // Confirms that the path lies in the temporary directory before the file is read; otherwise
    // the test could pass on a word list kept elsewhere.
    ASSERT_TRUE(learned.fileName().startsWith(dataHome.path()));
    ASSERT_TRUE(learned.open(QIODevice::ReadOnly));
    // The file is split at line breaks and compared by whole entries, so a longer word containing
    // this one would not count.
    EXPECT_TRUE(QString::fromUtf8(learned.readAll()).split(QLatin1Char('\n')).contains(QStringLiteral("Tandrelish")));
    EXPECT_EQ(panel.word(), QStringLiteral("jumpd")) << "the next word";
    EXPECT_EQ(selected(), (NSRange{19, 5}));

    // Find Next goes round to the start: the word is still the only one.
    panel.findNext();
    // The search starts after "jumpd" at the end of the note, wraps to the start, passes the
    // learned word and arrives back where it was. Finding the same word again is not the "none
    // left" case, so the status stays empty.
    EXPECT_EQ(panel.word(), QStringLiteral("jumpd"));
    EXPECT_TRUE(panel.status().isEmpty());
}

TEST_F(NoteEditorSpellingPanelTest, ShowingThePanelKeepsASelectedMisspeltWord)
{
    // Selects exactly "jumpd". A panel that searched on from the selection would wrap round and
    // show "quikc" instead.
    load(QStringLiteral("one quikc two jumpd"), {14, 5});
    panel.orderFront(board.editor());
    EXPECT_EQ(panel.word(), QStringLiteral("jumpd"));
    EXPECT_EQ(selected(), (NSRange{14, 5}));
    // Not a word: the next one after the selection.
    setNoteEditorSelectedRange(board.editor(), {0, 3});
    panel.orderFront(board.editor());
    EXPECT_EQ(panel.word(), QStringLiteral("quikc"));
}

TEST_F(NoteEditorSpellingPanelTest, ACommandAfterTheSelectionMovedFindsTheWordAgainAndChangesNothing)
{
    load(QStringLiteral("the quikc fox"), {0, 0});
    panel.orderFront(board.editor());
    ASSERT_EQ(panel.word(), QStringLiteral("quikc"));
    for (QPushButton* button : {panel.changeButton(), panel.ignoreButton(), panel.learnButton()}) {
        // Moved away again on each pass, because the previous click selected the word anew.
        // Without this the next button would find its word in place and really act on it.
        setNoteEditorSelectedRange(board.editor(), {0, 3});
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(text(), QStringLiteral("the quikc fox")) << button->text().toStdString();
        EXPECT_EQ(selected(), (NSRange{4, 5}));
        EXPECT_EQ(panel.word(), QStringLiteral("quikc"));
    }
    // Looked at after the loop: Ignore and Learn were both clicked, yet neither may have recorded
    // the word.
    EXPECT_TRUE(SpellChecker::shared().ignoredWords(board.editor().spellCheckerDocumentTag()).isEmpty());
    EXPECT_FALSE(SpellChecker::shared().hasLearnedWord(QStringLiteral("quikc")));

    // An edited word is no longer the shown one either.
    QTextCursor cursor(board.editor().document());
    cursor.setPosition(5);
    cursor.insertText(QStringLiteral("u"));
    // The selection has the same position and length as the word shown, but now covers "quuik".
    // Comparing ranges alone would miss the edit, so the text has to be compared too.
    setNoteEditorSelectedRange(board.editor(), {4, 5});
    panel.change();
    EXPECT_EQ(text(), QStringLiteral("the quuikc fox"));
    EXPECT_EQ(panel.word(), QStringLiteral("quuikc"));
}

TEST_F(NoteEditorSpellingPanelTest, AWordWithoutGuessesOffersItselfAndAnEmptyFieldCannotChange)
{
    load(QStringLiteral("zzqxjvw"), {0, 0});
    panel.orderFront(board.editor());
    ASSERT_EQ(panel.word(), QStringLiteral("zzqxjvw"));
    ASSERT_TRUE(panel.guesses().isEmpty());
    // The list holds one row although there are no guesses: a disabled placeholder that cannot be
    // picked as a replacement.
    ASSERT_EQ(panel.guessesList()->count(), 1);
    EXPECT_EQ(panel.guessesList()->item(0)->text(), QStringLiteral("No Guesses Found"));
    EXPECT_FALSE(panel.guessesList()->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(panel.replacementField()->text(), QStringLiteral("zzqxjvw"));
    EXPECT_TRUE(panel.changeButton()->isEnabled());
    panel.replacementField()->clear();
    EXPECT_FALSE(panel.changeButton()->isEnabled());
    // Calls the command directly, past the disabled button, so the command itself has to refuse an
    // empty replacement and not delete the word.
    panel.change();
    EXPECT_EQ(text(), QStringLiteral("zzqxjvw"));
}

TEST_F(NoteEditorSpellingPanelTest, WithoutANoteBeingEditedThePanelSaysSo)
{
    load(QStringLiteral("the quikc fox"), {0, 0});
    panel.orderFront(board.editor());
    ASSERT_EQ(panel.word(), QStringLiteral("quikc"));
    // Index -1 ends the editing, which leaves the panel without an editor. The next search must
    // then clear the old word and not go on offering it.
    board.canvas.setEditedNoteIndex(-1);
    EXPECT_EQ(panel.editor(), nullptr);
    panel.findNext();
    EXPECT_TRUE(panel.word().isEmpty());
    EXPECT_EQ(panel.status(), QStringLiteral("No note is being edited."));
    EXPECT_FALSE(panel.ignoreButton()->isEnabled());
}

TEST_F(NoteEditorSpellingPanelTest, ShowSpellingAndGrammarShowsTheSharedPanel)
{
    // The caret stands inside "quikc", which covers 4 to 8. With no whole word selected the search
    // runs forward from the caret, so "jumpd" at 14 comes up first.
    load(QStringLiteral("one quikc two jumpd"), {6, 0});
    board.editor().showGuessPanel();
    NoteEditorSpellingPanel& shared = NoteEditorSpellingPanel::shared();
    EXPECT_TRUE(shared.panel()->isVisible());
    EXPECT_EQ(shared.word(), QStringLiteral("jumpd"));
    EXPECT_EQ(selected(), (NSRange{14, 5}));
    // The shared panel is not the fixture's own and outlives this test, so it is hidden here and
    // not left on screen for later ones.
    shared.panel()->hide();
}

} // namespace
