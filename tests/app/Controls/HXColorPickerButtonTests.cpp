// The colour picker button and its palette: the palette's colours and geometry, the chip views'
// hit tests and hover, the press delay, picks and their restore rule, and when the palette closes.
#include "Controls/HXColorPickerButton.h"

#include "Controls/HXColorPanelAdditions.h"
#include "Controls/HXHighlightedButton.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/ColorUtilities.h"
#include "Platform/ColorPanel.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// A shown window with a focusable field and the button.
struct ButtonWindow {
    // Declared first because the field and the button take its address as their parent when they
    // are initialised. It owns both and deletes them.
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    HXColorPickerButton* button = new HXColorPickerButton(&window);
    // The two lists run in parallel: entry n of each comes from the same signal.
    std::vector<QObject*> senders;
    std::vector<std::optional<Color>> colorsSent;

    ButtonWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        // A fixed size makes the click positions in the tests certain: (10, 10) is inside the
        // button and (300, 10) is outside.
        button->setFixedSize(44, 22);
        // The colour is read while the signal is being delivered. An accepted pick clears the
        // hovered chip afterwards, and a view with no hovered chip has no selected colour.
        QObject::connect(button, &HXColorPickerButton::actionSent, button, [this](QObject* sender) {
            senders.push_back(sender);
            colorsSent.push_back(HXColorPickerButton::colorOfSender(sender));
        });
        window.show();
        window.activateWindow();
        // An EXPECT, because googletest's ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The field starts with the focus, so a test can check that closing the palette hands it
        // back.
        field->setFocus();
    }
    // Finds a view by its type inside the palette window, or gives null when there is no palette
    // window. Tests ask again after each opening and do not rely on an earlier pointer.
    template <typename View>
    View* paletteView() const
    {
        QWidget* palette = button->paletteWindow();
        return palette ? palette->findChild<View*>() : nullptr;
    }
};

QPoint centre(const QRectF& rect) { return rect.center().toPoint(); }

// Coordinates are cut to whole pixels, not rounded: 35.5 reads column 35.
QColor pixel(const QImage& image, QPointF at) { return image.pixelColor(int(at.x()), int(at.y())); }

// The same 8-bit colour.
::testing::AssertionResult same(const QColor& actual, const QColor& expected)
{
    // Painted pixels hold 8 bits a channel while the palette holds fractions: 0.922 becomes 235.
    // Comparing the packed values avoids false differences from the rounding.
    if (actual.rgba() == expected.rgba())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

} // namespace

TEST(HXColorPickerViewTest, PaletteColorsAreTheGraysThenNineRowsOfTwelveHues)
{
    const std::vector<Color>& colors = HXColorPickerView::paletteColors();
    // One row of twelve grays and nine rows of twelve hues: 12 + 108 = 120.
    ASSERT_EQ(colors.size(), 120u);
    EXPECT_EQ(colors[0], Color::gray(1));
    // White stands twice at the start. Chip 0 is the one that means no colour, so chip 1 is needed
    // for picking real white.
    EXPECT_EQ(colors[1], Color::gray(1));
    EXPECT_EQ(colors[2], Color::gray(0.922));
    EXPECT_EQ(colors[10], Color::gray(0.137));
    EXPECT_EQ(colors[11], Color::gray(0));
    // A few cells from each end of the table, each row × 12 + column.
    struct Cell {
        int row, column;
        double r, g, b;
    };
    // For example row 4, column 9 is entry 4 × 12 + 9 = 57.
    for (const Cell& cell : {Cell{1, 0, 0, 0.216, 0.294}, Cell{1, 11, 0.153, 0.239, 0.059},
                             Cell{4, 9, 0.992, 0.898, 0.161}, Cell{5, 6, 1, 0.408, 0.102},
                             Cell{9, 0, 0.792, 0.949, 0.988}, Cell{9, 11, 0.871, 0.933, 0.831}})
        EXPECT_EQ(colors[std::size_t(cell.row * 12 + cell.column)], Color::deviceRGB(cell.r, cell.g, cell.b, 1))
            << cell.row << "," << cell.column;
    EXPECT_EQ(&HXColorPickerView::paletteColors(), &colors); // made once
}

