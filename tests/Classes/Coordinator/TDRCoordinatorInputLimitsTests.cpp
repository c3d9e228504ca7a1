// How much one paste or drop may add: up to each limit everything is taken; one more and the whole
// paste or drop is refused before anything is decoded or made, with one alert that names the
// limit, no note and no undo step. The items past a limit here hold entries that would not even
// decode, so a refusal shows they were counted, not read.
#include "Classes/Coordinator/DropTestSupport.h"
#include "Classes/DataManager/PerUserFilesTestSupport.h"

#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PasteRefusal.h"
#include "Platform/FileWrapper.h"

#include "support/BeepCounter.h"
#include "support/TestSupport.h"
#include "support/KeyedArchiveTestSupport.h"

#include <QCborArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// A count as the alert writes it, grouped as the locale groups digits.
QString shown(qsizetype count)
{
    return QLocale().toString(qint64(count));
}

struct LimitBoard : DropBoard {
    LimitBoard() : DropBoard(textNotes(2))
    {
        canvas->show(); // offscreen: the menu's paste goes to the centre of what is visible
        coordinator->setUiDelegate(delegate);
    }

    // Nothing made, nothing to undo, nothing selected anew.
    void expectUnchanged() const
    {
        EXPECT_EQ(store().notes().size(), 2u);
        EXPECT_FALSE(undo->canUndo());
    }
    // Exactly one alert, with these texts; forgotten afterwards.
    void expectOneAlert(const QString& title, const QString& message)
    {
        ASSERT_EQ(delegate->alerts.size(), 1u);
        EXPECT_EQ(delegate->alerts[0].title, title);
        EXPECT_EQ(delegate->alerts[0].message, message);
        delegate->alerts.clear();
    }

    std::shared_ptr<ImportRecordingUIDelegate> delegate = std::make_shared<ImportRecordingUIDelegate>();
};

// The transport item's JSON around a note list written as given.
QByteArray itemWithNotes(const QByteArray& notes)
{
    return R"({"centerOffset":[0,0],"isDraggingFromStyles":false,"labels":[],"mouseOffset":[0,0],"notes":[)" + notes
        + "]}";
}
// `count` empty notes, which read as notes of the defaults.
QByteArray itemOfPlainNotes(qsizetype count)
{
    return itemWithNotes(QByteArray("{},").repeated(count).chopped(1));
}
// `count` numbers in place of notes.
QByteArray itemOfUndecodableNotes(qsizetype count)
{
    return itemWithNotes(QByteArray("1,").repeated(count).chopped(1));
}

void putOnClipboard(const QByteArray& data, const QString& type)
{
    Pasteboard pasteboard = Pasteboard::general();
    pasteboard.declareTypes({type});
    pasteboard.setData(data, type);
}

std::unique_ptr<QMimeData> dragOfNotes(const QByteArray& item)
{
    auto data = std::make_unique<QMimeData>();
    putData(*data, PasteboardType::TDRNotes(), item);
    return data;
}

