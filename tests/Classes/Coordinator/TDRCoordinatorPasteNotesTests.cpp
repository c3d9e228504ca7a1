// Paste of notes from the general pasteboard: fresh ids, links and labels kept among the pasted
// notes, placement by the centre or the mouse offset, repeated pastes moved aside, the stack
// target, one undo step; and the contextual paste at the menu's point.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Platform/Pasteboard.h"

#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tdr;
using namespace tdrtest;

namespace {

struct PasteBoard : RealCanvasBoard {
    explicit PasteBoard(DataStore::Notes notes = {placedNote(Kind::text, 0, QRectF(600, 600, 100, 40)),
                                                  placedNote(Kind::text, 1, QRectF(800, 600, 100, 40))})
        : RealCanvasBoard(std::move(notes))
    {
        canvas->resize(1000, 800);
        // Shown (offscreen), so that the canvas has a visible rectangle.
        canvas->show();
    }

    QPointF centre() const { return canvas->visibleRect().center(); }
    std::vector<std::shared_ptr<TDRNote>> pasted() const { return store().notesAt(canvas->selectedNoteIndexes()); }
};

// Three copied notes with ids 10, 11, 12: 10 and 11 joined with an arrow 10 → 11, 11 joined to 99
// (not copied) with an arrow, a label between 10 and 11, an empty one between 10 and 12, one
// towards 99. Their corner is note 10's position (100, 100).
TDRNotesTransportItem copiedGroup()
{
    auto a = placedNote(Kind::text, 10, QRectF(100, 100, 100, 40));
    auto b = placedNote(Kind::text, 11, QRectF(300, 120, 100, 40));
    auto c = placedNote(Kind::text, 12, QRectF(150, 250, 100, 40));
    a->setConnectedNoteIDs(IndexSet{11});
    a->setPointsToNoteIDs(IndexSet{11});
    b->setConnectedNoteIDs(IndexSet{10, 99});
    b->setPointsToNoteIDs(IndexSet{99});
    return TDRNotesTransportItem{.notes = {a, b, c},
                                 .labels = {Label(QStringLiteral("joins"), IndexSet{10, 11}),
                                            Label(QString(), IndexSet{10, 12}),
                                            Label(QStringLiteral("outside"), IndexSet{11, 99})},
                                 .centerOffset = QSizeF(150, 95),
                                 .mouseOffset = QSizeF(30, 10)};
}

void putOnClipboard(const QByteArray& data, const QString& type = PasteboardType::TDRInternal())
{
    Pasteboard pasteboard = Pasteboard::general();
    pasteboard.declareTypes({type});
    pasteboard.setData(data, type);
}

} // namespace

TEST(TDRCoordinatorPasteNotes, ACopiedGroupArrivesRenumberedWithItsInnerLinksAndLabelsAsOneStep)
{
    PasteBoard board;
    board.store().setLabels({Label(QStringLiteral("kept"), IndexSet{0, 1})});
    putOnClipboard(copiedGroup().jsonData());
    const QPointF centre = board.centre();
    board.coordinator->paste();

    ASSERT_EQ(board.store().notes().size(), 5u);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 2, 3, 4}));
    const auto pasted = board.pasted();
    ASSERT_EQ(pasted.size(), 3u);
    // The corner lands on the centre less the centre offset; the arrangement stays.
    const QPointF corner = centre - QPointF(150, 95);
    EXPECT_EQ(pasted[0]->position(), corner);
    EXPECT_EQ(pasted[1]->position(), corner + QPointF(200, 20));
    EXPECT_EQ(pasted[2]->position(), corner + QPointF(50, 150));
    EXPECT_EQ(pasted[0]->connectedNoteIDs(), IndexSet{3});
    EXPECT_EQ(pasted[0]->pointsToNoteIDs(), IndexSet{3});
    // The link to the note left behind goes, with its arrow.
    EXPECT_EQ(pasted[1]->connectedNoteIDs(), IndexSet{2});
    EXPECT_TRUE(pasted[1]->pointsToNoteIDs().isEmpty());
    EXPECT_TRUE(pasted[2]->connectedNoteIDs().isEmpty());
    ASSERT_EQ(board.store().labels().size(), 2u);
    EXPECT_EQ(board.store().labels()[1], Label(QStringLiteral("joins"), IndexSet{2, 3}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Notes"));

    // One undo takes the notes and their label away.
    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1}));
    ASSERT_EQ(board.store().labels().size(), 1u);
    EXPECT_EQ(board.store().labels()[0].string(), QStringLiteral("kept"));
    board.undo->redo();
    EXPECT_EQ(board.store().notes().size(), 5u);
    EXPECT_EQ(board.store().labels().size(), 2u);
}

