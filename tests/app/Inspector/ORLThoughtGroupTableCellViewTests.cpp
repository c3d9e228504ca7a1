// The style preview cell: the note it makes of a style (name, font, flags, colours), its insets
// and height, and a preview that changes nothing whatever the user does to it.
#include "Inspector/ORLThoughtGroupTableCellView.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/Archivable.h"
#include "Extensions/FontUtilities.h"

#include "support/TestSupport.h"

#include <QPainter>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Feeds style dictionaries to a preview cell and reads back what it made of them: the attributes
// of the styled name, the answers it gives its canvas about note 0, the geometry and the drawn
// pixels. The cell gets its frame first and is then prepared; what is read afterwards reflects the
// latest preparation. This font is handed to every preparation as the default one, so a family or
// a 12 point size matching it means that the style's own font settings were not used.
const QFont dejaVu = fontWithSize(QFont(QStringLiteral("DejaVu Sans")), 12);

// Leaves out the key of whatever is not given, so a style without attributes can be told from one
// whose attributes are an empty map.
QVariantMap style(const QString& name, const std::optional<QVariantMap>& attributes)
{
    QVariantMap dictionary;
    // Asks for null, not empty: an empty name that was given is still inserted.
    if (!name.isNull())
        dictionary.insert(TDRNote::styleNameKey, name);
    if (attributes)
        dictionary.insert(TDRNote::styleAttributesKey, *attributes);
    return dictionary;
}

// A style holds its colours in archived form, so a Color has to be archived before it goes into
// the attributes. The result is dereferenced unchecked, so the colour must be one that can be
// archived.
QVariant colour(const Color& color) { return QVariant(*archived(color)); }

// The attributes at the first character, so the cell must have been prepared and its text must not
// be empty.
TextAttributes firstRun(const ORLThoughtGroupTableCellView& cell) { return cell.attributedString().attributes(0); }

// A cell with its frame set before anything is prepared. The 200 by 44 size is what the geometry
// checks further down are worked out from.
struct Cell {
    ORLThoughtGroupTableCellView view;
    Cell() { view.setFrame(QRectF(0, 0, 200, 44)); }
    // By default there is neither a canvas background nor a default text colour, so the text
    // colour has to come from the style or from contrast.
    void prepare(const QVariantMap& s, std::optional<Color> background = std::nullopt,
                 std::optional<Color> text = std::nullopt)
    {
        view.prepareWithNoteStyle(s, dejaVu, background, text);
    }
};

} // namespace

TEST(ORLThoughtGroupTableCellViewTest, NamesAndSizes)
{
    // A missing size, 0 and -3 all give 12 points, while 18 is kept: only a positive size counts.
    struct Case {
        QString name;
        std::optional<double> size;
        QString shown;
        double shownSize;
    };
    for (const Case& c : {Case{QStringLiteral("Heading"), 18.0, QStringLiteral("Heading"), 18},
                          Case{QString(), std::nullopt, QStringLiteral("Untitled Style"), 12},
                          Case{QStringLiteral(""), 0.0, QStringLiteral("Untitled Style"), 12},
                          Case{QStringLiteral("Tiny"), -3.0, QStringLiteral("Tiny"), 12}}) {
        Cell cell;
        QVariantMap attributes;
        // Without a size the key is left out altogether, which is a different input from a size of
        // 0.
        if (c.size)
            attributes.insert(TDRNote::styleFontSizeKey, *c.size);
        cell.prepare(style(c.name, attributes));
        EXPECT_EQ(cell.view.attributedString().string(), c.shown);
        // Has to hold before the font is dereferenced on the next line.
        ASSERT_TRUE(firstRun(cell.view).font.has_value());
        EXPECT_DOUBLE_EQ(fontSize(*firstRun(cell.view).font), c.shownSize) << c.shown.toStdString();
        EXPECT_EQ(firstRun(cell.view).paragraphStyle->lineBreakMode, NSLineBreakMode::byTruncatingTail);
    }
    // No attributes at all: the name at 12 points in the given font, natural alignment.
    Cell bare;
    // Here the dictionary has no attributes key at all, whereas the cases above always have a map,
    // if only an empty one.
    bare.prepare(style(QStringLiteral("Plain"), std::nullopt));
    EXPECT_EQ(firstRun(bare.view).font->family(), dejaVu.family());
    EXPECT_DOUBLE_EQ(fontSize(*firstRun(bare.view).font), 12);
    EXPECT_EQ(firstRun(bare.view).paragraphStyle->alignment, NSTextAlignment::natural);
}