// `count` paths of files that need not exist, each a link note when dropped.
QList<QUrl> archivePaths(qsizetype count)
{
    QList<QUrl> urls;
    for (qsizetype i = 0; i < count; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/nowhere/archive %1.zip").arg(i));
    return urls;
}

std::unique_ptr<QMimeData> dragOfFiles(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// The alert's message for one note past the limit.
QString pastedNotesMessage()
{
    return QStringLiteral("The clipboard holds %1 notes, and one paste can add at most %2.")
        .arg(shown(maximumPastedNoteCount + 1))
        .arg(shown(maximumPastedNoteCount));
}

} // namespace

TEST(TDRCoordinatorInputLimits, APasteOfNotesIsTakenUpToTheLimit)
{
    LimitBoard board;
    putOnClipboard(itemOfPlainNotes(maximumPastedNoteCount), PasteboardType::TDRInternal());
    board.coordinator->paste();
    EXPECT_EQ(board.store().notes().size(), size_t(2 + maximumPastedNoteCount));
    EXPECT_EQ(board.canvas->selectedNoteIndexes().count(), maximumPastedNoteCount);
    EXPECT_TRUE(board.delegate->alerts.empty());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Notes"));
}

TEST(TDRCoordinatorInputLimits, APasteOfNotesPastTheLimitIsRefusedWholeInEitherFormAndFromEitherMenu)
{
    LimitBoard board;
    BeepCounter beeps;
    const std::optional<QByteArray> legacy =
        TDRNotesTransportItem{.notes = {std::make_shared<TDRNote>()}}.archivedDict();
    ASSERT_TRUE(legacy);
    QCborArray numbers;
    for (qsizetype i = 0; i <= maximumPastedNoteCount; ++i)
        numbers.append(i);
    const std::pair<QByteArray, QString> items[] = {
        {itemOfUndecodableNotes(maximumPastedNoteCount + 1), PasteboardType::TDRInternal()},
        {archiveWithField(*legacy, QStringLiteral("Notes"), numbers), PasteboardType::TDRInternalV1()},
    };
    for (const auto& [data, type] : items) {
        SCOPED_TRACE(type.toStdString());
        putOnClipboard(data, type);
        std::vector<std::function<void()>> pastes = tdrtest::pasteCommands(*board.coordinator);
        pastes.push_back([&] { board.coordinator->pasteNotes(data, QPointF(50, 50), false, false); });
        for (const auto& paste : pastes) {
            paste();
            board.expectOneAlert(QStringLiteral("The notes could not be pasted."), pastedNotesMessage());
            board.expectUnchanged();
        }
    }
    // A decoded item handed over whole is held to the same limit.
    TDRNotesTransportItem many;
    for (qsizetype i = 0; i <= maximumPastedNoteCount; ++i)
        many.notes.push_back(std::make_shared<TDRNote>());
    board.coordinator->pasteNotes(many, QPointF(50, 50), false, false);
    board.expectOneAlert(QStringLiteral("The notes could not be pasted."), pastedNotesMessage());
    board.expectUnchanged();
    EXPECT_EQ(beeps.count(), 0);
}

// The board's own notes past the pasteboard's payload limit were once passed over with a beep, as
// if the clipboard held none: the alert names the limit, from either menu.
TEST(TDRCoordinatorInputLimits, NotesPastThePayloadLimitAreRefusedWithAnAlertThatNamesIt)
{
    LimitBoard board;
    BeepCounter beeps;
    putOnClipboard(QByteArray(Pasteboard::maximumPayloadBytes + 1, ' '), PasteboardType::TDRInternal());
    for (const auto& paste : tdrtest::pasteCommands(*board.coordinator)) {
        captureLogLines(paste);
        board.expectOneAlert(QStringLiteral("The notes could not be pasted."),
                             QStringLiteral("The clipboard holds 268,435,457 bytes of notes, and one paste can read at most 256 MB."));
        board.expectUnchanged();
    }
    EXPECT_EQ(beeps.count(), 0);
    QGuiApplication::clipboard()->clear();
}

// Each bound a paste can pass, as the alert names it: sizes as the desktop writes them, counts with
// their digits grouped, the depth past its limit by the limit alone.
TEST(TDRCoordinatorInputLimits, APasteRefusedForABoundIsOneAlertThatNamesIt)
{
    using Bound = PasteRefusal::Bound;
    const QString text = QStringLiteral("The text could not be pasted.");
    const struct {
        PasteRefusal refusal;
        QString title;
        QString message;
    } cases[] = {
        {{Bound::textBytes, qint64(5) << 20, qint64(4) << 20}, text,
         QStringLiteral("The clipboard holds 5 MB of text, and one paste can add at most 4 MB.")},
        {{Bound::textLines, 250000, 100000}, text,
         QStringLiteral("The clipboard holds %1 lines of text, and one paste can add at most %2.").arg(shown(250000), shown(100000))},
        {{Bound::pictureBytes, (qint64(3) << 29) + 1, qint64(1) << 28}, QStringLiteral("The picture could not be pasted."),
         QStringLiteral("The clipboard holds a picture of 1.5 GB, and one paste can read at most 256 MB.")},
        {{Bound::notesBytes, qint64(300) << 20, qint64(256) << 20}, QStringLiteral("The notes could not be pasted."),
         QStringLiteral("The clipboard holds 300 MB of notes, and one paste can read at most 256 MB.")},
        {{Bound::linkCount, 100000, 1000}, QStringLiteral("The links could not be pasted."),
         QStringLiteral("The clipboard holds %1 links, and one paste can add at most %2.").arg(shown(100000), shown(1000))},
        {{Bound::htmlNestingDepth, 257, 256}, text,
         QStringLiteral("Its formatting nests more than 256 levels deep, the most one paste can read.")},
        {{Bound::formattedTextBytes, (qint64(3) << 19), qint64(1) << 19}, text,
         QStringLiteral("The clipboard holds 1.5 MB of formatted text, and one paste can read at most 512 kB.")},
        {{Bound::formattingElements, 4001, 4000}, text,
         QStringLiteral("Its formatting holds %1 elements, and one paste can read at most %2.").arg(shown(4001), shown(4000))},
        {{Bound::formattedPictures, 33, 32}, text,
         QStringLiteral("Its formatting holds 33 pictures, and one paste can read at most 32.")},
    };
    LimitBoard board;
    for (const auto& each : cases) {
        board.coordinator->alertPasteRefusal(each.refusal);
        board.expectOneAlert(each.title, each.message);
    }
}

// The notes' text together is bounded in characters, before any of it is laid out: a note of
// tens of megabytes would otherwise keep the board busy for many seconds.
TEST(TDRCoordinatorInputLimits, PastedNotesOfMoreTextThanAPasteBringsAreRefused)
{
    LimitBoard board;
    const QByteArray half(maximumArrivingNoteCharacters / 2, 'x');
    const auto itemOfTwoNotes = [&](const QByteArray& second) {
        return itemWithNotes(R"({"string":")" + half + R"("},{"string":")" + second + R"("})");
    };
    putOnClipboard(itemOfTwoNotes(half + "y"), PasteboardType::TDRInternal());
    board.coordinator->paste(nullptr);
    board.expectOneAlert(QStringLiteral("The notes could not be pasted."),
                         QStringLiteral("Their text holds %1 characters, and one paste can add at most %2.")
                             .arg(shown(maximumArrivingNoteCharacters + 1), shown(maximumArrivingNoteCharacters)));
    board.expectUnchanged();

    putOnClipboard(itemOfTwoNotes(half), PasteboardType::TDRInternal());
    board.coordinator->paste(nullptr);
    EXPECT_TRUE(board.delegate->alerts.empty());
    EXPECT_EQ(board.store().notes().size(), 4u);
}

TEST(TDRCoordinatorInputLimits, NotesDroppedFromAnotherBoardAreTakenUpToTheLimitAndRefusedPastIt)
{
    LimitBoard board;
    EXPECT_FALSE(board.drop(*dragOfNotes(itemOfUndecodableNotes(maximumPastedNoteCount + 1)), QPointF(50, 50)));
    board.expectOneAlert(QStringLiteral("The notes could not be dropped."),
                         QStringLiteral("The drag holds %1 notes, and one drop can add at most %2.")
                             .arg(shown(maximumPastedNoteCount + 1))
                             .arg(shown(maximumPastedNoteCount)));
    board.expectUnchanged();

    // At the limit they arrive (the pressed one named, as a drag names it).
    QByteArray item = itemOfPlainNotes(maximumPastedNoteCount);
    item.insert(1, R"("draggedNoteIndex":0,)");
    EXPECT_TRUE(board.drop(*dragOfNotes(item), QPointF(50, 50)));
    EXPECT_EQ(board.store().notes().size(), size_t(2 + maximumPastedNoteCount));
    EXPECT_TRUE(board.delegate->alerts.empty());
}

// Their text together is bounded too, before anything is laid out, though each note is within it.
TEST(TDRCoordinatorInputLimits, NotesDroppedFromAnotherBoardOfMoreTextThanADropBringsAreRefused)
{
    LimitBoard board;
    const QByteArray half(maximumArrivingNoteCharacters / 2, 'x');
    const auto itemOfTwoNotes = [&](const QByteArray& second) {
        return QByteArray(R"({"draggedNoteIndex":0,"isDraggingFromStyles":false,"centerOffset":[0,0],"mouseOffset":[0,0],)"
                          R"("labels":[],"notes":[{"string":")")
            + half + R"("},{"string":")" + second + R"("}]})";
    };
    EXPECT_FALSE(board.drop(*dragOfNotes(itemOfTwoNotes(half + "y")), QPointF(50, 50)));
    board.expectOneAlert(QStringLiteral("The text could not be dropped."),
                         QStringLiteral("The drag holds %1 characters of text, and one drop can add at most %2.")
                             .arg(shown(maximumArrivingNoteCharacters + 1), shown(maximumArrivingNoteCharacters)));
    board.expectUnchanged();
}

