// Reading the notes and background shapes: the drawing order, the containers, repeated and missing
// unique ids, and positions left of or above the board.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "DocumentReadingSupport.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/ConnectionCount.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>

using namespace tdr;
using tdrtest::captureLogLines;
using tdrtest::documentFixture;
using tdrtest::documentWith;
using tdrtest::readDocument;
using tdrtest::uniqueIDs;

namespace {

std::vector<QPointF> positions(const DataStore& store)
{
    return tdrtest::noteValues(store, &TDRNote::position);
}

QString note(qint64 id, const char* position = "0.0,0.0")
{
    return QStringLiteral(R"(<Note ID="%1" Position="%2"/>)").arg(id).arg(QLatin1String(position));
}

} // namespace

TEST(TDRDataManagerReadingNotes, BackgroundShapesOpenBelowEveryNote)
{
    // Written notes first, shapes second: the shapes still come first.
    const auto manager = readDocument(documentWith(
        QStringLiteral(R"(<Notes><Note ID="2"/><Note ID="3"/></Notes><BackgroundShapes><Shape ID="1"/></BackgroundShapes>)")));
    EXPECT_EQ(uniqueIDs(*manager->dataStore()), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(manager->dataStore()->notes()[0]->itemType(), TDRNote::NoteType::shape);
}

TEST(TDRDataManagerReadingNotes, TheElementNotTheContainerDecidesTheKind)
{
    // A shape inside "Notes" opens as a shape, after the shapes of "BackgroundShapes"; a comment
    // between notes is passed over.
    const auto manager = readDocument(documentFixture(QStringLiteral("containers.tand")));
    ASSERT_FALSE(manager->documentReadErrorString());
    const DataStore& store = *manager->dataStore();
    EXPECT_EQ(uniqueIDs(store), (std::vector<qint64>{1, 2, 5, 3}));
    EXPECT_EQ(store.notes()[2]->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(store.notes()[3]->itemType(), TDRNote::NoteType::item);

    // The rest of the fixture: the containers holding more than elements give nothing.
    EXPECT_TRUE(store.labels().empty());
    EXPECT_TRUE(store.noteFittingAdjustments().stacks().empty());
    ASSERT_EQ(store.noteStyles().size(), 2u);
    EXPECT_EQ(store.noteStyles()[0].name(), QStringLiteral("also kept"));
}

TEST(TDRDataManagerReadingNotes, ADocumentWithoutNotesLeavesTheNotesAsTheyAre)
{
    const auto manager = readDocument(documentFixture(QStringLiteral("board.tand")));
    ASSERT_EQ(manager->dataStore()->notes().size(), 4u);
    manager->update(documentWith(QStringLiteral("<Notes/><BackgroundShapes><!-- none --></BackgroundShapes>")));
    EXPECT_EQ(manager->dataStore()->notes().size(), 4u);
    EXPECT_FALSE(manager->notes(*TDRDataManager::xmlRoot(documentWith(QStringLiteral("<Notes/>")))));
}

TEST(TDRDataManagerReadingNotes, NegativeCoordinatesMoveEveryNote)
{
    const auto manager = readDocument(documentFixture(QStringLiteral("negative-coordinates.tand")));
    // Shape (0, 0), note (-50, 10), note (30, -20): everything moves right by 50 and down by 20.
    EXPECT_EQ(positions(*manager->dataStore()), (std::vector<QPointF>{{50, 20}, {0, 30}, {80, 0}}));

    // Only the axis that needs it moves; a board at non-negative coordinates keeps them exactly.
    EXPECT_EQ(positions(*readDocument(documentWith(QStringLiteral("<Notes>%1%2</Notes>").arg(note(1, "-0.5,3.3"), note(2, "7.7,0.0"))))->dataStore()),
              (std::vector<QPointF>{{0, 3.3}, {8.2, 0}}));
    EXPECT_EQ(positions(*readDocument(documentWith(QStringLiteral("<Notes>%1%2</Notes>").arg(note(1, "0.1,3.3"), note(2, "-0.0,0.0"))))->dataStore()),
              (std::vector<QPointF>{{0.1, 3.3}, {-0.0, 0}}));
}

TEST(TDRDataManagerReadingNotes, PositionsStayOnTheBoard)
{
    const double edge = maximumBoardCoordinate;
    const auto manager = readDocument(documentWith(QStringLiteral("<Notes>%1%2%3%4</Notes>")
                                                       .arg(note(1, "-1e300,5"), note(2, "16777215,1e300"), note(3, "nan,inf"),
                                                            note(4, "-inf,-nan"))));
    for (const QPointF& point : positions(*manager->dataStore())) {
        EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
        EXPECT_GE(point.x(), 0.0);
        EXPECT_LE(point.x(), edge);
        EXPECT_GE(point.y(), 0.0);
        EXPECT_LE(point.y(), edge);
    }
    EXPECT_EQ(manager->dataStore()->notes()[1]->position().x(), edge);
}

TEST(TDRDataManagerReadingNotes, RepeatedAndMissingIDsAreRenumbered)
{
    const auto manager = TDRDataManager::create();
    const QStringList lines = captureLogLines([&] { manager->update(documentFixture(QStringLiteral("duplicate-ids.tand"))); });
    EXPECT_TRUE(lines.contains(QStringLiteral("Warning: Notes with a missing or repeated ID were given the new IDs 10-12")))
        << lines.join(QLatin1Char('\n')).toStdString();
    const DataStore& store = *manager->dataStore();
    // The shape 9, the first 4, then the later 4, the note without an id and the unreadable one.
    EXPECT_EQ(uniqueIDs(store), (std::vector<qint64>{9, 4, 10, 11, 12}));
    EXPECT_EQ(store.notes()[2]->string(), QStringLiteral("second four"));
    // References to the repeated id keep naming its first holder.
    EXPECT_EQ(store.noteWith(4), store.notes()[1]);
    EXPECT_EQ(store.notes()[0]->connectedNoteIDs(), IndexSet(4));
    EXPECT_EQ(store.labels().size(), 1u);
}

TEST(TDRDataManagerReadingNotes, AStackNamingARepeatedIDKeepsTheHolderInItsColumn)
{
    // Two columns each recording a stack with an id 4; the second 4 is renumbered to 9.
    const auto manager = TDRDataManager::create();
    captureLogLines([&] { manager->update(documentFixture(QStringLiteral("duplicate-ids-in-stacks.tand"))); });
    const DataStore& store = *manager->dataStore();
    ASSERT_EQ(uniqueIDs(store), (std::vector<qint64>{4, 5, 6, 9, 8}));
    EXPECT_EQ(store.noteFittingAdjustments().stacks(), (std::vector<IndexSet>{IndexSet{4, 5}, IndexSet{6, 9}}));
}

// A stack naming a huge range of ids costs what the notes do, not what the range holds.
TEST(TDRDataManagerReadingNotes, AStackOfAHugeRangeIsRepairedByTheNotesItNames)
{
    const QString notes = QStringLiteral(
        "<Notes><Note ID=\"4\" Position=\"10,10\" Width=\"100\"/><Note ID=\"5\" Position=\"10,40\" Width=\"100\"/>"
        "<Note ID=\"4\" Position=\"300,40\" Width=\"100\"/></Notes>");
    std::shared_ptr<TDRDataManager> manager;
    captureLogLines([&] {
        manager = readDocument(documentWith(
            notes + QStringLiteral("<Stacks><Stack>4-9000000000000000000</Stack><Stack>0-3,5</Stack></Stacks>")));
    });
    const DataStore& store = *manager->dataStore();
    ASSERT_EQ(uniqueIDs(store), (std::vector<qint64>{4, 5, 6}));
    // The range names the renumbered 4 (now 6), level with 5: it holds the range's 4, now 6. The
    // other stack names no holder of 4 and stays as written.
    EXPECT_EQ(store.noteFittingAdjustments().stacks(),
              (std::vector<IndexSet>{IndexSet::fromRange(5, 9000000000000000000), IndexSet{0, 1, 2, 3, 5}}));
}

// Notes 1…n each naming `named` (as written: itself and ids of no note included), then, when
// `lastNames` is given, one more note naming that.
QString notesNaming(int n, const QString& named, const QString& lastNames = QString())
{
    QString notes = QStringLiteral("<Notes>");
    for (int id = 1; id <= n; ++id)
        notes += QStringLiteral(R"(<Note ID="%1"><ConnectedNoteIDs>%2</ConnectedNoteIDs></Note>)").arg(id).arg(named);
    if (!lastNames.isEmpty())
        notes += QStringLiteral(R"(<Note ID="%1"><ConnectedNoteIDs>%2</ConnectedNoteIDs></Note>)")
                     .arg(n + 1)
                     .arg(lastNames);
    return notes + QStringLiteral("</Notes>");
}

// A board whose notes name more connections than a board holds is not opened: made symmetric and
// drawn they would hold the program for minutes or take all its memory. The count is of the
// connections the store would keep (each pair once, whichever note names it, only among notes
// that exist), so a board at the bound opens whole.
TEST(TDRDataManagerReadingNotes, ABoardOfMoreConnectionsThanABoardHoldsIsRefusedNamingTheBound)
{
    ASSERT_EQ(maximumBoardConnections, 1000000);
    // 1,414 notes all joined make 998,991 connections; a last note naming 1,009 of them makes
    // 1,000,000. Ids of no note make none, however many a range names.
    const struct {
        const char* name;
        QString notes;
        std::optional<qint64> connections; // none: refused
    } rows[] = {
        {"at the bound", notesNaming(1414, QStringLiteral("1-1414"), QStringLiteral("1-1009")), 1000000},
        {"one past it", notesNaming(1414, QStringLiteral("1-1414"), QStringLiteral("1-1010")), std::nullopt},
        {"every note naming every id", notesNaming(1000, QStringLiteral("0-9223372036854775806")), 499500},
        {"every note naming every note", notesNaming(20000, QStringLiteral("1-20000")), std::nullopt},
    };
    const QString reason = QStringLiteral("The board has more than %1 connections").arg(QLocale().toString(1000000));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto manager = readDocument(documentWith(row.notes));
        const DataStore& store = *manager->dataStore();
        if (row.connections) {
            EXPECT_FALSE(manager->documentReadErrorString());
            qint64 ends = 0;
            for (const std::shared_ptr<TDRNote>& note : store.notes())
                ends += note->connectedNoteIDs().count();
            EXPECT_EQ(ends, 2 * *row.connections);
        } else {
            EXPECT_TRUE(manager->documentReadErrorString());
            EXPECT_EQ(manager->documentParseFailure(), std::optional(reason));
            EXPECT_TRUE(store.notes().empty());
        }
    }
}

TEST(TDRDataManagerReadingNotes, FreshIDs)
{
    const qint64 largest = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        QString notes;
        std::vector<qint64> ids;
    };
    const Case cases[] = {
        {"unique ids are kept as written", note(7) + note(3) + note(0), {7, 3, 0}},
        {"no id at all counts from 0", QStringLiteral("<Note/><Note/><Note/>"), {0, 1, 2}},
        {"a negative id is none", note(-1) + note(-5) + note(2), {3, 4, 2}},
        {"an id that is not a whole number is none", QStringLiteral(R"(<Note ID="2.5"/><Note ID=" 1"/><Note ID="99999999999999999999"/>)"), {0, 1, 2}},
        {"past the largest id, the lowest free ones", note(largest) + note(largest) + note(0) + note(2) + note(largest), {largest, 1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TDRDataManager> manager;
        captureLogLines([&] { manager = readDocument(documentWith(QStringLiteral("<Notes>%1</Notes>").arg(c.notes))); });
        EXPECT_EQ(uniqueIDs(*manager->dataStore()), c.ids);
    }
}

TEST(TDRDataManagerReadingNotes, NothingIsLoggedForADocumentWithoutRepeats)
{
    EXPECT_TRUE(captureLogLines([] { readDocument(documentFixture(QStringLiteral("board.tand"))); }).isEmpty());
}

TEST(TDRDataManagerReadingNotes, EveryPictureOpens)
{
    // GIF, PDF, SVG (kept, shown as the placeholder), JPEG, and bytes that are no picture at all.
    const auto manager = readDocument(documentFixture(QStringLiteral("pictures.tand")));
    ASSERT_FALSE(manager->documentReadErrorString());
    const DataStore& store = *manager->dataStore();
    ASSERT_EQ(store.notes().size(), 5u);
    for (const std::shared_ptr<TDRNote>& picture : store.notes())
        EXPECT_TRUE(picture->image()) << picture->uniqueID();
    EXPECT_TRUE(store.notes()[2]->xmlIncompatibleSVGElement());
    EXPECT_EQ(store.notes()[3]->imageFileName(), QStringLiteral("../../squares.jpg")); // kept as written
    EXPECT_TRUE(manager->thoughtGroupView().backgroundColor().isPattern());
}
