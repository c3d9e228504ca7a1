// Replace all: the counts in the status, labels with and without their notes in the scope, ignore
// case, the four strategies, overlaps, a replacement holding the find string, kept formatting,
// deletion, the edited note's latest text, refusals and empty scopes, and one undo step for all.
#include "FindPanelTestSupport.h"

#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/Coordinator/BoardFileBytes.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/SpatialRectIndex.h"
#include "Platform/AttributedStringPrinting.h"
#include "Platform/UndoManager.h"
#include "support/BeepCounter.h"

#include <QFont>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

const QString notFound = QStringLiteral("Not found");

QString report(int total, int notes)
{
    return QStringLiteral("%1 replaced.\n(%2 notes.)").arg(total).arg(notes);
}

QString labelText(const FindBoard& board, qint64 first, qint64 second)
{
    const std::optional<Label> label = board.board.store().label(first, second);
    return label ? label->string() : QStringLiteral("<none>");
}

// The panel set to replace `find` by `replacement`.
TDRThoughtGroupFindPanel& replacing(const QString& find, const QString& replacement)
{
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    panel.findTextField()->setText(find);
    panel.replaceTextField()->setText(replacement);
    return panel;
}

// Bold and underlined, in the tests' font at `size` points.
TextAttributes boldUnderlined(double size)
{
    TextAttributes attributes;
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(size);
    bold.setBold(true);
    attributes.font = bold;
    attributes.underlineStyle = 1;
    return attributes;
}

// A large board of notes that measures its notes out of view later (or not), with note `top` + 1
// stacked 6 points under note `top`, far below the visible area; gives `top`'s frame before.
QRectF stackUnderFarNote(FindBoard& board, qint64 top, bool measuresLater = true)
{
    TDRThoughtGroupView& canvas = board.canvas();
    canvas.setMeasuresOffscreenNotesLater(measuresLater);
    const QRectF topFrame = canvas.rectOfNoteAtIndex(top);
    EXPECT_GT(topFrame.top(), canvas.visibleRect().bottom() + 1000);
    board.board.store().noteAt(top + 1)->setPosition(QPointF(topFrame.left(), topFrame.bottom() + 6));
    canvas.reloadData();
    return topFrame;
}

} // namespace

TEST(TDRThoughtGroupFindPanelReplaceAll, CountsNotesAndLabelsAndUndoesAndRedoesThemTogether)
{
    FindBoard board({"cat and cat", "a cat", "dog"});
    ASSERT_TRUE(board.ready);
    board.board.store().setLabels({Label(QStringLiteral("the cat"), IndexSet{0, 1})});
    TDRThoughtGroupFindPanel& panel = replacing(QStringLiteral("cat"), QStringLiteral("dog"));
    const int stepsBefore = board.board.undo->canUndo() ? 1 : 0;
    ASSERT_EQ(stepsBefore, 0);

    panel.replaceAll();
    EXPECT_EQ(panel.statusField()->text(), report(3, 2));
    EXPECT_EQ(board.text(0), QStringLiteral("dog and dog"));
    EXPECT_EQ(board.text(1), QStringLiteral("a dog"));
    EXPECT_EQ(board.text(2), QStringLiteral("dog"));
    EXPECT_EQ(labelText(board, 0, 1), QStringLiteral("the dog"));
    EXPECT_EQ(board.board.undo->undoActionName(), QStringLiteral("Replace All"));
    EXPECT_EQ(panel.findString(), QStringLiteral("cat")) << "the find field's text";

    board.board.undo->undo();
    EXPECT_EQ(board.text(0), QStringLiteral("cat and cat"));
    EXPECT_EQ(board.text(1), QStringLiteral("a cat"));
    EXPECT_EQ(labelText(board, 0, 1), QStringLiteral("the cat"));
    EXPECT_FALSE(board.board.undo->canUndo()) << "one step for everything";
    board.board.undo->redo();
    EXPECT_EQ(board.text(0), QStringLiteral("dog and dog"));
    EXPECT_EQ(board.text(1), QStringLiteral("a dog"));
    EXPECT_EQ(labelText(board, 0, 1), QStringLiteral("the dog"));
}

