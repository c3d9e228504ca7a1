// A save finds the background shapes' auto-fit answers from its snapshot, on the thread that
// writes the file, by the rule the canvas answers by. Whatever the board, the file must be the one
// written when the canvas itself is asked for every shape as the snapshot is taken.
#include "Classes/Coordinator/FixtureBoardSession.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Platform/Color.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <optional>

using namespace tdr;
using tdrtest::captureStdout;

namespace {

using Session = tdrtest::FixtureBoardSession;

// The board's canvas in every answer but one: it gives no drawing order for the stored rule, so a
// save asks it for the shapes' answers on the main thread.
class AskedOnTheMainThread : public TDRThoughtGroupViewInterface {
public:
    explicit AskedOnTheMainThread(TDRThoughtGroupView& canvas) : m_canvas(canvas) {}

    QUuid id() const override { return m_canvas.id(); }
    bool isEditable() const override { return m_canvas.isEditable(); }
    void setIsEditable(bool editable) override { m_canvas.setIsEditable(editable); }
    Color backgroundColor() const override { return m_canvas.backgroundColor(); }
    void setBackgroundColor(const Color& color) override { m_canvas.setBackgroundColor(color); }
    QSizeF textNotePadding() const override { return m_canvas.textNotePadding(); }
    void setTextNotePadding(const QSizeF& padding) override { m_canvas.setTextNotePadding(padding); }
    QRectF rectOfNoteAtIndex(qint64 index) const override { return m_canvas.rectOfNoteAtIndex(index); }
    QRectF storedRectOfNoteAtIndex(qint64 index) const override { return m_canvas.storedRectOfNoteAtIndex(index); }
    std::optional<std::vector<qint64>> indexesOfNotesReachingX(double x, double top, double bottom) const override
    {
        return m_canvas.indexesOfNotesReachingX(x, top, bottom);
    }
    bool isAutoFittedItemAtIndex(qint64 index) const override { return m_canvas.isAutoFittedItemAtIndex(index); }
    IndexSet autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>& storedRects) const override
    {
        return m_canvas.autoFittedShapes(shapes, storedRects);
    }
    std::optional<QString> storedLayoutRules() const override { return m_canvas.storedLayoutRules(); }
    void autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth) override
    {
        m_canvas.autoFitNotesAtIndexes(indexes, maxWidth);
    }
    void reloadData() override { m_canvas.reloadData(); }
    IndexSet usedUniqueIDs() const override { return m_canvas.usedUniqueIDs(); }
    double scaleFactor() const override { return m_canvas.scaleFactor(); }
    QRectF visibleRect() const override { return m_canvas.visibleRect(); }
    IndexSet selectedNoteIndexes() const override { return m_canvas.selectedNoteIndexes(); }
    bool arrowKeysMoveNotes() const override { return m_canvas.arrowKeysMoveNotes(); }
    std::optional<QString> windowSavedFrame() const override { return m_canvas.windowSavedFrame(); }
    bool windowIsFullScreen() const override { return m_canvas.windowIsFullScreen(); }

private:
    TDRThoughtGroupView& m_canvas;
};

// Hands the store the canvas that gives no drawing order.
class AskingProvider : public TDRThoughtGroupViewProvider {
public:
    explicit AskingProvider(TDRThoughtGroupView& canvas) : m_canvas(canvas) {}
    TDRThoughtGroupViewInterface& thoughtGroupView() const override { return m_canvas; }

private:
    mutable AskedOnTheMainThread m_canvas;
};

QByteArray writtenFrom(const Session& s, const TDRThoughtGroupViewInterface& canvas)
{
    std::optional<QByteArray> bytes;
    captureStdout([&] {
        if (const std::optional<DataStore::Snapshot> snapshot = s.manager->dataStore()->snapshot(canvas, *s.manager->documentUISettings()))
            bytes = DataStore::asXml(*snapshot);
    });
    return bytes.value_or(QByteArray("(not written)"));
}

IndexSet fittedIDs(const Session& s)
{
    std::optional<DataStore::Snapshot> snapshot;
    captureStdout([&] { snapshot = s.manager->dataStore()->snapshot(*s.manager); });
    return snapshot ? snapshot->autoFittedIDs() : IndexSet();
}

