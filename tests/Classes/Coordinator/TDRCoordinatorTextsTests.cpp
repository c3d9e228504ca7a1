// Note texts as undoable steps, their notification, and the stacks that follow the laid-out
// height of an edited note.
#include "Classes/Coordinator/StoreLaidOutCanvas.h"
#include "Classes/Coordinator/HeardNotifications.h"

#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/FontUtilities.h"
#include "Platform/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Changes note texts through the coordinator, one at a time or several together, on boards that
// measure a note's height from its lines. A one-line note is 27 high and each further line adds
// 17; with gaps of 6, a stacked column of such notes has its tops 33 apart, as at 43 and 76. The
// tests follow an edit through the store, the notification, the reload and the move of the notes
// stacked below, then back through undo. The last argument of the setters decides whether the
// board reloads, and the stacks move only when it does.
AttributedString text(const char* characters) { return AttributedString(QString::fromUtf8(characters)); }

// A note without a string and a note with an empty one both give an empty result here, so this
// cannot tell them apart.
QString stringAt(const DataStore& store, qint64 index)
{
    return store.noteAt(index)->string().value_or(QString());
}

// The coordinator's text notifications, with their user information.
struct TextNotifications : HeardNotifications {
    // Made after the board and before the edit, so that what it has received comes from the edit
    // alone.
    explicit TextNotifications(const TDRCoordinator& coordinator)
        : HeardNotifications(coordinator, TDRCoordinator::noteInMainWindowDidUpdateAttributedStringNotificationName)
    {
    }
};

} // namespace

TEST(TDRCoordinatorTexts, EndingAnEditStoresTheTextAndMovesNothing)
{
    LaidOutBoard board(stackedColumn(3));
    TextNotifications notifications(*board.coordinator);
    const int reloads = board.canvas->reloadCount;

    board.coordinator->setAttributedString(text("two\nlines"), 0, false);
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("two\nlines"));
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    // Note 0 now has two lines and would be 44 high, but without a reload the note below stays at
    // 43.
    EXPECT_EQ(board.y(1), 43.0);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Text"));
    ASSERT_EQ(notifications.received.size(), 1u);
    // The whole map is compared, so a further key in the user information would fail too.
    EXPECT_EQ(notifications.received[0], (QVariantMap{{QStringLiteral("NoteIndex"), qint64(0)}}));
}

TEST(TDRCoordinatorTexts, UndoAndRedoMoveTheStackByTheHeightChange)
{
    LaidOutBoard board(stackedColumn(3));
    board.coordinator->setAttributedString(text("two\nlines"), 0, false);
    // Meanwhile the editor kept the stack closed as the note grew, and the board was laid out.
    board.coordinator->adjustVerticalPositionsOfNotes(IndexSet{1, 2}, StoreLaidOutCanvas::lineHeight, true);
    // 27 for one line and 17 for the second. The undo below measures from this height, so the test
    // stops here if it is wrong.
    ASSERT_EQ(board.canvas->rectOfNoteAtIndex(0).height(), 44.0);

    // The old text makes the note 17 points shorter: the stack moves up 17.
    board.undo->undo();
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("note 0"));
    EXPECT_EQ(board.y(1), 43.0);
    EXPECT_EQ(board.y(2), 76.0);
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Note Text"));

    board.undo->redo();
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("two\nlines"));
    // The way back adds the 17 again: 43 becomes 60 and 76 becomes 93, with the gaps as before.
    EXPECT_EQ(board.y(1), 60.0);
    EXPECT_EQ(board.y(2), 93.0);
}

TEST(TDRCoordinatorTexts, WithoutAnUndoManagerTheTextAndTheStackStillChange)
{
    LaidOutBoard board(stackedColumn(2));
    // The coordinator loses its manager, but the board keeps its own, which can then be asked
    // whether a step reached it.
    board.coordinator->setUndoManager(nullptr);
    TextNotifications notifications(*board.coordinator);
    board.coordinator->setAttributedString(text("a\nb\nc"), 0, true);
    // Three lines are two more than before, so the note below moves by 34, from 43 to 77.
    EXPECT_EQ(board.y(1), 43.0 + 2 * StoreLaidOutCanvas::lineHeight);
    EXPECT_EQ(notifications.received.size(), 1u);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorTexts, AnEmptyNoteIsUndoneToEmpty)
{
    LaidOutBoard board({makeNote(Kind::text, 0)});
    board.coordinator->setAttributedString(text("now with text"), 0, true);
    // The old text is an absent one, and the step must be registered all the same.
    ASSERT_TRUE(board.undo->canUndo());
    board.undo->undo();
    EXPECT_EQ(stringAt(board.store(), 0), QString());
}

