// Connection labels through the coordinator: the label text styled for drawing, a double click on
// a label, the labels of a set of notes, label updates and one label's edit, and stacks regrouped
// to read from top to bottom.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/Archivable.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"
#include "Platform/UserDefaults.h"

#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using CanvasBoard = RealCanvasBoard;

// Takes note ids, not indexes. They go into an IndexSet, so their order is lost: 11 and 10 give
// the same pair as 10 and 11, and the same id twice leaves a set of one.
Label label(const QString& text, qint64 a, qint64 b) { return Label(text, IndexSet{a, b}); }

// "text:ids" per label, in order, for readable comparisons.
template <typename Labels>
QStringList described(const Labels& labels)
{
    // The key lists the ids in ascending order, so a label "d" made for 13 and 10 reads "d:10,13".
    // A label without ids ends at the colon.
    QStringList lines;
    for (const Label& l : labels)
        lines << l.string() + QLatin1Char(':') + l.key();
    return lines;
}

// Text notes with the ids 10, 11, … and the font sizes given.
DataStore::Notes notesWithFontSizes(std::initializer_list<double> sizes)
{
    // Ids start at 10 so that an id can't be mistaken for an index: index 0 is id 10, index 1 is
    // id 11.
    DataStore::Notes notes;
    qint64 id = 10;
    for (double size : sizes) {
        auto note = makeNote(Kind::text, id++);
        note->setFontSize(size);
        notes.push_back(note);
    }
    return notes;
}

// Stores a value under a preference key while it lives.
class ScopedPreference {
public:
    ScopedPreference(TDRPref::DefaultKey key, const QVariant& value) : m_key(key)
    {
        setValueForTDRKey(TDRPref::defaults(), value, key);
    }
    // Stores no value instead of putting an earlier one back, so two scopes for the same key must
    // not be nested: the end of the inner one would clear the outer one's value too.
    ~ScopedPreference() { setValueForTDRKey(TDRPref::defaults(), std::nullopt, m_key); }
    // A copy would clear the key when it went away, while the original still counted on its value.
    ScopedPreference(const ScopedPreference&) = delete;
    ScopedPreference& operator=(const ScopedPreference&) = delete;

private:
    TDRPref::DefaultKey m_key;
};

// Stands in for the application when a label is double-clicked: it notes each pair it is asked
// about and replies with whatever the test has put in answer.
class LabelEditingUIDelegate : public CountingUIDelegate {
public:
    bool editLabelConnectingNoteAt(TDRCoordinator&, qint64 index, qint64 otherIndex) override
    {
        asked.emplace_back(index, otherIndex);
        return answer;
    }
    // Ordered pairs in the order of the calls, so a test sees the indexes as they were passed and
    // not as a sorted set.
    std::vector<std::pair<qint64, qint64>> asked;
    bool answer = true;
};

} // namespace

TEST(TDRCoordinatorLabels, TheLabelIsSixTenthsOfTheSmallerNoteFontButNoSmallerThanSmallText)
{
    // The expected size is 0.6 times the smaller font, rounded to a whole number and raised to 11
    // if below it. For 12 and 30 that is 7.2, so 11; for 24 and 30 it is 14.4, so 14; for 40 and
    // 50 it is 24. The pair 30 and 24 repeats 24 and 30 to show that the order of the notes does
    // not matter.
    struct Case {
        double a, b, expected;
    };
    for (const Case& c : {Case{12, 30, 11}, Case{24, 30, 14}, Case{25, 25, 15}, Case{40, 50, 24}, Case{30, 24, 14},
                          Case{17.5, 90, 11}, Case{22.5, 80, 14} /* 13.5 rounds up */}) {
        SCOPED_TRACE(QStringLiteral("%1 and %2").arg(c.a).arg(c.b).toStdString());
        CanvasBoard board(notesWithFontSizes({c.a, c.b}));
        board.store().setLabels({label(QStringLiteral("because"), 10, 11)});
        const std::optional<AttributedString> text =
            board.coordinator->attributedLabelForConnectionFromNoteIndex(*board.canvas, 0, 1);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->string(), QStringLiteral("because"));
        // Stops the case here if there is no font, since the next line dereferences it.
        ASSERT_TRUE(text->attributes(0).font.has_value());
        EXPECT_EQ(fontSize(*text->attributes(0).font), c.expected);
    }
}