TEST(TDRThoughtGroupFindPanelReplaceAll, ALabelOnlyMatchAndTheSelectedNotesScope)
{
    {
        FindBoard board({"one", "two"});
        ASSERT_TRUE(board.ready);
        board.board.store().setLabels({Label(QStringLiteral("cat"), IndexSet{0, 1})});
        TDRThoughtGroupFindPanel& panel = replacing(QStringLiteral("cat"), QStringLiteral("dog"));
        panel.replaceAll();
        EXPECT_EQ(panel.statusField()->text(), report(1, 0));
        EXPECT_EQ(labelText(board, 0, 1), QStringLiteral("dog"));
        EXPECT_EQ(board.board.undo->undoActionName(), QStringLiteral("Replace All"));
    }
    struct Case {
        IndexSet selected;
        QString label01;
        QString status;
    };
    for (const Case& c : {Case{IndexSet{0, 1}, QStringLiteral("dog"), report(3, 2)},
                          Case{IndexSet{0}, QStringLiteral("cat"), report(1, 1)}}) {
        FindBoard board({"cat", "cat", "cat"});
        ASSERT_TRUE(board.ready);
        board.board.store().setLabels({Label(QStringLiteral("cat"), IndexSet{0, 1})});
        TDRThoughtGroupFindPanel& panel = replacing(QStringLiteral("cat"), QStringLiteral("dog"));
        panel.replaceAllScopeMatrix()->button(43)->setChecked(true);
        board.canvas().selectNoteIndexes(c.selected, false);
        panel.replaceAll();
        EXPECT_EQ(labelText(board, 0, 1), c.label01);
        EXPECT_EQ(panel.statusField()->text(), c.status);
        EXPECT_EQ(board.text(2), QStringLiteral("cat")) << "outside the scope";
    }
}

TEST(TDRThoughtGroupFindPanelReplaceAll, CaseStrategiesOverlapsAndReplacementsHoldingTheFindString)
{
    struct Case {
        const char* name;
        QString text;
        QString find;
        QString replacement;
        int strategyItem; // 0 contains, 1 starts with, 2 whole word, 3 ends with
        bool ignoreCase;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"ignore case off", "Cat cat", "cat", "dog", 0, false, "Cat dog"},
        {"ignore case on", "Cat cat", "cat", "dog", 0, true, "dog dog"},
        {"contains", "concat cat category", "cat", "X", 0, false, "conX X Xegory"},
        {"starts with", "concat cat category", "cat", "X", 1, false, "concat X Xegory"},
        {"whole word", "concat cat category", "cat", "X", 2, false, "concat X category"},
        {"ends with", "concat cat category", "cat", "X", 3, false, "conX X category"},
        {"overlapping occurrences: the later one only", "aaa", "aa", "b", 0, false, "ab"},
        {"a replacement holding the find string is not searched again", "a a", "a", "aa", 0, false, "aa aa"},
        {"an empty replacement deletes", "a cat b cat", "cat", "", 0, false, "a  b "},
        {"a replacement starting with a combining mark replaces every occurrence", "a.b.c", ".", "\u0301", 0, false,
         "a\u0301b\u0301c"},
    };
    // One note, and enough notes that their texts are replaced on several threads.
    for (const int notes : {1, 700}) {
        for (const Case& c : cases) {
            FindBoard board(std::vector<QString>(size_t(notes), c.text));
            ASSERT_TRUE(board.ready);
            TDRThoughtGroupFindPanel& panel = replacing(c.find, c.replacement);
            panel.searchTypePopUp()->setCurrentIndex(c.strategyItem);
            panel.ignoreCaseButton()->setChecked(c.ignoreCase);
            panel.replaceAll();
            int replacedAsExpected = 0;
            for (qint64 index = 0; index < notes; ++index)
                replacedAsExpected += board.text(index) == c.expected ? 1 : 0;
            EXPECT_EQ(replacedAsExpected, notes) << c.name;
            EXPECT_EQ(board.text(notes - 1), c.expected) << c.name;
        }
    }
}

