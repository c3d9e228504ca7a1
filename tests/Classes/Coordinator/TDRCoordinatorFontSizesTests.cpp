// Font sizes as undoable steps: one-point steps, explicit sizes with their pairing, the note edited
// in place, the refit of notes fitted to one line and the stacks that follow only a reload.
#include "Classes/Coordinator/FontLaidOutCanvas.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/NotificationCenter.h"
#include "Platform/NSTextAlignment.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <variant>

using namespace tdr;
using namespace tdrtest;

namespace {

using FontChange = TDRCoordinator::FontChange;

// The string is set so that the text has a first character, which firstFontSize needs in order to
// find a font.
std::shared_ptr<TDRNote> textNote(double fontSize, qint64 id)
{
    auto note = makeNote(Kind::text, id);
    note->setString(QStringLiteral("text"));
    note->setFontSize(fontSize);
    return note;
}

// Sizes come back in board order, one for each note, so a single comparison checks the changed
// notes and the untouched ones together.
std::vector<double> sizesOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::fontSize);
}

// The font size of a text's first character.
double firstFontSize(const AttributedString& text)
{
    // A character without a font gives 0, so a missing font shows up as a wrong size in the
    // expectation instead of a read of an empty optional.
    const std::optional<QFont> font = text.attribute(AttributeName::font, 0).font;
    return font ? fontSize(*font) : 0.0;
}

// Every notification the coordinator posts, by name.
struct AnyNotification {
    // Both observers filter on this coordinator's address as the sender, so another board's posts
    // are not counted. The callbacks hold `this`, so the counter must stay where it was built and
    // must not be copied or moved.
    explicit AnyNotification(const TDRCoordinator& coordinator)
    {
        for (const QString& name : {QString(TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotification),
                                   QString(TDRCoordinator::noteInMainWindowDidUpdateAttributedStringNotification)})
            tokens.push_back(NotificationCenter::defaultCenter().observe(
                name, static_cast<const void*>(&coordinator), [this](const Notification&) { ++count; }));
    }
    int count = 0;
    // Declared after `count`, so the tokens are destroyed first, while the counter their callbacks
    // write to still exists.
    std::vector<NotificationCenter::Token> tokens;
};

// Keeps every text the one-line question is asked with, and measures fitted widths by the
// test's rule.
class FittingCanvas : public FakeCoordinatorCanvas {
public:
    double widthForNote(const AttributedString& string, double maxWidth) const override
    {
        // A test's rule ignores maxWidth: what it returns is the fitted width, with no upper
        // bound. Without a rule the plain fake measures.
        return fittedWidth ? fittedWidth(string) : FakeCoordinatorCanvas::widthForNote(string, maxWidth);
    }
    bool textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const override
    {
        // Recorded before the base class answers, and the answer itself is passed on unchanged.
        // The method is const, which is why `questions` is mutable.
        questions.emplace_back(index, value);
        return FakeCoordinatorCanvas::textValueIsAutoFittedToOneLineForNoteAtIndex(value, index);
    }

    // Empty until a test sets it, and an empty function means the fake's own measuring.
    std::function<double(const AttributedString&)> fittedWidth;
    mutable std::vector<std::pair<qint64, TextValue>> questions;
};

struct FittingBoard : CoordinatedBoard {
    explicit FittingBoard(DataStore::Notes notes)
        : CoordinatedBoard(std::move(notes), std::make_shared<FittingCanvas>())
    {
    }
    // The cast holds because the constructor hands the base a FittingCanvas. Putting another kind
    // of canvas into `canvas` would make it undefined behaviour.
    FittingCanvas& fitting() const { return static_cast<FittingCanvas&>(*canvas); }
};

} // namespace