TEST(TDRCoordinatorInputLimits, DraftwellCardsAndNoteObjectsAreTakenUpToTheLimitAndRefusedPastIt)
{
    // Cards and objects that make no note fill the lists up; the last one makes one.
    const auto cards = [](qsizetype count) {
        QVariantList list(count - 1, QVariantMap{{QStringLiteral("Text"), QString()}});
        list.append(QVariantMap{{QStringLiteral("Text"), QStringLiteral("the last card")}});
        return QVariantMap{{QStringLiteral("Notes"), list}, {QStringLiteral("DraggedIndex"), 0}};
    };
    const auto objects = [](qsizetype count) {
        QVariantList list(count - 1, QVariantMap{{QStringLiteral("Data"), QString()}});
        list.append(QVariantMap{{QStringLiteral("Data"), QStringLiteral("the last object")}});
        return list;
    };
    const struct {
        QString type;
        std::function<QVariant(qsizetype)> payload;
        QString title;
        QString message;
    } kinds[] = {
        {PasteboardType::DraftwellFreeformV3(), cards, QStringLiteral("The cards could not be dropped."),
         QStringLiteral("The drag holds %1 cards, and one drop can add at most %2.")},
        {PasteboardType::DraftwellFreeformV2(), cards, QStringLiteral("The cards could not be dropped."),
         QStringLiteral("The drag holds %1 cards, and one drop can add at most %2.")},
        {PasteboardType::DraftwellNotesV3(), objects, QStringLiteral("The notes could not be dropped."),
         QStringLiteral("The drag holds %1 notes, and one drop can add at most %2.")},
        {PasteboardType::DraftwellNotesV2(), objects, QStringLiteral("The notes could not be dropped."),
         QStringLiteral("The drag holds %1 notes, and one drop can add at most %2.")},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type.toStdString());
        LimitBoard board;
        QMimeData past;
        putPropertyList(past, kind.type, kind.payload(maximumDroppedCardCount + 1));
        EXPECT_FALSE(board.drop(past, QPointF(300, 300)));
        board.expectOneAlert(kind.title,
                             kind.message.arg(shown(maximumDroppedCardCount + 1)).arg(shown(maximumDroppedCardCount)));
        board.expectUnchanged();

        QMimeData at;
        putPropertyList(at, kind.type, kind.payload(maximumDroppedCardCount));
        EXPECT_TRUE(board.drop(at, QPointF(300, 300)));
        EXPECT_EQ(board.store().notes().size(), 3u);
        EXPECT_TRUE(board.delegate->alerts.empty());
    }
}

