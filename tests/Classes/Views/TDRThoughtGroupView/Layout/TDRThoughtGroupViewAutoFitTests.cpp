// Fitting notes to their text and shapes to their items: the widths and positions the canvas asks
// its data source for, the undo step of the command, and the single-note fit at the end of an
// edit.
#include "Classes/Views/TDRThoughtGroupView/AutoFitTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasAutoFit.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Platform/UndoManager.h"
#include "support/BeepCounter.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using TextValue = View::TextValue;

// With grouping by event off, changes made in the same event are not merged into one step on that
// account. A test that finds a single step can therefore put it down to a group opened around the
// changes.
std::shared_ptr<UndoManager> stepPerRegistration()
{
    auto undo = std::make_shared<UndoManager>();
    undo->setGroupsByEvent(false);
    return undo;
}

// The three notes differ only in how many line feeds end them: none, one and two. Empty lines add
// height but no width, so one expected width serves all three, and the number of feeds dropped
// shows only in the baseline change.
TEST(ThoughtGroupViewAutoFit, OneTrailingLineFeedIsLeftOutOfTheFit)
{
    const QString line = QStringLiteral("Wide enough");
    FittingBoard board(storeWithTexts({{line, {10, 10}}, {line + u'\n', {10, 100}}, {line + QStringLiteral("\n\n"), {10, 200}}}));
    const double oneLine = board.rect(0).height();
    const double twoLines = board.rect(1).height();
    const double threeLines = board.rect(2).height();
    ASSERT_LT(oneLine, twoLines);
    const double width = board.fitted(board.text(0));

    // The range includes its end, so this names notes 0, 1 and 2. The 0.0 sets no maximum width.
    board.canvas.autoFitNotesAtIndexes(IndexSet::fromRange(0, 2), 0.0);

    const auto& requests = board.source->widthRequests;
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.width, width) << request.index;
        EXPECT_FALSE(request.affectSelection);
        EXPECT_FALSE(request.whileAutoSizing); // the bulk fit does not raise the flag
    }
    // The baseline change is the unwrapped height of the text as fitted, less the note's height:
    // one line feed dropped leaves one line, two leave two.
    EXPECT_EQ(requests[0].baselineChange, 0.0);
    // Negative, since the fitted text is shorter than the note: two lines laid out, one left once
    // the feed is dropped.
    EXPECT_EQ(requests[1].baselineChange, oneLine - twoLines);
    // Only one of the two feeds goes, so the fitted text still has two lines. Dropping both would
    // give oneLine - threeLines here.
    EXPECT_EQ(requests[2].baselineChange, twoLines - threeLines);
}

TEST(ThoughtGroupViewAutoFit, NoteWidthsNeverGoBelowTwentyPoints)
{
    FittingBoard board(storeWithTexts({{QString(), {10, 10}}, {QStringLiteral("i"), {10, 100}}}));
    // Little padding keeps the natural widths of an empty text and of a single "i" below 20, so
    // that the minimum decides the result and not the padding.
    board.canvas.setTextNotePadding(QSizeF(2, 4));
    board.canvas.autoFitNotesAtIndexes(IndexSet::fromRange(0, 1), 0.0);
    ASSERT_EQ(board.source->widthRequests.size(), 2u);
    EXPECT_EQ(board.source->widthRequests[0].width, 20.0);
    EXPECT_EQ(board.source->widthRequests[1].width, 20.0);
}

TEST(ThoughtGroupViewAutoFit, AMaximumWidthCapsTheFitAndZeroOrLessSetsNone)
{
    for (const auto& [maxWidth, capped] : {std::pair{150.0, true}, {0.0, false}, {-5.0, false}}) {
        FittingBoard board(storeWithTexts({{QStringLiteral("A line that wants about two hundred and thirty"), {10, 10}}}));
        const double fitted = board.fitted(board.text(0));
        // The cap can only show if the text wants more than 150. Without this check a narrower
        // font would let the capped case fail for an unrelated reason.
        ASSERT_GT(fitted, 150.0);
        board.canvas.autoFitNotesAtIndexes(IndexSet{0}, maxWidth);
        ASSERT_EQ(board.source->widthRequests.size(), 1u) << maxWidth;
        EXPECT_EQ(board.source->widthRequests[0].width, capped ? 150.0 : fitted) << maxWidth;
    }
}