TEST(TDRCoordinatorFontSizes, OnePointStepsChangeTextNotesOnlyAndUndoRestoresTheExactSizes)
{
    struct Case {
        FontChange change;
        std::vector<double> after; // for the text notes of 12, 1, 1.5, 2 points
    };
    // Decreasing 1.5 would give 0.5 and decreasing 1 would give 0, so both end at 1; 2 reaches 1
    // without the stop. Increasing has no such case: 1.5 simply becomes 2.5.
    const Case cases[] = {
        {FontChange::increase, {13, 2, 2.5, 3}},
        // A smaller font stops at 1 point.
        {FontChange::decrease, {11, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change == FontChange::increase ? "increase" : "decrease");
        // The picture and the shape start at 12, a size either step would visibly move to 13 or
        // 11, so finding 12 afterwards shows they were passed over because of their kind and not
        // because of a limit.
        auto image = makeNote(Kind::image, 4);
        image->setFontSize(12);
        auto shape = makeNote(Kind::shape, 5);
        shape->setFontSize(12);
        CoordinatedBoard board({textNote(12, 0), textNote(1, 1), textNote(1.5, 2), textNote(2, 3), image, shape});
        AnyNotification notifications(*board.coordinator);
        const IndexSet all = IndexSet::fromRange(0, 5);
        // Taken after the board is built, so the checks below compare differences and do not
        // depend on reloads made during set-up.
        const int reloads = board.canvas->reloadCount;

        board.coordinator->changeFontSizeOfNotes(all, c.change, false);
        // The case lists the four text notes only; the two 12s added here are the picture and the
        // shape.
        std::vector<double> expected = c.after;
        expected.insert(expected.end(), {12, 12});
        EXPECT_EQ(sizesOf(board.store()), expected);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Make Font Bigger"));
        // With reload false the canvas is not reloaded, yet the display of the selected font is
        // still brought up to date once.
        EXPECT_EQ(board.canvas->reloadCount, reloads);
        EXPECT_EQ(board.canvas->selectedFontUpdates, 1);
        EXPECT_EQ(notifications.count, 0);

        board.undo->undo();
        // The old sizes have to be remembered, not computed back: 1 and 1.5 both became 1 in the
        // decrease, and adding a point would make each of them 2.
        EXPECT_EQ(sizesOf(board.store()), (std::vector<double>{12, 1, 1.5, 2, 12, 12}));
        EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Make Font Bigger"));
        // The old sizes, then the widths and positions they had, each laid out.
        EXPECT_GT(board.canvas->reloadCount, reloads) << "undo reloads";

        board.undo->redo();
        EXPECT_EQ(sizesOf(board.store()), expected);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Make Font Bigger"));
        EXPECT_EQ(notifications.count, 0);
    }
}

TEST(TDRCoordinatorFontSizes, TheTwoStepFormsAndAnEmptySet)
{
    CoordinatedBoard board({textNote(12, 0)});
    // `IndexSet(0)` is the set holding index 0, while `IndexSet()` further down is the empty one.
    board.coordinator->increaseFontSizeOfNotes(IndexSet(0), false);
    EXPECT_EQ(board.store().noteAt(0)->fontSize(), 13.0);
    board.coordinator->decreaseFontSizeOfNotes(IndexSet(0), false);
    board.coordinator->decreaseFontSizeOfNotes(IndexSet(0), false);
    // Two separate steps down from 13, so each call works on the size the one before it stored.
    EXPECT_EQ(board.store().noteAt(0)->fontSize(), 11.0);

    // An empty set (or indexes past the board) changes nothing, yet is a named step.
    CoordinatedBoard empty({textNote(12, 0)});
    empty.coordinator->decreaseFontSizeOfNotes(IndexSet(), true);
    EXPECT_TRUE(empty.undo->canUndo());
    EXPECT_EQ(empty.undo->undoActionName(), QStringLiteral("Make Font Bigger"));
    // The range starts at 3 on a board whose only index is 0 and runs almost to the largest 64-bit
    // number, so the indexes must be cut to the board before they are walked one by one.
    empty.coordinator->increaseFontSizeOfNotes(IndexSet::fromRange(3, 9223372036854775806LL), false);
    EXPECT_EQ(empty.store().noteAt(0)->fontSize(), 12.0);
}

TEST(TDRCoordinatorFontSizes, StacksFollowAStepOnlyWithAReload)
{
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload);
        FontLaidOutBoard board(fontColumn(3));
        board.coordinator->increaseFontSizeOfNotes(IndexSet(0), reload);
        // 2 points of height a point of font size.
        EXPECT_EQ(board.y(1), reload ? 52.0 : 50.0);
        // Only note 0 grows, from 12 to 13 points, which makes it 2 taller. Both notes below move
        // by that same 2, from 50 to 52 and from 90 to 92, so the gaps in the stack are kept.
        EXPECT_EQ(board.y(2), reload ? 92.0 : 90.0);

        // The undo reloads: after a reloaded step the stack moves back up; after the other, the
        // frames never changed, so neither does the stack.
        board.undo->undo();
        EXPECT_EQ(board.size(0), 12.0);
        EXPECT_EQ(board.y(1), 50.0);
    }
}