TEST(TDRCoordinatorLabels, TheLabelIsStyledOverItsWholeLengthWithTailTruncationAndNoColour)
{
    CanvasBoard board(notesWithFontSizes({40, 50}));
    // The ids are given as 11 and 10 on purpose, against the order of the notes, and the loop then
    // asks in both directions.
    board.store().setLabels({label(QStringLiteral("leads to"), 11, 10)});
    // Asked either way round.
    for (auto [from, to] : {std::pair{0, 1}, std::pair{1, 0}}) {
        const std::optional<AttributedString> text =
            board.coordinator->attributedLabelForConnectionFromNoteIndex(*board.canvas, from, to);
        ASSERT_TRUE(text.has_value());
        // attributes() fills this with the range over which the attributes at position 0 hold. If
        // it equals the whole range, the text is one single run.
        NSRange run;
        const TextAttributes attributes = text->attributes(0, &run);
        EXPECT_EQ(run, text->wholeRange());
        EXPECT_EQ(attributes.foregroundColor, std::nullopt);
        ASSERT_TRUE(attributes.paragraphStyle.has_value());
        EXPECT_EQ(attributes.paragraphStyle->lineBreakMode, NSLineBreakMode::byTruncatingTail);
        // Fixes the number behind the enumerator as well as its name, so a reordering of the enum
        // would fail here.
        EXPECT_EQ(int(attributes.paragraphStyle->lineBreakMode), 4);
        // The other settings of the style are the defaults.
        ParagraphStyle expected;
        // A default style with one field changed. Comparing the whole object catches any other
        // setting the coordinator might touch.
        expected.lineBreakMode = NSLineBreakMode::byTruncatingTail;
        EXPECT_EQ(*attributes.paragraphStyle, expected);
        // Six tenths of 40, the smaller of the two note sizes.
        EXPECT_EQ(attributes.font, NSFontManager::convertFont(NSFont::defaultFont(0), 24.0));
    }
}

TEST(TDRCoordinatorLabels, TheLabelFontComesFromTheDefaultFontPreference)
{
    CanvasBoard board(notesWithFontSizes({40, 50}));
    board.store().setLabels({label(QStringLiteral("so"), 10, 11)});
    QFont serif(QStringLiteral("DejaVu Serif"));
    // The same 24 that the rule yields for notes of 40 and 50, so this preference is seen through
    // the family and not through the size.
    serif.setPixelSize(24);
    {
        // The preference holds an archived font, not a family name. The block ends the scope,
        // which clears the key before the next block stores its own value.
        const ScopedPreference font(TDRPref::DefaultKey::defaultFont, *archived(serif));
        const std::optional<AttributedString> text =
            board.coordinator->attributedLabelForConnectionFromNoteIndex(*board.canvas, 0, 1);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->attributes(0).font->family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(fontSize(*text->attributes(0).font), 24.0);
    }
    {
        // Bytes that are no font fall back to the standard font, without a word.
        const ScopedPreference font(TDRPref::DefaultKey::defaultFont, QByteArray("not an archive"));
        std::optional<AttributedString> text;
        // Captures the log around the call, since falling back must show neither in the result nor
        // as a message.
        const QStringList lines = captureLogLines(
            [&] { text = board.coordinator->attributedLabelForConnectionFromNoteIndex(*board.canvas, 0, 1); });
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->attributes(0).font, NSFontManager::convertFont(NSFont::defaultFont(0), 24.0));
        EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    }
}

TEST(TDRCoordinatorLabels, NoLabelIsDrawnForOneNoteTwiceNoLabelOrAnEmptyText)
{
    CanvasBoard board(notesWithFontSizes({12, 12, 12}));
    // Two labels that must not be drawn: one with an empty text for ids 10 and 11, and one with a
    // text whose pair is the same note twice. Notes 0 and 2 have no label at all.
    board.store().setLabels({label(QString(), 10, 11), label(QStringLiteral("x"), 10, 10)});
    TDRCoordinator& source = *board.coordinator;
    const QStringList lines = captureLogLines([&] {
        // A label "x" is stored for this very id, yet a connection from a note to itself gives
        // none, and without a log line.
        EXPECT_EQ(source.attributedLabelForConnectionFromNoteIndex(*board.canvas, 0, 0), std::nullopt);
        EXPECT_EQ(source.attributedLabelForConnectionFromNoteIndex(*board.canvas, 0, 2), std::nullopt);
        // The empty label is asked for in both directions, and these two calls account for the two
        // log lines expected below.
        EXPECT_EQ(source.attributedLabelForConnectionFromNoteIndex(*board.canvas, 0, 1), std::nullopt);
        EXPECT_EQ(source.attributedLabelForConnectionFromNoteIndex(*board.canvas, 1, 0), std::nullopt);
    });
    // Every request for the empty label says so.
    EXPECT_EQ(lines, QStringList({QStringLiteral("Info: Label string is empty"),
                                  QStringLiteral("Info: Label string is empty")}));
}