TEST(ORLThoughtGroupTableCellViewTest, IncludeFlagsAbsentCountAsOnAndTheFontFlagOffIgnoresTraits)
{
    // No include flag is set for the font, body or alignment values, so their taking effect below
    // shows that an absent flag counts as on.
    QVariantMap attributes{{TDRNote::styleFontSizeKey, 20.0},
                           {TDRNote::styleIsBoldKey, true},
                           {TDRNote::styleIsUnderlinedKey, true},
                           {TDRNote::styleAlignmentKey, QStringLiteral("Center")},
                           {TDRNote::styleIndentLevelKey, 2},
                           {TDRNote::styleBorderThicknessKey, 3},
                           {TDRNote::styleFillColorKey, colour(Color::deviceRGB(0.9, 0.9, 0.2))},
                           {TDRNote::styleFadedKey, true}};
    Cell all;
    all.prepare(style(QStringLiteral("All"), attributes));
    const TextAttributes run = firstRun(all.view);
    EXPECT_DOUBLE_EQ(fontSize(*run.font), 20);
    EXPECT_TRUE(run.font->bold());
    EXPECT_EQ(run.underlineStyle, 1);
    EXPECT_EQ(run.paragraphStyle->alignment, NSTextAlignment::center);
    // Indent level 2 gives 36 points, or 18 a level.
    EXPECT_DOUBLE_EQ(run.paragraphStyle->headIndent, 36);
    TDRThoughtGroupView& canvas = *all.view.thoughtGroupView();
    EXPECT_EQ(all.view.borderThicknessForNoteAtIndex(canvas, 0), 3);
    EXPECT_EQ(all.view.fillColorForNoteAtIndex(canvas, 0), Color::deviceRGB(0.9, 0.9, 0.2));
    // Faded only when its flag is present and true.
    EXPECT_FALSE(all.view.fadeNoteAtIndex(canvas, 0));
    attributes.insert(TDRNote::styleIncludesFadedSettingKey, true);
    // The same cell is prepared again, and its answer about fading follows the new attributes.
    all.prepare(style(QStringLiteral("All"), attributes));
    EXPECT_TRUE(all.view.fadeNoteAtIndex(canvas, 0));

    // The values themselves stay in the map (bold, size 20, thickness 3, the fill), so only the
    // flags can account for the plain result.
    attributes.insert(TDRNote::styleIncludesFontStyleKey, false);
    attributes.insert(TDRNote::styleIncludesBodyStyleKey, false);
    attributes.insert(TDRNote::styleIncludesTextAlignmentAndIndentKey, false);
    Cell off;
    off.prepare(style(QStringLiteral("Off"), attributes));
    const TextAttributes plain = firstRun(off.view);
    EXPECT_EQ(plain.font->family(), dejaVu.family());
    // The font flag covers the size as well: the text falls back to 12 points although the style
    // still says 20.
    EXPECT_DOUBLE_EQ(fontSize(*plain.font), 12);
    EXPECT_FALSE(plain.font->bold());
    // The attribute is missing altogether, not present with a value of 0.
    EXPECT_FALSE(plain.underlineStyle.has_value());
    EXPECT_EQ(plain.paragraphStyle->alignment, NSTextAlignment::natural);
    EXPECT_EQ(off.view.borderThicknessForNoteAtIndex(*off.view.thoughtGroupView(), 0), 0);
    EXPECT_EQ(off.view.fillColorForNoteAtIndex(*off.view.thoughtGroupView(), 0), std::nullopt);
    // The size question takes the style's size without the include test.
    EXPECT_DOUBLE_EQ(off.view.fontSizeOfNoteAtIndex(*off.view.thoughtGroupView(), 0), 20);
}