TEST(TDRThoughtGroupFindPanelReplaceAll, TheReplacementKeepsTheFormattingOfWhatItReplaces)
{
    FindBoard board({"x"});
    ASSERT_TRUE(board.ready);
    const TextAttributes plain;
    const TextAttributes boldRed = boldUnderlined(12);
    AttributedString text(QStringLiteral("a "), plain);
    text.append(AttributedString(QStringLiteral("cat"), boldRed));
    text.append(AttributedString(QStringLiteral(" b"), plain));
    board.board.coordinator->setAttributedStringValue(board.canvas(), text, 0);
    board.board.undo->removeAllActions();
    const AttributedString before =
        board.board.coordinator->attributedStringValueForNoteAtIndex(board.canvas(), 0);
    ASSERT_EQ(before.attributes(2).underlineStyle, 1);
    TDRThoughtGroupFindPanel& panel = replacing(QStringLiteral("cat"), QStringLiteral("dog"));
    panel.replaceAll();
    const AttributedString after =
        board.board.coordinator->attributedStringValueForNoteAtIndex(board.canvas(), 0);
    ASSERT_EQ(after.string(), QStringLiteral("a dog b"));
    const TextAttributes replaced = after.attributes(2);
    ASSERT_TRUE(replaced.font);
    EXPECT_TRUE(replaced.font->bold());
    EXPECT_EQ(replaced.underlineStyle, 1);
    EXPECT_FALSE(after.attributes(0).underlineStyle.value_or(0)) << "the plain text stays plain";
}

// The undo puts back every text exactly, formatting included, and the stacks moved by the new
// heights; the redo brings the replaced texts back the same.
TEST(TDRThoughtGroupFindPanelReplaceAll, UndoAndRedoRestoreTextsFormattingAndStacksExactly)
{
    FindBoard board({"x", "y", "z"});
    ASSERT_TRUE(board.ready);
    const TextAttributes plain;
    const TextAttributes bold = boldUnderlined(15);
    AttributedString formatted(QStringLiteral("cat "), bold);
    formatted.append(AttributedString(QStringLiteral("and cat"), plain));
    board.board.coordinator->setAttributedStringValue(board.canvas(), formatted, 0);
    board.board.coordinator->setAttributedStringValue(board.canvas(), AttributedString(QStringLiteral("cat cat cat")), 1);
    // Note 2 stacked 6 points under note 1.
    const QRectF topFrame = board.canvas().rectOfNoteAtIndex(1);
    board.board.store().noteAt(2)->setPosition(QPointF(topFrame.left(), topFrame.bottom() + 6));
    board.canvas().reloadData();
    board.board.undo->removeAllActions();
    ASSERT_EQ(board.board.store().indexesOfNotesStackedBelowNote(1), IndexSet(2));

    const auto texts = [&board] {
        std::vector<AttributedString> all;
        for (qint64 index = 0; index < 3; ++index)
            all.push_back(board.board.coordinator->attributedStringValueForNoteAtIndex(board.canvas(), index));
        return all;
    };
    const auto frames = [&board] {
        std::vector<QRectF> all;
        for (qint64 index = 0; index < 3; ++index)
            all.push_back(board.canvas().rectOfNoteAtIndex(index));
        return all;
    };
    const std::vector<AttributedString> textsBefore = texts();
    const std::vector<QRectF> framesBefore = frames();

    TDRThoughtGroupFindPanel& panel =
        replacing(QStringLiteral("cat"), QStringLiteral("a much longer text that wraps over several lines"));
    panel.replaceAll();
    const std::vector<AttributedString> textsAfter = texts();
    const std::vector<QRectF> framesAfter = frames();
    ASSERT_NE(textsAfter, textsBefore);
    ASSERT_GT(framesAfter[1].height(), framesBefore[1].height());
    ASSERT_NEAR(framesAfter[2].top(), framesAfter[1].bottom() + 6, 1) << "the stack follows";

    board.board.undo->undo();
    EXPECT_EQ(texts(), textsBefore);
    EXPECT_EQ(frames(), framesBefore);
    EXPECT_FALSE(board.board.undo->canUndo());
    board.board.undo->redo();
    EXPECT_EQ(texts(), textsAfter);
    EXPECT_EQ(frames(), framesAfter);
}

