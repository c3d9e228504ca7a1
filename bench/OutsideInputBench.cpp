// What a hostile paste or drop costs before it is refused, and what one at each limit costs, on a
// generated board of 1,000 notes with a real canvas: a clipboard item of 1,000,000 small notes
// (about 90 MB), 1,000,000 Draftwell cards, 100,000 dropped files, and a 2.5 GB picture with a
// 1 GB text file (sparse files: nothing is written or read); then 20,000 pasted notes and 1,000
// dropped files, each undone outside the timing. Refusals must take well under a second and leave
// the board as it was. Then 1,000 dropped binary Word documents, which the drop's reading time
// bounds, and drags whose items a drop would refuse, or that are large, moved over a note and
// over the note-styles table. Then pasted text just under its bounds and just past them, and hostile
// clipboard items through every reader, the note editor's too, with the peak memory each takes.
#include "BenchMain.h"
#include "CoordinatedBoard.h"
#include "PeakResidentMemory.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PropertyList.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

using namespace tdr;
using tdrbench::CoordinatedBoard;

namespace {

// The transport item's JSON with `count` small notes, about 90 bytes each.
QByteArray itemOfSmallNotes(qsizetype count)
{
    QByteArray notes;
    notes.reserve(count * 96);
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            notes += ',';
        notes += R"({"uniqueID":)" + QByteArray::number(i) + R"(,"string":"note )" + QByteArray::number(i)
            + R"(","position":[)" + QByteArray::number(i % 100 * 10) + ",20],\"width\":200}";
    }
    return R"({"centerOffset":[0,0],"isDraggingFromStyles":false,"labels":[],"mouseOffset":[0,0],"notes":[)" + notes
        + "]}";
}

void putOnClipboard(const QByteArray& item)
{
    Pasteboard pasteboard = Pasteboard::general();
    pasteboard.declareTypes({PasteboardType::TDRInternal()});
    pasteboard.setData(item, PasteboardType::TDRInternal());
}

bool drop(CoordinatedBoard& board, const QMimeData& data)
{
    TDRDropInfo info;
    info.mimeData = &data;
    return board.coordinator->acceptDrop(*board.canvas, info, QPointF(400, 300), QSizeF(), -1, -1);
}

void expectUnchanged(benchmark::State& state, const CoordinatedBoard& board, qint64 before)
{
    if (board.noteCount() != before || board.undo->canUndo())
        state.SkipWithError("the refusal changed the board");
}

// Drops `data` once an iteration; what a taken drop added is undone untimed. With `added`, the
// drop must be taken and make that many notes.
void dropAndUndo(benchmark::State& state, CoordinatedBoard& board, const QMimeData& data,
                 std::optional<qint64> added = std::nullopt)
{
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        const bool dropped = drop(board, data);
        state.PauseTiming();
        if (added && (!dropped || board.noteCount() != before + *added))
            state.SkipWithError("the drop did not make a note of every file");
        if (dropped)
            board.undo->undo();
        state.ResumeTiming();
    }
}