TEST(HXColorPickerViewTest, ChipRectanglesAndHitTestsGrowByHalfAPoint)
{
    HXColorPickerView view;
    // Chips are 12 wide with a line of 1 around each, so the grid is 12 × 13 + 1 = 157 wide and 10
    // × 13 + 1 = 131 high. A margin of 3 on each side makes 163 by 137.
    EXPECT_EQ(HXColorPickerView::defaultFrame(), QRectF(0, 0, 163, 137));
    EXPECT_EQ(view.gridFrame(), QRectF(3, 3, 157, 131));
    ASSERT_EQ(view.chipCount(), 120);
    EXPECT_EQ(view.chipRect(0), QRectF(4, 4, 12, 12));
    EXPECT_EQ(view.chipRect(11), QRectF(147, 4, 12, 12));
    EXPECT_EQ(view.chipRect(12), QRectF(4, 17, 12, 12));
    // Chip 119 is row 9, column 11: 4 + 11 × 13 = 147 across and 4 + 9 × 13 = 121 down.
    EXPECT_EQ(view.chipRect(119), QRectF(147, 121, 12, 12));
    struct Probe {
        QPointF point;
        int index;
    };
    // Grown by 0.5, chip 0 covers 3.5 up to but not including 16.5, where chip 1 begins.
    // Neighbours therefore meet without a dead strip, and 159.5 is just past the last column.
    for (const Probe& probe : {Probe{{3.5, 3.5}, 0}, Probe{{3.4, 10}, -1}, Probe{{16.4, 10}, 0}, Probe{{16.5, 10}, 1},
                               Probe{{10, 16.5}, 12}, Probe{{159.4, 133.4}, 119}, Probe{{159.5, 133}, -1},
                               Probe{{80, 140}, -1}})
        EXPECT_EQ(view.indexOfColorChipAtPoint(probe.point), probe.index) << probe.point.x() << "," << probe.point.y();
}

TEST(HXColorPickerViewTest, HoverCrossesGapsKeepingAChipAndClearsOffTheGrid)
{
    HXColorPickerView view;
    view.show();
    QTest::mouseMove(&view, QPoint(10, 10));
    EXPECT_EQ(view.selectedIndex(), 0);
    // Chip 0 and no chip at all both give no colour; only the index, 0 or -1, tells them apart.
    EXPECT_EQ(view.selectedColor(), std::nullopt); // chip 0 is no colour
    QTest::mouseMove(&view, QPoint(16, 10)); // the gap between chips 0 and 1
    EXPECT_EQ(view.selectedIndex(), 0);
    QTest::mouseMove(&view, QPoint(17, 10));
    EXPECT_EQ(view.selectedIndex(), 1);
    EXPECT_EQ(view.selectedColor(), Color::gray(1));
    // The grid ends at 3 + 157 = 160, so 161 lies in the view's margin.
    QTest::mouseMove(&view, QPoint(161, 10)); // off the grid
    EXPECT_EQ(view.selectedIndex(), -1);
    EXPECT_EQ(view.selectedColor(), std::nullopt);
}