TEST(TDRCoordinatorLabels, ADoubleClickedLabelIsKeptAndHandedToTheApplication)
{
    CanvasBoard board(notesWithFontSizes({12, 12, 12}));
    TDRCoordinator& coordinator = *board.coordinator;

    // Without a UI delegate the pair is kept and the click declined.
    EXPECT_FALSE(coordinator.didDoubleClickLabelBetweenNoteAtIndex(*board.canvas, 2, 0));
    // Kept as a set, so the click on 2 and 0 reads back as 0 and 2.
    EXPECT_EQ(coordinator.editedLabelNoteIndexes(), (IndexSet{0, 2}));

    // The test holds on to the delegate so that it can change the answer and read the recorded
    // pairs later.
    auto ui = std::make_shared<LabelEditingUIDelegate>();
    coordinator.setUiDelegate(ui);
    EXPECT_TRUE(coordinator.didDoubleClickLabelBetweenNoteAtIndex(*board.canvas, 1, 2));
    EXPECT_EQ(coordinator.editedLabelNoteIndexes(), (IndexSet{1, 2}));
    // The coordinator passes the delegate's answer on as its own result. A refusal does not undo
    // the storing: the pair 0 and 1 is still kept when it is checked further down.
    ui->answer = false;
    EXPECT_FALSE(coordinator.didDoubleClickLabelBetweenNoteAtIndex(*board.canvas, 0, 1));
    EXPECT_EQ(ui->asked, (std::vector<std::pair<qint64, qint64>>{{1, 2}, {0, 1}}));

    // One note twice: declined, nothing kept, the application not asked.
    EXPECT_FALSE(coordinator.didDoubleClickLabelBetweenNoteAtIndex(*board.canvas, 2, 2));
    // Still the pair of the click before, as the refused click did not overwrite it.
    EXPECT_EQ(coordinator.editedLabelNoteIndexes(), (IndexSet{0, 1}));
    EXPECT_EQ(ui->asked.size(), 2u);

    EXPECT_FALSE(TDRCoordinator::canEditLabelConnectingNote(4, 4));
    EXPECT_TRUE(TDRCoordinator::canEditLabelConnectingNote(4, 9));
    // The board has three notes, so 4 and 9 match none of them: storing a pair does not check that
    // its notes exist.
    coordinator.storeEditLabelNoteIndexes(9, 4);
    EXPECT_EQ(coordinator.editedLabelNoteIndexes(), (IndexSet{4, 9}));
}

TEST(TDRCoordinatorLabels, TheLabelsOfASetAreThoseWithBothNotesInIt)
{
    CanvasBoard board(textNotesWithIDs({10, 11, 12, 13}));
    // Besides three labels within the board there is "c", whose id 77 belongs to no note, and one
    // label with no ids. Neither may turn up for any set of indexes.
    board.store().setLabels({label(QStringLiteral("a"), 10, 11), label(QStringLiteral("b"), 11, 12),
                             label(QStringLiteral("c"), 12, 77), Label(QStringLiteral("no ids")),
                             label(QStringLiteral("d"), 13, 10)});
    TDRCoordinator& source = *board.coordinator;
    const auto labelsFor = [&](const IndexSet& indexes) {
        const std::optional<std::vector<Label>> labels = source.labelsForNotesAt(*board.canvas, indexes);
        // An expectation and not an assertion, because the lambda returns a value; value_or()
        // keeps the next line valid if the optional is empty.
        EXPECT_TRUE(labels.has_value());
        return described(labels.value_or(std::vector<Label>()));
    };
    // The indexes stand for the ids 10, 11 and 13. "a" and "d" have both ids among them, while "b"
    // also needs 12. The result keeps the order of the store.
    EXPECT_EQ(labelsFor(IndexSet{0, 1, 3}), QStringList({QStringLiteral("a:10,11"), QStringLiteral("d:10,13")}));
    EXPECT_EQ(labelsFor(IndexSet{1, 2}), QStringList({QStringLiteral("b:11,12")}));
    EXPECT_EQ(labelsFor(IndexSet(0)), QStringList()); // one of the two notes only
    // A range reaching far past the four notes still gives just "a", "b" and "d". Walking through
    // every index in it would not finish in any useful time, so the indexes must be limited to the
    // notes that exist.
    EXPECT_EQ(labelsFor(IndexSet::fromRange(0, 9223372036854775806)).size(), 3);
}