TEST(TDRCoordinatorPasteNotes, APastedLabelCanBeHitOnABoardLaidOutOnlyWhereTheNotesArrived)
{
    // Enough notes on the board that the three arriving are laid out by themselves.
    DataStore::Notes notes;
    for (qint64 k = 0; k < 24; ++k)
        notes.push_back(placedNote(Kind::text, k, QRectF(20 + 110 * double(k % 8), 2000 + 60 * double(k / 8), 100, 40)));
    PasteBoard board(std::move(notes));
    putOnClipboard(copiedGroup().jsonData());
    board.coordinator->paste();

    const IndexSet pasted = board.canvas->selectedNoteIndexes();
    ASSERT_EQ(pasted.count(), 3);
    const qint64 a = *pasted.first();
    const qint64 b = a + 1;
    // The label sits on its line, half way, its text just above it.
    const QPointF middle = (board.canvas->rectOfNoteAtIndex(a).center() + board.canvas->rectOfNoteAtIndex(b).center()) / 2;
    EXPECT_EQ(board.canvas->indexesOfNotesForLabel(middle - QPointF(0, 5)), (TDRThoughtGroupView::ConnectionHit{IndexSet{a, b}, -1}));
}

TEST(TDRCoordinatorPasteNotes, RepeatedPastesMoveAsideFromEarlierOnes)
{
    PasteBoard board;
    TDRNotesTransportItem one = copiedGroup();
    one.notes.resize(1);
    one.centerOffset = QSizeF(50, 20);
    putOnClipboard(one.jsonData());
    const QPointF corner = board.centre() - QPointF(50, 20);
    // Each paste selects its note, under which the next would be stacked: deselected here.
    for (int i = 0; i < 3; ++i) {
        board.coordinator->paste();
        board.canvas->selectNoteIndexes(IndexSet(), false);
    }
    ASSERT_EQ(board.store().notes().size(), 5u);
    EXPECT_EQ(board.store().noteAt(2)->position(), corner);
    EXPECT_EQ(board.store().noteAt(3)->position(), corner + QPointF(20, 20));
    EXPECT_EQ(board.store().noteAt(4)->position(), corner + QPointF(40, 40));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Note"));
}

TEST(TDRCoordinatorPasteNotes, TheCornerStaysOnTheBoardAndTheStackTargetTakesThePastedNotes)
{
    PasteBoard board;
    // Point less offset below 0 pins the corner at 0 on that axis.
    board.coordinator->pasteNotes(copiedGroup(), QPointF(10, 400), false, false);
    EXPECT_EQ(board.pasted()[0]->position(), QPointF(0, 305));

    struct Case {
        const char* what;
        Kind selectedKind;
        bool select;
        bool canStack;
        bool stacked;
    };
    for (const Case c : {Case{"text note", Kind::text, true, true, true}, Case{"shape", Kind::shape, true, true, false},
                         Case{"nothing selected", Kind::text, false, true, false},
                         Case{"not asked", Kind::text, true, false, false}}) {
        PasteBoard stackBoard({placedNote(c.selectedKind, 0, QRectF(40, 40, 100, 40))});
        if (c.select)
            stackBoard.canvas->selectNoteIndexes(IndexSet(0), false);
        TDRNotesTransportItem item = copiedGroup();
        item.notes.resize(2);
        stackBoard.coordinator->pasteNotes(item, QPointF(500, 500), false, c.canStack);
        const auto pasted = stackBoard.pasted();
        ASSERT_EQ(pasted.size(), 2u) << c.what;
        EXPECT_EQ(pasted[0]->position().x() == 40 && pasted[1]->position().x() == 40, c.stacked) << c.what;
        // Undo takes the notes and the stacking together.
        stackBoard.undo->undo();
        EXPECT_EQ(stackBoard.store().notes().size(), 1u) << c.what;
        EXPECT_FALSE(stackBoard.undo->canUndo()) << c.what;
    }
}

