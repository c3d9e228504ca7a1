/*
 * Checks how the canvas completes a partial rectangle, whose origin and width are given, into a
 * note's final one for shapes, pictures and text, and how it derives heights, fitted widths and
 * border bounds. Each test builds a board over a scripted source and, where a note must behave
 * differently, replaces that index's answers; the next call sees the change with no reload
 * between. Expected text heights come from the same measuring functions at a stated width, so the
 * checks pin down widths, padding and attributes rather than font metrics. The tests of the edited
 * note also depend on the editor's parent, visibility and geometry, and on the edited index being
 * set.
 */
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/TextMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Answers = ScriptedBoardSource::Answers;

// The cap check in the fitted width test needs this wider than 84 in the pinned font, since 84
// plus 16 of padding is the cap of 100. That test also asserts that its width is not a whole
// number.
const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running");

// Lays the notes in a row, at x 20, 270 and 520 for the default three. Most tests pass their own
// partial rectangle, so these positions rarely matter to the results.
BoardCanvas board(int notes = 3)
{
    std::vector<std::pair<QString, QPointF>> texts;
    for (int i = 0; i < notes; ++i)
        texts.push_back({sentence, QPointF(20 + 250 * i, 20)});
    // Constructed in the return statement, so the caller receives this very object, with no copy
    // or move.
    return BoardCanvas(storeWithTexts(texts));
}

// Rich text that carries its own font, for measuring a string directly instead of through the
// board's source.
AttributedString pinnedText(const QString& string, double size = 12)
{
    return AttributedString(string, TextAttributes{.font = pinnedFont(size)});
}

} // namespace

TEST(ThoughtGroupViewNoteRects, ShapesTakeTheirStoredHeightOrSevenTenthsOfTheirWidth)
{
    BoardCanvas b = board();
    b.source->answers[0] = Answers{.isShape = true, .shapeHeight = 0};
    b.source->answers[1] = Answers{.isShape = true, .shapeHeight = -20};
    b.source->answers[2] = Answers{.isShape = true, .shapeHeight = 75.5};
    // The height of 999 must not survive in any result: a shape's height comes from the stored
    // value, or from the width as 0.7 * 200 = 140 when that value is zero or negative.
    const QRectF partial(30, 40, 200, 999);
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(30, 40, 200, 140));
    EXPECT_EQ(b.canvas.rectForNote(1, partial, false), QRectF(30, 40, 200, 140));
    EXPECT_EQ(b.canvas.rectForNote(2, partial, true), QRectF(30, 40, 200, 75.5));
    View alone;
    EXPECT_EQ(alone.rectForBackgroundShape(0, partial), QRectF(30, 40, 200, 140)) << "no data source: height 0";
}

TEST(ThoughtGroupViewNoteRects, PicturesScaleToTheWidthAndOnlyTilingMakesThemIntegral)
{
    BoardCanvas b = board();
    b.source->answers[0] = Answers{.isImage = true, .image = pictureOfSize(400, 300)};
    const QRectF partial(10.4, 20.6, 200, 200);
    // The height is 200 * 300 / 400 = 150. Tiling then widens to whole pixels outwards: x runs
    // from 10.4 to 210.4, giving 10 to 211, and y from 20.6 to 170.6, giving 20 to 171, hence 201
    // by 151. Without tiling only the origin is rounded and the size stays 200 by 150.
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(10, 20, 201, 151)) << "tiled";
    EXPECT_EQ(b.canvas.rectForNote(0, QRectF(10.4, 20.6, 200, 0), false), QRectF(10, 21, 200, 150)) << "re-laid";
    EXPECT_EQ(b.canvas.rectForImageNote(0, partial, false), QRectF(10.4, 20.6, 200, 150)) << "before the rounding";
    EXPECT_EQ(b.canvas.heightForNote(qint64(0), 100.0), 75.0);

    // A missing picture, and pictures that have no aspect ratio, lay out as none.
    b.source->answers[1] = Answers{.isImage = true, .image = std::optional<Image>()};
    b.source->answers[2] = Answers{.isImage = true, .image = pictureOfSize(0, 40)};
    // With no usable picture there is no rectangle at all, while the height query falls back to
    // the width it was given, 100 here and 60 below.
    for (qint64 i : {1, 2}) {
        EXPECT_FALSE(b.canvas.rectForNote(i, partial, true)) << i;
        EXPECT_FALSE(b.canvas.rectForNote(i, partial, false)) << i;
        EXPECT_EQ(b.canvas.heightForNote(i, 100.0), 100.0) << i;
    }
    b.source->answers[2] = Answers{.isImage = true, .image = Image()};
    EXPECT_FALSE(b.canvas.rectForNote(2, partial, true)) << "a picture of no size";
    EXPECT_EQ(b.canvas.heightForNote(qint64(2), 60.0), 60.0);
}