TEST(ThoughtGroupViewAutoFit, ANoteAlreadyAtItsFittedWidthIsNotAsked)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Fitted"), {10, 10}}, {QStringLiteral("Not yet"), {10, 100}}}));
    // Only note 0 is brought to its fitted width beforehand. Both notes are then named in the fit,
    // so the single request for note 1 shows that note 0 was considered and skipped.
    board.setWidth(0, board.fitted(board.text(0)));
    board.canvas.autoFitNotesAtIndexes(IndexSet::fromRange(0, 1), 0.0);
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_EQ(board.source->widthRequests[0].index, 1);
}

TEST(ThoughtGroupViewAutoFit, NotesKeepTheEdgeTheirAlignmentAndDirectionAnchor)
{
    // A note 200 wide at x = 100 fitted to 120 (the cap).
    struct Case {
        NSTextAlignment alignment;
        bool canMove;
        bool rightToLeft;
        double x;
    };
    // The note spans 100 to 300 and loses 80 points. Keeping the left edge leaves x at 100,
    // keeping the centre gives 100 + 40 = 140, and keeping the right edge gives 100 + 80 = 180.
    // When the note can't move sideways, the alignment is ignored and the text direction alone
    // picks the edge. When it can, right-to-left text changes the result for left and natural
    // alignment, but a centred note stays centred.
    const Case cases[] = {
        {NSTextAlignment::center, true, false, 140}, {NSTextAlignment::right, true, false, 180},
        {NSTextAlignment::left, true, false, 100},   {NSTextAlignment::center, false, false, 100},
        {NSTextAlignment::right, false, false, 100}, {NSTextAlignment::left, false, false, 100},
        {NSTextAlignment::center, false, true, 180}, {NSTextAlignment::right, false, true, 180},
        {NSTextAlignment::left, false, true, 180},   {NSTextAlignment::center, true, true, 140},
        {NSTextAlignment::left, true, true, 180},    {NSTextAlignment::natural, true, true, 180},
    };
    for (const Case& c : cases) {
        FittingBoard board(storeWithTexts({{longText(), {100, 40}}}));
        board.source->answers[0].alignment = c.alignment;
        board.source->answers[0].canMoveSideways = c.canMove;
        board.canvas.setUsesRightToLeftTextDirection(c.rightToLeft);
        // Pins the starting x, y and width that the expected positions are worked out from. The
        // height is compared with itself, because it depends on the font.
        ASSERT_EQ(board.rect(0), QRectF(100, 40, 200, board.rect(0).height()));

        board.canvas.autoFitNotesAtIndexes(IndexSet{0}, 120.0);
        ASSERT_EQ(board.source->widthRequests.size(), 1u);
        EXPECT_EQ(board.source->widthRequests[0].position, QPointF(c.x, 40))
            << int(c.alignment) << " move " << c.canMove << " rtl " << c.rightToLeft;
    }
}