TEST(TDRCoordinatorPasteNotes, WhatCannotBePastedBeepsAndChangesNothing)
{
    PasteBoard board;
    BeepCounter beeps;
    putOnClipboard(copiedGroup().jsonData());
    board.canvas->setIsEditable(false);
    board.coordinator->paste();
    EXPECT_EQ(beeps.count(), 1);
    board.canvas->setIsEditable(true);

    // An internal type declared without data.
    Pasteboard::general().declareTypes({PasteboardType::TDRInternal()});
    board.coordinator->paste();
    EXPECT_EQ(beeps.count(), 2);
    // Nothing the board takes.
    Pasteboard::general().declareTypes({PasteboardType::TDRNoteStyle()});
    board.coordinator->paste();
    EXPECT_EQ(beeps.count(), 3);
    // An item without notes.
    TDRNotesTransportItem empty = copiedGroup();
    empty.notes = {nullptr};
    putOnClipboard(empty.jsonData());
    board.coordinator->paste();
    EXPECT_EQ(beeps.count(), 4);

    // Data that is neither form: logged, and refused as any paste that cannot apply, from the
    // menu and from the contextual menu, in either internal type.
    for (const QString& type : {PasteboardType::TDRInternal(), PasteboardType::TDRInternalV1()}) {
        putOnClipboard(QByteArrayLiteral("not an item"), type);
        const int before = beeps.count();
        QStringList log = captureLogLines([&] { board.coordinator->paste(); });
        board.coordinator->setContextualMenuLocation(QPointF(50, 50));
        log << captureLogLines([&] { board.coordinator->pasteFromContextualMenu(); });
        EXPECT_EQ(log.filter(QStringLiteral("Could not get item from internal clipboard data")).size(), 2);
        EXPECT_EQ(beeps.count(), before + 2);
    }
    EXPECT_EQ(board.store().notes().size(), 2u);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorPasteNotes, TheContextualPasteLandsAtTheClickByTheMouseOffsetNeverStacked)
{
    PasteBoard board;
    board.canvas->selectNoteIndexes(IndexSet(0), false);
    TDRNotesTransportItem item = copiedGroup();
    putOnClipboard(item.jsonData());
    // The click is where the menu's paste would be moved aside (a note's position plus the
    // centre offset); the contextual paste is not.
    const QPointF click(750, 695);
    board.coordinator->setContextualMenuLocation(click);
    board.coordinator->pasteFromContextualMenu();
    const auto pasted = board.pasted();
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_EQ(pasted[0]->position(), click - QPointF(30, 10));
    EXPECT_EQ(pasted[1]->position(), click - QPointF(30, 10) + QPointF(200, 20));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Notes"));

    // Without a menu location nothing happens but the log line.
    BeepCounter beeps;
    board.coordinator->setContextualMenuLocation(std::nullopt);
    const QStringList log = captureLogLines([&] { board.coordinator->pasteFromContextualMenu(); });
    EXPECT_EQ(log.filter(QStringLiteral("Contextual menu location has been lost")).size(), 1);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(board.store().notes().size(), 5u);
    // A locked board refuses it.
    board.coordinator->setContextualMenuLocation(click);
    board.canvas->setIsEditable(false);
    board.coordinator->pasteFromContextualMenu();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(board.store().notes().size(), 5u);
}

