// The labels found by the notes they name, and the label between two notes, as notes and labels
// are taken out and put back the way delete, merge, undo and redo do it: every answer is the one
// a walk of the whole list gives.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "FakeDataManager.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace tdr;
using tdrtest::noteWithID;

namespace {

using Label = DataStore::Label;

constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 firstID = 100;
constexpr qint64 noteCount = 40;

// A small deterministic generator, so every run takes the same steps.
struct Steps {
    std::uint64_t state;
    qint64 next(qint64 bound)
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return qint64((state >> 33) % std::uint64_t(bound));
    }
};

IndexSet positionsByWalk(const DataStore& store, const IndexSet& ids)
{
    IndexSet positions;
    for (size_t position = 0; position < store.labels().size(); ++position) {
        if (store.labels()[position].connectedNoteIDs().intersects(ids))
            positions.insert(qint64(position));
    }
    return positions;
}

// The first label of each pair of note positions its ids lead to, by a walk of the list.
QHash<std::pair<qint64, qint64>, size_t> labelsOfPairsByWalk(const DataStore& store)
{
    QHash<std::pair<qint64, qint64>, size_t> pairs;
    for (size_t position = 0; position < store.labels().size(); ++position) {
        const IndexSet notes = store.indexesOfNotes(store.labels()[position].connectedNoteIDs());
        if ((notes.count() == 1 || notes.count() == 2) && !pairs.contains({*notes.first(), *notes.last()}))
            pairs.insert({*notes.first(), *notes.last()}, position);
    }
    return pairs;
}

void expectFoundAsByWalk(DataStore& store, Steps& steps)
{
    for (qint64 id = firstID - 2; id < firstID + noteCount + 4; ++id)
        ASSERT_EQ(store.positionsOfLabelsNaming({id}), positionsByWalk(store, {id})) << "id " << id;
    const IndexSet some{firstID + steps.next(noteCount), firstID + steps.next(noteCount), firstID + steps.next(noteCount)};
    for (const IndexSet& ids : {some, IndexSet::fromRange(0, largest), IndexSet::fromRange(firstID, firstID + 20), IndexSet()})
        ASSERT_EQ(store.positionsOfLabelsNaming(ids), positionsByWalk(store, ids));

    const QHash<std::pair<qint64, qint64>, size_t> pairs = labelsOfPairsByWalk(store);
    const qint64 count = qint64(store.notes().size());
    for (qint64 a = 0; a <= count; ++a) {
        for (qint64 b = a; b <= count; ++b) {
            const auto found = pairs.constFind({a, b});
            const std::optional<Label> expected =
                found == pairs.constEnd() ? std::nullopt : std::optional<Label>(store.labels()[*found]);
            ASSERT_EQ(store.label(a, b), expected) << "between " << a << " and " << b;
            ASSERT_EQ(store.label(b, a), expected) << "between " << b << " and " << a;
        }
    }
}

// Labels of every kind over ids in and around the notes': pairs, one id, none, several, pairs
// named twice.
std::vector<Label> someLabels(Steps& steps, bool wide)
{
    std::vector<Label> labels;
    const auto anyID = [&steps] { return firstID - 1 + steps.next(noteCount + 3); };
    for (int k = 0; k < 60; ++k) {
        const QString text = QStringLiteral("label %1").arg(k);
        switch (steps.next(6)) {
        case 0: labels.emplace_back(text, IndexSet{anyID()}); break;
        case 1: labels.emplace_back(text); break;
        case 2: labels.emplace_back(text, IndexSet{anyID(), anyID(), anyID(), anyID()}); break;
        case 3:
            if (!labels.empty()) {
                labels.push_back(labels[size_t(steps.next(qint64(labels.size())))]);
                break;
            }
            [[fallthrough]];
        default: labels.emplace_back(text, IndexSet{anyID(), anyID()}); break;
        }
    }
    if (wide) {
        labels.emplace(labels.begin() + 7, QStringLiteral("all"), IndexSet::fromRange(0, largest));
        labels.emplace_back(QStringLiteral("nine"), IndexSet::fromRange(firstID + 3, firstID + 11));
    }
    return labels;
}

// One step as the coordinator takes it, kept for its undo.
struct Step {
    bool removedNotes = false;
    IndexSet notePositions;
    DataStore::Notes notes;
    IndexSet ids; // of the notes, or the positions of the labels taken
    DataStore::TakenLabels labels;
};

struct Board {
    bool wide = false;        // a label naming more ids than are filed under each
    bool nullAndTwin = false; // a null note and two notes sharing an id
};

class DataStoreLabelIndex : public ::testing::TestWithParam<Board> {};

