// Construction of a data store (its id, the default note styles and print info it starts with) and
// its coded form: the whole board through JSON text and back, required members, the id index kept
// as written, and the canvas's editable flag.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DefaultNoteStylesFile.h"

#include "FakeDataManager.h"
#include "Platform/DecodingError.h"
#include "Platform/PrintInfo.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeDataManager;
using tdrtest::noteWithID;

namespace {

// Restores the process-wide defaults a test changes.
class DataStoreConstruction : public ::testing::Test {
protected:
    ~DataStoreConstruction() override
    {
        DefaultNoteStylesFile::installAsDataStoreSource();
        PrintInfo::setShared(PrintInfo());
        DataStore::setMargins(36.0);
    }
};

NoteStyle styleNamed(const QString& name)
{
    NoteStyle style;
    style.setName(name);
    return style;
}

// Through JSON text, as the form travels.
QJsonValue throughText(const QJsonObject& object)
{
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).object();
}

// A board with a canvas: three notes (the first connected to the others on its side only), a
// label, two styles, a fitting record, landscape print settings, right to left, editing locked.
struct Board {
    Board() : manager(std::make_shared<FakeDataManager>()), store(manager)
    {
        DataStore::Notes notes{noteWithID(10, IndexSet({11, 12})), noteWithID(11), noteWithID(12)};
        notes[0]->setString(QStringLiteral("first"));
        notes[1]->setPosition(QPointF(140.5, -30));
        store.setNotes(std::move(notes));
        store.setLabels({Label(QStringLiteral("because"), IndexSet({10, 12}))});
        store.setNoteStyles({styleNamed(QStringLiteral("Plain")), styleNamed(QStringLiteral("Loud"))});
        store.setNoteFittingAdjustments(NoteFittingAdjustments({IndexSet({10, 11}), IndexSet(12)}, IndexSet({10, 12})));
        store.printInfo().value()->setOrientation(PrintInfo::Orientation::landscape);
        store.setRightToLeft(true);
        manager->canvas.setIsEditable(false);
    }

    std::shared_ptr<FakeDataManager> manager;
    DataStore store;
};

} // namespace

TEST_F(DataStoreConstruction, EachStoreAsksForTheDefaultStylesAnew)
{
    EXPECT_EQ(DataStore().noteStyles().size(), NoteStyle::builtInDefaultStyles().size());

    int asked = 0;
    DataStore::setDefaultNoteStylesProvider([&] {
        ++asked;
        return std::vector<NoteStyle>(size_t(asked), styleNamed(QStringLiteral("From the file")));
    });
    const DataStore first;
    const DataStore second;
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(first.noteStyles().size(), 1u);
    EXPECT_EQ(second.noteStyles().size(), 2u);
    EXPECT_EQ(second.noteStyles().front().name(), QStringLiteral("From the file"));

    DataStore::setDefaultNoteStylesProvider({}); // back to the stock styles
    EXPECT_EQ(DataStore().noteStyles().size(), NoteStyle::builtInDefaultStyles().size());
}

// A new board's page is the paper less the page margin on every side, as it prints; the rest of
// its page setup is the process-wide print info's. The margin is the one at the store's making.
TEST_F(DataStoreConstruction, ANewStoreCopiesTheProcessWidePrintInfoWithThePageMargin)
{
    const auto withMargin = [](PrintInfo info, double margin) {
        info.setLeftMargin(margin);
        info.setRightMargin(margin);
        info.setTopMargin(margin);
        info.setBottomMargin(margin);
        return info;
    };
    EXPECT_EQ(*DataStore().printInfo().value(), withMargin(PrintInfo(), 36.0)) << "Letter, 36 on every side";

    PrintInfo a4;
    a4.setPaperSize(QSizeF(595, 842));
    a4.setPaperName(QStringLiteral("A4"));
    PrintInfo::setShared(a4);
    const DataStore store;
    EXPECT_EQ(*store.printInfo().value(), withMargin(a4, 36.0));
    store.printInfo().value()->setScalingFactor(0.5);
    EXPECT_EQ(PrintInfo::shared(), a4); // a copy, not the shared one

    DataStore::setMargins(20.0);
    EXPECT_EQ(*DataStore().printInfo().value(), withMargin(a4, 20.0));
    EXPECT_EQ(store.printInfo().value()->leftMargin(), 36.0) << "a made store keeps its own";
}

