// A new data store, its fields and their publishing, the data-manager link, the dictionary forms
// and the debug text.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "FakeDataManager.h"
#include "Platform/PrintInfo.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

using namespace tdr;
using tdrtest::FakeDataManager;
using tdrtest::notesWithIDs;

// Two stores are built so that the ids can be compared: each construction draws its own, and
// neither is null. The fields not covered by a constructor argument must already be usable, with
// print info present and the styles filled from the built-in list.
TEST(DataStore, ANewStore)
{
    const DataStore first;
    const DataStore second;
    EXPECT_NE(first.id(), second.id());
    EXPECT_FALSE(first.id().isNull());
    EXPECT_TRUE(first.notes().empty());
    EXPECT_TRUE(first.allNoteIndexesByID().isEmpty());
    EXPECT_TRUE(first.labels().empty());
    EXPECT_EQ(first.noteFittingAdjustments(), DataStore::NoteFittingAdjustments());
    EXPECT_FALSE(first.rightToLeft());
    EXPECT_EQ(first.noteStyles().size(), NoteStyle::builtInDefaultStyles().size());
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_TRUE(first.printInfo().value());
    EXPECT_EQ(first.printInfo().value()->paperSize(), QSizeF(612, 792));
    // Built without a manager, both links read as null instead of failing, so a caller has to test
    // them before use.
    EXPECT_EQ(first.dataManager(), nullptr);
    EXPECT_EQ(first.thoughtGroupView(), nullptr);
}