TEST(ThoughtGroupViewAutoFit, ShapesTakeTheRectangleOfTheirItemsFrontMostFirst)
{
    // Shape 0 at the back holds shape 1 and note 4; shape 1 holds note 3; shape 2 holds nothing.
    auto store = storeWithShapes({QRectF(10, 10, 600, 500), QRectF(40, 40, 300, 250), QRectF(700, 10, 100, 80)});
    DataStore::Notes notes = store->notes().toVector();
    // Appended after the three shapes, these become notes 3 and 4. Shape 1 spans 40 to 340 across
    // and 40 to 290 down, so it holds the note at (80, 80) but not the one at (420, 380), which
    // lies only in shape 0.
    for (const auto& [text, position] : {std::pair{QStringLiteral("inner"), QPointF(80, 80)},
                                         std::pair{QStringLiteral("outer"), QPointF(420, 380)}}) {
        auto note = std::make_shared<TDRNote>(std::optional<QString>(text));
        note->setUniqueID(qint64(notes.size()) + 1);
        note->setPosition(position);
        note->setWidth(100);
        note->setFontSize(12);
        notes.push_back(note);
    }
    store->setNotes(std::move(notes));
    FittingBoard board(store);
    // Both frames are read before the fit, as the expected rectangles are built from them. The
    // notes themselves are not among the fitted indexes, so they stay where they are.
    const QRectF inner = board.rect(3);
    const QRectF outer = board.rect(4);

    board.canvas.autoFitNotesAtIndexes(IndexSet::fromRange(0, 2), 0.0);

    EXPECT_TRUE(board.source->widthRequests.empty());
    const auto& sizes = board.source->sizeRequests;
    ASSERT_EQ(sizes.size(), 2u); // shape 2 carries nothing and keeps its size
    // The front shape first, around its note; then the back one around the front shape as it
    // now lies and the other note.
    const QRectF front = inner.adjusted(-10, -10, 10, 10);
    // The order of the requests matters as much as their sizes. Were shape 0 fitted first, it
    // would enclose shape 1's old 300 by 250 frame and be left too large once shape 1 shrank.
    EXPECT_EQ(sizes[0].index, 1);
    EXPECT_EQ(sizes[0].size, front.size());
    EXPECT_EQ(sizes[0].position, front.topLeft());
    const QRectF back = front.united(outer).adjusted(-10, -10, 10, 10);
    EXPECT_EQ(sizes[1].index, 0);
    EXPECT_EQ(QRectF(sizes[1].position, sizes[1].size), back);
    // The canvas's own layout must have taken the new frame too, beyond having asked the source
    // for it.
    EXPECT_EQ(board.rect(0), back);
    EXPECT_EQ(board.rect(2), QRectF(700, 10, 100, 80));
}

TEST(ThoughtGroupViewAutoFit, PicturesAreNeverResized)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("text"), {10, 10}}, {QStringLiteral("picture"), {10, 100}}}));
    board.note(1).setImage(pictureOfSize(300, 100));
    // The picture is set on the stored note behind the canvas's back, so the canvas has to read
    // its notes again before the fit.
    board.canvas.reloadData();
    board.canvas.autoFitNotesAtIndexes(IndexSet::fromRange(0, 1), 0.0);
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_EQ(board.source->widthRequests[0].index, 0);
}

TEST(ThoughtGroupViewAutoFit, IndexesWithoutANoteOrARectangleArePassedOver)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("one"), {10, 10}}, {QStringLiteral("two"), {10, 100}}}));
    board.canvas.setAllNoteRects({board.rect(0)}); // note 1 is not laid out
    // The range runs almost to the largest qint64, so the fit has to limit it to existing notes;
    // visiting each index in turn would never finish. Ending one below the maximum keeps the count
    // of indexes within a qint64.
    board.canvas.autoFitNotesAtIndexes(IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1), 0.0);
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_EQ(board.source->widthRequests[0].index, 0);
}