TEST(TDRCoordinatorInputLimits, DroppedFilesAreTakenUpToTheLimitAndRefusedUnlookedAtPastIt)
{
    LimitBoard board;
    // Past the limit a file among them would not even be looked at.
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    writeFile(text, "text");
    QList<QUrl> past = archivePaths(maximumDroppedFileCount);
    past.append(QUrl::fromLocalFile(text));
    EXPECT_FALSE(fileTouched(text, [&] { EXPECT_FALSE(board.drop(*dragOfFiles(past), QPointF(50, 50))); }));
    board.expectOneAlert(QStringLiteral("The files could not be dropped."),
                         QStringLiteral("The drag holds %1 files, and one drop can add at most %2.")
                             .arg(shown(maximumDroppedFileCount + 1))
                             .arg(shown(maximumDroppedFileCount)));
    board.expectUnchanged();

    EXPECT_TRUE(board.drop(*dragOfFiles(archivePaths(maximumDroppedFileCount)), QPointF(50, 50)));
    EXPECT_EQ(board.store().notes().size(), size_t(2 + maximumDroppedFileCount));
    EXPECT_TRUE(board.delegate->alerts.empty());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Files"));
}

TEST(TDRCoordinatorInputLimits, PastedFilesAreTakenUpToTheLimitAndRefusedPastIt)
{
    LimitBoard board;
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    writeFile(text, "pasted text");
    // Only the text file makes a note; the others are no files at all.
    QList<QUrl> atLimit = archivePaths(maximumDroppedFileCount - 1);
    atLimit.append(QUrl::fromLocalFile(text));
    QList<QUrl> past = archivePaths(maximumDroppedFileCount);
    past.append(QUrl::fromLocalFile(text));

    EXPECT_FALSE(board.coordinator->pasteText(Pasteboard::reading(*dragOfFiles(past)), QPointF(50, 50), false, false));
    board.expectOneAlert(QStringLiteral("The files could not be pasted."),
                         QStringLiteral("The clipboard holds %1 files, and one paste can add at most %2.")
                             .arg(shown(maximumDroppedFileCount + 1))
                             .arg(shown(maximumDroppedFileCount)));
    board.expectUnchanged();

    EXPECT_TRUE(
        board.coordinator->pasteText(Pasteboard::reading(*dragOfFiles(atLimit)), QPointF(50, 50), false, false));
    ASSERT_EQ(board.store().notes().size(), 3u);
    EXPECT_EQ(board.note(2).string(), QStringLiteral("pasted text"));
    // The files that are not there are named, in one line.
    board.expectOneAlert(QStringLiteral("Some files could not be pasted."),
                         QStringLiteral("\u201carchive 0.zip\u201d, \u201carchive 1.zip\u201d, \u201carchive 2.zip\u201d "
                                        "and %1 more: it could not be found.")
                             .arg(shown(maximumDroppedFileCount - 4)));
}

