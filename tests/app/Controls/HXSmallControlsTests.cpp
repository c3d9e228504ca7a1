// The small controls and the background views: the centring rules, the notifying button and the
// colour well's notifications, the bars' dividers, and the colours painted in light and dark.
#include "Controls/HXBackgroundViews.h"
#include "Controls/HXControlNotifications.h"
#include "Controls/HXSmallControls.h"

#include "Platform/ColorPanel.h"
#include "Platform/NotificationCenter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Checks small controls and painted background views through their geometry, the notifications
// they post and the pixels they paint. The painting tests render a widget into an off-screen
// image, read single pixels, then set the dark palette on the same widget and render again, so a
// view has to follow a palette change after it was made. Two tests listen on the default
// notification centre, and the colour well test also drives the shared colour panel. Both are
// process-wide objects, so what a test leaves there outlives it.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 40));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    return palette;
}

// The image starts transparent, so a pixel nobody painted reads back with alpha 0, which several
// tests use as proof that nothing was drawn. Passing DrawChildren alone leaves out Qt's own window
// background; with it, the palette's Window colour would fill the image and hide that.
QImage rendered(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

::testing::AssertionResult near(const QColor& actual, const QColor& expected)
{
    // One step per channel is allowed because blending and the conversion from a fraction to 8
    // bits may round differently. Black at 0.1 over white comes to 229.5, which can end up as 229
    // or 230.
    if (std::abs(actual.red() - expected.red()) <= 1 && std::abs(actual.green() - expected.green()) <= 1
        && std::abs(actual.blue() - expected.blue()) <= 1 && std::abs(actual.alpha() - expected.alpha()) <= 1)
        return ::testing::AssertionSuccess();
    // HexArgb puts the alpha in the message, so a transparent pixel can be told from an opaque
    // black one.
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

QColor gray(double white) { return Color::gray(white).toQColor().toRgb(); }

// The notifications of one name, by sender.
struct Recorder {
    // Filled in step with senders: the same index in both belongs to one post.
    std::vector<QString> names;
    std::vector<const void*> senders;
    std::vector<NotificationCenter::Token> tokens;
    explicit Recorder(std::initializer_list<QLatin1String> watched)
    {
        // No sender is named here, so the posts are not tied to one object; the test compares the
        // recorded senders instead. The callback holds this, so the recorder must stay at one
        // address while it observes.
        for (const QLatin1String name : watched)
            tokens.push_back(NotificationCenter::defaultCenter().observe(name, nullptr, [this](const Notification& n) {
                names.push_back(n.name);
                senders.push_back(n.sender);
                // Runs inside the post, so a notification that carries extra data fails the test
                // that caused it.
                EXPECT_TRUE(n.userInfo.isEmpty());
            }));
    }
};

} // namespace

// With a text width of 60 in the parent of 200, the centred x is 70. A left margin of 120 moves it
// to 120; a right margin of 100 needs the end at 100 or less, so x becomes 40. When the text does
// not fit between the margins, the left one wins.
TEST(HXCenteringTextFieldTest, CentresBetweenItsLimitsAndSticksLeftWhenTooWide)
{
    QWidget parent;
    parent.resize(200, 40);
    parent.show(); // frame changes reach a shown field at once
    struct Case {
        const char* text;
        // Passed as the constructor's second argument; it decides the initial left margin, 0 when
        // true and 10 when false.
        bool fromForm;
        double left, right; // margins set after creation; -1 keeps the made ones
        double expectedX;
    };
    // Measured with the default label font, so the expected positions follow whatever font the
    // machine has. The 10 is the room the field adds to the bare text.
    const double textWidth = QFontMetricsF(QLabel().font()).horizontalAdvance(QStringLiteral("Centred")) + 10;
    // The centred position is a whole number, while the position held back by the right limit
    // keeps its fraction.
    const double c = std::round((200 - textWidth) * 0.5);
    for (const Case& k : {Case{"Centred", false, -1, -1, c}, Case{"Centred", true, -1, -1, c},
                          // A left margin past the centre pushes it right.
                          Case{"Centred", false, 120, -1, 120},
                          // A right limit left of the centred frame's end pulls it back.
                          Case{"Centred", false, 10, 100, 100 - textWidth},
                          // Wider than the room: the left limit, overflowing on the right.
                          Case{"A text far too wide for the little room it gets here", false, 30, 30, 30}}) {
        auto* field = new HXCenteringTextField(&parent, k.fromForm);
        // A child made after its parent was shown stays hidden until it is shown itself.
        field->show();
        // Read before the case sets its own margins, so this is the value the constructor gave.
        EXPECT_EQ(field->hxLeftMargin(), k.fromForm ? 0 : 10);
        field->setText(QString::fromLatin1(k.text));
        if (k.left >= 0)
            field->setHxLeftMargin(k.left);
        if (k.right >= 0)
            field->setHxRightMargin(k.right);
        // The x of 0 passed in must not survive: the position comes from the text and the margins,
        // while y and height pass through unchanged.
        const QRectF frame = field->centeredFrameForFrame(QRectF(0, 7, 50, 20));
        EXPECT_DOUBLE_EQ(frame.x(), k.expectedX) << k.text;
        EXPECT_EQ(frame.y(), 7);
        EXPECT_EQ(frame.height(), 20);
        // Every frame change is centred, a plain setGeometry too.
        field->setGeometry(0, 7, 50, 20);
        // Widget geometry is in whole pixels, so the frame is widened outwards to the next
        // integers: x 40.5 with width 59.5 becomes 40 with width 60.
        EXPECT_EQ(field->geometry(), frame.toAlignedRect()) << k.text;
        delete field;
    }
}

TEST(HXCenteringTextFieldTest, BoundaryViewsSetTheMarginsBesideThem)
{
    QWidget parent;
    parent.resize(236, 30);
    auto* left = new QWidget(&parent);
    left->setGeometry(5, 0, 20, 20);
    auto* right = new QWidget(&parent);
    right->setGeometry(200, 0, 20, 20);
    // Declared after its parent, so it is destroyed first and leaves the parent's child list
    // before the parent deletes its children.
    HXCenteringTextField field(&parent, true);
    field.setLeftBoundaryView(left);
    field.setRightBoundaryView(right);
    // The left view ends at 5 + 20 = 25, and the margin lies 10 beyond that.
    EXPECT_EQ(field.hxLeftMargin(), 35);
    // The right view starts 236 - 200 = 36 points before the parent's right edge, and the margin
    // is 10 less than that.
    EXPECT_EQ(field.hxRightMargin(), 26);
    QWidget stranger;
    field.setLeftBoundaryView(&stranger); // not a sibling: the margin stays
    EXPECT_EQ(field.hxLeftMargin(), 35);
    // The view is still stored as the boundary, even though it did not change the margin.
    EXPECT_EQ(field.leftBoundaryView(), &stranger);
}

TEST(HXMouseDownNotifyingButtonTest, APressReleasedOutsidePostsBothNotifications)
{
    QWidget window;
    auto* button = new HXMouseDownNotifyingButton(QStringLiteral("NOTE FORMAT"), &window);
    button->setGeometry(10, 10, 100, 20);
    window.resize(300, 100);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    Recorder recorder{HXButtonDidStartMouseTrackingNotification, HXButtonDidEndMouseTrackingNotification};
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Read before the release, so the start notification must be posted by the press itself. The
    // assertion is fatal because the next line reads element 0.
    ASSERT_EQ(recorder.names.size(), 1u);
    EXPECT_EQ(recorder.names[0], QString(HXButtonDidStartMouseTrackingNotification));
    // The point is in the button's own coordinates, well outside its 100 by 20, so Qt reports no
    // click; the end notification has to come all the same.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(250, 60));
    EXPECT_EQ(recorder.names, (std::vector<QString>{HXButtonDidStartMouseTrackingNotification,
                                                    HXButtonDidEndMouseTrackingNotification}));
    EXPECT_EQ(recorder.senders, (std::vector<const void*>{button, button}));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Two from the press released outside, two more from this click.
    EXPECT_EQ(recorder.names.size(), 4u);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->isFlat());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // The constant's text equals its own name, so observers using the plain string match it too.
    EXPECT_EQ(QString(HXButtonDidStartMouseTrackingNotification), QStringLiteral("HXButtonDidStartMouseTrackingNotification"));
}