TEST(ThoughtGroupViewAutoFit, AnEmptySetMakesAnEmptyGroupAndReloadsUnlessALockedPreviewRefuses)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("one"), {10, 10}}}));
    auto undo = stepPerRegistration();
    board.canvas.setUndoManager(undo);
    BeepCounter beeps;
    {
        NotificationRecorder reloads(View::didReloadNotification, board.canvas);
        board.canvas.autoFitNotesAtIndexes(IndexSet(), 0.0);
        // At least one reload is required, with no exact number, so extra reloads don't break the
        // test.
        EXPECT_GE(reloads.count(), 1);
        // Level 0 shows that the group was closed again even though nothing was put in it, and the
        // next check that it left no step to undo.
        EXPECT_EQ(undo->groupingLevel(), 0);
        EXPECT_FALSE(undo->canUndo());
        EXPECT_EQ(beeps.count(), 0);
    }
    // Both settings are needed for the refusal: a board that is merely not editable is still
    // fitted through this call, as the next test shows.
    board.canvas.setIsEditable(false);
    board.canvas.setIsStaticPreview(true);
    NotificationRecorder reloads(View::didReloadNotification, board.canvas);
    board.canvas.autoFitNotesAtIndexes(IndexSet(), 0.0);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(reloads.count(), 0);
}

TEST(ThoughtGroupViewAutoFit, ALockedBoardIsStillFittedForInternalCallersButTheCommandRefuses)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("one"), {10, 10}}}));
    board.canvas.setIsEditable(false);
    board.canvas.selectNoteIndexes(IndexSet{0});
    BeepCounter beeps;

    // The command checks the lock itself, beeps once and asks for no width. The direct call below
    // takes the same note and goes through without a second beep.
    board.canvas.autoFitSelectedNotes();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(board.source->widthRequests.empty());

    board.canvas.autoFitNotesAtIndexes(IndexSet{0}, 0.0); // as the repair after loading does
    EXPECT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_EQ(beeps.count(), 1);

    // This board is left editable and only made a static preview, which is enough for the command
    // to refuse. The beep counter spans both boards, hence the total of 2.
    FittingBoard preview(storeWithTexts({{QStringLiteral("one"), {10, 10}}}));
    preview.canvas.setSelectedNoteIndexes(IndexSet{0});
    preview.canvas.setIsStaticPreview(true);
    preview.canvas.autoFitSelectedNotes();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(preview.source->widthRequests.empty());
}

TEST(ThoughtGroupViewAutoFit, PlainTextIsFittedInTheNotesAttributes)
{
    auto store = storeWithTexts({{QStringLiteral("Large letters"), {10, 10}}});
    store->noteAt(0)->setFontSize(30);
    FittingBoard board(store);
    board.canvas.setIsRichText(false);
    const AttributedString shown(QStringLiteral("Large letters"), board.canvas.attributesForNote(0));
    board.canvas.autoFitNotesAtIndexes(IndexSet{0}, 0.0);
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_EQ(board.source->widthRequests[0].width, board.fitted(shown));
    // Guards against measuring the bare string: without the note's size of 30 the text would come
    // out narrower.
    EXPECT_GT(board.source->widthRequests[0].width, board.fitted(AttributedString(QStringLiteral("Large letters"))));
}

// The command through a real coordinator: every width it changes is one step.
struct CoordinatedCanvas {
    // The members below have initializers, so the manager, canvas and undo manager exist before
    // this body runs. The coordinator is made here because it takes the manager, which by then has
    // its canvas and notes.
    explicit CoordinatedCanvas(const std::vector<QString>& texts)
    {
        DataStore::Notes notes;
        for (const QString& text : texts) {
            auto note = std::make_shared<TDRNote>(std::optional<QString>(text));
            note->setUniqueID(qint64(notes.size()));
            note->setPosition(QPointF(10, 10 + 100.0 * double(notes.size())));
            note->setWidth(200);
            notes.push_back(note);
        }
        manager->setThoughtGroupView(canvas);
        manager->dataStore()->setNotes(std::move(notes));
        coordinator = TDRCoordinator::create(manager);
        // Coordinator and canvas must share one undo manager. With two, a group opened on one
        // could not gather the changes recorded on the other into a single step.
        coordinator->setUndoManager(undo);
        canvas->setUndoManager(undo);
        canvas->reloadData();
    }
    // Reads the width from the data store, not from the canvas's layout, so the tests see whether
    // the document itself was changed and restored.
    double width(qint64 index) const { return manager->dataStore()->noteAt(index)->width(); }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<View> canvas = std::make_shared<View>();
    std::shared_ptr<UndoManager> undo = stepPerRegistration();
    std::shared_ptr<TDRCoordinator> coordinator;
};