TEST(TDRCoordinatorLabels, UpdatedLabelsReplaceThoseOfTheSamePairAsOneStep)
{
    CanvasBoard board(textNotesWithIDs({10, 11, 12}));
    const std::vector<Label> before{label(QStringLiteral("first"), 10, 11), label(QStringLiteral("second"), 11, 12)};
    board.store().setLabels(before);

    // The first label has the pair of "second" and takes its place in the list. The other pair, 10
    // and 12, has no label yet and is dropped: this call replaces labels but adds none.
    board.coordinator->updateLabels(*board.canvas, {label(QStringLiteral("old pair"), 12, 11),
                                                    label(QStringLiteral("new pair"), 10, 12)});
    EXPECT_EQ(described(board.store().labels()),
              QStringList({QStringLiteral("first:10,11"), QStringLiteral("old pair:11,12")}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Update Labels"));
    board.undo->undo();
    EXPECT_EQ(described(board.store().labels()), described(before));

    // A later label for the same pair wins; nothing matching is still a step.
    board.coordinator->updateLabels(*board.canvas, {label(QStringLiteral("one"), 10, 11), label(QStringLiteral("two"), 11, 10)});
    EXPECT_EQ(described(board.store().labels()),
              QStringList({QStringLiteral("two:10,11"), QStringLiteral("second:11,12")}));
    // Emptied so that the step found below must come from the update that matches nothing.
    board.undo->removeAllActions();
    board.coordinator->updateLabels(*board.canvas, {label(QStringLiteral("nobody"), 1, 2)});
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Update Labels"));
    EXPECT_EQ(board.store().labels().size(), 2u);
}

TEST(TDRCoordinatorLabels, UpdatingLabelsReloadsTheBoard)
{
    CoordinatedBoard board(textNotesWithIDs({10, 11}));
    board.store().setLabels({label(QStringLiteral("x"), 10, 11)});
    // The call names a canvas that is not the board's. The reload must still reach the board's own
    // canvas, and exactly once.
    TDRThoughtGroupView asking;
    const int before = board.canvas->reloadCount;
    board.coordinator->updateLabels(asking, {label(QStringLiteral("y"), 10, 11)});
    EXPECT_EQ(board.canvas->reloadCount, before + 1);
    EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("y:10,11")}));
}