TEST(HXColorWellTest, TheWellPostsItsNotificationBeforeItActivatesAndTakesThePanel)
{
    HXColorWell well;
    well.setColor(Color::deviceRGB(0.2, 0.3, 0.4));
    // Starts true, so the later false also proves that the observer ran.
    bool activeWhenPosted = true;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        HXColorWellWillActivateNotification, &well, [&](const Notification&) { activeWhenPosted = well.isActive(); });
    std::vector<Color> changes;
    QObject::connect(&well, &HXColorWell::colorChangedByUser, [&](const Color& c) { changes.push_back(c); });
    // Without a position the click lands in the middle of the well.
    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_FALSE(activeWhenPosted);
    EXPECT_TRUE(well.isActive());
    ColorPanel& panel = ColorPanel::shared();
    EXPECT_EQ(panel.target(), &well);
    // Activation loads the well's current colour into the panel, so picking starts from there.
    EXPECT_EQ(panel.color().toQColor(), Color::deviceRGB(0.2, 0.3, 0.4).toQColor());
    // Stands for the user choosing a colour: the pick must reach the well and be reported once.
    panel.userDidPickColor(QColor(1, 2, 3));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(well.color().toQColor(), QColor(1, 2, 3));
    well.deactivate();
    EXPECT_EQ(panel.target(), nullptr);
    // With the target gone, a further pick must leave the list of changes as it was.
    panel.userDidPickColor(QColor(9, 9, 9));
    EXPECT_EQ(changes.size(), 1u);
    panel.close();
}