TEST(ThoughtGroupViewNoteRects, OriginsRoundHalvesAwayFromZeroThenStopAtZero)
{
    // Only the origin changes; fractional sizes pass through. For example, x of -12.6 rounds to
    // -13 and is raised to 0, and y of 5.5 becomes 6. An absent rectangle stays absent.
    BoardCanvas b = board();
    const struct {
        QRectF in;
        QRectF out;
    } cases[] = {
        {QRectF(-12.6, 5.5, 200.25, 40.75), QRectF(0, 6, 200.25, 40.75)},
        {QRectF(2.5, -0.4, 10, 10), QRectF(3, 0, 10, 10)},
        {QRectF(-0.5, 7.49, 1, 1), QRectF(0, 7, 1, 1)},
        {QRectF(1e6 + 0.5, 3, 0, 0), QRectF(1e6 + 1, 3, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.canvas.layout().adjustRectForVisibleArea(c.in), c.out) << c.in.x() << "," << c.in.y();
    EXPECT_FALSE(b.canvas.layout().adjustRectForVisibleArea(std::nullopt));

    // The same origin rule seen through a whole note: the shape keeps its width of 200.7 and its
    // stored height of 33.3.
    b.source->answers[0] = Answers{.isShape = true, .shapeHeight = 33.3};
    EXPECT_EQ(b.canvas.rectForNote(0, QRectF(-12.6, 5.5, 200.7, 0), false), QRectF(0, 6, 200.7, 33.3));
}

TEST(ThoughtGroupViewNoteRects, TextIsMeasuredAtTheTextWidthAndPadded)
{
    BoardCanvas b = board();
    const QRectF partial(20, 20, 200, 0);
    const AttributedString text = b.source->attributedStringValueForNoteAtIndex(b.canvas, 0);
    // Empty text would be measured as a single H instead, and the comparisons below would no
    // longer describe this string.
    ASSERT_FALSE(text.isEmpty());
    // The default padding is 8 at each side and 4 above and below, so a note 200 wide measures its
    // text at 184 and adds 8 to the height.
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true)->height(), heightForDrawing(text, 184, false, false) + 8);
    EXPECT_EQ(b.canvas.heightForNote(qint64(0), 200.0), heightForDrawing(text, 184, false, false) + 8);
    EXPECT_EQ(b.canvas.heightForNote(text, 200.0), heightForDrawing(text, 184, false, false) + 8) << "takes the note width";
    // This overload does not subtract the padding from the width, so 184 goes in as it is; it
    // still adds 8 to the height. Passing it a note width would measure too wide.
    EXPECT_EQ(b.canvas.heightForNote(TextAttributes{.font = pinnedFont(20)}, 184.0),
              heightForDrawing(QStringLiteral("H"), 184, false, false, TextAttributes{.font = pinnedFont(20)}) + 8)
        << "takes the text width";

    // An older document's padding of 4: text measured at the note width less 8.
    b.canvas.setTextNotePadding(QSizeF(4, 4));
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true)->height(), heightForDrawing(text, 192, false, false) + 8);

    // Plain text, measured with the note's attributes.
    b.canvas.setIsRichText(false);
    b.source->answers[1] = Answers{.fontSize = 17};
    // Read after the answers are set, so that the expected heights use the 17 point font the
    // canvas will use.
    const TextAttributes attributes = b.canvas.attributesForNote(1);
    EXPECT_EQ(b.canvas.rectForNote(1, partial, false)->height(), heightForDrawing(sentence, 192, false, false, attributes) + 8);
    EXPECT_EQ(b.canvas.heightForNote(qint64(1), 300.0), heightForDrawing(sentence, 292, false, false, attributes) + 8);

    // The compatibility behaviour rounds every line up.
    b.canvas.setUses10_2CompatibilityTypesetterBehavior(true);
    EXPECT_EQ(b.canvas.rectForNote(1, partial, false)->height(), heightForDrawing(sentence, 192, false, true, attributes) + 8);
}

