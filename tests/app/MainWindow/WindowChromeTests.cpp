// The window chrome's lines drawn: the divider beside the inspector and the footer's top line on
// light and dark boards, and in the dark appearance.
#include "MainWindow/TZContentView.h"

#include "app/AppTestSupport.h"
#include "Document/ORLMainDocument.h"
#include "MainWindow/ORLFooterDivider.h"
#include "MainWindow/ORLFooterView.h"
#include "MainWindow/ORLMainWindowController.h"
#include "MainWindow/TZNewStyleContentView.h"
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// One board on each side of the light and dark division. In 8-bit terms the channels are 204,
// 229.5, 255 here and 25.5, 51, 76.5 for the dark one, which the expected shades below are worked
// out from.
const Color lightBoard = Color::deviceRGB(0.8, 0.9, 1.0);
const Color darkBoard = Color::deviceRGB(0.1, 0.2, 0.3);

QImage rendered(QWidget& view)
{
    // The image has the view's own size, so its pixel positions are the view's coordinates. It
    // starts transparent, so whatever the view does not paint keeps an alpha of 0.
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// Within one step of 8-bit rounding on each channel.
::testing::AssertionResult near(const QColor& actual, int red, int green, int blue)
{
    // Alpha is not compared, so a pixel of the right colour passes whatever its opacity.
    if (std::abs(actual.red() - red) <= 1 && std::abs(actual.green() - green) <= 1 && std::abs(actual.blue() - blue) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rgb(" << actual.red() << ", " << actual.green() << ", " << actual.blue()
                                         << ") is not rgb(" << red << ", " << green << ", " << blue << ")";
}

QPalette darkPalette()
{
    // Only these two roles are set. The tests switch to the dark appearance through the palette
    // alone, with a dark window colour under light text.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 40));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    return palette;
}

// A board colour with the 8-bit colour its line should have, and a name for failure messages.
struct Shade {
    const char* name;
    Color board;
    int red, green, blue;
};

} // namespace

// 15% toward black on a light board, toward white on a dark one.
TEST(TZContentViewTest, TheInspectorDividerIsAShadeOfTheBoard)
{
    // Worked for red: the light board keeps 85% of 204, which is 173.4 and so 173. The dark one
    // goes 15% of the way from 25.5 to 255, which is 59.9 and so 60.
    for (const Shade& row : {Shade{"light", lightBoard, 173, 195, 217}, Shade{"dark", darkBoard, 60, 82, 103}}) {
        TZContentView view;
        view.resize(600, 200);
        view.setBoardBackgroundColor(row.board);
        view.setDrawsInspectorDivider(true);
        // The divider stands 237 points from the right edge: 600 - 237 = 363.
        EXPECT_EQ(view.inspectorDividerRect(), QRect(363, 0, 1, 200));
        const QImage image = rendered(view);
        // Both ends and the middle, so a line that stops short of the view's full height fails.
        for (const int y : {0, 100, 199})
            EXPECT_TRUE(near(image.pixelColor(363, y), row.red, row.green, row.blue)) << row.name << " " << y;
        // One point wide.
        EXPECT_NE(image.pixelColor(362, 100), image.pixelColor(363, 100)) << row.name;
        EXPECT_NE(image.pixelColor(364, 100), image.pixelColor(363, 100)) << row.name;

        view.setDrawsInspectorDivider(false);
        EXPECT_EQ(rendered(view).pixelColor(363, 100), rendered(view).pixelColor(362, 100)) << row.name;
    }
}

TEST(TZContentViewTest, TheDividerIsBlackInTheDarkAppearanceAndFollowsThePalette)
{
    TZContentView view;
    view.resize(400, 100);
    view.setBoardBackgroundColor(lightBoard);
    view.setDrawsInspectorDivider(true);
    view.setPalette(darkPalette());
    // Here the divider is at 400 - 237 = 163. Black wins over the shade of the light board that is
    // still set.
    EXPECT_EQ(rendered(view).pixelColor(163, 50), QColor(Qt::black));
    view.setPalette(QPalette());
    // The board colour is not set again: the view has kept it, and the palette change alone brings
    // its shade back.
    EXPECT_TRUE(near(rendered(view).pixelColor(163, 50), 173, 195, 217));
}

// 12% toward black on a light board, toward white on a dark one, along the footer's top.
TEST(ORLFooterViewTest, TheTopLineIsAShadeOfTheBoard)
{
    // Worked for red: 88% of 204 is 179.5, so 180, on the light board; on the dark one 25.5 plus
    // 12% of 229.5 is 53.04, so 53.
    for (const Shade& row : {Shade{"light", lightBoard, 180, 202, 224}, Shade{"dark", darkBoard, 53, 75, 98}}) {
        ORLFooterView footer;
        footer.resize(500, footer.sizeHint().height());
        footer.setBoardBackgroundColor(row.board);
        EXPECT_EQ(footer.boardBackgroundColor(), row.board);
        ASSERT_NE(footer.dividerView(), nullptr);
        const QImage image = rendered(footer);
        // Read after rendering, because a widget that was never shown gets its pending resize
        // event only when it is rendered.
        EXPECT_EQ(footer.dividerView()->geometry(), QRect(0, 0, 500, 1)) << row.name;
        for (const int x : {0, 250, 499})
            EXPECT_TRUE(near(image.pixelColor(x, 0), row.red, row.green, row.blue)) << row.name << " " << x;
        // The second pixel row must differ, which keeps the line one pixel high.
        EXPECT_FALSE(near(image.pixelColor(250, 1), row.red, row.green, row.blue)) << row.name;
    }
}

// A picture background is judged by its picture's average.
TEST(ORLFooterViewTest, APictureBoardTakesItsAverage)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    // One colour throughout, the same as the dark board's, so the average is that colour and the
    // line must come out as it does for the plain dark board.
    picture.fill(QColor::fromRgbF(0.1f, 0.2f, 0.3f));
    ORLFooterDivider divider;
    divider.setBoardBackgroundColor(Color::pattern(std::make_shared<const Image>(picture)));
    EXPECT_TRUE(near(divider.lineColor(), 53, 75, 98));
}

TEST(TZNewStyleContentViewTest, OnlyTheDarkAppearanceFillsIt)
{
    TZNewStyleContentView view;
    view.resize(50, 50);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps Qt from filling in the palette's background
    // itself, so a pixel that is painted comes from the view's own drawing.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(25, 25).alpha(), 0);

    view.setPalette(darkPalette());
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The fill is a fixed grey of its own and not the palette's window colour, which is 40 on each
    // channel.
    EXPECT_EQ(image.pixelColor(25, 25), QColor(51, 51, 51));
}

// In the window: a dark board's divider shows where the board's area ends.
TEST(WindowChromeTest, TheWindowDrawsTheDividerBesideTheInspector)
{
    tdrtest::AppTestEnvironment app;
    auto* document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(true).get());
    ORLMainWindowController& controller = *document->mainWindowController();
    controller.setBackgroundColor(darkBoard);
    controller.setInspectorVisible(true);
    TZContentView& content = *controller.contentView();
    // The board area's width serves as the x position of the column just right of it, where the
    // divider is expected.
    const int x = controller.mainContentView()->width();
    ASSERT_EQ(x, content.width() - 237);
    // The pixels below are looked up with widget coordinates, which fits only a grab at a device
    // pixel ratio of 1.
    const QImage image = content.grab().toImage();
    EXPECT_TRUE(near(image.pixelColor(x, content.height() / 2), 60, 82, 103));
    // The footer's line is the dark board's shade too.
    const QPoint footerTop = controller.footerView()->mapTo(&content, QPoint(10, 0));
    EXPECT_TRUE(near(image.pixelColor(footerTop), 53, 75, 98));
}