TEST(TDRCoordinatorPasteNotes, DataOnlyInTheLegacyFormPastesWithoutMovingThePoint)
{
    PasteBoard board;
    TDRNotesTransportItem item = copiedGroup();
    const std::optional<QByteArray> archive = item.archivedDict();
    ASSERT_TRUE(archive.has_value());
    // A board note whose landing spot is the centre would move a JSON paste aside.
    const QPointF centre = board.centre();
    board.store().noteAt(0)->setPosition(centre - QPointF(150, 95));
    putOnClipboard(*archive, PasteboardType::TDRInternalV1());
    board.coordinator->paste();
    const auto pasted = board.pasted();
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_EQ(pasted[0]->position(), centre - QPointF(150, 95));
    EXPECT_EQ(pasted[0]->connectedNoteIDs(), IndexSet{3});
    EXPECT_EQ(pasted[0]->pointsToNoteIDs(), IndexSet{3});
    EXPECT_EQ(board.store().labels().back(), Label(QStringLiteral("joins"), IndexSet{2, 3}));
}

// Paste from the menu while a background shape is selected: the shape is no stack target, so the
// notes land around the paste point as they were copied, without a beep, as one step.
TEST(TDRCoordinatorPasteNotes, WithAShapeSelectedPasteStacksNothingAndDoesNotBeep)
{
    PasteBoard board({placedNote(Kind::shape, 0, QRectF(40, 40, 300, 200)),
                      placedNote(Kind::text, 1, QRectF(80, 80, 100, 40))});
    board.canvas->selectNoteIndexes(IndexSet(0), false);
    TDRNotesTransportItem item = copiedGroup();
    item.notes.resize(2);
    putOnClipboard(item.jsonData());
    // Their corner goes to the centre less the item's centre offset, their arrangement kept.
    const QPointF corner = board.centre() - QPointF(150, 95);
    BeepCounter beeps;
    board.coordinator->paste();

    EXPECT_EQ(beeps.count(), 0);
    const auto pasted = board.pasted();
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->position(), corner);
    EXPECT_EQ(pasted[1]->position(), corner + QPointF(200, 20));
    EXPECT_EQ(board.store().noteAt(0)->position(), QPointF(40, 40));
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(80, 80));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Paste Notes"));
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 2u);
    EXPECT_FALSE(board.undo->canUndo());
}

// Notes pasted again show texts notes of the board show already: each takes the height measured
// for its original, and nothing is measured again.
TEST(TDRCoordinatorPasteNotes, NotesPastedAgainTakeTheHeightsOfTheirOriginalsWithoutMeasuring)
{
    DataStore::Notes notes;
    for (qint64 k = 0; k < 6; ++k) {
        auto note = placedNote(Kind::text, k, QRectF(40 + 150 * double(k), 40, 120, 40));
        note->setString(QStringLiteral("Note %1, with words enough to wrap. ").arg(k).repeated(int(k) + 1));
        notes.push_back(note);
    }
    PasteBoard board(std::move(notes));
    const std::vector<QRectF> originals = board.canvas->allNoteRects().toVector();
    ASSERT_TRUE(board.coordinator->copyNotes(IndexSet::fromRange(0, 5), QSizeF()));
    ASSERT_TRUE(board.canvas->heightMemo());
    const std::uint64_t measured = board.canvas->heightMemo()->measuredCount();

    board.coordinator->paste();
    const std::vector<QRectF> frames = board.canvas->allNoteRects().toVector();
    ASSERT_EQ(frames.size(), 12u);
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(frames[6 + k].size(), originals[k].size()) << k;
    EXPECT_EQ(board.canvas->heightMemo()->measuredCount(), measured);
}