TEST(ThoughtGroupViewNoteRects, EmptyTextIsOneLineOfH)
{
    for (const bool richText : {true, false}) {
        BoardCanvas b = board();
        b.canvas.setIsRichText(richText);
        // Both forms of the text are empty, so the rich and the plain path each reach the
        // fallback. The H is measured with the note's own attributes, so an empty note's line
        // height follows its font size.
        b.source->answers[0] = Answers{.fontSize = 15, .attributedString = AttributedString(), .string = QString()};
        const double expected =
            heightForDrawing(QStringLiteral("H"), 184, false, false, b.canvas.attributesForNote(0)) + 8;
        EXPECT_EQ(b.canvas.rectForNote(0, QRectF(0, 0, 200, 0), true)->height(), expected) << richText;
        EXPECT_EQ(b.canvas.heightForNote(qint64(0), 200.0), expected) << richText;
        EXPECT_EQ(b.canvas.heightForNote(AttributedString(), 200.0),
                  heightForDrawing(AttributedString(), 184, false, false) + 8)
            << "the attributed measure has no special case";
    }
    View alone;
    EXPECT_FALSE(alone.rectForNote(0, QRectF(0, 0, 200, 0), true)) << "no data source, no text";
    EXPECT_FALSE(alone.rectForPlainTextNote(0, QRectF(0, 0, 200, 0)));
}

TEST(ThoughtGroupViewNoteRects, BorderBoundsGrowInOrder)
{
    // A thickness above 1 adds the part beyond 1, so rounded at 5 grows by 4. Jagged and cloud
    // borders add 9 by 4 even at thickness 0, but not on a picture. Jagged at 3 adds (3 - 1) + 3 /
    // 1.5 + 1 = 5 to that, giving 14 by 9.
    BoardCanvas b = board(1);
    const QRectF r(100, 100, 200, 50);
    auto grown = [&r](double dx, double dy) { return r.adjusted(-dx, -dy, dx, dy); };
    const struct {
        NoteBorderStyle style;
        qint64 thickness;
        bool image;
        QRectF bounds;
    } cases[] = {
        {NoteBorderStyle::rounded, 0, false, r},
        {NoteBorderStyle::rounded, 1, false, r},
        {NoteBorderStyle::square, 1, false, r},
        {NoteBorderStyle::rounded, 5, false, grown(4, 4)},
        {NoteBorderStyle::unnamedRounded, 2, false, grown(1, 1)},
        {NoteBorderStyle::jagged, 0, false, grown(9, 4)},
        {NoteBorderStyle::jagged, 3, false, grown(14, 9)},
        {NoteBorderStyle::cloud, 1, false, grown(12, 7)},
        {NoteBorderStyle::cloud, 0, true, r},
        {NoteBorderStyle::jagged, 2, true, grown(1 + 2 / 1.5 + 1, 1 + 2 / 1.5 + 1)},
    };
    for (const auto& c : cases) {
        b.source->answers[0] = Answers{.isImage = c.image, .borderType = c.style, .borderThickness = c.thickness};
        const QRectF bounds = b.canvas.boundsForNote(0, r);
        // Edges are compared to within floating point rounding, because 2 / 1.5 has no exact
        // binary value.
        EXPECT_DOUBLE_EQ(bounds.left(), c.bounds.left()) << rawValue(c.style) << " " << c.thickness;
        EXPECT_DOUBLE_EQ(bounds.top(), c.bounds.top()) << rawValue(c.style) << " " << c.thickness;
        EXPECT_DOUBLE_EQ(bounds.right(), c.bounds.right()) << rawValue(c.style) << " " << c.thickness;
        EXPECT_DOUBLE_EQ(bounds.bottom(), c.bounds.bottom()) << rawValue(c.style) << " " << c.thickness;
    }
    View alone;
    EXPECT_EQ(alone.boundsForNote(0, r), r) << "no delegate: rounded, thickness 0";

    EXPECT_TRUE(View::borderTypeRequiresShapeXPadding(NoteBorderStyle::jagged));
    EXPECT_TRUE(View::borderTypeRequiresShapeXPadding(NoteBorderStyle::cloud));
    EXPECT_FALSE(View::borderTypeRequiresShapeXPadding(NoteBorderStyle::rounded));
    EXPECT_FALSE(View::borderTypeRequiresShapeXPadding(NoteBorderStyle::square));
}

