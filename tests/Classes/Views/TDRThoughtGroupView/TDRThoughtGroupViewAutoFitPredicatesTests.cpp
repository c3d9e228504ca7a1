// Whether a note or shape has the size auto-fit would give it: whole points for the document's
// records, exact widths for the one-line questions.
#include "Classes/Views/TDRThoughtGroupView/AutoFitTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using TextValue = View::TextValue;

// Three widths around the fitted one. Were it 60, then 60.4 rounds down to 60 and passes for the
// record but not for the exact one-line question, 60 passes both, and 61 fails both.
TEST(ThoughtGroupViewAutoFitPredicates, RecordsRoundDownWhileTheOneLineQuestionIsExact)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Fitted note"), {10, 10}}}));
    const double fitted = board.fitted(board.text(0));
    // The fitted width has to be a whole number, or adding 0.4 could carry it into the next point.
    ASSERT_EQ(fitted, std::floor(fitted));

    board.setWidth(0, fitted + 0.4);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(0));

    board.setWidth(0, fitted);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_TRUE(board.canvas.isSingleLineAutoFittedNote(0));

    board.setWidth(0, fitted + 1);
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(0));
}

// The width is measured on the text without its line feed, while the note keeps it; the record
// still counts the note as fitted.
TEST(ThoughtGroupViewAutoFitPredicates, AFinalLineFeedDoesNotCountForTheRecord)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Ends a line\n"), {10, 10}}}));
    board.setWidth(0, board.fitted(AttributedString(QStringLiteral("Ends a line"), TextAttributes{.font = pinnedFont(12)})));
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
}

// One line here means that no paragraph wraps, not that the note has a single line: this text has
// two and passes.
TEST(ThoughtGroupViewAutoFitPredicates, ParagraphsThatKeepTheirLinesCountAsOneLineEach)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("First paragraph\nand a longer second one"), {10, 10}}}));
    const double fitted = board.fitted(board.text(0));
    board.setWidth(0, fitted);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_TRUE(board.canvas.isSingleLineAutoFittedNote(0));

    board.setWidth(0, fitted - 10); // the second paragraph wraps
    EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(0));
}

// A shape is fitted when its size, not its position, matches the rectangle around the items it
// carries.
TEST(ThoughtGroupViewAutoFitPredicates, ShapesCompareTheirSizeWithTheRectangleAroundTheirItems)
{
    auto store = storeWithShapes({QRectF(50, 50, 300, 200), QRectF(500, 50, 100, 100)});
    DataStore::Notes notes = store->notes();
    // Appended last, so the shapes keep indexes 0 and 1 and this note gets 2. At (100, 100) it
    // lies within shape 0, which spans 50 to 350 across and 50 to 250 down, and outside shape 1,
    // which starts at 500.
    auto note = std::make_shared<TDRNote>(std::optional<QString>(QStringLiteral("carried")));
    note->setUniqueID(9);
    note->setPosition(QPointF(100, 100));
    note->setWidth(100);
    notes.push_back(note);
    store->setNotes(std::move(notes));
    FittingBoard board(store);
    const QRectF enclosing = board.canvas.backgroundShapeRectEnclosingNotes(IndexSet{2});

    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0)); // larger than its item
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(1)); // carries nothing, whatever its size

    // The size of the enclosing rectangle, a little off to the side and fractions apart.
    TDRNote& shape = board.note(0);
    shape.setPosition(enclosing.topLeft() - QPointF(5, 3));
    shape.setWidth(enclosing.width() + 0.3);
    shape.setShapeHeight(enclosing.height() + 0.01);
    // The shape's record was changed directly, so the canvas has to lay it out again before it is
    // asked.
    board.canvas.reloadData();
    // Makes sure the shape really sits elsewhere; otherwise the next check would say nothing about
    // the position being ignored.
    ASSERT_NE(board.rect(0).topLeft(), enclosing.topLeft());
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));

    // Fractions of a point were let through, a whole point of height is not.
    shape.setShapeHeight(enclosing.height() + 1);
    board.canvas.reloadData();
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0));
}

TEST(ThoughtGroupViewAutoFitPredicates, PicturesAndIndexesWithoutARectangleAreNeverFitted)
{
    FittingBoard board(storeWithTexts({{QString(), {10, 10}}, {QStringLiteral("laid out"), {10, 100}}}));
    // The note is made exactly as wide as its picture, so the refusal comes from its being a
    // picture and not from a wrong size.
    board.note(0).setImage(pictureOfSize(20, 20));
    board.note(0).setWidth(20);
    board.canvas.reloadData();
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0));

    board.setWidth(1, board.fitted(board.text(1)));
    // Note 1 counts as fitted at this point, so its later refusal can only come from the rectangle
    // taken away next.
    ASSERT_TRUE(board.canvas.isSingleLineAutoFittedNote(1));
    // Leaves a rectangle for index 0 alone: note 1 still exists but is no longer laid out, while
    // -1 and 7 name no note at all.
    board.canvas.setAllNoteRects({board.rect(0)});
    for (qint64 index : {qint64(1), qint64(-1), qint64(7)}) {
        EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(index)) << index;
        EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(index)) << index;
    }
}

// At 30 points the word is wider than at 12, so the attributes used for measuring decide the
// answer.
TEST(ThoughtGroupViewAutoFitPredicates, PlainTextIsMeasuredInTheNotesAttributes)
{
    auto store = storeWithTexts({{QStringLiteral("Big"), {10, 10}}});
    store->noteAt(0)->setFontSize(30);
    FittingBoard board(store);
    const AttributedString inNoteAttributes(QStringLiteral("Big"), board.canvas.attributesForNote(0));
    board.setWidth(0, board.fitted(inNoteAttributes));

    // A given text: a plain one in the note's attributes, a formatted one as it is.
    EXPECT_TRUE(board.canvas.textValueIsAutoFittedToOneLineForNoteAtIndex(TextValue(QStringLiteral("Big")), 0));
    // The same word with its own 12-point font is measured as given and does not fill the width
    // fitted for 30 points.
    EXPECT_FALSE(board.canvas.textValueIsAutoFittedToOneLineForNoteAtIndex(
        TextValue(AttributedString(QStringLiteral("Big"), TextAttributes{.font = pinnedFont(12)})), 0));
    // The width is the stored one, not the laid-out one.
    board.source->storedWidths[0] = board.rect(0).width() + 1;
    EXPECT_FALSE(board.canvas.textValueIsAutoFittedToOneLineForNoteAtIndex(TextValue(QStringLiteral("Big")), 0));
    // Drops the replaced width, so that the last check runs on the fitted one again.
    board.source->storedWidths.clear();

    // A plain-text board records notes fitted in their own size.
    board.canvas.setIsRichText(false);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
}

} // namespace