TEST(HXFontChooserPopUpButtonTest, ListsFamiliesInTheirOwnFontsUnderItsIdentifier)
{
    HXFontChooserPopUpButton popUp;
    EXPECT_EQ(HXFontChooserPopUpButton::accessibilityIdentifier(), QStringLiteral("textAppearanceFontButton"));
    EXPECT_EQ(popUp.objectName(), QStringLiteral("textAppearanceFontButton"));
    // Fatal, because the next line reads the first row.
    ASSERT_GT(popUp.count(), 0);
    // The font role decides how a row is drawn, so its family has to be the one the row names.
    EXPECT_EQ(popUp.itemData(0, Qt::FontRole).value<QFont>().family(), popUp.itemText(0));
}

TEST(HXHeaderFooterViewTest, BordersAreAddedOnceAndRemadeAfterOffAndOn)
{
    HXHeaderFooterView bar;
    bar.resize(236, 22);
    bar.show();
    EXPECT_FALSE(bar.hasTopBorder());
    EXPECT_FALSE(bar.hasBottomBorder());
    bar.setHasTopBorder(true);
    HXHFDividerView* first = bar.topBorderView();
    bar.setHasTopBorder(true);
    // Switching on a border that is already on keeps the same divider; the count below rules out a
    // second one behind it.
    EXPECT_EQ(bar.topBorderView(), first);
    EXPECT_EQ(bar.findChildren<HXHFDividerView*>().size(), 1);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 236, 1));
    bar.setHasTopBorder(false);
    EXPECT_EQ(bar.topBorderView(), nullptr);
    // findChildren still sees a child waiting for a deferred delete, so the divider has to leave
    // the bar at once.
    EXPECT_EQ(bar.findChildren<HXHFDividerView*>().size(), 0);
    bar.setHasTopBorder(true);
    EXPECT_NE(bar.topBorderView(), nullptr);
    bar.setHasBottomBorder(true);
    // The line is one pixel high on the last row: 22 - 1 = 21, and after the resize 30 - 1 = 29.
    EXPECT_EQ(bar.bottomBorderView()->geometry(), QRect(0, 21, 236, 1));
    bar.resize(300, 30); // the lines keep to their edges
    EXPECT_EQ(bar.bottomBorderView()->geometry(), QRect(0, 29, 300, 1));
    EXPECT_EQ(bar.topBorderView()->geometry(), QRect(0, 0, 300, 1));

    HXHFDividerView bare;
    bare.resize(10, 1);
    EXPECT_EQ(rendered(bare).pixelColor(5, 0).alpha(), 0); // no colour draws nothing
}