TEST(TDRThoughtGroupFindPanelReplaceAll, TheEditedNotesLatestTextIsReplaced)
{
    FindBoard board({"old", "x"});
    ASSERT_TRUE(board.ready);
    board.edit(0, {0, 0});
    board.editor()->setPlainText(QStringLiteral("typed cat"));
    TDRThoughtGroupFindPanel& panel = replacing(QStringLiteral("cat"), QStringLiteral("dog"));
    panel.replaceAll();
    EXPECT_EQ(board.canvas().editedNoteIndex(), -1);
    EXPECT_EQ(board.text(0), QStringLiteral("typed dog"));
    EXPECT_EQ(panel.statusField()->text(), report(1, 1));
}

TEST(TDRThoughtGroupFindPanelReplaceAll, RefusalsEmptyScopesAndNothingMatched)
{
    FindBoard board({"cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = replacing(QStringLiteral("cat"), QStringLiteral("dog"));
    BeepCounter beeps;

    // A locked board: beep, nothing changes.
    board.canvas().setIsEditable(false);
    panel.statusField()->setText(QStringLiteral("kept"));
    panel.replaceAll();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(board.text(0), QStringLiteral("cat"));
    EXPECT_EQ(panel.statusField()->text(), QStringLiteral("kept"));
    board.canvas().setIsEditable(true);

    // A none find string: beep.
    panel.setFindString(std::nullopt);
    panel.replaceAll();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(board.text(0), QStringLiteral("cat"));
    panel.setFindString(QString());

    // The selected-notes scope with nothing selected: beep, the status stays, no step.
    panel.replaceAllScopeMatrix()->button(43)->setChecked(true);
    board.canvas().selectNoteIndexes(IndexSet(), false);
    panel.replaceAll();
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(panel.statusField()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(board.board.undo->canUndo());
    panel.replaceAllScopeMatrix()->button(42)->setChecked(true);

    // Nothing matched: beep, "Not found", no step, the document not edited.
    const int changes = board.board.undo->changeCount();
    panel.findTextField()->setText(QStringLiteral("zebra"));
    panel.replaceAll();
    EXPECT_EQ(beeps.count(), 4);
    EXPECT_EQ(panel.statusField()->text(), notFound);
    EXPECT_FALSE(board.board.undo->canUndo());
    EXPECT_EQ(board.board.undo->changeCount(), changes);
}

TEST(TDRThoughtGroupFindPanelReplaceAll, ABoardWithoutNotesBeepsAndKeepsTheStatus)
{
    FindBoard board({});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = replacing(QStringLiteral("cat"), QStringLiteral("dog"));
    panel.statusField()->setText(QStringLiteral("kept"));
    BeepCounter beeps;
    panel.replaceAll();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(panel.statusField()->text(), QStringLiteral("kept"));
}

// A window lays out a large board's notes out of view after its first frame: the notes stacked
// below a changed note follow its measured height all the same, also where the layout that the
// change asked for left that note's height provisional.
TEST(TDRThoughtGroupFindPanelReplaceAll, StacksOutOfViewFollowTheMeasuredHeightsOnALargeBoard)
{
    std::vector<QString> texts;
    for (int k = 0; k < 260; ++k)
        texts.push_back(QStringLiteral("cat %1").arg(k));
    FindBoard board(texts);
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupView& canvas = board.canvas();
    const qint64 top = 250;
    const qint64 stacked = 251;
    const QRectF topFrame = stackUnderFarNote(board, top);
    ASSERT_EQ(board.board.store().indexesOfNotesStackedBelowNote(top), IndexSet(stacked));

    TDRThoughtGroupFindPanel& panel =
        replacing(QStringLiteral("cat"), QStringLiteral("a much longer text that wraps over several lines of its note"));
    panel.replaceAll();
    // The layout of the notes out of view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    const QRectF grown = canvas.rectOfNoteAtIndex(top);
    ASSERT_GT(grown.height(), topFrame.height() + 20) << "the text wraps";
    EXPECT_EQ(board.board.store().noteAt(stacked)->position(), QPointF(grown.left(), grown.bottom() + 6));
}

// On a large board a replace measures the notes that can show and those whose heights place
// others before it returns; the others follow after the frame, and the settled board is the exact
// one, which undo gives back exactly.
TEST(TDRThoughtGroupFindPanelReplaceAll, MeasuresWhatShowsAndWhatPlacesOthersBeforeTheFrame)
{
    std::vector<QString> texts;
    for (int k = 0; k < 1500; ++k)
        texts.push_back(QStringLiteral("cat %1").arg(k));
    FindBoard board(texts);
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupView& canvas = board.canvas();
    const qint64 top = 1000;
    const qint64 stacked = 1001;
    const QRectF topFrame = stackUnderFarNote(board, top);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    const std::vector<QRectF> rectsBefore(canvas.laidOutRects().begin(), canvas.laidOutRects().end());
    board.board.undo->removeAllActions();

    const std::uint64_t measuredBefore = canvas.heightMemo()->measuredCount();
    replacing(QStringLiteral("cat"), QStringLiteral("a much longer text that wraps over several lines of its note"))
        .replaceAll();
    const std::uint64_t measuredByCommand = canvas.heightMemo()->measuredCount() - measuredBefore;
    EXPECT_TRUE(canvas.hasProvisionalLayout()) << "the notes out of view wait for the frame";
    EXPECT_LT(measuredByCommand, 100u) << "what shows and the stack's top note, not the board";
    // The stack followed its top note's exact height at once.
    const QRectF grown = canvas.rectOfNoteAtIndex(top);
    ASSERT_GT(grown.height(), topFrame.height() + 20) << "the text wraps";
    EXPECT_EQ(board.board.store().noteAt(stacked)->position(), QPointF(grown.left(), grown.bottom() + 6));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    const std::vector<QRectF> settled(canvas.laidOutRects().begin(), canvas.laidOutRects().end());
    canvas.setMeasuresOffscreenNotesLater(false);
    canvas.reloadData();
    const std::vector<QRectF> exact(canvas.laidOutRects().begin(), canvas.laidOutRects().end());
    EXPECT_EQ(settled, exact) << "settled heights are the exact measurement";
    canvas.setMeasuresOffscreenNotesLater(true);

    board.board.undo->undo();
    EXPECT_EQ(board.text(top), QStringLiteral("cat 1000"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    const std::vector<QRectF> rectsAfterUndo(canvas.laidOutRects().begin(), canvas.laidOutRects().end());
    EXPECT_EQ(rectsAfterUndo, rectsBefore) << "undo gives the board back exactly";
}

// The board a replace settles after its frame is the board laid out exactly inside the command:
// the same rectangles and frame once settled (by reading them at once, or by the threads after the
// frame), the same file written at once (the model holds no provisional height: the stacks followed
// exact ones), and undo puts back the file of before.
TEST(TDRThoughtGroupFindPanelReplaceAll, TheSettledBoardAndItsFileAreThoseOfTheExactLayout)
{
    std::vector<QString> texts;
    for (int k = 0; k < 1500; ++k)
        texts.push_back(k % 3 == 0 ? QStringLiteral("cat %1").arg(k) : QStringLiteral("a cat and a dog %1").arg(k));
    const QString longer = QStringLiteral("a much longer text that wraps over several lines of its note");
    // The notes and the stacks as the writer gives them (the document's and the styles' ids are new
    // with every board).
    const auto notesAndStacks = [](TDRDataManager& manager) {
        const QByteArray file = boardFileBytes(manager).value_or(QByteArray());
        const qsizetype notes = file.indexOf("<Notes>");
        return file.mid(notes, file.indexOf("<NoteStyles>") - notes);
    };
    struct Result {
        std::vector<QRectF> rects;
        QRectF frame;
        QByteArray written;
        QByteArray before;
        QByteArray undone;
    };
    const auto replaced = [&](bool measuresLater) {
        Result result;
        FindBoard board(texts);
        EXPECT_TRUE(board.ready);
        TDRThoughtGroupView& canvas = board.canvas();
        stackUnderFarNote(board, 1000, measuresLater);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
        board.board.undo->removeAllActions();
        result.before = notesAndStacks(*board.board.manager);

        replacing(QStringLiteral("cat"), longer).replaceAll();
        EXPECT_EQ(canvas.hasProvisionalLayout(), measuresLater);
        result.written = notesAndStacks(*board.board.manager);
        // Read from the settled board.
        result.rects.assign(canvas.laidOutRects().begin(), canvas.laidOutRects().end());
        EXPECT_FALSE(canvas.hasProvisionalLayout());
        result.frame = canvas.boardFrame();
        board.board.undo->undo();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
        result.undone = notesAndStacks(*board.board.manager);
        return result;
    };
    const Result exact = replaced(false);
    const Result settledByReading = replaced(true);
    EXPECT_EQ(settledByReading.rects, exact.rects);
    EXPECT_EQ(settledByReading.frame, exact.frame);
    EXPECT_EQ(settledByReading.written, exact.written);
    EXPECT_EQ(settledByReading.undone, settledByReading.before);
    EXPECT_EQ(exact.undone, exact.before);

    // Settled by the threads after the frame rather than by a save.
    FindBoard board(texts);
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupView& canvas = board.canvas();
    stackUnderFarNote(board, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    board.board.undo->removeAllActions();
    const auto settle = [&canvas] {
        // Events only, no waiting: the next step may come before the settled board is drawn.
        for (int turn = 0; turn < 1000000 && canvas.hasProvisionalLayout(); ++turn)
            QCoreApplication::processEvents();
        return !canvas.hasProvisionalLayout();
    };
    replacing(QStringLiteral("cat"), longer).replaceAll();
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<QRectF>(canvas.laidOutRects().begin(), canvas.laidOutRects().end()), exact.rects);
    EXPECT_EQ(canvas.boardFrame(), exact.frame);
    EXPECT_EQ(notesAndStacks(*board.board.manager), exact.written);
    // Undone and redone at once, each settling in turn.
    board.board.undo->undo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(notesAndStacks(*board.board.manager), exact.before);
    board.board.undo->redo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::vector<QRectF>(canvas.laidOutRects().begin(), canvas.laidOutRects().end()), exact.rects);
    EXPECT_EQ(notesAndStacks(*board.board.manager), exact.written);
}

// A note out of view whose line reaches a note in view is laid out exactly by the replace itself,
// as the open path lays it out for the first frame: no line of the frame moves when the rest
// settles.
TEST(TDRThoughtGroupFindPanelReplaceAll, ANoteOutOfViewWhoseLineReachesTheViewIsExactAtOnce)
{
    std::vector<QString> texts;
    for (int k = 0; k < 1500; ++k)
        texts.push_back(QStringLiteral("cat %1").arg(k));
    FindBoard board(texts);
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupView& canvas = board.canvas();
    canvas.setMeasuresOffscreenNotesLater(true);
    const qint64 inView = 0;
    const qint64 joined = 1200;
    const qint64 alone = 1100;
    board.board.store().noteAt(inView)->setConnectedNoteIDs(IndexSet(joined));
    board.board.store().noteAt(joined)->setConnectedNoteIDs(IndexSet(inView));
    canvas.reloadData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    ASSERT_FALSE(canvas.rectOfNoteAtIndex(joined).intersects(canvas.visibleRect()));

    replacing(QStringLiteral("cat"), QStringLiteral("a much longer text that wraps over several lines of its note"))
        .replaceAll();
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    EXPECT_FALSE(canvas.layout().isProvisional(joined));
    EXPECT_TRUE(canvas.layout().isProvisional(alone));
    const QRectF joinedAtOnce = canvas.layout().rects()[size_t(joined)];
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    EXPECT_EQ(joinedAtOnce, canvas.rectOfNoteAtIndex(joined));
}

// Settling a replace whose measured heights change few notes, or none, files and redraws only
// those: the rectangles, the frame and what hit-testing finds at each note are those of the board
// laid out exactly inside the command, the same file is written, and when nothing in view changed
// no frame is drawn again once the board settles.
TEST(TDRThoughtGroupFindPanelReplaceAll, SettlingFilesAndRedrawsOnlyTheNotesTheMeasuringChanged)
{
    struct Case {
        const char* name;
        int growsEvery; // every such note wraps over more lines with the replacement; 0: none does
        QString replacement;
    };
    const QString wordy = QStringLiteral("cat ").repeated(20);
    for (const Case& c : {Case{"a few notes grow", 15, QStringLiteral("tiger")},
                          Case{"no height changes", 0, QStringLiteral("dog")}}) {
        SCOPED_TRACE(c.name);
        std::vector<QString> texts;
        for (int k = 0; k < 1500; ++k)
            texts.push_back(c.growsEvery > 0 && k % c.growsEvery == 0 ? wordy + QString::number(k)
                                                                      : QStringLiteral("cat %1").arg(k));
        struct Result {
            std::vector<QRectF> rects;
            QRectF frame;
            std::vector<std::vector<qint64>> hits; // what the spatial index finds at each note's foot
            QByteArray written;
            int framesDrawnOnceSettled = 0;
            double heightBefore = 0; // of a note far out of view that may grow
        };
        const size_t farNote = size_t(c.growsEvery > 0 ? 60 * c.growsEvery : 900);
        const auto replaced = [&](bool measuresLater) {
            Result result;
            FindBoard board(texts);
            EXPECT_TRUE(board.ready);
            TDRThoughtGroupView& canvas = board.canvas();
            canvas.setMeasuresOffscreenNotesLater(measuresLater);
            canvas.reloadData();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
            QCoreApplication::processEvents();
            board.board.undo->removeAllActions();
            result.heightBefore = canvas.laidOutRects()[farNote].height();
            // Frames drawn from the moment no note holds a provisional height.
            struct FrameCounter : QObject {
                const TDRThoughtGroupView* canvas = nullptr;
                int* count = nullptr;
                bool eventFilter(QObject* watched, QEvent* event) override
                {
                    if (watched == canvas && event->type() == QEvent::Paint && !canvas->hasProvisionalLayout())
                        ++*count;
                    return false;
                }
            } counter;
            counter.canvas = &canvas;
            int drawn = 0;
            counter.count = &drawn;
            replacing(QStringLiteral("cat"), c.replacement).replaceAll();
            EXPECT_EQ(canvas.hasProvisionalLayout(), measuresLater);
            // The frame that shows the replace, then the settling.
            QCoreApplication::processEvents();
            canvas.installEventFilter(&counter);
            drawn = 0;
            for (int turn = 0; turn < 1000000 && canvas.hasProvisionalLayout(); ++turn)
                QCoreApplication::processEvents();
            EXPECT_FALSE(canvas.hasProvisionalLayout());
            QCoreApplication::sendPostedEvents();
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            canvas.removeEventFilter(&counter);
            result.framesDrawnOnceSettled = drawn;
            result.rects.assign(canvas.laidOutRects().begin(), canvas.laidOutRects().end());
            result.frame = canvas.boardFrame();
            for (const QRectF& rect : result.rects)
                result.hits.push_back(canvas.noteRectIndex().intersecting(
                    QRectF(rect.left() + 1, rect.bottom() - 2, 1, 1)));
            result.written = boardFileBytes(*board.board.manager).value_or(QByteArray());
            const qsizetype notes = result.written.indexOf("<Notes>");
            result.written = result.written.mid(notes, result.written.indexOf("<NoteStyles>") - notes);
            return result;
        };
        const Result exact = replaced(false);
        const Result settled = replaced(true);
        EXPECT_EQ(settled.rects, exact.rects);
        EXPECT_EQ(settled.frame, exact.frame);
        EXPECT_EQ(settled.hits, exact.hits);
        EXPECT_EQ(settled.written, exact.written);
        EXPECT_EQ(settled.framesDrawnOnceSettled, 0) << "nothing in view changed";
        ASSERT_EQ(exact.rects.size(), texts.size());
        if (c.growsEvery > 0)
            EXPECT_GT(exact.rects[farNote].height(), exact.heightBefore) << "a wordy note out of view grew";
        else
            EXPECT_EQ(exact.rects[farNote].height(), exact.heightBefore);
    }
}