TEST(TDRCoordinatorFontSizes, UndoingAStepEndsAnEditInPlaceFirst)
{
    FontLaidOutBoard board(fontColumn(2));
    QWidget widget;
    board.canvas->widget = &widget;
    // Marks note 0 as the one being edited; the widget above is what a request to end the edit is
    // expected to name.
    board.canvas->editedIndex = 0;

    // A direct step leaves the edit alone and changes the edited note too.
    board.coordinator->increaseFontSizeOfNotes(IndexSet{0, 1}, false);
    EXPECT_TRUE(board.canvas->firstResponderRequests.empty());
    // The one-point step includes the edited note. Explicit sizes leave it out, as
    // TheEditedNoteKeepsItsSizeUnlessAnUndoEndsTheEdit shows.
    EXPECT_EQ(board.size(0), 13.0);

    board.undo->undo();
    EXPECT_EQ(board.canvas->firstResponderRequests.front(), &widget);
    // -1 stands for no edited note. The edit is over and the old size is back, both from the one
    // undo.
    EXPECT_EQ(board.canvas->editedIndex, -1);
    EXPECT_EQ(board.size(0), 12.0);
}

TEST(TDRCoordinatorFontSizes, ExplicitSizesPairWithTheIndexesOrAllTakeTheFirst)
{
    struct Case {
        std::vector<double> sizes;
        IndexSet indexes;
        std::vector<double> after;
    };
    // Sizes pair with indexes in ascending order only when there are as many of one as of the
    // other: 10 goes to note 2 and 14 to note 5. With three indexes, one size or two makes no
    // difference: the first goes to all of them and the 14 is not used.
    const Case cases[] = {
        {{10, 14}, IndexSet{2, 5}, {12, 12, 10, 12, 12, 14, 12, 12}},
        {{10}, IndexSet{2, 5, 7}, {12, 12, 10, 12, 12, 10, 12, 10}},
        {{10, 14}, IndexSet{2, 5, 7}, {12, 12, 10, 12, 12, 10, 12, 10}},
        // 0 or less is stored as 12.
        {{-3, 20}, IndexSet{2, 5}, {12, 12, 12, 12, 12, 20, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizes.size() << " sizes, " << c.indexes.count() << " indexes");
        DataStore::Notes notes;
        for (qint64 i = 0; i < 8; ++i)
            notes.push_back(textNote(12, i));
        notes[5]->setFontSize(13); // the undo gives each note its own size back
        CoordinatedBoard board(std::move(notes));
        AnyNotification notifications(*board.coordinator);
        std::vector<double> expected = c.after;
        // The lists in the cases are written for notes that start at 12, so a case whose set left
        // out index 5 would have to expect that note's starting 13.
        if (!c.indexes.contains(5))
            expected[5] = 13;

        board.coordinator->setFontSizes(c.sizes, c.indexes, false);
        EXPECT_EQ(sizesOf(board.store()), expected);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Font Size"));
        EXPECT_EQ(board.canvas->selectedFontUpdates, 1);
        EXPECT_EQ(notifications.count, 0);

        board.undo->undo();
        // Note 5 returns to 13 while the others return to 12, so the step must hold a size for
        // each note and not one common old size.
        EXPECT_EQ(sizesOf(board.store()), (std::vector<double>{12, 12, 12, 12, 12, 13, 12, 12}));
        EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Font Size"));
        board.undo->redo();
        EXPECT_EQ(sizesOf(board.store()), expected);
    }
}

TEST(TDRCoordinatorFontSizes, NoSizesOrNoIndexesDoNothingAtAll)
{
    CoordinatedBoard board({textNote(12, 0)});
    board.coordinator->setFontSizes({}, IndexSet(0), true);
    board.coordinator->setFontSizes({20}, IndexSet(), true);
    // Unlike a one-point step on an empty set, which still registers a named step, an explicit
    // change without sizes or without indexes leaves before anything is registered.
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.store().noteAt(0)->fontSize(), 12.0);
    // Not even the display of the selected font is refreshed, and asking for a reload does not
    // alter that.
    EXPECT_EQ(board.canvas->selectedFontUpdates, 0);
}