TEST(HXColorPickerViewTest, DrawingShowsTheGradientGapsChipsSlashAndHoveredChip)
{
    HXColorPickerView view;
    view.show();
    QImage image(view.size(), QImage::Format_ARGB32);
    // Starting from transparent means a spot the view failed to paint cannot pass for a painted
    // one.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        view.draw(painter);
    }
    EXPECT_TRUE(same(pixel(image, {3, 3}), QColor(Qt::black))); // the gradient starts black at the top
    // The grid covers y from 3 to 134, so 133 is its last row of pixels.
    EXPECT_GT(pixel(image, {3, 133}).red(), 110);                // and ends mid gray
    // Chip 2 spans 30 to 42 across, so this point lies well inside it.
    EXPECT_TRUE(same(pixel(image, {35, 10}), Color::gray(0.922).toQColor()));
    // Chip 0 crossed by the reddish slash from bottom left to top right, white elsewhere.
    int reddish = 0;
    // Ten points on the diagonal from (5, 14) to (14, 5), all within chip 0. Six reddish ones are
    // enough, because smoothing at the edge of the line may pale some of them.
    for (int step = 0; step < 10; ++step) {
        const QColor on = pixel(image, {5.0 + step, 14.0 - step});
        reddish += on.red() > on.green() + 20 ? 1 : 0;
    }
    EXPECT_GE(reddish, 6);
    EXPECT_TRUE(same(pixel(image, {6, 6}), QColor(Qt::white)));

    QTest::mouseMove(&view, centre(view.chipRect(60)));
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        view.draw(painter);
    }
    // Chip 60 is row 5, column 0, with its corner at (4, 69). Grown by 4, the corner moves to (0,
    // 65), which just fits at the view's left edge.
    const QRectF chip = view.chipRect(60);
    // Grown by 4 in the contrasting colour (black on this light amber? no: row 5 is bright), then
    // the colour itself 2 points in.
    const Color colour = HXColorPickerView::paletteColors()[60];
    EXPECT_TRUE(same(pixel(image, chip.topLeft() + QPointF(-4, -4)), contrastingLabelColor(colour).toQColor()));
    EXPECT_TRUE(same(pixel(image, chip.topLeft() + QPointF(-2, -2)), colour.toQColor()));
}

TEST(HXColorPickerRowViewTest, ChipWidthsAreRoundedAndToolTipsNameTheColours)
{
    HXColorPickerRowView row;
    row.resize(163, 18);
    row.setColors(HXColorPickerButton::defaultColors());
    ASSERT_EQ(row.chipCount(), 5);
    // The row has 163 - 8 = 155 to share. Four gaps of 5 leave 135, so five chips are 27 wide and
    // start 32 apart.
    EXPECT_EQ(row.chipRect(0), QRectF(4, 2, 27, 14));
    EXPECT_EQ(row.chipRect(4), QRectF(4 + 4 * 32, 2, 27, 14));
    EXPECT_EQ(row.toolTipForChip(0), closestName(Color::blackColor()));
    // Three colours in 163: (155 - 10) / 3 = 48.33 rounds to 48.
    row.setColors({Color::blackColor(), redTextColor(), blueTextColor()});
    // The second chip starts after the first and one gap: 4 + 48 + 5 = 57.
    EXPECT_EQ(row.chipRect(1), QRectF(57, 2, 48, 14));
    // Between two chips nothing is hovered; hit tests still grow by 0.5.
    row.show();
    QTest::mouseMove(&row, QPoint(30, 9));
    EXPECT_EQ(row.selectedIndex(), 0);
    // Chip 0 ends at 52 and chip 1 starts at 57. Growing each by 0.5 still leaves 52.5 to 56.5
    // uncovered, unlike the grid, where the gaps close completely.
    QTest::mouseMove(&row, QPoint(54, 9));
    EXPECT_EQ(row.selectedIndex(), -1);
    EXPECT_EQ(row.indexOfColorChipAtPoint({56.6, 9}), 1);
}