TEST(DataStoreJSON, TheWholeBoardReadsBack)
{
    const Board board;
    const std::unique_ptr<DataStore> read = DataStore::decode(throughText(board.store.encode()));

    EXPECT_EQ(read->id(), board.store.id());
    ASSERT_EQ(read->notes().size(), 3u);
    for (size_t index = 0; index < 3; ++index) {
        const TDRNote& original = *board.store.notes()[index];
        const TDRNote& copy = *read->notes()[index];
        EXPECT_EQ(copy.uniqueID(), original.uniqueID());
        EXPECT_EQ(copy.position(), original.position());
        EXPECT_EQ(copy.string(), original.string());
        EXPECT_EQ(copy.connectedNoteIDs(), original.connectedNoteIDs());
    }
    EXPECT_EQ(read->allNoteIndexesByID(), board.store.allNoteIndexesByID());
    EXPECT_EQ(read->labels(), board.store.labels());
    ASSERT_EQ(read->noteStyles().size(), 2u);
    EXPECT_EQ(read->noteStyles()[1], board.store.noteStyles()[1]);
    EXPECT_EQ(read->noteStyles()[1].name(), QStringLiteral("Loud"));
    EXPECT_EQ(read->noteFittingAdjustments(), board.store.noteFittingAdjustments());
    EXPECT_EQ(*read->printInfo().value(), *board.store.printInfo().value());
    EXPECT_EQ(read->decodedIsEditable(), std::optional<bool>(false)); // the canvas's flag

    // Not carried: the link, the bridged print info, the direction.
    EXPECT_EQ(read->dataManager(), nullptr);
    EXPECT_FALSE(read->rightToLeft());
}

TEST(DataStoreJSON, EveryMemberIsRequired)
{
    const Board board;
    const QJsonObject written = board.store.encode();
    const char* members[] = {"id", "notes", "allNotesIndexedByID", "isEditable", "codablePrintInfo",
                             "labels", "noteStyles", "noteFittingAdjustments"};
    for (const char* member : members) {
        QJsonObject missing = written;
        missing.remove(QLatin1StringView(member));
        EXPECT_THROW(DataStore::decode(missing), DecodingError) << member;
        QJsonObject null = written;
        null.insert(QLatin1StringView(member), QJsonValue::Null);
        EXPECT_THROW(DataStore::decode(null), DecodingError) << member;
    }
    QJsonObject extra = written;
    extra.insert(QStringLiteral("uiSettings"), QJsonObject{{QStringLiteral("zoom"), 2}});
    EXPECT_EQ(DataStore::decode(extra)->id(), board.store.id());
}

TEST(DataStoreJSON, MembersOfTheWrongShapeFailTheStore)
{
    const QJsonObject written = Board().store.encode();
    struct Case {
        const char* member;
        QJsonValue value;
    };
    const Case cases[] = {
        {"id", QStringLiteral("not a uuid")},
        {"notes", QJsonArray{1}},
        {"allNotesIndexedByID", QJsonObject{{QStringLiteral("ten"), 0}}},
        {"allNotesIndexedByID", QJsonObject{{QStringLiteral("10"), 0.5}}},
        {"isEditable", 1},
        {"codablePrintInfo", QStringLiteral("@@@")},
        {"labels", QJsonArray{QJsonObject{{QStringLiteral("string"), QStringLiteral("no ids")}}}},
        {"noteStyles", QJsonArray{QJsonObject()}},
        {"noteFittingAdjustments", QJsonObject{{QStringLiteral("stacks"), QJsonArray()}}},
    };
    for (const Case& c : cases) {
        QJsonObject object = written;
        object.insert(QLatin1StringView(c.member), c.value);
        EXPECT_THROW(DataStore::decode(object), DecodingError) << c.member;
    }
    EXPECT_THROW(DataStore::decode(QJsonArray{written}), DecodingError);
}

TEST(DataStoreJSON, ConnectionsAreMadeSymmetricWhileTheIdIndexIsKeptAsWritten)
{
    const Board board;
    // Written one-sided, past the store's fix-up: 10 lists 11, 12 and 99 (no such note), and
    // 11 and 12 list nothing.
    board.store.noteAt(0)->setConnectedNoteIDs(IndexSet({11, 12, 99}));
    board.store.noteAt(1)->setConnectedNoteIDs(IndexSet());
    board.store.noteAt(2)->setConnectedNoteIDs(IndexSet());
    QJsonObject object = board.store.encode();

    const std::unique_ptr<DataStore> read = DataStore::decode(object);
    EXPECT_EQ(read->noteAt(0)->connectedNoteIDs(), IndexSet({11, 12}));
    EXPECT_EQ(read->noteAt(1)->connectedNoteIDs(), IndexSet(10));
    EXPECT_EQ(read->noteAt(2)->connectedNoteIDs(), IndexSet(10));

    object.insert(QStringLiteral("allNotesIndexedByID"), QJsonObject{{QStringLiteral("10"), 2}, {QStringLiteral("77"), 9}});
    const std::unique_ptr<DataStore> disagreeing = DataStore::decode(object);
    EXPECT_EQ(disagreeing->allNoteIndexesByID(), (DataStore::NoteIndexesByID{{10, 2}, {77, 9}}));
    EXPECT_EQ(disagreeing->noteWith(10), disagreeing->noteAt(2)); // trusted as written
    EXPECT_EQ(disagreeing->noteWith(77), nullptr);                // yet no lookup reads past the notes
}

TEST(DataStoreJSON, WithoutACanvasTheEditableFlagIsTheOneDecoded)
{
    EXPECT_EQ(DataStore().encode().value(QStringLiteral("isEditable")), QJsonValue(true));
    const std::unique_ptr<DataStore> read = DataStore::decode(Board().store.encode());
    EXPECT_EQ(read->encode().value(QStringLiteral("isEditable")), QJsonValue(false));
    EXPECT_EQ(DataStore().decodedIsEditable(), std::nullopt);
}