TEST(ThoughtGroupViewNoteRects, CachedRectanglesByIndex)
{
    BoardCanvas b = board(2);
    // Fills the cache by hand, so the lookups by index have known values. An index outside it,
    // negative or too large, yields the zero rectangle.
    b.canvas.setAllNoteRects({QRectF(1, 2, 3, 4), QRectF(10, 20, 30, 40)});
    EXPECT_EQ(b.canvas.rectOfNote(1), QRectF(10, 20, 30, 40));
    EXPECT_EQ(b.canvas.rectOfNote(-1), QRectF());
    EXPECT_EQ(b.canvas.rectOfNote(2), QRectF());
    b.source->answers[1] = Answers{.borderType = NoteBorderStyle::cloud, .borderThickness = 1};
    // The cloud border at thickness 1 grows the cached rectangle by 12 and 7 on each side: 10 - 12
    // = -2, 20 - 7 = 13, 30 + 24 = 54 and 40 + 14 = 54.
    EXPECT_EQ(b.canvas.boundsForNote(1), QRectF(-2, 13, 54, 54));
    b.source->answers[5] = Answers{.borderType = NoteBorderStyle::cloud, .borderThickness = 1};
    EXPECT_EQ(b.canvas.boundsForNote(5), QRectF(-12, -7, 24, 14)) << "beyond the laid-out notes: the zero rectangle grown";

    // A shape without a stored height answers its laid-out height, whatever the width.
    b.source->answers[0] = Answers{.isShape = true, .shapeHeight = 0};
    // The 4 is the cached rectangle's height. This differs from laying the shape out, where a
    // missing height becomes 0.7 of the width.
    EXPECT_EQ(b.canvas.heightForNote(qint64(0), 999.0), 4.0);
    b.source->answers[0] = Answers{.isShape = true, .shapeHeight = 88};
    EXPECT_EQ(b.canvas.heightForNote(qint64(0), 999.0), 88.0);
}

TEST(ThoughtGroupViewNoteRects, FittedWidthsAreTheWidestLineRoundedUp)
{
    BoardCanvas b = board(1);
    const AttributedString text = pinnedText("short\n" + sentence);
    const double widest = widthForDrawing(text, false, false);
    // Without a fractional width, the checks for rounding up would pass even if nothing were
    // rounded.
    ASSERT_NE(widest, std::ceil(widest));
    EXPECT_EQ(b.canvas.layout().autoFittedWidth(text), std::ceil(widest));
    // A limit of 0 means no cap. The 16 is the padding of 8 on both sides.
    EXPECT_EQ(b.canvas.widthForNote(text, 0), std::ceil(widest) + 16);
    EXPECT_EQ(b.canvas.widthForNote(text, 100), 100.0) << "capped";
    EXPECT_EQ(b.canvas.widthForNote(text, 10), 20.0) << "the floor of 20 comes after the cap";
    EXPECT_EQ(b.canvas.widthForNote(AttributedString(), 0), 20.0) << "0 + 16, raised to 20";

    AttributedString indented = text;
    // The style covers only the first three characters, which is enough because the first
    // character's indent is the one used. It is added before rounding up, not after.
    indented.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 12.3}},
                           NSRange{0, 3});
    EXPECT_EQ(b.canvas.layout().autoFittedWidth(indented), std::ceil(widthForDrawing(indented, false, false) + 12.3))
        << "the first character's first-line indent is added";

    // A note fitted this way keeps its lines.
    EXPECT_EQ(b.canvas.heightForNote(text, b.canvas.widthForNote(text, 0)),
              heightForDrawing(text, 1e6, false, false) + 8);
}