TEST(HXSwatchColorPickerViewTest, ThirteenSwatchesMakeTwoRowsWithElevenCrossedSlots)
{
    std::vector<Color> swatches;
    for (int i = 0; i < 13; ++i)
        swatches.push_back(Color::deviceRGB(i / 13.0, 0.5, 0.2));
    HXSwatchColorPickerView view(swatches);
    // Thirteen swatches need a second row: 2 × 13 + 1 = 27, and the margins of 3 make 33.
    EXPECT_EQ(HXSwatchColorPickerView::defaultFrameFor(13), QRectF(0, 0, 163, 33));
    // No swatches give an empty rectangle, not a frame with nothing in it.
    EXPECT_EQ(HXSwatchColorPickerView::defaultFrameFor(0), QRectF());
    EXPECT_EQ(view.gridFrame(), QRectF(3, 3, 157, 27));
    EXPECT_EQ(view.chipCount(), 24);
    EXPECT_EQ(view.indexOfColorChipAtPoint(centre(view.chipRect(12))), 12);
    // Slots past the last swatch count as chips and are drawn, but the hit test refuses them, so
    // they cannot be picked.
    EXPECT_EQ(view.indexOfColorChipAtPoint(centre(view.chipRect(13))), -1); // an empty slot

    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        view.draw(painter);
    }
    // Slot 20 is row 1, column 8, one of the eleven without a swatch.
    const QRectF empty = view.chipRect(20);
    EXPECT_TRUE(same(pixel(image, empty.topLeft() + QPointF(0, 11)), QColor(Qt::white))); // off the cross
    EXPECT_LT(pixel(image, empty.topLeft() + QPointF(6, 6)).red(), 255);                  // the cross
    EXPECT_TRUE(same(pixel(image, centre(view.chipRect(3))), swatches[3].toQColor()));

    // With no swatches even a point that would fall in the first chip hits nothing.
    HXSwatchColorPickerView none(std::vector<Color>{});
    EXPECT_EQ(none.indexOfColorChipAtPoint({10, 10}), -1);
}

TEST(HXColorPickerButtonTest, ANewButtonHasTheDefaultRowDelayAndDefaultColour)
{
    HXColorPickerButton button;
    EXPECT_EQ(button.colors(), HXColorPickerButton::defaultColors());
    EXPECT_EQ(button.colors(),
              (std::vector<Color>{Color::blackColor(), redTextColor(), greenTextColor(), blueTextColor(), grayTextColor()}));
    EXPECT_EQ(button.popoverDelay(), 0.4);
    EXPECT_EQ(button.defaultColor(), Color::whiteColor());
    EXPECT_FALSE(button.usesCustomActionAndTargetForColorPanelAction());
    EXPECT_FALSE(button.showsDefaultColorWhenNilColorSelected());
    EXPECT_FALSE(button.usesColorWellBehavior());
    // The offset depends on the machine's font, so only a lower bound is checked.
    EXPECT_GT(button.fontBaselineOffset(), 5);
    // Passing nullopt brings the five default colours back. An empty list is a different request:
    // it leaves the row out, as the geometry test shows.
    button.setColors(std::vector<Color>{redTextColor()});
    button.setColors(std::nullopt);
    EXPECT_EQ(button.colors().size(), 5u);
}