TEST(ThoughtGroupViewAutoFit, TheCommandIsOneStepNamedAutoFitNotes)
{
    // A selection of one and a selection of all three: the second would need three undos if each
    // width change were a step of its own.
    for (const IndexSet& selection : {IndexSet{1}, IndexSet{0, 1, 2}}) {
        CoordinatedCanvas board({QStringLiteral("one"), QStringLiteral("two words"), QStringLiteral("three")});
        board.canvas->selectNoteIndexes(selection);
        board.canvas->autoFitSelectedNotes();

        for (qint64 index : selection)
            EXPECT_LT(board.width(index), 200.0) << index;
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Auto Fit Notes"));
        board.undo->undo();
        // After one undo nothing may be left, which proves that all the width changes were in that
        // step.
        EXPECT_FALSE(board.undo->canUndo()) << selection.count();
        // Goes over all three notes, not just the selection, so a note that was never selected
        // must also be at 200.
        for (qint64 index = 0; index < 3; ++index)
            EXPECT_EQ(board.width(index), 200.0) << index;
    }
}

// ---- One note at the end of an edit ----------------------------------------------------------------------

TEST(ThoughtGroupViewAutoFit, AOneLineNoteTakesTheWidthOfItsNewText)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Short"), {100, 40}}}));
    const AttributedString edited(QStringLiteral("Longer text\n"), TextAttributes{.font = pinnedFont(12)});
    // The edited text is passed in while the stored note still says "Short", so the fit has to
    // measure the argument. As in the bulk fit, the final line feed is left out.
    board.canvas.autoFit().autoFitNote(0, TextValue(edited));
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    const auto& request = board.source->widthRequests[0];
    EXPECT_EQ(request.width, board.fitted(AttributedString(QStringLiteral("Longer text"), TextAttributes{.font = pinnedFont(12)})));
    EXPECT_EQ(request.position, QPointF(100, 40));
    EXPECT_EQ(request.baselineChange, 0.0);
    // The source sees the flag raised while it handles the request, unlike in the bulk fit, and
    // the canvas must have lowered it again by the time the call returns.
    EXPECT_TRUE(request.whileAutoSizing);
    EXPECT_FALSE(board.canvas.isAutoSizingNote());

    // Plain text is measured in the note's attributes.
    board.canvas.autoFit().autoFitNote(0, TextValue(QStringLiteral("Plain")));
    ASSERT_EQ(board.source->widthRequests.size(), 2u);
    EXPECT_EQ(board.source->widthRequests[1].width,
              board.fitted(AttributedString(QStringLiteral("Plain"), board.canvas.attributesForNote(0))));
}

TEST(ThoughtGroupViewAutoFit, ATallFormattedNoteGoesBackToTheDefaultWidthOnlyFromANarrowerStoredOne)
{
    // The note wraps at the default width, so it is far taller than its text unwrapped.
    struct Case {
        double laidOutWidth;
        std::optional<double> stored;
        bool fits;
    };
    // The default width is 200. The first case is laid out at 200 with 150 stored, so it fits. In
    // the second nothing overrides the stored 200, which is not narrower. In the third the stored
    // width is narrower, but the note is laid out at 180 and not at the default.
    for (const Case& c : {Case{200, 150.0, true}, Case{200, std::nullopt, false}, Case{180, 150.0, false}}) {
        FittingBoard board(storeWithTexts({{longText(), {100, 40}}}));
        board.setWidth(0, c.laidOutWidth);
        if (c.stored)
            board.source->storedWidths[0] = *c.stored;
        board.canvas.autoFit().autoFitNote(0, TextValue(board.text(0)));
        ASSERT_EQ(board.source->widthRequests.size(), c.fits ? 1u : 0u) << c.laidOutWidth;
        if (c.fits) {
            EXPECT_EQ(board.source->widthRequests[0].width, 200.0); // asked for even though unchanged
        }
    }
    // Plain text needs neither condition.
    FittingBoard board(storeWithTexts({{longText(), {100, 40}}}));
    // A laid-out width of 180 stopped the formatted note in the third case above; plain text is
    // still sent back to 200.
    board.setWidth(0, 180);
    board.canvas.autoFit().autoFitNote(0, TextValue(longText()));
    ASSERT_EQ(board.source->widthRequests.size(), 1u);
    EXPECT_EQ(board.source->widthRequests[0].width, 200.0);
}