TEST(ThoughtGroupViewNoteRects, TheEditedNoteFollowsItsEditor)
{
    BoardCanvas b = board(2);
    TDRNoteEditor* editor = b.canvas.noteEditor();
    ASSERT_TRUE(editor);
    editor->setParent(&b.canvas);
    editor->setGeometry(QRect(140, 60, 120, 45));
    editor->show();
    b.canvas.setEditedNoteIndex(0);
    const QRectF partial(100, 50, 200, 0);

    // Left aligned: the note stays where it is and takes the editor's size with the padding.
    b.source->answers[0] = Answers{.alignment = NSTextAlignment::right, .canMoveSideways = false};
    // The size is 120 + 16 = 136 by 45 + 8 = 53, replacing the partial width of 200. The origin
    // ignores the editor, and so does the height query below ignore its width of 500.
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(100, 50, 136, 53));
    EXPECT_EQ(b.canvas.heightForNote(qint64(0), 500.0), 53.0);
    // Right aligned and allowed to move: it moves with the editor.
    b.source->answers[0] = Answers{.alignment = NSTextAlignment::right, .canMoveSideways = true};
    // The new x is the editor's left edge less the padding, 140 - 8 = 132. The top stays at 50
    // although the editor sits at 60: only the horizontal position follows.
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(132, 50, 136, 53));
    b.source->answers[0] = Answers{.alignment = NSTextAlignment::center, .canMoveSideways = true};
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(132, 50, 136, 53));
    b.source->answers[0] = Answers{.alignment = NSTextAlignment::left, .canMoveSideways = true};
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(100, 50, 136, 53));
    // A right-to-left board moves it for any alignment.
    b.canvas.setUsesRightToLeftTextDirection(true);
    // Set again after the change of direction, so that the check below runs with an edit in
    // progress.
    b.canvas.setEditedNoteIndex(0);
    b.source->answers[0] = Answers{.alignment = NSTextAlignment::left, .canMoveSideways = false};
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(132, 50, 136, 53));
    // Other notes are laid out from their text.
    EXPECT_NE(b.canvas.rectForNote(1, partial, true)->height(), 53.0);

    // At scale 2 the editor's widget geometry is twice the board's.
    b.canvas.setUsesRightToLeftTextDirection(false);
    b.canvas.setEditedNoteIndex(0);
    const InScrollView zoomable(b.canvas);
    b.canvas.setScaleFactor(2.0);
    // The move into the scroll view and the zoom ended the edit; the editor goes back over the note.
    editor->setParent(&b.canvas);
    editor->show();
    b.canvas.setEditedNoteIndex(0);
    // Halved by the scale, this is the earlier 140, 60, 120 by 45, so the note is again 136 by 53
    // in board points. With left alignment and no right-to-left direction, x stays at 100.
    editor->setGeometry(QRect(280, 120, 240, 90));
    EXPECT_EQ(b.canvas.rectForNote(0, partial, true), QRectF(100, 50, 136, 53));

    // Hidden, the editor no longer decides.
    editor->hide();
    // The edited index is still 0, so visibility alone makes the difference: the note is laid out
    // from its text again.
    EXPECT_NE(b.canvas.rectForNote(0, partial, true), QRectF(100, 50, 136, 53));
}