TEST(HXColorPickerButtonTest, PaletteContentGeometryWithAndWithoutRowAndSwatches)
{
    HXColorPickerButton button;
    struct Case {
        bool row;
        int swatches;
        int height;
        // Tops are measured downwards, and -1 marks a view that is absent. With the row: 6 + 18 +
        // 1 puts the grid at 25, and 25 + 137 + 1 puts the next view at 163. Swatches take that
        // place and push the button down by their height and 1, so 163 + 33 + 1 = 197.
        int showColorsTop, gridTop, rowTop, swatchTop;
    };
    // Heights 189, 170 (no row), plus the swatches and 1; tops are the Part's bottom-up frames
    // turned over.
    for (const Case& c : {Case{true, 0, 189, 163, 25, 6, -1}, Case{false, 0, 170, 144, 6, -1, -1},
                          Case{true, 13, 223, 197, 25, 6, 163}, Case{false, 5, 191, 165, 6, -1, 144}}) {
        // Each case gets a fresh button, so a row emptied for one case does not carry over to the
        // next.
        HXColorPickerButton probe;
        if (!c.row)
            probe.setColors(std::vector<Color>{});
        const std::vector<Color> swatches(std::size_t(c.swatches), Color::deviceRGB(0.2, 0.4, 0.6));
        // The caller owns the returned view, so it is held here and deleted at the end of each
        // round.
        const std::unique_ptr<QWidget> content(probe.colorPaletteHolderView(swatches));
        EXPECT_EQ(content->size(), QSize(169, c.height));
        EXPECT_EQ(content->findChild<HXHighlightedButton*>()->geometry(), QRect(0, c.showColorsTop, 169, 21));
        EXPECT_EQ(content->findChild<HXColorPickerView*>()->geometry(), QRect(3, c.gridTop, 163, 137));
        auto* row = content->findChild<HXColorPickerRowView*>();
        EXPECT_EQ(row != nullptr, c.row);
        if (row)
            EXPECT_EQ(row->geometry(), QRect(3, c.rowTop, 163, 18));
        auto* swatchView = content->findChild<HXSwatchColorPickerView*>();
        EXPECT_EQ(swatchView != nullptr, c.swatches > 0);
        if (swatchView)
            EXPECT_EQ(swatchView->geometry(), QRect(3, c.swatchTop, 163, c.swatches > 12 ? 33 : 20));
        auto* showColors = content->findChild<HXHighlightedButton*>();
        EXPECT_EQ(showColors->tag(), -1);
        EXPECT_EQ(showColors->title(), QStringLiteral("Show Colors..."));
    }
}

TEST(HXColorPickerButtonTest, ANonePickSendsNoColourAndPutsTheFormerColourBackUnlessTheDefaultShows)
{
    for (const bool showsDefault : {false, true}) {
        ButtonWindow w;
        // The default is set to black so that it can be told from the red the button holds.
        w.button->setDefaultColor(Color::blackColor());
        w.button->setShowsDefaultColorWhenNilColorSelected(showsDefault);
        w.button->setColor(redTextColor());
        // Catches the button's colour in the middle of sending, a state that is gone again once
        // the click has returned when the default is not to be shown.
        std::optional<Color> shownWhileSending;
        QObject::connect(w.button, &HXColorPickerButton::actionSent, w.button,
                         [&] { shownWhileSending = w.button->color(); });
        w.button->setShowsColorPalette(true);
        auto* grid = w.paletteView<HXColorPickerView>();
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid, Qt::LeftButton, {}, centre(grid->chipRect(0)));
        ASSERT_EQ(w.senders.size(), 1u);
        // The action names the view that was picked from, not the button, and the colour is read
        // from that sender.
        EXPECT_EQ(w.senders[0], grid);
        EXPECT_EQ(w.colorsSent[0], std::nullopt);
        EXPECT_EQ(shownWhileSending, Color::blackColor()); // briefly the default colour
        // Both rounds send no colour; they differ only in what stays on the button, the default or
        // the red from before.
        EXPECT_EQ(w.button->color(), showsDefault ? std::optional<Color>(Color::blackColor())
                                                  : std::optional<Color>(redTextColor()));
        EXPECT_FALSE(w.button->isShowingColorPalette());
        // The grid is read after the palette has closed, so closing must not delete its views at
        // once.
        EXPECT_EQ(grid->selectedIndex(), -1); // the accepted pick cleared the hover
        EXPECT_EQ(QApplication::focusWidget(), w.field); // the focus came back
    }
}