TEST(TDRCoordinatorLabels, OneLabelIsSetOrClearedAsOneStep)
{
    CoordinatedBoard board(textNotesWithIDs({10, 11, 12, 13, 14, 15, 16, 17}));
    TDRCoordinator& coordinator = *board.coordinator;
    board.store().setLabels({label(QStringLiteral("keep"), 10, 11)});

    // A new label goes at the end; undo takes it away again.
    coordinator.setLabel(QStringLiteral("why"), 3, 7);
    EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("keep:10,11"), QStringLiteral("why:13,17")}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Connection Label"));
    board.undo->undo();
    EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("keep:10,11")}));

    // Another text replaces it, the new one at the end, in either order of the notes.
    coordinator.setLabel(QStringLiteral("because"), 1, 0);
    EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("because:10,11")}));
    board.undo->undo();
    EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("keep:10,11")}));

    // No text, or an empty one, clears it; undo brings it back.
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>(QString())}) {
        // Each round ends with an undo, so the second one starts again with "keep" in the store.
        coordinator.setLabel(none, 0, 1);
        EXPECT_TRUE(board.store().labels().empty());
        board.undo->undo();
        EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("keep:10,11")}));
    }

    // A missing note changes no label and says so, and leaves no step behind.
    board.undo->removeAllActions();
    // There is no note at index 40, so one of the two ids can't be found. The check comes before
    // any change, as neither the labels nor the undo stack show a trace.
    const QStringList lines = captureLogLines([&] { coordinator.setLabel(QStringLiteral("lost"), 0, 40); });
    EXPECT_TRUE(lines.contains(QStringLiteral("Error: Could not determine note IDs")));
    EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("keep:10,11")}));
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorLabels, ReplacingALabelMovesItToTheEndAndUndoPutsTheOldOneBackInItsPlace)
{
    CoordinatedBoard board(textNotesWithIDs({10, 11, 12}));
    TDRCoordinator& coordinator = *board.coordinator;
    // A second label is needed for the position to be visible: with one alone, the front and the
    // end of the list would be the same place.
    board.store().setLabels({label(QStringLiteral("old"), 10, 11), label(QStringLiteral("other"), 11, 12)});

    coordinator.setLabel(QStringLiteral("new"), 0, 1);
    EXPECT_EQ(described(board.store().labels()),
              QStringList({QStringLiteral("other:11,12"), QStringLiteral("new:10,11")}));
    board.undo->undo();
    EXPECT_EQ(described(board.store().labels()),
              QStringList({QStringLiteral("old:10,11"), QStringLiteral("other:11,12")}));
    // Redo leads to the same order as the first change, with the new label at the end and not in
    // the old one's place.
    board.undo->redo();
    EXPECT_EQ(described(board.store().labels()),
              QStringList({QStringLiteral("other:11,12"), QStringLiteral("new:10,11")}));

    // Cleared and undone: back in its place too.
    board.undo->undo();
    coordinator.setLabel(std::nullopt, 0, 1);
    EXPECT_EQ(described(board.store().labels()), QStringList({QStringLiteral("other:11,12")}));
    board.undo->undo();
    EXPECT_EQ(described(board.store().labels()),
              QStringList({QStringLiteral("old:10,11"), QStringLiteral("other:11,12")}));

    // The info line names the two ids and the length, not the whole store.
    const QStringList lines = captureLogLines([&] { coordinator.setLabel(QStringLiteral("four"), 2, 1); });
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("12 and 11, 4 characters"))) << lines.front().toStdString();
}

TEST(TDRCoordinatorLabels, TheLabelOfTheSelectionNeedsExactlyTwoSelectedNotes)
{
    CoordinatedBoard board(textNotesWithIDs({10, 11, 12, 13}));
    TDRCoordinator& coordinator = *board.coordinator;
    board.store().setLabels({label(QStringLiteral("why"), 11, 13)});
    // A pair that no case expects, so the first case can only pass if the selection's own pair was
    // stored over it.
    coordinator.setEditedLabelNoteIndexes(IndexSet{0, 2});

    struct Case {
        const char* name;
        IndexSet selection;
        std::optional<QString> text;
        int beeps;
        IndexSet kept;
    };
    // The order of the rows matters. The board is shared, and the last three rows expect the pair
    // 0 and 1 that the second row left behind, because a refused selection must not change what is
    // kept.
    const Case cases[] = {
        {"two with a label", IndexSet{1, 3}, QStringLiteral("why"), 0, IndexSet{1, 3}},
        {"two without a label", IndexSet{0, 1}, std::nullopt, 0, IndexSet{0, 1}},
        {"one", IndexSet{1}, std::nullopt, 1, IndexSet{0, 1}},
        {"three", IndexSet{0, 1, 3}, std::nullopt, 1, IndexSet{0, 1}},
        {"none", IndexSet{}, std::nullopt, 1, IndexSet{0, 1}},
    };
    for (const Case& c : cases) {
        board.canvas->selection = c.selection;
        // Counts from zero for every case, and a second counter is started only after the loop.
        BeepCounter beeps;
        EXPECT_EQ(coordinator.labelForSelectedNotes(), c.text) << c.name;
        EXPECT_EQ(beeps.count(), c.beeps) << c.name;
        coordinator.storeEditedLabelNoteIndexesForSelectedNotes();
        // Storing the pair refuses a wrong number of notes with a beep of its own, so a refused
        // case has two beeps by now and an accepted one none.
        EXPECT_EQ(beeps.count(), 2 * c.beeps) << c.name;
        EXPECT_EQ(coordinator.editedLabelNoteIndexes(), c.kept) << c.name;
    }

    // The pair's label in either order, without a beep.
    BeepCounter beeps;
    EXPECT_EQ(coordinator.label(3, 1), QStringLiteral("why"));
    EXPECT_EQ(coordinator.label(1, 3), QStringLiteral("why"));
    EXPECT_EQ(coordinator.label(0, 1), std::nullopt);
    // An index without a note simply has no label here, whereas setLabel() logs an error for it.
    EXPECT_EQ(coordinator.label(0, 40), std::nullopt);
    EXPECT_EQ(beeps.count(), 0);
}