TEST(TDRCoordinatorTexts, EveryKindTakesOneText)
{
    // A shape takes the text; an image note keeps its own.
    LaidOutBoard board({makeNote(Kind::shape, 0), makeNote(Kind::image, 1)});
    board.coordinator->setAttributedString(text("on the shape"), 0, true);
    board.coordinator->setAttributedString(text("on the picture"), 1, true);
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("on the shape"));
    // The check is for inequality because all that matters is that the picture did not take the
    // text.
    EXPECT_NE(stringAt(board.store(), 1), QStringLiteral("on the picture"));
}

TEST(TDRCoordinatorTexts, AMissingNoteIsLoggedAndNothingPosted)
{
    LaidOutBoard board(stackedColumn(1));
    TextNotifications notifications(*board.coordinator);
    // The edit runs inside the capture, so the lines are exactly those it logs. Index 42 lies past
    // the single note.
    const QStringList lines = captureLogLines([&] { board.coordinator->setAttributedString(text("x"), 42, true); });
    EXPECT_EQ(lines, QStringList{"Info: Could not retrieve note at 42"});
    EXPECT_TRUE(notifications.received.empty());
    EXPECT_FALSE(board.undo->canUndo());
}

// ---- Several texts ---------------------------------------------------------------------------------

TEST(TDRCoordinatorTexts, SeveralTextsChangeTextNotesOnly)
{
    auto textNote = makeNote(Kind::text, 0);
    textNote->setString(QStringLiteral("old"));
    auto picture = makeNote(Kind::image, 1);
    auto shape = makeNote(Kind::shape, 2);
    shape->setString(QStringLiteral("shape text"));
    LaidOutBoard board({textNote, picture, shape});
    TextNotifications notifications(*board.coordinator);

    // Texts pair with indexes by position, and those that fall on the picture and the shape are
    // dropped. A shape does take a text through the setter for a single note.
    board.coordinator->setAttributedStrings({text("new"), text("not for pictures"), text("not for shapes")},
                                            IndexSet{0, 1, 2}, true);
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("new"));
    EXPECT_NE(stringAt(board.store(), 1), QStringLiteral("not for pictures"));
    EXPECT_EQ(stringAt(board.store(), 2), QStringLiteral("shape text"));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Text"));
    ASSERT_EQ(notifications.received.size(), 1u);
    // The set is announced as given, with the picture and the shape in it, and under another key
    // than the single edit's.
    EXPECT_EQ(notifications.received[0].value(QStringLiteral("NoteIndexes")).value<IndexSet>(), (IndexSet{0, 1, 2}));

    board.undo->undo();
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("old"));
    EXPECT_EQ(stringAt(board.store(), 2), QStringLiteral("shape text"));
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Text"));
}

TEST(TDRCoordinatorTexts, TextsThatDoNotPairDoNothing)
{
    LaidOutBoard board(stackedColumn(2));
    // A step with a known name is put on the stack first; the check at the end then shows that
    // neither call below registered anything on top of it.
    board.coordinator->setPositions({QPointF(10, 11)}, IndexSet(0), false);
    TextNotifications notifications(*board.coordinator);
    const int reloads = board.canvas->reloadCount;
    const QStringList lines = captureLogLines([&] {
        // Three texts for two notes, then one text for a huge range. The second must be turned
        // down by its count, as walking the range would not finish.
        board.coordinator->setAttributedStrings({text("a"), text("b"), text("c")}, IndexSet{0, 1}, true);
        board.coordinator->setAttributedStrings({text("a")}, IndexSet::fromRange(0, 9223372036854775806), true);
    });
    // A mismatch is passed over in silence, unlike a missing note, which is logged.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("note 0"));
    EXPECT_TRUE(notifications.received.empty());
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Note")); // the stack is as it was
}