TEST(HXColorPickerButtonTest, PicksFromTheRowAndTheGridSetTheColourAndCloseThePalette)
{
    ButtonWindow w;
    w.button->setShowsColorPalette(true);
    auto* row = w.paletteView<HXColorPickerRowView>();
    ASSERT_NE(row, nullptr);
    // Chip 2 is the third default colour, after black and red.
    QTest::mouseClick(row, Qt::LeftButton, {}, centre(row->chipRect(2)));
    EXPECT_EQ(w.colorsSent, (std::vector<std::optional<Color>>{greenTextColor()}));
    EXPECT_EQ(w.button->color(), greenTextColor());
    EXPECT_FALSE(w.button->isShowingColorPalette());

    w.button->setShowsColorPalette(true);
    // Looked up anew, since nothing here promises that the second opening shows the same view as
    // an earlier one.
    auto* grid = w.paletteView<HXColorPickerView>();
    ASSERT_NE(grid, nullptr);
    // A press on one chip dragged to another picks the chip released on.
    QTest::mousePress(grid, Qt::LeftButton, {}, centre(grid->chipRect(30)));
    // Built by hand because QTest::mouseMove takes no buttons, and a drag has to say that the left
    // one is held.
    QMouseEvent drag(QEvent::MouseMove, QPointF(centre(grid->chipRect(31))), grid->mapToGlobal(QPointF(centre(grid->chipRect(31)))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(grid, &drag);
    // The hover follows the pointer during the drag, and the release then picks the hovered chip
    // 31, not the pressed chip 30.
    EXPECT_EQ(grid->selectedIndex(), 31);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, centre(grid->chipRect(31)));
    EXPECT_EQ(w.button->color(), HXColorPickerView::paletteColors()[31]);
    EXPECT_EQ(w.colorsSent.back(), HXColorPickerView::paletteColors()[31]);
}

TEST(HXColorPickerButtonTest, AHeldPressOpensThePaletteAndSendsNothingAQuickClickSendsOnce)
{
    ButtonWindow w;
    // The delay is in seconds: 0.05 is 50 ms, so the wait of 120 ms below is well past it.
    w.button->setPopoverDelay(0.05);
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(w.button->isShowingColorPalette());
    QTest::qWait(120);
    EXPECT_TRUE(w.button->isShowingColorPalette());
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(10, 10));
    // Once the hold has opened the palette, letting go no longer counts as a click.
    EXPECT_TRUE(w.senders.empty());
    // Closed again so that the next part starts from a closed palette.
    w.button->hidePalette();

    // Drags restart the delay: moving every 30 ms for 150 ms keeps it closed.
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(10, 10));
    // Each pause of 30 ms is shorter than the delay of 50, while all five together are longer.
    // Only a delay that starts over with each move keeps the palette closed.
    for (int step = 0; step < 5; ++step) {
        QTest::qWait(30);
        QMouseEvent drag(QEvent::MouseMove, QPointF(10 + step, 10), w.button->mapToGlobal(QPointF(10 + step, 10)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w.button, &drag);
    }
    EXPECT_FALSE(w.button->isShowingColorPalette());
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(12, 10));
    ASSERT_EQ(w.senders.size(), 1u);
    EXPECT_EQ(w.senders[0], w.button);
    // Waits longer than the delay once more: the release must have stopped it, or the palette
    // would open after the click was sent.
    QTest::qWait(80);
    EXPECT_FALSE(w.button->isShowingColorPalette());

    // Released outside the button: nothing.
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(10, 10));
    // The count stays at 1 from the earlier click, since a release outside the button cancels the
    // press.
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(w.senders.size(), 1u);
}

TEST(HXColorPickerButtonTest, ADelayOfZeroAMetaClickAndARightClickOpenAtOnceWithoutSending)
{
    struct Case {
        double delay;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{0, Qt::LeftButton, {}}, Case{0.4, Qt::LeftButton, Qt::MetaModifier},
                          Case{0.4, Qt::RightButton, {}}}) {
        ButtonWindow w;
        w.button->setPopoverDelay(c.delay);
        // A click is a press and a release. The press opens the palette, and the release must
        // neither send the action nor close it again.
        QTest::mouseClick(w.button, c.button, c.modifiers, QPoint(10, 10));
        EXPECT_TRUE(w.button->isShowingColorPalette()) << c.delay << " " << c.button;
        EXPECT_TRUE(w.senders.empty());
    }
}