// The text form differs from what QUuid::toString() gives by default, which is lower case and
// wrapped in braces.
TEST(DataStore, IdStringIsTheUpperCaseUuidText)
{
    DataStore store;
    store.setId(QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}")));
    EXPECT_EQ(store.idString(), QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF"));
    // A generated id is matched as well, since the fixed one above proves only one value. The
    // anchors make the pattern cover the whole text: 8, three times 4, then 12 hex digits, which
    // rules out braces and lower-case letters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(DataStore().idString()).hasMatch());
}

TEST(DataStore, TheDataManagerIsHeldWeakly)
{
    auto manager = std::make_shared<FakeDataManager>();
    const DataStore store(manager);
    EXPECT_EQ(store.thoughtGroupView(), &manager->canvas);
    EXPECT_EQ(store.dataManager(), manager);

    // The test needs its own weak pointer here: after the reset it has no other way to tell
    // whether the store was holding the manager. A null from the store alone would not show that
    // the object was destroyed.
    const std::weak_ptr<FakeDataManager> watch = manager;
    manager.reset();
    EXPECT_TRUE(watch.expired()); // the store kept nothing alive
    EXPECT_EQ(store.dataManager(), nullptr);
    EXPECT_EQ(store.thoughtGroupView(), nullptr);
}

// All callbacks write into one list, so the list proves the order across publishers and not just
// that each one fired. For each setter the general notice comes first, then the field's own
// publisher with the new value.
TEST(DataStore, EveryPublishedFieldAnnouncesBeforeItStores)
{
    DataStore store;
    QStringList heard;
    const Subscription willChange = store.objectWillChange().subscribe([&] { heard << QStringLiteral("will change"); });
    // Reading the store from inside the callback shows which side of the assignment it runs on:
    // the new list has 1 label while the stored one still has 0. A subscriber must therefore use
    // the value it is handed, not the store's.
    const Subscription labels = store.labelsPublisher().subscribe([&](const std::vector<DataStore::Label>& value) {
        heard << QStringLiteral("labels %1, stored %2").arg(value.size()).arg(store.labels().size());
    });
    const Subscription styles = store.noteStylesPublisher().subscribe([&](const auto& value) { heard << QStringLiteral("styles %1").arg(value.size()); });
    const Subscription fitting = store.noteFittingAdjustmentsPublisher().subscribe(
        [&](const auto& value) { heard << QStringLiteral("fitting %1").arg(value.stacks().size()); });
    const Subscription direction = store.rightToLeftPublisher().subscribe([&](bool value) {
        heard << QStringLiteral("rightToLeft %1, stored %2").arg(value).arg(store.rightToLeft());
    });
    const Subscription print = store.printInfoPublisher().subscribe([&](const auto&) { heard << QStringLiteral("printInfo"); });

    store.setLabels({DataStore::Label(QStringLiteral("a"), {1, 2})});
    store.setNoteStyles({});
    store.setNoteFittingAdjustments(DataStore::NoteFittingAdjustments(std::vector<IndexSet>{{1, 2}}));
    store.setRightToLeft(true);
    // There is no comparison with the old value. This second call is heard as "rightToLeft 1,
    // stored 1", the first as "rightToLeft 1, stored 0".
    store.setRightToLeft(true); // the same value is announced too
    store.setPrintInfo(DataStore::CodablePrintInfo());
    store.setId(QUuid::createUuid()); // silent
    store.setAllNoteIndexesByID({{1, 0}}); // silent

    // Six announced setter calls give twelve entries, two for each. The id and index setters ran
    // last, so an announcement from either would show up as extra entries after "printInfo".
    EXPECT_EQ(heard, (QStringList{"will change", "labels 1, stored 0", "will change", "styles 0", "will change", "fitting 1",
                                  "will change", "rightToLeft 1, stored 0", "will change", "rightToLeft 1, stored 1",
                                  "will change", "printInfo"}));
}

TEST(DataStore, PrintInfoBridgedKeepsTheObjectOfItsFirstRead)
{
    DataStore store;
    const std::shared_ptr<PrintInfo> first = store.printInfo().value();
    // This first read takes the object out of printInfo(); from here on the bridged accessor keeps
    // returning it.
    EXPECT_EQ(store.printInfoBridged(), first);

    store.setPrintInfo(DataStore::CodablePrintInfo(std::make_shared<PrintInfo>()));
    // Storing new print info does not refresh the bridged object, so the two accessors can now
    // return different instances.
    EXPECT_EQ(store.printInfoBridged(), first);

    auto replacement = std::make_shared<PrintInfo>();
    store.setPrintInfoBridged(replacement);
    EXPECT_EQ(store.printInfoBridged(), replacement);
    // The bridged setter does replace the kept object, but printInfo() does not come to share that
    // instance. Changing the replacement in place should not be relied on to reach it.
    EXPECT_NE(store.printInfo().value(), replacement);
}

TEST(DataStore, MarginsAreOneValueForTheApplication)
{
    EXPECT_EQ(DataStore::margins(), 36.0);
    DataStore::setMargins(18.0);
    EXPECT_EQ(DataStore::margins(), 18.0);
    // The value is static and would leak into later tests in the same process. The checks above
    // are non-fatal, so this line is reached even when one of them fails.
    DataStore::setMargins(36.0);
}

TEST(DataStore, FittingRecordAsDictionary)
{
    DataStore store;
    // Ids and indexes coincide on this board, so the results here cannot tell one from the other;
    // the next test does that.
    store.setNotes(notesWithIDs({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(store.noteFittingAdjustmentsAsBridgedDict().isEmpty());

    // The stacks are flattened into one list in recorded order, ascending only within each stack:
    // {4, 9} and {2, 3, 7} become 4, 9, 2, 3, 7. The boundaries between stacks are not in the
    // dictionary.
    store.setNoteFittingAdjustments(DataStore::NoteFittingAdjustments({{4, 9}, {2, 3, 7}}, {2, 5}));
    QVariantMap dictionary = store.noteFittingAdjustmentsAsBridgedDict();
    // QVariantMap sorts its keys, so this order says nothing about the order of insertion.
    EXPECT_EQ(dictionary.keys(), (QStringList{"AutoFittedIDs", "Stacks"}));
    EXPECT_EQ(dictionary.value("Stacks"), (QVariantList{qint64(4), qint64(9), qint64(2), qint64(3), qint64(7)}));
    EXPECT_EQ(dictionary.value("AutoFittedIDs").value<IndexSet>(), (IndexSet{2, 5}));

    // An empty stack adds no members, and an empty auto-fitted set leaves its key out altogether
    // instead of storing an empty value.
    store.setNoteFittingAdjustments(DataStore::NoteFittingAdjustments(std::vector<IndexSet>{{4, 9}, {}}));
    EXPECT_EQ(store.noteFittingAdjustmentsAsBridgedDict().keys(), QStringList{"Stacks"});

    // A damaged record naming every index there is gives the members that are notes.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // The two entries treat a huge range differently. Stack members are written out one by one, so
    // they have to be cut down to the notes, here 8 and 9; the auto-fitted ids travel as an
    // IndexSet and keep the whole range.
    store.setNoteFittingAdjustments(DataStore::NoteFittingAdjustments({IndexSet::fromRange(8, largest)}, IndexSet::fromRange(0, largest)));
    dictionary = store.noteFittingAdjustmentsAsBridgedDict();
    EXPECT_EQ(dictionary.value("Stacks"), (QVariantList{qint64(8), qint64(9)}));
    EXPECT_EQ(dictionary.value("AutoFittedIDs").value<IndexSet>(), IndexSet::fromRange(0, largest));
}

// Stack members are unique ids: the dictionary lists them whatever the notes are, or how many.
TEST(DataStore, FittingRecordAsDictionaryListsIdsNotIndexes)
{
    DataStore store;
    store.setNoteFittingAdjustments(DataStore::NoteFittingAdjustments(std::vector<IndexSet>{{4, 9}, {2, 3, 7}}));
    EXPECT_EQ(store.noteFittingAdjustmentsAsBridgedDict().value("Stacks"),
              (QVariantList{qint64(4), qint64(9), qint64(2), qint64(3), qint64(7)}));

    // Ids run against index order here and lie far above the three valid indexes. Output sorted by
    // id, with 4000 included although no note has it, can only come from the recorded ids.
    store.setNotes(notesWithIDs({500, 100, 300}));
    store.setNoteFittingAdjustments(DataStore::NoteFittingAdjustments(std::vector<IndexSet>{{100, 300, 500}, {4000}}));
    EXPECT_EQ(store.noteFittingAdjustmentsAsBridgedDict().value("Stacks"),
              (QVariantList{qint64(100), qint64(300), qint64(500), qint64(4000)}));

    // Ids that name no note are listed up to the allowance, all stacks together; past it a stack
    // gives the ids of its notes only.
    const qint64 allowance = DataStore::unnamedStackMembersListed;
    // The first stack holds allowance - 1 ids, none of them a note's. In the second, id 1 uses up
    // the last of the allowance, so all three members are listed. For the third nothing is left: 2
    // is dropped and 500 stays because it names a note.
    store.setNoteFittingAdjustments(DataStore::NoteFittingAdjustments(
        {IndexSet::fromRange(1000, 1000 + allowance - 2), IndexSet({1, 100, 300}), IndexSet({2, 500})}));
    const QVariantList members = store.noteFittingAdjustmentsAsBridgedDict().value("Stacks").toList();
    // Fatal, since the element access below needs a list of this length.
    ASSERT_EQ(members.size(), (allowance - 1) + 3 + 1);
    EXPECT_EQ(members.at(allowance - 2), QVariant(qint64(1000 + allowance - 2)));
    EXPECT_EQ(members.mid(allowance - 1), (QVariantList{qint64(1), qint64(100), qint64(300), qint64(500)}));
}

TEST(DataStore, StylesAsDictionaries)
{
    DataStore store;
    NoteStyle style;
    style.setName(QStringLiteral("Loud"));
    store.setNoteStyles({style, NoteStyle()});
    const QVariantList styles = store.stylesAsBridgedDict();
    // The second style is there for the count only; its dictionary is not compared.
    ASSERT_EQ(styles.size(), 2);
    EXPECT_EQ(styles[0].toMap(), style.asBridgedDict());
}

TEST(DataStore, DebugText)
{
    DataStore store;
    store.setId(QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}")));
    store.setNoteStyles({});
    // Every value in the header starts at column 43, so the padding is 43 less the length of the
    // caption: 40 after "id:", 31 after "notes.count:", 30 after "labels.count:" and 26 after
    // "noteStyles.count:". A changed caption needs its padding changed too.
    const QString spaces31(31, QLatin1Char(' '));
    EXPECT_EQ(store.tdrDebugDescription(),
              QStringLiteral("\n\nid:") + QString(40, QLatin1Char(' ')) + QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF")
                  + QStringLiteral("\nnotes.count:") + spaces31 + QStringLiteral("0")
                  + QStringLiteral("\n\nallNoteIndexesByID:\n[:]")
                  + QStringLiteral("\n\nlabels.count:") + QString(30, QLatin1Char(' ')) + QStringLiteral("0")
                  + QStringLiteral("\n\nlabels\n[]")
                  + QStringLiteral("\n\nnoteStyles.count:") + QString(26, QLatin1Char(' ')) + QStringLiteral("0\n\n"));

    store.setNotes(notesWithIDs({7}));
    // Covers two hazards of the label text: quotes inside a string must be escaped, and a range of
    // nearly all integers must be printed as its two ends, because listing its members would never
    // finish. Each run is followed by a comma and a space, the last one included.
    store.setLabels({DataStore::Label(QStringLiteral("say \"hi\""), {1, 2}),
                     DataStore::Label(QStringLiteral("all"), IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1))});
    const QString text = store.tdrDebugDescription();
    EXPECT_TRUE(text.contains(QStringLiteral("\n\nallNoteIndexesByID:\n[7: 0]\n\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n\nlabels\n[\"string: say \\\"hi\\\", connectionIDs: 1, 2, \", "
                                             "\"string: all, connectionIDs: 0-9223372036854775806, \"]\n\n")))
        << qPrintable(text);
}

// Labels naming some notes leave the list and come back where they were, the others keeping their
// order; with someone listening, each change is announced once as the whole list, before it is stored.
TEST(DataStore, LabelsTakenForNotesComeBackInTheirPlaces)
{
    using Label = DataStore::Label;
    // Label "d" names 0 to 9, so any id in that range takes it along, while "e" names nothing and
    // can never be taken. The ids {2, 4}, for example, take "a" and "b" through 2, "c" through 4,
    // and "d", but leave "f" with its 1 and 5.
    const std::vector<Label> labels{Label(QStringLiteral("a"), {1, 2}), Label(QStringLiteral("b"), {2, 3}),
                                    Label(QStringLiteral("c"), {4, 5}), Label(QStringLiteral("d"), IndexSet::fromRange(0, 9)),
                                    Label(QStringLiteral("e"), {}), Label(QStringLiteral("f"), {1, 5})};
    struct Case {
        IndexSet ids;
        IndexSet taken; // positions
    };
    const std::vector<Case> cases{
        {{7}, {3}}, {{1}, {0, 3, 5}}, {{5}, {2, 3, 5}}, {{2, 4}, {0, 1, 2, 3}}, {{20}, {}}, {{}, {}},
        {IndexSet::fromRange(0, 9), {0, 1, 2, 3, 5}},
    };
    for (const bool listening : {false, true}) {
        for (size_t c = 0; c < cases.size(); ++c) {
            const Case& test = cases[c];
            SCOPED_TRACE(::testing::Message() << "case " << c << (listening ? ", heard" : ""));
            DataStore store;
            store.setLabels(labels);
            std::vector<std::vector<Label>> heard;
            std::vector<size_t> countWhenHeard;
            // Left empty in the silent runs, so that the publisher really has no subscriber from
            // this test and both situations are exercised.
            std::optional<Subscription> subscription;
            if (listening) {
                subscription = store.labelsPublisher().subscribe([&](const std::vector<Label>& value) {
                    heard.push_back(value);
                    countWhenHeard.push_back(store.labels().size());
                });
            }
            std::vector<Label> left;
            std::vector<Label> gone;
            // Splits the original list by the expected positions, keeping the order on both sides,
            // to get what the store should hold and what it should hand out.
            for (size_t position = 0; position < labels.size(); ++position)
                (test.taken.contains(qint64(position)) ? gone : left).push_back(labels[position]);

            DataStore::TakenLabels taken = store.takeLabelsNaming(test.ids);
            EXPECT_EQ(taken.positions, test.taken);
            EXPECT_EQ(taken.labels, gone);
            EXPECT_EQ(store.labels(), left);
            store.putBackLabels(std::move(taken));
            EXPECT_EQ(store.labels(), labels);
            // Taking announces the shortened list while the full one is stored, and putting back
            // the reverse. For ids {5} the stored counts heard are 6, then 3. This has to be
            // checked before the second round below, which announces again.
            if (listening && !test.taken.isEmpty()) {
                EXPECT_EQ(heard, (std::vector<std::vector<Label>>{left, labels}));
                EXPECT_EQ(countWhenHeard, (std::vector<size_t>{labels.size(), left.size()}));
            } else {
                EXPECT_TRUE(heard.empty()) << "nothing changed, nothing announced";
            }
            // Again, and for other notes in between, on the list as the round trip left it.
            DataStore::TakenLabels again = store.takeLabelsNaming(test.ids);
            EXPECT_EQ(again.positions, test.taken);
            DataStore::TakenLabels more = store.takeLabelsNaming({3});
            // Positions refer to the list as it was when the labels were taken, so nested takes
            // must be put back last first. With ids {1}, the first take leaves b, c, e and the
            // second removes "b" from position 0 of that; restoring it first gives b, c, e again,
            // where positions 0, 3 and 5 are right once more.
            store.putBackLabels(std::move(more));
            store.putBackLabels(std::move(again));
            EXPECT_EQ(store.labels(), labels);
        }
    }
}

// The labels of a few notes are found from an index of the notes each label names: kept through
// labels taken and put back, made anew when the labels are written.
TEST(DataStore, LabelsOfAFewNotesAreFoundAsTheListChanges)
{
    using Label = DataStore::Label;
    DataStore store;
    store.setLabels({Label(QStringLiteral("a"), {1, 2}), Label(QStringLiteral("b"), {2, 3}), Label(QStringLiteral("c"), {4, 5})});
    EXPECT_EQ(store.positionsOfLabelsNaming({7}), IndexSet());
    DataStore::TakenLabels taken = store.takeLabelsNaming({2});
    EXPECT_EQ(taken.positions, IndexSet::fromRange(0, 1));
    EXPECT_EQ(store.positionsOfLabelsNaming({1}), IndexSet());
    // Positions follow the shortened list: with "a" and "b" gone, "c" has moved from 2 to 0.
    EXPECT_EQ(store.positionsOfLabelsNaming({5}), IndexSet(qint64(0)));
    store.putBackLabels(std::move(taken));
    EXPECT_EQ(store.positionsOfLabelsNaming({1}), IndexSet(qint64(0)));
    // An id that no label names adds nothing: 3 finds "b" at position 1, and 9 is in no label yet.
    EXPECT_EQ(store.positionsOfLabelsNaming(IndexSet(3).united(IndexSet(9))), IndexSet(qint64(1)));
    store.setLabels({Label(QStringLiteral("d"), {9, 10})});
    EXPECT_EQ(store.positionsOfLabelsNaming({9}), IndexSet(qint64(0)));
    // Writing the list must drop the old entries as well as add the new ones; a leftover for id 1
    // would point at position 0, which now belongs to "d".
    EXPECT_EQ(store.positionsOfLabelsNaming({1}), IndexSet());
}