TEST(TDRCoordinatorTexts, SeveralTextsMoveEachStackByItsNotesChange)
{
    // Two columns: notes 0–1 at x = 10, notes 2–4 at x = 300.
    DataStore::Notes notes = stackedColumn(5);
    notes[2]->setPosition(QPointF(300, 10));
    notes[3]->setPosition(QPointF(300, 43));
    notes[4]->setPosition(QPointF(300, 76));
    LaidOutBoard board(std::move(notes));
    const int reloads = board.canvas->reloadCount;

    // Note 0 grows from one line to three while note 2 keeps one, so the first column moves by 34
    // and the second stays.
    board.coordinator->setAttributedStrings({text("1\n2\n3"), text("still one line")}, IndexSet{0, 2}, true);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 2); // the texts, then the stacks once
    EXPECT_EQ(board.y(1), 43.0 + 2 * StoreLaidOutCanvas::lineHeight);
    EXPECT_EQ(board.y(3), 43.0);
    EXPECT_EQ(board.y(4), 76.0);

    board.undo->undo();
    EXPECT_EQ(board.y(1), 43.0);
    EXPECT_EQ(stringAt(board.store(), 0), QStringLiteral("note 0"));
}

TEST(TDRCoordinatorTexts, HeightsThatStayMoveAndReloadNothing)
{
    LaidOutBoard board(stackedColumn(3));
    const int reloads = board.canvas->reloadCount;
    // Without a reload and with the height unchanged there is nothing to lay out or move.
    board.coordinator->setAttributedStrings({text("same height")}, IndexSet(0), false);
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    board.coordinator->setAttributedStrings({text("still the same")}, IndexSet(0), true);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1); // the texts' reload only
    EXPECT_EQ(board.y(1), 43.0);

    // A new text not laid out yet (reload false) moves nothing either.
    board.coordinator->setAttributedStrings({text("1\n2")}, IndexSet(0), false);
    EXPECT_EQ(board.y(1), 43.0);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
}

TEST(TDRCoordinatorTexts, FollowUpNeedsAChangeAndPairedStacks)
{
    LaidOutBoard board(stackedColumn(3));
    // The element is a note's index and an earlier height. 10 is not a height note 0 ever had
    // here; it is chosen so that the present 27 reads as a growth of 17.
    const std::vector<DataStore::HeightInfoElement> recorded{{0, 10.0}};
    const int reloads = board.canvas->reloadCount;
    // Two stacks for one height: nothing.
    board.coordinator->adjustVerticalPositionsOfStackedNotes({IndexSet(1), IndexSet(2)}, recorded);
    EXPECT_EQ(board.y(1), 43.0);
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    // Note 0 is 27 high now: 17 more than recorded.
    board.coordinator->adjustVerticalPositionsOfStackedNotes({IndexSet{1, 2}}, recorded);
    // 43 plus 17; both notes of the stack move by the same amount.
    EXPECT_EQ(board.y(1), 60.0);
    EXPECT_EQ(board.y(2), 93.0);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    // The follow-up belongs to the edit that caused it and registers no step of its own.
    EXPECT_FALSE(board.undo->canUndo());
}

// Many changed notes have their display texts built with the step, shared out among threads: each
// is the one the note builds for the document's settings, and the note keeps it for the layout.
TEST(TDRCoordinatorTexts, SeveralTextsComeWithTheirDisplayTextsForTheDocument)
{
    constexpr int count = 700; // more than one thread's share
    LaidOutBoard board(textNotes(count));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(15);
    // The font and the colour are set before the texts, because the display texts are built from
    // the settings in force at the time of the step.
    board.coordinator->setDefaultFont(font);
    const Color colour = Color::deviceRGB(0.2, 0.4, 0.6);
    board.coordinator->setDefaultTextColor(colour);

    std::vector<AttributedString> texts;
    IndexSet indexes;
    for (int k = 0; k < count; ++k) {
        AttributedString changed(QStringLiteral("note %1 with a bold word").arg(k));
        // "bold word" is 9 characters long, so counting back from the end finds "bold" however
        // many digits the number has: for "note 7 with a bold word", 23 long, the range is {14,
        // 4}.
        changed.addAttributes(TextAttributes{.font = NSFont::traitApply(font, NSFont::Trait::bold)},
                              NSRange{changed.length() - 9, 4});
        texts.push_back(changed);
        indexes.insert(k);
    }
    board.coordinator->setAttributedStrings(texts, indexes, false);

    for (int k = 0; k < count; ++k) {
        TDRNote& note = *board.store().noteAt(k);
        // The expected text is built afresh from the note's stored parts, so a display text made
        // for the wrong note or with the wrong settings would differ.
        const AttributedString expected = TDRNote::displayString(
            *note.string(), note.attributesInfo(),
            TDRNote::DisplayStyle{note.fontSize(), note.alignment(), note.indentLevel(), note.textColor()}, font, colour,
            false);
        // The kept one, built for the arguments the note was last asked with.
        ASSERT_EQ(note.currentAttributedString(), expected) << "note " << k;
    }
}