TEST(HXColorPickerButtonTest, ThePaletteClosesWhenAnotherWindowActivatesOrTheButtonIsDisabledOrMoved)
{
    ButtonWindow w;
    w.button->setShowsColorPalette(true);
    ASSERT_TRUE(w.button->isShowingColorPalette());
    QWidget other;
    other.show();
    other.activateWindow();
    // The result is not used here, because the next line reports a palette that stayed open.
    QTest::qWaitFor([&] { return !w.button->isShowingColorPalette(); }, 1000);
    EXPECT_FALSE(w.button->isShowingColorPalette());

    // The palette closes when another window becomes active, so this window has to be active again
    // before the next opening.
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.button->setShowsColorPalette(true);
    ASSERT_TRUE(w.button->isShowingColorPalette());
    // Disabling closes an open palette, and the request after it shows that a disabled button does
    // not open one either.
    w.button->setEnabled(false);
    EXPECT_FALSE(w.button->isShowingColorPalette());
    w.button->setShowsColorPalette(true); // disabled: nothing
    EXPECT_FALSE(w.button->isShowingColorPalette());

    w.button->setEnabled(true);
    w.button->setShowsColorPalette(true);
    ASSERT_TRUE(w.button->isShowingColorPalette());
    QWidget elsewhere;
    w.button->setParent(&elsewhere);
    EXPECT_FALSE(w.button->isShowingColorPalette());
    // The button goes back to its window because the other parent is destroyed first and would
    // delete the button along with it.
    w.button->setParent(&w.window);
}