TEST(TDRCoordinatorLabels, RemovingByIdsTakesOnlyTheLastLabelOfThePair)
{
    CoordinatedBoard board(textNotesWithIDs({10, 11}));
    // "a" and "c" belong to the same pair, written in opposite orders, with "b" between them. That
    // shows which of the two is removed and that the rest keep their order.
    board.store().setLabels({label(QStringLiteral("a"), 10, 11), label(QStringLiteral("b"), 5, 6),
                             label(QStringLiteral("c"), 11, 10), Label(QStringLiteral("no ids"))});
    // Takes ids, unlike setLabel() and label(), which take indexes. The later "c" goes and the
    // earlier "a" stays.
    board.coordinator->removeLabel(11, 10);
    EXPECT_EQ(described(board.store().labels()),
              QStringList({QStringLiteral("a:10,11"), QStringLiteral("b:5,6"), QStringLiteral("no ids:")}));
    board.coordinator->removeLabel(1, 2); // nothing there
    EXPECT_EQ(board.store().labels().size(), 3u);
}

TEST(TDRCoordinatorLabels, StacksReadFromTopToBottom)
{
    // Three stacks, by frames: 2 over 5 over 7; 8 over 3 over 6; 1 alone, 0, 4 and 9 elsewhere.
    CanvasBoard board(textNotesWithIDs({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The position in this vector is the note's index. Here the ids equal the indexes as well, so
    // the numbers in the cases below can be read either way.
    std::vector<QRectF> rects(10);
    // Within a stack the frames share their left edge and follow each other with a gap of 5: this
    // one ends at 50 and the next begins at 55.
    rects[2] = QRectF(10, 10, 100, 40);
    rects[5] = QRectF(10, 55, 100, 40);
    rects[7] = QRectF(10, 100, 100, 40);
    rects[8] = QRectF(300, 10, 100, 40);
    rects[3] = QRectF(300, 55, 100, 40);
    rects[6] = QRectF(300, 100, 100, 40);
    rects[0] = QRectF(600, 10, 100, 40);
    // The same left edge as note 0, but 250 below its bottom edge, which is too far to be stacked
    // with it. Notes 4 and 9 are placed the same way.
    rects[1] = QRectF(600, 300, 100, 40);
    rects[4] = QRectF(900, 10, 100, 40);
    rects[9] = QRectF(900, 300, 100, 40);
    // Sets the frames directly, so the stacks depend on these numbers and not on how the notes
    // would be laid out.
    board.canvas->setAllNoteRects(rects);
    TDRCoordinator& source = *board.coordinator;
    struct Case {
        std::vector<qint64> order;
        std::vector<qint64> expected;
    };
    // In the case 6, 0, 3, 8 the notes 6 and 3 are skipped when met, as 8 tops their stack; 0 is
    // taken, and at 8 the whole stack follows as 8, 3, 6. In 7, 9, 2, 5, 2 the stack waits in the
    // same way for its top note 2, so 9 comes first, and the second 2 adds nothing.
    for (const Case& c : {
             Case{{5, 2, 9}, {2, 5, 9}},                  // 7 is not asked for
             Case{{4, 1}, {4, 1}},                        // nothing stacked
             Case{{6, 0, 3, 8}, {0, 8, 3, 6}},            // the stack stands where its top note is
             Case{{7, 5}, {5, 7}},                        // without its top, 5 tops the stack
             Case{{7, 9, 2, 5, 2}, {9, 2, 5, 7}},         // each note once
             Case{{-1, 4}, {-1, 4}},                      // an index no set holds is still read
             Case{{}, {}},
         }) {
        // Names the failing case by its input order, since the rows carry no name of their own.
        SCOPED_TRACE(testing::PrintToString(c.order));
        EXPECT_EQ(source.shouldUseTopToBottomNoteIndexOrder(*board.canvas, c.order), c.expected);
    }
}
