/*
 * Checks spelling in the note editor: the marks it draws, the commands that ignore, learn and
 * unlearn the selected word, the search for the next misspelt word, and what a secondary click
 * selects. Marks are read from the text layouts by markedRanges, since they are kept out of the
 * document. The editors of a process share one SpellChecker, so tests must undo what they teach it
 * and delete the learned words file. What depends on a freshly loaded checker is tested by running
 * the same test again in a child process, which hands its answer back through a file.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/NoteEditorDesktopWatch.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/SpellChecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::DesktopWatch;
using tdrtest::setTextAndSelection;

namespace {

// The stretches of the editor's text shown with the spelling underline, in text positions.
QList<NSRange> markedRanges(const TDRNoteEditor& editor)
{
    // Format ranges in a layout count from the start of their block, so the block's position is
    // added. In "the quikc fox\njumpd over" the second block starts at 14, and its range {0, 5}
    // becomes {14, 5}.
    QList<NSRange> marked;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                marked.append(NSRange{block.position() + range.start, range.length});
    return marked;
}

// An editor that checks as it goes, holding `text`, its marks made.
void showChecked(TDRNoteEditor& editor, const QString& text)
{
    // Checking is on before the text arrives, and the event loop runs once afterwards so that work
    // put off to it is done before a caller reads the marks.
    editor.setContinuousSpellCheckingEnabled(true);
    editor.setPlainText(text);
    QCoreApplication::processEvents();
}

// Gives each test a loaded dictionary and no learned words. The shared checker lives on from one
// test to the next, so both its memory and its file have to be put back.
class NoteEditorSpellChecking : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the checker is asked for anything, because words left in the file by an
        // earlier run would count as known once it is loaded.
        QFile::remove(SpellChecker::learnedWordsFilePath());
        // There before the editors check, as the program's launch loads it.
        ASSERT_TRUE(SpellChecker::shared().hasDictionary());
    }
    void TearDown() override
    {
        // The shared checker forgets what a test taught it.
        for (const QString& word : {QStringLiteral("quikc"), QStringLiteral("Tandrelish")})
            SpellChecker::shared().unlearnWord(word);
        // Deleted after the unlearning, which changes the user's list and so may touch the file
        // again.
        QFile::remove(SpellChecker::learnedWordsFilePath());
    }
};

TEST_F(NoteEditorSpellChecking, MisspeltWordsAreMarkedInTheLayoutAndNeverInTheText)
{
    TDRNoteEditor editor;
    showChecked(editor, QStringLiteral("the quikc fox\njumpd over"));
    EXPECT_EQ(markedRanges(editor), (QList<NSRange>{{4, 5}, {14, 5}}));
    // The marks are no part of the text: neither its attributes nor its undo history.
    const AttributedString text = fromTextDocument(*editor.document());
    // Underlines made with ordinary character formats would come out of this conversion as
    // attributes of the note.
    text.enumerateAttributes(NSRange{0, text.length()}, [](const TextAttributes& attributes, NSRange, bool&) {
        EXPECT_FALSE(attributes.has(AttributeName::underlineStyle));
        EXPECT_FALSE(attributes.has(AttributeName::underlineColor));
    });
    // Setting plain text clears the undo history, so a step found here could only have come from
    // the marking.
    EXPECT_FALSE(editor.document()->isUndoAvailable());

    // Typing marks the changed paragraph again.
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" mroe"));
    // The text was 24 characters long, so the inserted space is at 24 and "mroe" starts at 25. No
    // events are run in between: the marks must be there as soon as the text has changed.
    EXPECT_EQ(markedRanges(editor), (QList<NSRange>{{4, 5}, {14, 5}, {25, 4}}));

    // Switched off, the marks go; the text stays as it was.
    editor.setContinuousSpellCheckingEnabled(false);
    EXPECT_TRUE(markedRanges(editor).isEmpty());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("the quikc fox\njumpd over mroe"));
}

TEST_F(NoteEditorSpellChecking, IgnoringTakesEffectAtOnceInThisEditorOnly)
{
    DesktopWatch desktop;
    TDRNoteEditor editor;
    TDRNoteEditor other;
    showChecked(editor, QStringLiteral("the quikc fox"));
    showChecked(other, QStringLiteral("quikc"));

    setNoteEditorSelectedRange(editor, {4, 5});
    editor.ignoreSelectedSpelling();
    EXPECT_TRUE(markedRanges(editor).isEmpty());
    // Ignored words are kept under the editor's document tag, which is why the other editor goes
    // on marking the same word.
    EXPECT_EQ(SpellChecker::shared().ignoredWords(editor.spellCheckerDocumentTag()), QStringList{QStringLiteral("quikc")});

    // Setting a new text makes the other editor check afresh, so the mark found is not just one
    // left from before the word was ignored.
    other.setPlainText(QStringLiteral("quikc again"));
    QCoreApplication::processEvents();
    EXPECT_EQ(markedRanges(other), (QList<NSRange>{{0, 5}}));
    EXPECT_FALSE(SpellChecker::shared().hasLearnedWord(QStringLiteral("quikc")));
    EXPECT_EQ(desktop.beeps, 0);
}

TEST_F(NoteEditorSpellChecking, LearningAndUnlearningChangeTheUsersListAndLeaveTheMarks)
{
    DesktopWatch desktop;
    TDRNoteEditor editor;
    showChecked(editor, QStringLiteral("a Tandrelish idea"));
    setNoteEditorSelectedRange(editor, {2, 10});
    editor.learnSelectedSpelling();
    EXPECT_TRUE(SpellChecker::shared().hasLearnedWord(QStringLiteral("Tandrelish")));
    // Learning does not check the text again.
    EXPECT_EQ(markedRanges(editor), (QList<NSRange>{{2, 10}}));
    // The same text set once more is checked anew, and this time the word is found in the user's
    // list.
    editor.setPlainText(QStringLiteral("a Tandrelish idea"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(markedRanges(editor).isEmpty());

    setNoteEditorSelectedRange(editor, {2, 10});
    editor.unlearnSelectedSpelling();
    EXPECT_FALSE(SpellChecker::shared().hasLearnedWord(QStringLiteral("Tandrelish")));
    // Once out of the list the word is unknown again, so it was the list and not the dictionary
    // that made it known.
    EXPECT_FALSE(SpellChecker::shared().isKnownWord(QStringLiteral("Tandrelish")));
    EXPECT_EQ(desktop.beeps, 0);

    // Two words selected are learned as one "word", space included.
    setTextAndSelection(editor, QStringLiteral("quikc fox"), {0, 9});
    editor.learnSelectedSpelling();
    EXPECT_TRUE(SpellChecker::shared().hasLearnedWord(QStringLiteral("quikc fox")));
    // TearDown unlearns only the two single words, so this one has to be taken back here or it
    // would stay with the shared checker.
    SpellChecker::shared().unlearnWord(QStringLiteral("quikc fox"));
}

TEST_F(NoteEditorSpellChecking, TheCommandsBeepWithoutASelection)
{
    DesktopWatch desktop;
    TDRNoteEditor editor;
    // A caret inside a misspelt word is not a selection of it: each of the three commands must
    // refuse with one beep.
    setTextAndSelection(editor, QStringLiteral("quikc"), {2, 0});
    editor.ignoreSelectedSpelling();
    editor.learnSelectedSpelling();
    editor.unlearnSelectedSpelling();
    EXPECT_EQ(desktop.beeps, 3);
    EXPECT_TRUE(SpellChecker::shared().ignoredWords(editor.spellCheckerDocumentTag()).isEmpty());
    // SetUp deleted the file, so finding none shows that the refused commands stored nothing.
    EXPECT_FALSE(QFile::exists(SpellChecker::learnedWordsFilePath()));
}

TEST_F(NoteEditorSpellChecking, CheckDocumentNowSelectsTheNextMisspeltWordFromTheStartAgain)
{
    TDRNoteEditor editor;
    // The caret stands inside "quikc", which covers 4 to 9. The search goes forward from there, so
    // the word already entered is passed over and "jumpd" at 14 is found.
    setTextAndSelection(editor, QStringLiteral("one quikc two jumpd three"), {6, 0});
    editor.checkSpelling();
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{14, 5}));
    // Behind "jumpd" only "three" is left, so the search goes round to the start and finds
    // "quikc".
    editor.checkSpelling();
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{4, 5}));
    setTextAndSelection(editor, QStringLiteral("all good here"), {3, 0});
    editor.checkSpelling();
    // With no misspelt word in the text, the caret stays where it was.
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{3, 0}));
}

TEST_F(NoteEditorSpellChecking, ASecondaryClickSelectsTheWordUnderItOutsideTheSelection)
{
    TDRNoteEditor editor;
    // In this text "quikc" covers 4 to 9, the space after it is at 9, the comma at 13, and 17 is
    // the end of the text.
    setTextAndSelection(editor, QStringLiteral("the quikc fox, ok"), {0, 3});
    // A click inside the selection keeps it, so that the menu's commands act on what the user had
    // selected.
    editor.selectForContextMenu(1);
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{0, 3}));
    editor.selectForContextMenu(6);
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{4, 5}));
    // On the space just behind a word the click sets a caret and does not take the word before it.
    // The comma and the end of the text are treated alike.
    editor.selectForContextMenu(9);
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{9, 0}));
    editor.selectForContextMenu(13);
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{13, 0}));
    editor.selectForContextMenu(17);
    EXPECT_EQ(noteEditorSelectedRange(editor), (NSRange{17, 0}));
}

// Parent and child agree on these two variables. A result path that is not empty is how a test
// knows it is running as the child.
constexpr const char* childResultVariable = "TANDREL_TEST_SPELLING_RESULT";
constexpr const char* childWordVariable = "TANDREL_TEST_SPELLING_WORD";

// The answer of a new process of this program, whose shared checker has loaded nothing yet: it
// runs the calling test again, which writes its answer to a file.
QString answerOfNextProcess(const QString& word = QString())
{
    // The folder is deleted when this function returns, so the answer is read before that.
    QTemporaryDir folder;
    const QString resultPath = folder.filePath(QStringLiteral("result.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TANDREL_TEST_KEEP_XDG"), QStringLiteral("1"));
    // Without this variable the child would take itself for the parent and start a child of its
    // own.
    environment.insert(QString::fromLatin1(childResultVariable), resultPath);
    environment.insert(QString::fromLatin1(childWordVariable), word);
    // The test that is running names itself, so the helper must be called from within a test body.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter keeps the child to the calling test; otherwise it would run the whole program's
    // tests.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                             QLatin1String(test->name()))});
    // Two minutes at most. A failure is returned as if it were the answer, so the caller's
    // comparison shows the child's output, with its error channel merged in.
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return QStringLiteral("child failed: ") + QString::fromLocal8Bit(child.readAll());
    QFile result(resultPath);
    return result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()) : QStringLiteral("no answer");
}

TEST(NoteEditorSpellingAcrossProcesses, ALearnedWordIsKnownInTheNextProcessUntilItIsUnlearned)
{
    if (const QString resultPath = qEnvironmentVariable(childResultVariable); !resultPath.isEmpty()) {
        // This is the next process, started below: answer, and stop.
        QFile result(resultPath);
        ASSERT_TRUE(result.open(QIODevice::WriteOnly));
        result.write(SpellChecker::shared().isKnownWord(qEnvironmentVariable(childWordVariable)) ? "known" : "unknown");
        // Returning here keeps the child from going on to the parent's half and starting further
        // processes.
        return;
    }
    // This test does not use the fixture, so it clears the learned words file itself, before and
    // after.
    QFile::remove(SpellChecker::learnedWordsFilePath());
    TDRNoteEditor editor;
    // The starting point: if the dictionary held the word, the later "known" would prove nothing.
    EXPECT_EQ(answerOfNextProcess(QStringLiteral("Tandrelish")), QStringLiteral("unknown"));
    setTextAndSelection(editor, QStringLiteral("a Tandrelish idea"), {2, 10});
    editor.learnSelectedSpelling();
    // The child has only what is stored by now to go by, so learning must have written the list
    // before it returned.
    EXPECT_EQ(answerOfNextProcess(QStringLiteral("Tandrelish")), QStringLiteral("known"));
    editor.unlearnSelectedSpelling();
    EXPECT_EQ(answerOfNextProcess(QStringLiteral("Tandrelish")), QStringLiteral("unknown"));
    QFile::remove(SpellChecker::learnedWordsFilePath());
}

// An edit begun while the dictionary still loads is not kept waiting for it: it shows no marks,
// and gets them when the dictionary comes, the user doing nothing.
TEST(NoteEditorSpellingWhileTheDictionaryLoads, AnEditBegunMeanwhileIsMarkedOnceItIsThere)
{
    if (const QString resultPath = qEnvironmentVariable(childResultVariable); !resultPath.isEmpty()) {
        // The next process: its load is held on the helper thread until the editor shows its text
        // (a check that waited for it would never return).
        const auto held = std::make_shared<QSemaphore>();
        // Set before anything uses the shared checker, or the load could already be under way. The
        // semaphore starts at zero, so acquire blocks until the release below, and the captured
        // pointer keeps it alive for the helper thread.
        SpellChecker::setBeforeLoadingForTesting([held] { held->acquire(); });
        TDRNoteEditor editor;
        showChecked(editor, QStringLiteral("the quikc fox"));
        // Both values are taken while the load is still held: the checker is not ready and the
        // editor shows no marks.
        QStringList answer{SpellChecker::shared().isReady() ? QStringLiteral("ready") : QStringLiteral("loading"),
                           QString::number(markedRanges(editor).size())};
        held->release();
        QElapsedTimer waited;
        waited.start();
        // Runs events in turns of up to 50 ms until a mark appears. After 30 seconds it gives up,
        // well within the parent's two minutes, so the child still answers, only without a range.
        while (markedRanges(editor).isEmpty() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        SpellChecker::setBeforeLoadingForTesting(nullptr);
        for (const NSRange& range : markedRanges(editor))
            answer << QStringLiteral("%1+%2").arg(range.location).arg(range.length);
        QFile result(resultPath);
        ASSERT_TRUE(result.open(QIODevice::WriteOnly));
        result.write(answer.join(QLatin1Char(' ')).toUtf8());
        return;
    }
    // The three parts are the checker's state during the hold, the number of marks then, and
    // "quikc" at 4 with length 5 once the dictionary is there.
    EXPECT_EQ(answerOfNextProcess(), QStringLiteral("loading 0 4+5"));
}

} // namespace