TEST(HXColorPickerButtonTest, ShowColorsSendsTagMinusOneOrOrdersThePanelFront)
{
    ButtonWindow w;
    // With this set, the click is reported through the button's action and the receiver decides
    // what to do about the panel.
    w.button->setUsesCustomActionAndTargetForColorPanelAction(true);
    w.button->setShowsColorPalette(true);
    auto* showColors = w.paletteView<HXHighlightedButton>();
    ASSERT_NE(showColors, nullptr);
    QTest::mouseClick(showColors, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EQ(w.senders.size(), 1u);
    EXPECT_TRUE(HXColorPickerButton::isColorPanelRequest(w.senders[0]));
    EXPECT_FALSE(w.button->isShowingColorPalette());

    w.button->setUsesCustomActionAndTargetForColorPanelAction(false);
    w.button->setColor(blueTextColor());
    w.button->setShowsColorPalette(true);
    showColors = w.paletteView<HXHighlightedButton>();
    QTest::mouseClick(showColors, Qt::LeftButton, {}, QPoint(20, 10));
    // Still one sender, the one from the first half: this time the button opens the panel itself
    // and sends nothing.
    EXPECT_EQ(w.senders.size(), 1u);
    ColorPanel& panel = ColorPanel::shared();
    EXPECT_TRUE(panel.isVisible());
    // The panel opens with the button's colour, so the user continues from what is already set.
    EXPECT_EQ(panel.color().toQColor(), blueTextColor().toQColor());
    panel.userDidPickColor(QColor(10, 20, 30)); // the panel's colours come to the button
    EXPECT_EQ(w.button->color()->toQColor(), QColor(10, 20, 30));
    panel.close();
    // The panel is shared and outlives this test, while its target, the button, does not. The
    // target is cleared before the button is destroyed.
    panel.setTarget(nullptr);
}

TEST(HXColorPickerButtonTest, UserSwatchesAreTheCustomColoursThatWereSet)
{
    // Qt keeps the custom colours for the whole program, so all slots are first set to white,
    // which counts as not set.
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
        QColorDialog::setCustomColor(slot, Qt::white);
    // The list is present but empty, which is why it can be dereferenced here.
    EXPECT_EQ(hx::userSwatchColors()->size(), 0u);
    EXPECT_EQ(HXSwatchColorPickerView::defaultFrame(), QRectF());
    QColorDialog::setCustomColor(2, QColor(200, 10, 10));
    QColorDialog::setCustomColor(5, QColor(10, 200, 10));
    // Slots 2 and 5 become swatches 0 and 1: unset slots are skipped and the order is kept.
    const std::vector<Color> swatches = *hx::userSwatchColors();
    ASSERT_EQ(swatches.size(), 2u);
    EXPECT_EQ(swatches[0].toQColor(), QColor(200, 10, 10));
    // Two swatches fit in one row: 13 + 1 for the chips and 6 for the margins make 20.
    EXPECT_EQ(HXSwatchColorPickerView::defaultFrame(), QRectF(0, 0, 163, 20));
    // Put back to white so that the swatches do not turn up in the palettes of later tests.
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
        QColorDialog::setCustomColor(slot, Qt::white);
}

TEST(HXColorPickerButtonTest, TheButtonDrawsItsGrayFrameColourAndArrowByTheColoursMean)
{
    struct Case {
        std::optional<Color> color;
        bool enabled;
        QColor interior;
        // The dark blue has a mean of about 0.13 and gets a light arrow, while the red gets a dark
        // one. Disabled, the same blue is replaced by light gray inside, so its arrow is dark
        // again.
        bool lightArrow;
    };
    for (const Case& c : {Case{redTextColor(), true, redTextColor().toQColor().toRgb(), false},
                          Case{Color::deviceRGB(0.1, 0.1, 0.2), true, Color::deviceRGB(0.1, 0.1, 0.2).toQColor().toRgb(), true},
                          Case{Color::deviceRGB(0.1, 0.1, 0.2), false, Color::gray(0.95).toQColor().toRgb(), false}}) {
        HXColorPickerButton button;
        button.resize(44, 22);
        button.setColor(c.color);
        button.setEnabled(c.enabled);
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            button.draw(painter);
        }
        EXPECT_TRUE(same(pixel(image, {1, 11}), Color::gray(0.97).toQColor())); // the rounded gray
        EXPECT_TRUE(same(pixel(image, {10, 11}), c.interior));
        // The arrow's middle, 5 points from the right edge.
        const QColor arrow = pixel(image, {44 - 5 - 3.5, 10});
        if (c.lightArrow)
            EXPECT_GT(arrow.lightness(), 200);
        else
            EXPECT_LT(arrow.lightness(), c.interior.lightness());
    }
}

TEST(HXColorPickerButtonTest, GrabsOfTheButtonAndItsOpenPaletteToLookAt)
{
    ButtonWindow w;
    w.button->setColor(Color::deviceRGB(0.2, 0.5, 0.8));
    std::vector<Color> swatches{Color::deviceRGB(0.9, 0.1, 0.1), Color::deviceRGB(0.1, 0.6, 0.2)};
    // Built directly with its own swatches, so the picture does not depend on the custom colours
    // set on the machine.
    const std::unique_ptr<QWidget> content(w.button->colorPaletteHolderView(swatches));
    content->show();
    auto* grid = content->findChild<HXColorPickerView*>();
    // Hovers chip 40, row 3 and column 4, so the saved picture shows a grown chip too.
    QTest::mouseMove(grid, centre(grid->chipRect(40)));
    const QImage palette = content->grab().toImage();
    const QImage button = w.button->grab().toImage();
    // The height with the row, 189, plus 20 for one row of swatches and 1 between makes 210.
    EXPECT_EQ(palette.size(), QSize(169, 189 + 20 + 1));
    EXPECT_EQ(button.size(), QSize(44, 22));
    // The pictures are saved for a person to look at; the test itself checks only their sizes.
    palette.save(tdrtest::testOutputDir() + QStringLiteral("/color-palette.png"));
    button.save(tdrtest::testOutputDir() + QStringLiteral("/color-picker-button.png"));
}