TEST(TDRCoordinatorFontSizes, PicturesAndShapesKeepTheirSizes)
{
    auto image = makeNote(Kind::image, 1);
    image->setFontSize(12);
    auto shape = makeNote(Kind::shape, 2);
    shape->setFontSize(12);
    CoordinatedBoard board({textNote(12, 0), image, shape});
    // All three indexes are passed, so it is the coordinator, not the caller, that leaves out the
    // picture and the shape.
    board.coordinator->setFontSizes({30}, IndexSet{0, 1, 2}, true);
    EXPECT_EQ(sizesOf(board.store()), (std::vector<double>{30, 12, 12}));
}

TEST(TDRCoordinatorFontSizes, TheEditedNoteKeepsItsSizeUnlessAnUndoEndsTheEdit)
{
    FontLaidOutBoard board(fontColumn(2));
    QWidget widget;
    board.canvas->widget = &widget;
    // No note is edited yet, so both take 20. This first step is the one the second undo below
    // takes back.
    board.coordinator->setFontSizes({20}, IndexSet{0, 1}, false);

    board.canvas->editedIndex = 0;
    board.coordinator->setFontSizes({30}, IndexSet{0, 1}, false);
    // Note 0 is skipped because it is being edited, so it stays at the 20 of the step before while
    // its neighbour goes to 30.
    EXPECT_EQ(board.size(0), 20.0) << "the edited note";
    EXPECT_EQ(board.size(1), 30.0);
    EXPECT_TRUE(board.canvas->firstResponderRequests.empty());
    EXPECT_EQ(board.canvas->editorFrameRefreshes, 0) << "no reload, so the editor stays";

    board.undo->undo();
    EXPECT_EQ(board.canvas->firstResponderRequests, std::vector<QWidget*>{&widget});
    EXPECT_EQ(board.size(0), 20.0);
    EXPECT_EQ(board.size(1), 20.0);

    // Undoing ends the edit first, so the edited note takes its old size too.
    board.canvas->editedIndex = 0;
    // The first undo ended the edit, which is why it is begun again above. If the edited note were
    // skipped here as in a direct change, it would stay at 20 while note 1 went back to 12.
    board.undo->undo();
    EXPECT_EQ(board.canvas->firstResponderRequests.size(), 2u);
    EXPECT_EQ(board.size(0), 12.0);
    EXPECT_EQ(board.size(1), 12.0);

    // With a reload, the editor is put back over its note before the board reloads.
    board.canvas->editedIndex = 1;
    const int reloads = board.canvas->reloadCount;
    // The check runs inside each reload, the one place where the order can be seen: a refresh that
    // came after the reload would still be 0 here.
    board.canvas->onReload = [&] { EXPECT_EQ(board.canvas->editorFrameRefreshes, 1); };
    board.coordinator->setFontSizes({14}, IndexSet{0, 1}, true);
    EXPECT_EQ(board.canvas->editorFrameRefreshes, 1);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 2) << "the reload, then the stack's move";
    EXPECT_EQ(board.size(0), 14.0);
    EXPECT_EQ(board.size(1), 12.0);
    // Note 0 goes from 12 to 14 points, so it is 4 taller and the edited note below moves from 50
    // to 54, although its own size stays at 12.
    EXPECT_EQ(board.y(1), 54.0);
}