TEST(HXHeaderFooterViewTest, DividersRecolourAtOnceOnAPaletteChange)
{
    HXHeaderFooterView bar;
    bar.resize(100, 20);
    bar.setHasTopBorder(true);
    bar.setHasBottomBorder(true);
    EXPECT_EQ(bar.topBorderView()->fillColor(), Color::gray(0, 0.1));
    // The bar is never shown here, so the dividers must take their new colour from the palette
    // change itself and not from a repaint.
    bar.setPalette(darkPalette());
    EXPECT_EQ(bar.topBorderView()->fillColor(), Color::gray(1, 0.1));
    EXPECT_EQ(bar.bottomBorderView()->fillColor(), Color::gray(1, 0.1));
    // In dark mode the bar takes the palette's Window colour; with the default palette it goes
    // back to a fixed gray of 0.96.
    EXPECT_EQ(bar.fillColor()->toQColor().toRgb(), QColor(40, 40, 40));
    bar.setPalette(QPalette());
    EXPECT_EQ(bar.bottomBorderView()->fillColor(), Color::gray(0, 0.1));
    EXPECT_EQ(bar.fillColor(), Color::gray(0.96));
}

TEST(HXHeaderFooterViewTest, ANewInspectorBarHasABottomLineOnlyAndIsWhite)
{
    TZInspectorBarView bar;
    bar.resize(236, 24);
    EXPECT_FALSE(bar.hasTopBorder());
    EXPECT_TRUE(bar.hasBottomBorder());
    const QImage image = rendered(bar);
    // The first row is already white, so no line is painted along the top.
    EXPECT_TRUE(near(image.pixelColor(100, 0), QColor(Qt::white)));
    EXPECT_TRUE(near(image.pixelColor(100, 10), QColor(Qt::white)));
    // Black at 0.1 over white.
    EXPECT_TRUE(near(image.pixelColor(100, 23), gray(0.9)));
}

TEST(HXBackgroundViewsTest, EachViewPaintsItsLightAndDarkColours)
{
    struct Case {
        const char* name;
        // Returns a new view that the caller owns; the loop below puts it into a unique_ptr.
        std::function<HXPaintedBackgroundView*()> make;
        // An empty lightBorder leaves the edge unchecked, but an empty dark is an expectation of
        // its own: the view must paint nothing in dark mode. light is read without a check, so
        // each row has to give it.
        std::optional<QColor> light, lightBorder, dark;
    };
    // The same values as the Window and Base roles in darkPalette; change them together.
    const QColor darkWindow(40, 40, 40), darkBase(30, 30, 30);
    const std::vector<Case> cases = {
        {"white", [] { return new HXWhiteView(); }, QColor(Qt::white), std::nullopt, std::nullopt},
        {"framed white", [] { return new HXFramedWhiteView(); }, QColor(Qt::white), gray(0.77), darkBase},
        {"background box", [] {
             auto* box = new HXBackgroundBox();
             box->setLightModeFillColor(Color::deviceRGB(1, 0, 0));
             return box;
         }, QColor(Qt::red), std::nullopt, darkWindow},
        {"bright gray", [] { return new HXBrightGrayView(); }, gray(0.98), gray(0.77), darkBase},
        {"gray background", [] { return new HXGrayBackgroundView(); }, gray(0.97), std::nullopt, darkWindow},
        {"inspector background", [] { return new TZInspectorBackgroundView(); }, gray(0.97), std::nullopt, darkWindow},
        {"inspector document", [] { return new TZInspectorDocumentView(); }, gray(0.97), std::nullopt, darkWindow},
    };
    for (const Case& c : cases) {
        std::unique_ptr<HXPaintedBackgroundView> view(c.make());
        view->resize(40, 30);
        QImage image = rendered(*view);
        // The middle of the 40 by 30 view, clear of any border line; the border is read at x 0,
        // halfway down.
        EXPECT_TRUE(near(image.pixelColor(20, 15), *c.light)) << c.name;
        if (c.lightBorder)
            EXPECT_TRUE(near(image.pixelColor(0, 15), *c.lightBorder)) << c.name;
        // The same view is painted again, so a colour fixed at construction would fail here.
        view->setPalette(darkPalette());
        image = rendered(*view);
        if (c.dark)
            EXPECT_TRUE(near(image.pixelColor(20, 15), *c.dark)) << c.name;
        else
            EXPECT_EQ(image.pixelColor(20, 15).alpha(), 0) << c.name;
    }
}