TEST(ThoughtGroupViewAutoFit, AOneLineNoteWhoseNewTextWouldWrapIsLeftAlone)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Short"), {100, 40}}}));
    // The note is one line high now, so it is not handled like the tall notes above, and a text
    // that can't stay on one line gives no width to take.
    board.canvas.autoFit().autoFitNote(0, TextValue(AttributedString(longText(), TextAttributes{.font = pinnedFont(12)})));
    EXPECT_TRUE(board.source->widthRequests.empty());
}

TEST(ThoughtGroupViewAutoFit, TheSingleNoteFitNeedsTheSettingAnEditableBoardAndALaidOutNote)
{
    const TextValue text(QStringLiteral("Changed"));
    // Each round spoils one condition and leaves the others met: 0 turns auto-sizing off, 1 makes
    // the board not editable, 2 makes it a static preview, and 3 names index 1 on a board whose
    // only note is 0.
    for (int setting = 0; setting < 4; ++setting) {
        FittingBoard board(storeWithTexts({{QStringLiteral("Short"), {100, 40}}}));
        board.canvas.setAutoSizesNotes(setting != 0);
        board.canvas.setIsEditable(setting != 1);
        board.canvas.setIsStaticPreview(setting == 2);
        board.canvas.autoFit().autoFitNote(setting == 3 ? 1 : 0, text);
        EXPECT_TRUE(board.source->widthRequests.empty()) << setting;
    }
}

TEST(ThoughtGroupViewAutoFit, TheShrinkPredictionComparesTheFittedWidthWithTheStoredOne)
{
    const AttributedString shortText(QStringLiteral("Fits in less"), TextAttributes{.font = pinnedFont(12)});
    FittingBoard board(storeWithTexts({{QStringLiteral("One line"), {100, 40}}}));
    const double needed = board.fitted(shortText);
    ASSERT_LT(needed, 200.0);
    EXPECT_TRUE(board.canvas.autoFit().autosizingWillShrinkNoteToFit(0, TextValue(shortText)));

    // Equal widths are no shrink: the fitted width has to be strictly less than the stored one.
    board.source->storedWidths[0] = needed; // the new text needs exactly the stored width
    EXPECT_FALSE(board.canvas.autoFit().autosizingWillShrinkNoteToFit(0, TextValue(shortText)));
    // A stored width of zero is not compared as it stands. The text needs more than 0 points, so a
    // plain comparison would answer false, yet the answer is true.
    board.source->storedWidths[0] = 0.0;
    EXPECT_TRUE(board.canvas.autoFit().autosizingWillShrinkNoteToFit(0, TextValue(shortText)));

    // A text that wraps at the note's width, none, and an index without a rectangle: false.
    board.source->storedWidths.clear();
    // With the override cleared the note is back at 200, too narrow to hold the long text on one
    // line.
    EXPECT_FALSE(board.canvas.autoFit().autosizingWillShrinkNoteToFit(0, TextValue(longText())));
    EXPECT_FALSE(board.canvas.autoFit().autosizingWillShrinkNoteToFit(0, std::nullopt));
    EXPECT_FALSE(board.canvas.autoFit().autosizingWillShrinkNoteToFit(5, TextValue(shortText)));
}

} // namespace