// Shapes over a stack that reaches past one of them, a shape inside another drawn in front of it,
// one inside another drawn behind it, and a shape apart with one note.
const char* const shapesBoard = R"(<?xml version="1.0" encoding="UTF-8"?>
<TandrelDocument Version="1.2" ID="5D1F2A3B-4C5D-6E7F-8091-A2B3C4D5E6F7">
  <Notes>
    <Note ID="1" Position="20.0,20.0" Width="100.0"><String>Top of a stack</String></Note>
    <Note ID="2" Position="20.0,50.0" Width="100.0"><String>Middle</String></Note>
    <Note ID="3" Position="20.0,80.0" Width="100.0"><String>Bottom, reaching past the shape</String></Note>
    <Note ID="4" Position="620.0,40.0" Width="80.0"><String>Inside two shapes</String></Note>
    <Note ID="5" Position="1220.0,40.0" Width="80.0"><String>Inside two more</String></Note>
    <Note ID="6" Position="1820.0,40.0" Width="90.0"><String>Alone</String></Note>
  </Notes>
  <BackgroundShapes>
    <Shape ID="10" Position="5.0,5.0" Width="200.0" Height="40.0"/>
    <Shape ID="11" Position="580.0,10.0" Width="300.0" Height="250.0"/>
    <Shape ID="12" Position="600.0,30.0" Width="150.0" Height="100.0"/>
    <Shape ID="13" Position="1200.0,30.0" Width="150.0" Height="100.0"/>
    <Shape ID="14" Position="1180.0,10.0" Width="300.0" Height="250.0"/>
    <Shape ID="15" Position="1800.0,20.0" Width="150.0" Height="80.0"/>
  </BackgroundShapes>
  <Stacks>
    <Stack>1-3</Stack>
  </Stacks>
</TandrelDocument>
)";

// Copies of a shape standing at one point with copies of a note on them, as pastes of copies leave
// them, every shape recorded as fitted: at the board's corner (where auto-fit leaves no margin),
// or away from it with a note stacked under the notes and another hanging under the shapes.
QByteArray copiesAtOnePoint(bool atTheCorner)
{
    const QString shapeAt = atTheCorner ? QStringLiteral("0.0,0.0") : QStringLiteral("100.0,100.0");
    const QString noteAt = atTheCorner ? QStringLiteral("10.0,10.0") : QStringLiteral("110.0,110.0");
    QString notes;
    QString shapes;
    QStringList recorded;
    for (int copy = 0; copy < 6; ++copy) {
        shapes += QStringLiteral(R"(<Shape ID="%1" Position="%2" Width="220.0" Height="60.5"/>)").arg(copy + 1).arg(shapeAt);
        recorded << QString::number(copy + 1);
    }
    for (int copy = 0; copy < 4; ++copy)
        notes += QStringLiteral(R"(<Note ID="%1" Position="%2" Width="200.0"><String>A copy</String></Note>)").arg(copy + 11).arg(noteAt);
    if (!atTheCorner) {
        notes += QStringLiteral(R"(<Note ID="20" Position="110.0,141.0" Width="200.0"><String>Stacked under the copies</String></Note>)");
        notes += QStringLiteral(R"(<Note ID="21" Position="100.0,167.0" Width="220.0"><String>Hanging under the shapes</String></Note>)");
    }
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<TandrelDocument Version="1.2" ID="5D1F2A3B-4C5D-6E7F-8091-A2B3C4D5E6F8">
  <Notes>%1</Notes>
  <BackgroundShapes>%2</BackgroundShapes>
  <AutoFit>%3</AutoFit>
</TandrelDocument>
)")
        .arg(notes, shapes, recorded.join(QLatin1Char(',')))
        .toUtf8();
}

struct Change {
    const char* what;
    std::function<void(Session&)> apply;
    std::optional<bool> fitsTheShapeOverTheStack; // on the board above: whether shape 10 is recorded
};

// Each shape moved by `offset(frame)`, items left where they are.
void moveShapes(Session& s, const std::function<QPointF(const TDRNote&)>& offset)
{
    std::vector<QPointF> positions;
    std::vector<IndexSet::Range> shapes;
    for (qint64 index = 0; index < s.count(); ++index) {
        const TDRNote& note = *s.notes()[size_t(index)];
        if (note.itemType() == TDRNote::NoteType::shape) {
            positions.push_back(note.position() + offset(note));
            shapes.push_back({index, index});
        }
    }
    s.coordinator->setPositions(positions, IndexSet::fromRanges(shapes), true);
}

} // namespace

