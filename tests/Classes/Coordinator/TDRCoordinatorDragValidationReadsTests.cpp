// What judging a drag costs: over a note or over the note-styles table the dragged item's notes
// are counted before anything is decoded, an item a drop would refuse is refused undecoded, and
// the data is read once a drag, not on every move.
#include "Classes/Coordinator/DropTestSupport.h"
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/ImportLimits.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using ValidatedOperation = TDRCoordinator::DragOperation;
using TableDrop = TDRCoordinator::NoteStylesTableDrop;

// Drag data that counts how often each type's bytes are fetched, as a drag from another program
// fetches them from that program each time.
class FetchCountingMimeData : public QMimeData {
public:
    int fetches(const QString& type) const { return m_fetches.value(pasteboardTypeMapping(type).mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        ++m_fetches[mimeType];
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    mutable QHash<QString, int> m_fetches;
};

NoteStyle validatedStyle()
{
    NoteStyle style;
    style.setName(QStringLiteral("Wide"));
    style.setAttributes(NoteStyle::Attributes{.fontSize = 20.0});
    return style;
}

// A style dragged out of another document's table, its sample note repeated `notes` times
// (1: as the table writes it), under both of the types a style drag carries.
void putStyleDrag(QMimeData& data, qsizetype notes = 1)
{
    DropBoard table;
    table.store().setNoteStyles({validatedStyle()});
    QMimeData written;
    ASSERT_TRUE(table.coordinator->writeStyle(0, written));
    QByteArray bytes = written.data(pasteboardTypeMapping(PasteboardType::TDRNoteStyle()).mimeType);
    if (notes != 1) {
        QJsonObject item = QJsonDocument::fromJson(bytes).object();
        const QJsonValue sample = item.value(QStringLiteral("notes")).toArray().first();
        QJsonArray many;
        for (qsizetype i = 0; i < notes; ++i)
            many.append(sample);
        item.insert(QStringLiteral("notes"), many);
        bytes = QJsonDocument(item).toJson(QJsonDocument::Compact);
    }
    putData(data, PasteboardType::TDRNoteStyle(), bytes);
    putData(data, PasteboardType::TDRNotes(), bytes);
}

struct ValidatingBoard : DropBoard {
    ValidatingBoard()
        : DropBoard({placedNote(Kind::text, 0, QRectF(50, 50, 120, 40)), placedNote(Kind::text, 1, QRectF(300, 50, 120, 40))})
    {
        canvas->registerForDraggedTypes(PasteboardType::canvasDropTypes());
    }
    ValidatedOperation validate(const QMimeData& data, qint64 over, quint64 drag = 0)
    {
        const QObject table;
        TDRDropInfo info;
        info.mimeData = &data;
        info.source = &table;
        info.drag = drag;
        return coordinator->dropOperation(*canvas, info, over);
    }
};

} // namespace

// An item of more notes than one drop may add is refused over a note without being decoded, and
// its drop onto the note is refused with an alert that names the limit.
TEST(TDRCoordinatorDragValidationReads, AStyleItemOfTooManyNotesIsRefusedUndecoded)
{
    ValidatingBoard board;
    const auto delegate = board.attachDelegate();
    QMimeData atLimit;
    putStyleDrag(atLimit, maximumPastedNoteCount);
    EXPECT_EQ(board.validate(atLimit, 1), ValidatedOperation::copy);
    QMimeData past;
    putStyleDrag(past, maximumPastedNoteCount + 1);
    EXPECT_EQ(board.validate(past, 1), ValidatedOperation::none);

    const QObject table;
    TDRDropInfo info;
    info.mimeData = &past;
    info.source = &table;
    EXPECT_FALSE(board.coordinator->acceptDrop(*board.canvas, info, QPointF(310, 60), QSizeF(20, 20), 1, -1));
    EXPECT_EQ(board.note(1).fontSize(), board.note(0).fontSize());
    EXPECT_FALSE(board.undo->canUndo());
    ASSERT_EQ(delegate->alerts.size(), 1u);
    EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The notes could not be dropped."));
    EXPECT_EQ(delegate->alerts[0].message,
              QStringLiteral("The drag holds %1 notes, and one drop can add at most %2.")
                  .arg(QLocale().toString(qint64(maximumPastedNoteCount + 1)), QLocale().toString(qint64(maximumPastedNoteCount))));
}

// Through the canvas's own drag events: the style is fetched at the first move over a note and
// kept while that drag lasts; the next drag fetches it again.
TEST(TDRCoordinatorDragValidationReads, AStyleIsFetchedOnceADragOverTheBoard)
{
    ValidatingBoard board;
    board.canvas->show(); // laid out, so the pointer finds the notes
    FetchCountingMimeData data;
    putStyleDrag(data);
    const auto send = [&](QEvent::Type type, QPoint at) {
        QDragMoveEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(board.canvas.get(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    };
    for (int drag = 1; drag <= 2; ++drag) {
        send(QEvent::DragEnter, QPoint(600, 600)); // over the board, where the style is not read
        for (const QPoint over : {QPoint(310, 60), QPoint(320, 62), QPoint(60, 60), QPoint(330, 58)})
            EXPECT_EQ(send(QEvent::DragMove, over), Qt::CopyAction); // over a note it fits
        EXPECT_EQ(data.fetches(PasteboardType::TDRNoteStyle()), drag);
        // A drag ends as a real one does: Qt sends later drag events to the last target it
        // entered, so one left open would outlive this canvas.
        QDragLeaveEvent leave;
        QApplication::sendEvent(board.canvas.get(), &leave);
    }
    // Called on its own, with no drag to tell, each call reads afresh.
    board.validate(data, 1);
    board.validate(data, 1);
    EXPECT_EQ(data.fetches(PasteboardType::TDRNoteStyle()), 4);
}

// Over the styles table a drag of notes is counted first: more than one note is refused unread
// (no decoding, so nothing to log), and the one note of a drag is read once while it lasts.
TEST(TDRCoordinatorDragValidationReads, TheStylesTableCountsTheNotesAndReadsThemOnceADrag)
{
    ValidatingBoard board;
    FetchCountingMimeData one;
    ASSERT_TRUE(board.coordinator->writeNotesWithIndexes(*board.canvas, IndexSet(0), 0, one, QPointF(60, 60)));
    for (int move = 0; move < 3; ++move) {
        TableDrop table{.row = 1, .operation = TableDrop::Operation::on, .drag = 5};
        EXPECT_EQ(board.coordinator->dragOperation(table, one), ValidatedOperation::generic);
    }
    EXPECT_EQ(one.fetches(PasteboardType::TDRNotes()), 1);
    TableDrop next{.row = 1, .operation = TableDrop::Operation::on, .drag = 6};
    EXPECT_EQ(board.coordinator->dragOperation(next, one), ValidatedOperation::generic);
    EXPECT_EQ(one.fetches(PasteboardType::TDRNotes()), 2);

    // Two notes, cut off where a decoder would fail: refused by their count alone.
    QMimeData two;
    putData(two, PasteboardType::TDRNotes(), QByteArray(R"({"notes":[{"uniqueID":1},{"uniqueID":2}],"draggedNoteIndex":)"));
    TableDrop table{.row = 1, .operation = TableDrop::Operation::on, .drag = 7};
    const QStringList log = captureLogLines([&] { EXPECT_EQ(board.coordinator->dragOperation(table, two), ValidatedOperation::none); });
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    bool accepted = true;
    const QStringList dropLog = captureLogLines([&] { accepted = board.coordinator->acceptDrop(table, two); });
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(dropLog.isEmpty()) << dropLog.join(u'\n').toStdString();
}