// Deleting notes (their labels first), taking labels at places (a lost connection), undoing in
// the opposite order and redoing, many times over, with everything checked after each step.
TEST_P(DataStoreLabelIndex, FindsWhatAWalkFindsThroughDeleteUndoAndRedo)
{
    const Board board = GetParam();
    Steps steps{board.wide ? 7u : 3u};
    DataStore store;
    DataStore::Notes notes;
    for (qint64 k = 0; k < noteCount; ++k)
        notes.push_back(noteWithID(firstID + k, k + 1 < noteCount ? IndexSet{firstID + k + 1} : IndexSet()));
    if (board.nullAndTwin) {
        notes[5] = nullptr;
        notes[20] = noteWithID(firstID + 30);
    }
    store.setNotes(notes);
    const std::vector<Label> labels = someLabels(steps, board.wide);
    store.setLabels(labels);
    ASSERT_NO_FATAL_FAILURE(expectFoundAsByWalk(store, steps));

    std::vector<Step> done;
    std::vector<Step> undone;
    const auto apply = [&store](Step& step) {
        if (step.removedNotes) {
            step.labels = store.takeLabelsNaming(step.ids);
            store.removeNotes(step.notePositions);
        } else {
            step.labels = store.takeLabelsAt(step.ids);
        }
    };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const qint64 choice = steps.next(10);
        if (choice < 3 && !done.empty()) { // undo
            Step step = std::move(done.back());
            done.pop_back();
            if (step.removedNotes)
                store.insertNotes(step.notes, step.notePositions);
            store.putBackLabels(std::move(step.labels));
            undone.push_back(std::move(step));
        } else if (choice < 5 && !undone.empty()) { // redo
            Step step = std::move(undone.back());
            undone.pop_back();
            apply(step);
            done.push_back(std::move(step));
        } else {
            Step step;
            const qint64 count = qint64(store.notes().size());
            step.removedNotes = choice < 8;
            if (step.removedNotes && count > 3) {
                for (qint64 k = 1 + steps.next(3); k > 0; --k)
                    step.notePositions.insert(steps.next(count));
                step.notes = store.notesAt(step.notePositions);
                step.ids = store.uniqueIDsOfNotes(step.notePositions);
            } else if (!store.labels().empty()) {
                step.removedNotes = false;
                for (qint64 k = 1 + steps.next(3); k > 0; --k)
                    step.ids.insert(steps.next(qint64(store.labels().size())));
            } else {
                continue;
            }
            apply(step);
            done.push_back(std::move(step));
            undone.clear();
        }
        ASSERT_NO_FATAL_FAILURE(expectFoundAsByWalk(store, steps));
    }
    while (!done.empty()) {
        Step step = std::move(done.back());
        done.pop_back();
        if (step.removedNotes)
            store.insertNotes(step.notes, step.notePositions);
        store.putBackLabels(std::move(step.labels));
    }
    EXPECT_EQ(store.labels(), labels) << "every label back in its place";
    ASSERT_NO_FATAL_FAILURE(expectFoundAsByWalk(store, steps));
}

INSTANTIATE_TEST_SUITE_P(Boards, DataStoreLabelIndex,
                         ::testing::Values(Board{}, Board{.wide = true}, Board{.nullAndTwin = true},
                                           Board{.wide = true, .nullAndTwin = true}),
                         [](const ::testing::TestParamInfo<Board>& info) {
                             return std::string(info.param.wide ? "WithWideLabels" : "NarrowLabels")
                                    + (info.param.nullAndTwin ? "NullNoteAndSharedID" : "");
                         });

// A merge takes the labels of the notes merged away by their lost connections, then removes the
// notes: the labels naming the note that stays are still found, and undo puts all back.
TEST(DataStoreLabelIndex, LabelsOfAMergedNoteAreFoundBeforeAndAfterUndo)
{
    DataStore store;
    store.setNotes({noteWithID(1, {2, 3}), noteWithID(2, {1, 3}), noteWithID(3, {1, 2, 4}), noteWithID(4, {3})});
    const std::vector<Label> labels{Label(QStringLiteral("1-2"), {1, 2}), Label(QStringLiteral("2-3"), {2, 3}),
                                    Label(QStringLiteral("3-4"), {3, 4}), Label(QStringLiteral("1-3"), {1, 3})};
    store.setLabels(labels);
    EXPECT_EQ(store.positionsOfLabelsNaming({2}), (IndexSet{0, 1}));

    // Notes 2 and 3 merge into 1: their lines go, so their labels do, then the notes.
    DataStore::TakenLabels lost = store.takeLabelsAt(store.positionsOfLabelsNaming({2, 3}));
    EXPECT_EQ(lost.positions, (IndexSet{0, 1, 2, 3}));
    EXPECT_TRUE(store.labels().empty());
    store.removeNotes({1, 2});
    EXPECT_EQ(store.positionsOfLabelsNaming({1, 2, 3, 4}), IndexSet());
    EXPECT_EQ(store.label(0, 1), std::nullopt);

    store.insertNotes({noteWithID(2, {1, 3}), noteWithID(3, {1, 2, 4})}, {1, 2});
    store.putBackLabels(std::move(lost));
    EXPECT_EQ(store.labels(), labels);
    EXPECT_EQ(store.positionsOfLabelsNaming({3}), (IndexSet{1, 2, 3}));
    EXPECT_EQ(store.label(2, 0), labels[3]);
    EXPECT_EQ(store.label(3, 2), labels[2]);
}

} // namespace