TEST(ORLThoughtGroupTableCellViewTest, TextColourCascadesToAColourThatContrasts)
{
    // The text colour is switched off and the fill is dark, so with no default colour the text has
    // to turn out white.
    const QVariantMap dark{{TDRNote::styleIncludesTextColorKey, false},
                           {TDRNote::styleFillColorKey, colour(Color::deviceRGB(0.1, 0.1, 0.3))}};
    const QVariantMap light{{TDRNote::styleIncludesTextColorKey, false},
                            {TDRNote::styleFillColorKey, colour(Color::deviceRGB(0.95, 0.9, 0.5))}};
    const QVariantMap unfilled{{TDRNote::styleIncludesTextColorKey, false}};
    // Has no include flag for the text colour, so its red counts and wins over the default colour
    // in the last case.
    const QVariantMap own{{TDRNote::styleTextColorKey, colour(Color::deviceRGB(1, 0, 0))}};
    struct Case {
        QVariantMap attributes;
        std::optional<Color> background, defaultText;
        Color expected;
    };
    // The order tried is the style's own colour, then the default text colour, then white or black
    // by contrast. The fourth case shows the default winning over contrast: green text is kept on
    // the dark fill, where contrast alone would give white.
    for (const Case& c : {Case{dark, std::nullopt, std::nullopt, Color::whiteColor()},
                          Case{light, std::nullopt, std::nullopt, Color::blackColor()},
                          // No fill: the canvas's background decides.
                          Case{unfilled, Color::deviceRGB(0.05, 0.05, 0.05), std::nullopt, Color::whiteColor()},
                          Case{dark, std::nullopt, Color::deviceRGB(0, 0.5, 0), Color::deviceRGB(0, 0.5, 0)},
                          Case{own, std::nullopt, Color::deviceRGB(0, 0.5, 0), Color::deviceRGB(1, 0, 0)}}) {
        Cell cell;
        cell.prepare(style(QStringLiteral("Colour"), c.attributes), c.background, c.defaultText);
        ASSERT_TRUE(firstRun(cell.view).foregroundColor.has_value());
        // Compared as 8-bit RGB, so that colours built in different ways, such as white and a
        // device colour, compare by what is shown.
        EXPECT_EQ(firstRun(cell.view).foregroundColor->toQColor().rgb(), c.expected.toQColor().rgb());
    }
}

TEST(ORLThoughtGroupTableCellViewTest, InsetsAndRequiredHeight)
{
    Cell plain;
    plain.prepare(style(QStringLiteral("Plain"), QVariantMap{}));
    EXPECT_EQ(plain.view.leftPadding(), 3);
    EXPECT_EQ(plain.view.topPadding(), 3);
    // Kept as a variable and only bounded from below, because the border may add to it; the shadow
    // checks compare against it and not against a fixed number.
    const double base = plain.view.leftInset();
    EXPECT_GE(base, 2);
    EXPECT_EQ(plain.view.topInset(), plain.view.bottomInset());
    const double noteHeight = plain.view.thoughtGroupView()->rectOfNote(0).height();
    EXPECT_GT(noteHeight, 10);
    // Padding, inset, note, inset and padding from top to bottom, rounded up to whole points. With
    // insets of 2, a note 20.4 high gives 3 + 2 + 20.4 + 2 + 3 = 30.4, so 31.
    EXPECT_DOUBLE_EQ(plain.view.requiredHeight(),
                     std::ceil(3 + plain.view.topInset() + noteHeight + plain.view.bottomInset() + 3));
    if (base == 2) // a border that adds nothing: the note height + 10
        EXPECT_DOUBLE_EQ(plain.view.requiredHeight(), std::ceil(noteHeight + 10));

    Cell shadow;
    shadow.prepare(style(QStringLiteral("Shadow"), QVariantMap{{TDRNote::styleShadowKey, true}}));
    // A shadow widens the left and right insets by 4 and the bottom one by 8 and leaves the top
    // alone, as it falls downwards.
    EXPECT_DOUBLE_EQ(shadow.view.leftInset(), base + 4);
    EXPECT_DOUBLE_EQ(shadow.view.rightInset(), plain.view.rightInset() + 4);
    EXPECT_DOUBLE_EQ(shadow.view.bottomInset(), plain.view.bottomInset() + 8);
    EXPECT_DOUBLE_EQ(shadow.view.topInset(), plain.view.topInset());
    Cell noBody;
    // The shadow belongs to the body style: with that flag off it takes no room, though its own
    // key is still true.
    noBody.prepare(style(QStringLiteral("Shadow"), QVariantMap{{TDRNote::styleShadowKey, true},
                                                               {TDRNote::styleIncludesBodyStyleKey, false}}));
    EXPECT_DOUBLE_EQ(noBody.view.leftInset(), base);
    EXPECT_DOUBLE_EQ(noBody.view.bottomInset(), plain.view.bottomInset());
    // The note sits at the insets, as wide as the canvas less them.
    TDRThoughtGroupView& canvas = *plain.view.thoughtGroupView();
    // The position is in the canvas's coordinates, so it holds the insets but not the padding,
    // which shifts the canvas itself.
    EXPECT_EQ(plain.view.positionOfNoteAtIndex(canvas, 0), QPointF(plain.view.leftInset(), plain.view.topInset()));
    // The padding of 3 comes off each side of the 200 by 44 cell: 200 - 6 = 194 and 44 - 6 = 38.
    EXPECT_EQ(canvas.geometry(), QRect(3, 3, 194, 38));
}