TEST(HXBackgroundViewsTest, FramedBoxesNudgeAddedSubviewsOnePointUpAndLeft)
{
    HXBrightGrayView box;
    box.resize(100, 50);
    struct Case {
        QRect frame, placed;
    };
    // The first child moves from (10, 10) to (9, 9). One already at (0, 0) stays, and so does one
    // of 99 by 49, which nearly fills the box of 100 by 50.
    for (const Case& c : {Case{{10, 10, 20, 20}, {9, 9, 20, 20}}, Case{{0, 0, 20, 20}, {0, 0, 20, 20}},
                          Case{{10, 10, 99, 49}, {10, 10, 99, 49}}}) {
        auto* child = new QWidget();
        child->setGeometry(c.frame);
        box.addSubview(child);
        EXPECT_EQ(child->geometry(), c.placed);
    }
    // A background without a frame leaves the child where it was, so the nudge belongs to the
    // framed boxes.
    HXGrayBackgroundView plain;
    plain.resize(100, 50);
    auto* child = new QWidget();
    child->setGeometry(10, 10, 20, 20);
    plain.addSubview(child);
    EXPECT_EQ(child->geometry(), QRect(10, 10, 20, 20));
}

TEST(HXRoundedToggleButtonTest, OnDrawsTheRoundedTintOffOnlyTheImageAndAnOddHeightIsDrawnShorter)
{
    HXRoundedToggleButton button;
    button.resize(26, 23);
    // 23 loses a row and becomes 22, while the even height of 22 is kept as it is.
    EXPECT_EQ(button.imageRect(), QRect(0, 0, 26, 22));
    button.resize(26, 22);
    EXPECT_EQ(button.imageRect(), QRect(0, 0, 26, 22));
    // Calls draw directly on a white image, so a translucent tint shows up as a mix with white.
    // The pixel (13, 3) is near the top but halfway across, inside the tint and away from its
    // rounded corners.
    auto probe = [&] {
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        button.draw(painter);
        painter.end();
        return image.pixelColor(13, 3);
    };
    // Compared exactly, since nothing at all is blended at this pixel.
    EXPECT_EQ(probe(), QColor(Qt::white)); // off: nothing but the image (none here)
    EXPECT_EQ(button.accessibilityValue(), 0);
    button.setChecked(true);
    EXPECT_EQ(button.accessibilityValue(), 1);
    EXPECT_TRUE(near(probe(), gray(0.92))); // black at 0.08 over white
    button.setPalette(darkPalette());
    // White 0.4 at 0.5 over white.
    EXPECT_TRUE(near(probe(), gray(0.7)));
    QTest::mouseClick(&button, Qt::LeftButton);
    // A button that toggled itself would be off after the click.
    EXPECT_TRUE(button.isChecked()); // the owner sets the state
}