void BM_RefuseAMillionPastedNotes(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    const QByteArray item = itemOfSmallNotes(1'000'000);
    putOnClipboard(item);
    const qint64 before = board.noteCount();
    for (auto _ : state)
        board.coordinator->paste();
    expectUnchanged(state, board, before);
    state.counters["bytes"] = double(item.size());
}
BENCHMARK(BM_RefuseAMillionPastedNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteNotesAtTheLimit(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    putOnClipboard(itemOfSmallNotes(maximumPastedNoteCount));
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        board.coordinator->paste();
        state.PauseTiming();
        if (board.noteCount() != before + maximumPastedNoteCount)
            state.SkipWithError("the paste did not add every note");
        board.undo->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteNotesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefuseAMillionDraftwellCards(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QVariantList cards;
    cards.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        cards.append(QVariantMap{{QStringLiteral("Position"), QStringLiteral("{%1, 1}").arg(i % 50)},
                                 {QStringLiteral("Text"), QStringLiteral("card %1").arg(i)}});
    QMimeData data;
    const std::optional<QByteArray> payload =
        propertyListData(QVariantMap{{QStringLiteral("Notes"), cards}, {QStringLiteral("DraggedIndex"), 0}});
    cards.clear();
    data.setData(pasteboardTypeMapping(PasteboardType::DraftwellFreeformV3()).mimeType, payload.value_or(QByteArray()));
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        if (drop(board, data))
            state.SkipWithError("the cards were taken");
    }
    expectUnchanged(state, board, before);
    state.counters["bytes"] = double(payload.value_or(QByteArray()).size());
}
BENCHMARK(BM_RefuseAMillionDraftwellCards)->Unit(benchmark::kMillisecond)->UseRealTime();

QList<QUrl> archivePaths(qsizetype count)
{
    QList<QUrl> urls;
    for (qsizetype i = 0; i < count; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/nowhere/archive %1.zip").arg(i));
    return urls;
}

void BM_RefuseAHundredThousandDroppedFiles(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    data.setUrls(archivePaths(100'000));
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        if (drop(board, data))
            state.SkipWithError("the files were taken");
    }
    expectUnchanged(state, board, before);
}
BENCHMARK(BM_RefuseAHundredThousandDroppedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropFilesAtTheLimit(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    data.setUrls(archivePaths(maximumDroppedFileCount));
    dropAndUndo(state, board, data, maximumDroppedFileCount);
}
BENCHMARK(BM_DropFilesAtTheLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 2.5 GB picture and a 1 GB text file, linked unread, with a small text file that is read.
void BM_DropFilesPastTheirSizes(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QTemporaryDir folder;
    const auto sparse = [&](const QString& name, const QByteArray& start, qint64 bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size() || !file.resize(bytes))
            state.SkipWithError("no sparse file");
        return QUrl::fromLocalFile(path);
    };
    QMimeData data;
    data.setUrls({sparse(QStringLiteral("huge.png"), "\x89PNG\r\n\x1a\n", qint64(5) << 29),
                  sparse(QStringLiteral("huge.txt"), "text", qint64(1) << 30),
                  sparse(QStringLiteral("small.txt"), "small", 5)});
    dropAndUndo(state, board, data, 3);
}
BENCHMARK(BM_DropFilesPastTheirSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 binary Word documents (copies of the test fixture), each read through antiword: one
// drop has one time for all its reading, and the documents past it are linked unread.
void BM_DropAThousandWordDocuments(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QTemporaryDir folder;
    QFile sample(QStringLiteral(TANDREL_FIXTURES_DIR "/import/sample.doc"));
    if (!sample.open(QIODevice::ReadOnly))
        state.SkipWithError("no sample document");
    const QByteArray document = sample.readAll();
    QList<QUrl> urls;
    for (qsizetype i = 0; i < maximumDroppedFileCount; ++i) {
        QFile copy(folder.filePath(QStringLiteral("document %1.doc").arg(i)));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(document) != document.size())
            state.SkipWithError("no copy");
        urls << QUrl::fromLocalFile(copy.fileName());
    }
    QMimeData data;
    data.setUrls(urls);
    dropAndUndo(state, board, data, maximumDroppedFileCount);
}
BENCHMARK(BM_DropAThousandWordDocuments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A drag that enters the board and moves ten times over a note, as Qt sends the events.
void dragOverANote(CoordinatedBoard& board, const QMimeData& data)
{
    const QPointF over = board.manager->dataStore()->noteAt(board.shapes)->position() + QPointF(5, 5);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(board.canvas.get(), &enter);
    for (int move = 0; move < 10; ++move) {
        QDragMoveEvent event((over + QPointF(move % 3, 0)).toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(board.canvas.get(), &event);
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(board.canvas.get(), &leave);
}

// What another document's styles table writes for a style drag, its sample note repeated `count`
// times, each holding `text` (the sample's own text when empty).
QByteArray styleItem(qsizetype count, const QString& text = QString())
{
    CoordinatedBoard table(10);
    NoteStyle style;
    style.setName(QStringLiteral("Wide"));
    style.setAttributes(NoteStyle::Attributes{.fontSize = 20.0});
    table.manager->dataStore()->setNoteStyles({style});
    QMimeData written;
    table.coordinator->writeStyle(0, written);
    QJsonObject item = QJsonDocument::fromJson(written.data(pasteboardTypeMapping(PasteboardType::TDRNoteStyle()).mimeType)).object();
    QJsonObject sample = item.value(QStringLiteral("notes")).toArray().first().toObject();
    if (!text.isEmpty())
        sample.insert(QStringLiteral("string"), text);
    QJsonArray notes;
    for (qsizetype i = 0; i < count; ++i)
        notes.append(sample);
    item.insert(QStringLiteral("notes"), notes);
    return QJsonDocument(item).toJson(QJsonDocument::Compact);
}

void putStyleItem(QMimeData& data, const QByteArray& item)
{
    data.setData(pasteboardTypeMapping(PasteboardType::TDRNoteStyle()).mimeType, item);
    data.setData(pasteboardTypeMapping(PasteboardType::TDRNotes()).mimeType, item);
}

// A style drag from another document whose item holds 100,000 notes, over a note of the board.
void BM_DragAStyleOfTooManyNotesOverANote(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    board.canvas->registerForDraggedTypes(PasteboardType::canvasDropTypes());
    QMimeData data;
    putStyleItem(data, styleItem(100'000));
    for (auto _ : state)
        dragOverANote(board, data);
}
BENCHMARK(BM_DragAStyleOfTooManyNotesOverANote)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same with one note of 40 MB of text: within the limits, read once a drag.
void BM_DragAStyleOfOneLargeNoteOverANote(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    board.canvas->registerForDraggedTypes(PasteboardType::canvasDropTypes());
    QMimeData data;
    putStyleItem(data, styleItem(1, QString(40 << 20, u'x')));
    for (auto _ : state)
        dragOverANote(board, data);
}
BENCHMARK(BM_DragAStyleOfOneLargeNoteOverANote)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Ten moves of a drag of 100,000 notes over the note-styles table, which takes one note.
void BM_DragTooManyNotesOverTheStylesTable(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    data.setData(pasteboardTypeMapping(PasteboardType::TDRNotes()).mimeType, styleItem(100'000));
    for (auto _ : state) {
        for (int move = 0; move < 10; ++move) {
            TDRCoordinator::NoteStylesTableDrop table{.row = 1};
            if (board.coordinator->dragOperation(table, data) != TDRCoordinator::DragOperation::none)
                state.SkipWithError("the notes were taken");
        }
    }
}
BENCHMARK(BM_DragTooManyNotesOverTheStylesTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Words and line breaks, `characters` of them.
QString wordsOfText(qsizetype characters)
{
    QString text;
    text.reserve(characters);
    while (text.size() < characters)
        text += (text.size() % 4000 < 10) ? QStringLiteral("\n") : QStringLiteral("words and ");
    text.truncate(characters);
    return text;
}

// Plain text of the given MiB dropped from another program, words and line breaks: up to the
// bound of a text document (16 MiB) it becomes a note, past it the drop is refused.
void BM_DropPlainText(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    data.setText(wordsOfText(qsizetype(state.range(0)) << 20));
    dropAndUndo(state, board, data);
}
BENCHMARK(BM_DropPlainText)->Arg(4)->Arg(16)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same text as one word without a break.
void BM_DropOneLongWord(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    data.setText(QString(qsizetype(state.range(0)) << 20, u'x'));
    dropAndUndo(state, board, data);
}
BENCHMARK(BM_DropOneLongWord)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Notes dragged from another program: one note holding the given MiB of text (0: the most one
// drop takes, maximumArrivingNoteCharacters), as words or as one word.
void BM_DropANoteOfMuchText(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    QMimeData data;
    const qsizetype characters = state.range(0) > 0 ? qsizetype(state.range(0)) << 20 : maximumArrivingNoteCharacters;
    data.setData(pasteboardTypeMapping(PasteboardType::TDRNotes()).mimeType,
                 styleItem(1, state.range(1) ? wordsOfText(characters) : QString(characters, u'x')));
    dropAndUndo(state, board, data);
}
BENCHMARK(BM_DropANoteOfMuchText)->Args({2, 0})->Args({0, 0})->Args({0, 1})->Args({100, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QString linesOfText(qsizetype bytes)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running far away.\n");
    return line.repeated(std::max<qsizetype>(1, bytes / line.size()));
}

void putTextOnClipboard(const QByteArray& utf8)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), utf8);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Plain text pasted on the board by the menu's Paste, just under the bound of its size (lines of
// 80 characters, argument 0) and of its lines (one character each, argument 1): one note of it is
// made and laid out. Undone outside the timing.
void BM_PasteTextJustUnderTheBound(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    putTextOnClipboard(state.range(0) == 0 ? linesOfText(maximumPastedTextBytes - 1024).toUtf8()
                                           : QByteArray("x\n").repeated(maximumPastedLineCount - 1));
    const qint64 before = board.noteCount();
    tdrbench::PeakGrowth peak;
    for (auto _ : state) {
        state.PauseTiming();
        peak.begin();
        state.ResumeTiming();
        board.coordinator->paste();
        state.PauseTiming();
        peak.end();
        if (board.noteCount() != before + 1)
            state.SkipWithError("the paste did not make its note");
        board.undo->undo();
        state.ResumeTiming();
    }
    state.counters["peakGrowthMB"] = peak.mostMB();
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_PasteTextJustUnderTheBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Text just past the bound of its size (0) and of its lines (1), and 100 MB of lines (2): refused
// before the text is decoded, the board unchanged.
void BM_RefuseTextPastTheBound(benchmark::State& state)
{
    CoordinatedBoard board(1000);
    const QByteArray text[] = {QByteArray(maximumPastedTextBytes + 1, 'a'), QByteArray(maximumPastedLineCount + 1, '\n'),
                               linesOfText(qsizetype(100) << 20).toUtf8()};
    putTextOnClipboard(text[state.range(0)]);
    const qint64 before = board.noteCount();
    for (auto _ : state)
        board.coordinator->paste();
    expectUnchanged(state, board, before);
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_RefuseTextPastTheBound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hostile clipboard items through every reader: the board's Paste (0), the contextual menu's (1),
// the note editor's paste (2) and a drop of the item into the editor (3), each on a fresh board of
// 1,000 notes, its first text note under edit for the editor. Each must end well within 5 s and
// 1.5 GB (peakGrowthMB), taken whole or refused.
QMimeData* hostileItem(int kind)
{
    auto* data = new QMimeData;
    switch (kind) {
    case 0: data->setData(QStringLiteral("text/plain"), linesOfText(qsizetype(100) << 20).toUtf8()); break;
    case 1: data->setData(QStringLiteral("text/plain"), QByteArray(Pasteboard::maximumPayloadBytes + 1, 'a')); break;
    case 2: { // a 40 MB HTML table with its text
        const QString row = QStringLiteral("<tr>") + QStringLiteral("<td>cell of words</td>").repeated(10) + QStringLiteral("</tr>");
        data->setHtml(QStringLiteral("<table>") + row.repeated((qsizetype(40) << 20) / row.size()) + QStringLiteral("</table>"));
        data->setText(QStringLiteral("cell of words\t").repeated(100000));
        break;
    }
    case 3: data->setHtml(QStringLiteral("<b>").repeated(100000) + QStringLiteral("deep")); break;
    case 4: {
        QList<QUrl> urls;
        for (int i = 0; i < 100000; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/nowhere/archive %1.zip").arg(i));
        data->setUrls(urls);
        break;
    }
    case 5: data->setData(QStringLiteral("image/tiff"), QByteArray(Pasteboard::maximumPayloadBytes + 1, 'I')); break;
    case 6: data->setData(pasteboardTypeMapping(PasteboardType::TDRInternal()).mimeType, itemOfSmallNotes(1'000'000)); break;
    case 7: data->setData(QStringLiteral("text/markdown"), QByteArray("- item\n").repeated(100000)); break;
    case 8: data->setData(QStringLiteral("text/rtf"), "{\\rtf1 " + QByteArray("words \\par ").repeated(10'000'000) + "}"); break;
    }
    return data;
}

void BM_HostileItemThroughEveryReader(benchmark::State& state)
{
    const int reader = int(state.range(1));
    const bool editing = reader >= 2;
    CoordinatedBoard board(1000);
    TDRNoteEditor* editor = nullptr;
    if (editing) {
        board.canvas->editNote(board.shapes, nullptr, true, false);
        editor = board.canvas->noteEditor();
    }
    const std::unique_ptr<QMimeData> dropped(reader == 3 ? hostileItem(int(state.range(0))) : nullptr);
    if (reader != 3)
        QGuiApplication::clipboard()->setMimeData(hostileItem(int(state.range(0))));
    const qint64 before = board.noteCount();
    tdrbench::PeakGrowth peak;
    for (auto _ : state) {
        state.PauseTiming();
        peak.begin();
        state.ResumeTiming();
        switch (reader) {
        case 0: board.coordinator->paste(); break;
        case 1:
            board.coordinator->setContextualMenuLocation(QPointF(400, 300));
            board.coordinator->pasteFromContextualMenu();
            break;
        case 2: editor->paste(); break;
        case 3: {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(editor->viewport(), &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(editor->viewport(), &drop);
            state.counters["dropTaken"] = drop.isAccepted();
            break;
        }
        }
        state.PauseTiming();
        peak.end();
        state.counters["notesAdded"] = double(board.noteCount() - before);
        if (board.undo->canUndo())
            board.undo->undo();
        if (editor)
            editor->document()->undo();
        state.ResumeTiming();
    }
    state.counters["peakGrowthMB"] = peak.mostMB();
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_HostileItemThroughEveryReader)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