TEST(TDRCoordinatorInputLimits, WithoutAUIDelegateTheRefusalIsLogged)
{
    LimitBoard board;
    board.coordinator->setUiDelegate(std::weak_ptr<TDRCoordinatorUIDelegate>());
    bool dropped = true;
    const QStringList log = captureLogLines(
        [&] { dropped = board.drop(*dragOfFiles(archivePaths(maximumDroppedFileCount + 1)), QPointF(50, 50)); });
    EXPECT_FALSE(dropped);
    EXPECT_EQ(log, QStringList{QStringLiteral("Warning: The files could not be dropped. The drag holds %1 files, and "
                                              "one drop can add at most %2.")
                                   .arg(shown(maximumDroppedFileCount + 1))
                                   .arg(shown(maximumDroppedFileCount))});
    board.expectUnchanged();
}

// One bound on lines for every paste and every drop of text, in every form: 100,000 lines are
// taken though each ends in a line feed (a final one ends the last line and starts none); one
// line more is refused with one alert that names the bound, and nothing is made.
TEST(TDRCoordinatorInputLimits, EveryPasteAndDropOfTextTakesTheSameNumberOfLines)
{
    const QByteArray atTheBound = QByteArray("x\n").repeated(maximumPastedLineCount);
    const QByteArray pastTheBound = atTheBound + "x";
    const auto rtf = [](QByteArray text) { return "{\\rtf1 " + text.replace("\n", "\\par ") + "}"; };
    const auto rtfd = [&](const QByteArray& text) {
        return FileWrapper::directory({FileWrapper::regularFile(rtf(text), QStringLiteral("TXT.rtf"))})
            .serializedRepresentation();
    };
    const auto plain = [](QMimeData& data, const QByteArray& text) { data.setText(QString::fromUtf8(text)); };
    const auto rich = [&](QMimeData& data, const QByteArray& text) { putData(data, StandardPasteboardType::rtf, rtf(text)); };
    const auto package = [&](QMimeData& data, const QByteArray& text) {
        putData(data, StandardPasteboardType::rtfd, rtfd(text));
    };
    const struct {
        const char* what;
        bool drop;
        std::function<void(QMimeData&, const QByteArray&)> put;
    } ways[] = {
        {"pasted plain text", false, plain}, {"pasted RTF", false, rich},     {"dropped plain text", true, plain},
        {"dropped RTF", true, rich},         {"dropped RTFD", true, package},
    };
    for (const auto& way : ways) {
        LimitBoard board;
        const auto bring = [&](const QByteArray& text) {
            QMimeData data;
            way.put(data, text);
            return way.drop ? board.drop(data, QPointF(300, 200))
                            : board.coordinator->pasteText(Pasteboard::reading(data), QPointF(300, 200), false, false);
        };
        EXPECT_FALSE(bring(pastTheBound)) << way.what;
        const QString message = way.drop ? QStringLiteral("The drag holds %1 lines of text, and one drop can add at most %2.")
                                         : QStringLiteral("The clipboard holds %1 lines of text, and one paste can add at most %2.");
        board.expectOneAlert(way.drop ? QStringLiteral("The text could not be dropped.")
                                      : QStringLiteral("The text could not be pasted."),
                             message.arg(shown(maximumPastedLineCount + 1), shown(maximumPastedLineCount)));
        board.expectUnchanged();

        EXPECT_TRUE(bring(atTheBound)) << way.what;
        EXPECT_TRUE(board.delegate->alerts.empty()) << way.what;
        ASSERT_EQ(board.store().notes().size(), 3u) << way.what;
        EXPECT_TRUE(board.store().notes()[2]->string().value_or(QString()).startsWith(QStringLiteral("x\nx\n"))) << way.what;
    }
}