// One copy pasted again and again gives the notes as copied each time, whatever became of the
// notes of an earlier paste; other bytes on the clipboard give their own notes.
TEST(TDRCoordinatorPasteNotes, EachPasteOfOneCopyGivesTheCopiedNotesAndAnotherCopyItsOwn)
{
    PasteBoard board;
    TDRNotesTransportItem group = copiedGroup();
    for (size_t k = 0; k < group.notes.size(); ++k)
        group.notes[k]->setString(QStringLiteral("Copied note %1").arg(k));
    putOnClipboard(group.jsonData());
    board.coordinator->paste();
    const auto first = board.pasted();
    ASSERT_EQ(first.size(), 3u);
    const std::vector<QString> strings{first[0]->string().value_or(QString()), first[1]->string().value_or(QString()),
                                       first[2]->string().value_or(QString())};
    const std::vector<QPointF> offsets{first[1]->position() - first[0]->position(),
                                       first[2]->position() - first[0]->position()};
    // The notes of the first paste change; the next paste does not see it.
    first[0]->setString(QStringLiteral("changed after the paste"));
    first[1]->setWidth(333);

    // Nothing selected, so nothing is stacked under the notes pasted before.
    board.canvas->selectNoteIndexes(IndexSet(), false);
    board.coordinator->paste();
    const auto second = board.pasted();
    ASSERT_EQ(second.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NE(second[k], first[k]) << k;
        EXPECT_EQ(second[k]->string().value_or(QString()), strings[k]) << k;
    }
    EXPECT_EQ(second[1]->width(), 100);
    EXPECT_EQ(second[1]->position() - second[0]->position(), offsets[0]);
    EXPECT_EQ(second[2]->position() - second[0]->position(), offsets[1]);
    EXPECT_EQ(second[0]->connectedNoteIDs(), IndexSet(second[1]->uniqueID())) << "links renumbered for this paste";
    EXPECT_EQ(board.store().notes().size(), 8u);

    TDRNotesTransportItem other = copiedGroup();
    other.notes.resize(1);
    other.notes[0]->setString(QStringLiteral("another copy"));
    putOnClipboard(other.jsonData());
    board.canvas->selectNoteIndexes(IndexSet(), false);
    board.coordinator->paste();
    const auto third = board.pasted();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0]->string(), QStringLiteral("another copy"));
}

// A copy of other notes whose bytes are as long as the copy pasted before is another copy: its
// own notes are pasted, not those decoded last.
TEST(TDRCoordinatorPasteNotes, AnotherCopyOfTheSameLengthPastesItsOwnNotes)
{
    auto original = placedNote(Kind::text, 0, QRectF(600, 600, 100, 40));
    original->setString(QStringLiteral("cat"));
    PasteBoard board({original});
    ASSERT_TRUE(board.coordinator->copyNotes(IndexSet{0}, QSizeF()));
    const QByteArray cat = Pasteboard::general().data(PasteboardType::TDRInternal()).value_or(QByteArray());
    board.coordinator->paste();
    ASSERT_EQ(board.pasted().size(), 1u);
    EXPECT_EQ(board.pasted()[0]->string(), QStringLiteral("cat"));

    original->setString(QStringLiteral("hat"));
    board.canvas->selectNoteIndexes(IndexSet(), false);
    ASSERT_TRUE(board.coordinator->copyNotes(IndexSet{0}, QSizeF()));
    const QByteArray hat = Pasteboard::general().data(PasteboardType::TDRInternal()).value_or(QByteArray());
    ASSERT_NE(hat, cat);
    ASSERT_EQ(hat.size(), cat.size());
    board.coordinator->paste();
    ASSERT_EQ(board.pasted().size(), 1u);
    EXPECT_EQ(board.pasted()[0]->string(), QStringLiteral("hat"));
    EXPECT_EQ(board.store().notes().size(), 3u);
}