TEST(ORLThoughtGroupTableCellViewTest, ClicksDragsAndTypingOnAPreviewChangeNothing)
{
    Cell cell;
    cell.view.resize(200, 44);
    cell.prepare(style(QStringLiteral("Keep"), QVariantMap{{TDRNote::styleFontSizeKey, 14.0}}));
    cell.view.show();
    TDRThoughtGroupView& canvas = *cell.view.thoughtGroupView();
    ASSERT_TRUE(canvas.isStaticPreview());
    EXPECT_FALSE(canvas.isEditable());
    // Taken before any input, to be compared with the rectangle after the drag.
    const QRectF before = canvas.rectOfNote(0);
    const QPoint inside = before.center().toPoint();
    // The events go straight to the canvas: a double click on the note, a drag by (30, 5), typed
    // letters and Delete, in turn the attempts to edit, move, write into and remove the note.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, inside);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, inside);
    QTest::mouseMove(&canvas, inside + QPoint(30, 5));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, inside + QPoint(30, 5));
    QTest::keyClicks(&canvas, QStringLiteral("typed"));
    QTest::keyClick(&canvas, Qt::Key_Delete);
    EXPECT_EQ(canvas.editedNoteIndex(), -1);
    EXPECT_EQ(canvas.numberOfNotes(), 1);
    EXPECT_EQ(cell.view.attributedString().string(), QStringLiteral("Keep"));
    EXPECT_EQ(canvas.rectOfNote(0), before);
    // The cell also refuses when asked directly: -1 stands for no note created.
    EXPECT_EQ(cell.view.newNoteAtPosition(canvas, QPointF(5, 5), 100, std::nullopt, -1, false, {}), -1);
    EXPECT_FALSE(cell.view.shouldEditNoteAtIndex(canvas, 0));

    // Disabling the cell has to reach the canvas inside it, which is what draws the note.
    cell.view.setEnabled(false);
    EXPECT_TRUE(canvas.usesDisabledAppearance());
}

TEST(ORLThoughtGroupTableCellViewTest, ThePreviewDrawsTheNoteInItsFillOnTheBackground)
{
    Cell cell;
    cell.prepare(style(QStringLiteral("Filled"), QVariantMap{{TDRNote::styleFillColorKey, colour(Color::deviceRGB(1, 0, 0))},
                                                             {TDRNote::styleBorderThicknessKey, 1}}),
                 Color::deviceRGB(0, 0, 1));
    QImage image(cell.view.size(), QImage::Format_ARGB32);
    // Filled with white beforehand, so that any pixel the cell leaves alone stays white and the
    // padding can be told from the blue canvas.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and its pixels are read.
        QPainter painter(&image);
        cell.view.drawPreview(painter);
    }
    image.save(tdrtest::testOutputDir() + QStringLiteral("/style-preview-cell.png"));
    // The note's rectangle is in canvas coordinates; moving it by the padding of 3 gives its place
    // in the image of the whole cell.
    const QRectF note = cell.view.thoughtGroupView()->rectOfNote(0).translated(3, 3);
    // Samples at mid-height, 6 pixels in from the note's left edge, which is past the border and
    // inside the fill.
    EXPECT_EQ(image.pixelColor(note.center().toPoint() + QPoint(-note.width() / 2 + 6, 0)).rgb(), QColor(Qt::red).rgb());
    // The canvas begins at (3, 3), so (1, 1) is still padding, while (4, 4) is already canvas but
    // short of the note, which its insets push further in.
    EXPECT_EQ(image.pixelColor(1, 1).rgb(), QColor(Qt::white).rgb()); // the padding
    EXPECT_EQ(image.pixelColor(4, 4).rgb(), QColor(Qt::blue).rgb());  // the canvas's background
}