// Notes whose links among them would give the board more connections than a board holds (the
// reader would not open it again) are refused whole, pasted or dropped, naming the bound, before
// their ids are renumbered; notes linked within it arrive.
TEST(TDRCoordinatorInputLimits, NotesLinkedPastWhatABoardHoldsAreRefusedWhole)
{
    LimitBoard board;
    // `count` notes, ids 1 to count, each naming every id: count (count - 1) / 2 connections.
    const auto itemOfLinkedNotes = [](qint64 count) {
        TDRNotesTransportItem item;
        for (qint64 id = 1; id <= count; ++id) {
            auto note = std::make_shared<TDRNote>();
            note->setUniqueID(id);
            note->setConnectedNoteIDs(IndexSet::fromRange(0, 9223372036854775806));
            item.notes.push_back(note);
        }
        item.draggedNoteIndex = 0;
        return item.jsonData();
    };
    const QByteArray past = itemOfLinkedNotes(1415); // 1,000,405
    const QString message = QStringLiteral(
                                "With them the board would hold more than %1 connections, the most a board can hold.")
                                .arg(shown(1000000));
    putOnClipboard(past, PasteboardType::TDRInternal());
    for (const auto& paste : tdrtest::pasteCommands(*board.coordinator)) {
        paste();
        board.expectOneAlert(QStringLiteral("The notes could not be pasted."), message);
        board.expectUnchanged();
    }
    EXPECT_FALSE(board.drop(*dragOfNotes(past), QPointF(50, 50)));
    board.expectOneAlert(QStringLiteral("The notes could not be dropped."), message);
    board.expectUnchanged();

    const QByteArray within = itemOfLinkedNotes(30);
    EXPECT_TRUE(board.drop(*dragOfNotes(within), QPointF(50, 50)));
    EXPECT_TRUE(board.delegate->alerts.empty());
    ASSERT_EQ(board.store().notes().size(), 32u);
    EXPECT_EQ(board.coordinator->connectionsOfBoard(), 30 * 29 / 2);
}