TEST(TDRCoordinatorShapeFitRecord, IsTheOneTheCanvasGivesWhenAskedForEveryShape)
{
    const auto everyItemFitted = [](Session& s) { s.canvas->autoFitNotesAtIndexes(IndexSet::fromRange(0, s.count() - 1), 0); };
    const std::vector<Change> changes = {
        {"as opened", [](Session&) {}, false},
        {"every item fitted", everyItemFitted, true},
        {"every item fitted, then the shapes moved away", [&](Session& s) {
             everyItemFitted(s);
             moveShapes(s, [](const TDRNote&) { return QPointF(3000, 7); });
         }, false},
        // Each shape then overlaps only the right edge of what it was fitted around: the one over
        // the stack holds the stack's widest note alone, and is fitted through the stack.
        {"every item fitted, then the shapes moved right", [&](Session& s) {
             everyItemFitted(s);
             moveShapes(s, [](const TDRNote& shape) { return QPointF(shape.width() - 15, 0); });
         }, true},
        {"every item fitted, then a stacked note widened", [&](Session& s) {
             everyItemFitted(s);
             s.coordinator->setWidth(s.notes()[1]->width() + 40, s.notes()[1]->position(), 1, 0, true);
         }, std::nullopt},
    };
    const std::vector<QByteArray> boards = {
        QByteArray(shapesBoard),
        Session::fixtureBytes(QStringLiteral("documents/write-stacks-and-autofit.tand")),
        Session::fixtureBytes(QStringLiteral("documents/board.tand")),
        Session::fixtureBytes(QStringLiteral("documents/containers.tand")),
        Session::fixtureBytes(QStringLiteral("documents/duplicate-ids.tand")),
        Session::fixtureBytes(QStringLiteral("documents/negative-coordinates.tand")),
        Session::fixtureBytes(QStringLiteral("documents/write-rich-board.tand")),
        copiesAtOnePoint(true),
        copiesAtOnePoint(false),
    };
    for (size_t board = 0; board < boards.size(); ++board) {
        ASSERT_FALSE(boards[board].isEmpty()) << board;
        for (const Change& change : changes) {
            SCOPED_TRACE(testing::Message() << "board " << board << ", " << change.what);
            Session s(boards[board]);
            captureStdout([&] { change.apply(s); });
            s.endEvent();
            const AskedOnTheMainThread asked(*s.canvas);
            const QByteArray expected = writtenFrom(s, asked);
            EXPECT_EQ(writtenFrom(s, *s.canvas), expected);
            EXPECT_EQ(s.writtenAfresh(), expected);
            if (board == 0 && change.fitsTheShapeOverTheStack)
                EXPECT_EQ(fittedIDs(s).contains(10), *change.fitsTheShapeOverTheStack);
        }
    }
}

// The repair after opening fits again the shapes recorded as fitted that no longer are: found from
// the stored frames as a save finds them, they are the ones the canvas itself finds unfitted.
TEST(TDRCoordinatorShapeFitRecord, TheRepairFitsTheShapesTheCanvasFindsUnfitted)
{
    const auto openedWithTheRepairAsking = [](const QByteArray& bytes, bool askTheCanvas) {
        auto manager = TDRDataManager::create();
        auto canvas = std::make_shared<TDRThoughtGroupView>();
        auto undo = std::make_shared<UndoManager>();
        captureStdout([&] {
            manager->setThoughtGroupView(canvas);
            manager->update(bytes);
            const std::shared_ptr<TDRCoordinator> coordinator = TDRCoordinator::create(manager);
            coordinator->setUndoManager(undo);
            canvas->reloadData();
            // The store reaches its canvas through a provider; the coordinator the real one.
            const std::shared_ptr<DataStore> store = manager->dataStore();
            const auto asked = std::make_shared<AskingProvider>(*canvas);
            if (askTheCanvas)
                store->setDataManager(asked);
            store->fixUpStackedAndSingleLineNotes();
            store->setDataManager(manager);
            canvas->reloadData();
        });
        // The note styles of a new store have ids of their own.
        return QString::fromUtf8(tdrtest::boardFileBytesAfresh(*manager).value_or(QByteArray("(not written)")))
            .replace(QRegularExpression(QStringLiteral(R"re(<Style Name="([^"]*)" ID="[^"]*")re")),
                     QStringLiteral(R"re(<Style Name="\1")re"))
            .toUtf8();
    };
    const std::vector<QByteArray> boards = {
        copiesAtOnePoint(true),
        copiesAtOnePoint(false),
        QByteArray(shapesBoard).replace("</Stacks>", "</Stacks><AutoFit>10,11,12,13,14,15</AutoFit>"),
        Session::fixtureBytes(QStringLiteral("documents/write-stacks-and-autofit.tand")),
    };
    for (size_t board = 0; board < boards.size(); ++board) {
        SCOPED_TRACE(testing::Message() << "board " << board);
        const QByteArray repaired = openedWithTheRepairAsking(boards[board], false);
        EXPECT_EQ(repaired, openedWithTheRepairAsking(boards[board], true));
        // Something was fitted again: the board is not the one opened with no shape recorded.
        const QString unrecorded =
            QString::fromUtf8(boards[board]).remove(QRegularExpression(QStringLiteral("<AutoFit>[^<]*</AutoFit>")));
        if (board < 3) {
            EXPECT_NE(repaired, openedWithTheRepairAsking(unrecorded.toUtf8(), false));
        }
    }
}