TEST(TDRCoordinatorFontSizes, ANoteFittedToOneLineIsRefittedAroundItsAlignment)
{
    struct Case {
        NSTextAlignment alignment;
        bool rightToLeft;
        double x;
    };
    // 100 points wide at x = 200, fitted to 120 at the new size.
    const Case cases[] = {
        {NSTextAlignment::center, false, 190},  {NSTextAlignment::right, false, 180},
        {NSTextAlignment::left, false, 200},    {NSTextAlignment::justified, false, 200},
        {NSTextAlignment::natural, false, 200}, {NSTextAlignment::natural, true, 180},
        {NSTextAlignment::left, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment) * 10 + int(c.rightToLeft));
        // At ten points of width for each point of size, a 10-point note is exactly 100 wide, so
        // it starts out truly fitted.
        auto note = textNote(10, 0);
        note->setAlignment(c.alignment);
        note->setWidth(100);
        note->setPosition(QPointF(200, 50));
        FittingBoard board({note});
        board.coordinator->setUsesRightToLeftTextDirection(c.rightToLeft);
        board.canvas->singleLineFitted = IndexSet(0);
        // Ten points of width a point of font size: the new text is measured.
        board.fitting().fittedWidth = [](const AttributedString& text) { return 10.0 * firstFontSize(text); };

        board.coordinator->setFontSizes({12}, IndexSet(0), false);
        EXPECT_EQ(note->width(), 120.0);
        EXPECT_EQ(note->position(), QPointF(c.x, 50));
        // The question was asked with the text as it was before the change.
        ASSERT_EQ(board.fitting().questions.size(), 1u);
        EXPECT_EQ(board.fitting().questions[0].first, 0);
        const auto* asked = std::get_if<AttributedString>(&board.fitting().questions[0].second);
        ASSERT_NE(asked, nullptr);
        // Asked after the change, the text would measure 120 in a note still 100 wide and would no
        // longer look fitted, so the refit would be missed.
        EXPECT_EQ(firstFontSize(*asked), 10.0);

        // Still fitted, the note goes back to its width and place.
        board.undo->undo();
        EXPECT_EQ(note->fontSize(), 10.0);
        // The refit belongs to the same step as the size: one undo restores size, width and
        // position together.
        EXPECT_EQ(note->width(), 100.0);
        EXPECT_EQ(note->position(), QPointF(200, 50));
    }
}

TEST(TDRCoordinatorFontSizes, AWrappedNoteOrABoardThatDoesNotAutoSizeKeepsWidthAndPlace)
{
    for (const bool autoSizes : {true, false}) {
        SCOPED_TRACE(autoSizes);
        auto fitted = textNote(10, 0);
        auto wrapped = textNote(10, 1);
        for (const auto& note : {fitted, wrapped}) {
            note->setAlignment(NSTextAlignment::center);
            note->setWidth(100);
            note->setPosition(QPointF(200, 50));
        }
        FittingBoard board({fitted, wrapped});
        board.canvas->autoSizes = autoSizes;
        board.canvas->singleLineFitted = IndexSet(0);
        // The rule returns 140 for every text, so a refit of the wrapped note by mistake could not
        // go unnoticed.
        board.fitting().fittedWidth = [](const AttributedString&) { return 140.0; };

        board.coordinator->setFontSizes({12}, IndexSet{0, 1}, true);
        EXPECT_EQ(wrapped->width(), 100.0);
        EXPECT_EQ(wrapped->position(), QPointF(200, 50));
        EXPECT_EQ(fitted->width(), autoSizes ? 140.0 : 100.0);
        // A board that does not size its notes automatically never asks about the line fit.
        // Otherwise the question comes once for each note, and the wrapped one is left alone
        // because the answer is no.
        EXPECT_EQ(board.fitting().questions.size(), autoSizes ? 2u : 0u);
    }
}

TEST(TDRCoordinatorFontSizes, StacksFollowExplicitSizesOnlyWithAReload)
{
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload);
        FontLaidOutBoard board(fontColumn(3));
        board.coordinator->setFontSizes({15}, IndexSet(0), reload);
        // From 12 to 15 points is 3 points and so 6 of height: 50 becomes 56, and 90 becomes 96
        // for the note below.
        EXPECT_EQ(board.y(1), reload ? 56.0 : 50.0);
        EXPECT_EQ(board.y(2), reload ? 96.0 : 90.0);
    }
}

TEST(TDRCoordinatorFontSizes, WithoutAnUndoManagerSizesStillChange)
{
    CoordinatedBoard board({textNote(12, 0)});
    // Only the coordinator lets go of the manager; `board.undo` still exists, so the test can
    // check that nothing was registered with it.
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->setFontSizes({9}, IndexSet(0), false);
    board.coordinator->increaseFontSizeOfNotes(IndexSet(0), false);
    // First set to 9, then raised by one point, so both ways of changing a size work without a
    // manager.
    EXPECT_EQ(board.store().noteAt(0)->fontSize(), 10.0);
    EXPECT_FALSE(board.undo->canUndo());
}
