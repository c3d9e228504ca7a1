// Switching movement mode: the flag flips, a real change on an editable board shows the mode panel
// over the window and posts its notification, a locked board stays out silently, and the panel's
// label names the mode.
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"

#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboardMoves.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// The search goes through all descendants of the content view, so a second label at any depth
// gives null too. A test that dereferences the result relies on the panel holding exactly one
// label.
QLabel* modeLabel(View& canvas)
{
    const QList<QLabel*> labels = canvas.keyboardMoves().moveModeNotificationPanel()->contentView()->findChildren<QLabel*>();
    return labels.size() == 1 ? labels.first() : nullptr;
}

// A canvas inside a shown window.
struct CanvasInWindow {
    CanvasInWindow()
    {
        // The canvas gets its parent before the window is shown, so it becomes visible along with
        // the window. Given a parent that is already visible, it would stay hidden until shown
        // itself.
        window.setGeometry(100, 100, 900, 700);
        canvas->setParent(&window);
        window.show();
        shown = QTest::qWaitForWindowExposed(&window);
    }
    QWidget window;
    // Owned by the window once the constructor has parented it, so nothing here deletes it.
    View* canvas = new View(QRectF(0, 0, 900, 700));
    // Holds the result of the wait, because a fatal gtest assertion can't be used in a
    // constructor. Tests assert it before they go on.
    bool shown = false;
};

} // namespace

TEST(ThoughtGroupViewMovementMode, ThePanelIsAHeadsUpOfOneCentredLabel)
{
    View canvas;
    const std::shared_ptr<MQNotificationPanel> panel = canvas.keyboardMoves().moveModeNotificationPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(canvas.keyboardMoves().moveModeNotificationPanel(), panel) << "made once and kept";
    EXPECT_EQ(panel->size(), QSize(300, 80));
    QLabel* label = modeLabel(canvas);
    ASSERT_TRUE(label);
    // 25 above, 30 of label and 25 below fill the panel's height of 80, so the text sits in the
    // middle.
    EXPECT_EQ(label->geometry(), QRect(0, 25, 300, 30));
    EXPECT_EQ(label->text(), QStringLiteral("Movement Mode"));
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label->font().weight(), QFont::Light);
    EXPECT_EQ(label->font().pixelSize(), 26);
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
}

TEST(ThoughtGroupViewMovementMode, EachRealSwitchShowsTheModeOverTheWindowAndPostsOnce)
{
    CanvasInWindow shown;
    ASSERT_TRUE(shown.shown);
    View& canvas = *shown.canvas;
    NotificationRecorder changes(View::didChangeArrowKeysBehaviorNotification, canvas);
    // A plain reference is enough, since the canvas keeps the panel after the temporary shared
    // pointer is gone.
    MQNotificationPanel& panel = *canvas.keyboardMoves().moveModeNotificationPanel();

    canvas.toggleMovementMode();
    EXPECT_TRUE(canvas.arrowKeysMoveNotes());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(modeLabel(canvas)->text(), QStringLiteral("Movement Mode"));
    EXPECT_EQ(panel.parentWidget(), &shown.window) << "an overlay of the canvas's window";
    EXPECT_EQ(panel.pos(), MQNotificationPanel::centeredOrigin(shown.window.rect(), panel.size(),
                                                               MQNotificationPanel::VerticalAlignment::topCenter));

    // The same value again: no panel, no notification.
    panel.hide();
    // The first switch left the panel visible, so it had to be hidden for a wrongly repeated
    // showing to be noticed.
    canvas.setArrowKeysMoveNotes(true);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(changes.count(), 1);

    canvas.toggleMovementMode();
    EXPECT_FALSE(canvas.arrowKeysMoveNotes());
    // The recorder counts from its creation: one for the way into movement mode, one for the way
    // back, none for the repeated value.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(modeLabel(canvas)->text(), QStringLiteral("Selection Mode"));
    EXPECT_TRUE(panel.isFadePending());
}

TEST(ThoughtGroupViewMovementMode, ALockedBoardStaysInSelectionModeSilently)
{
    CanvasInWindow shown;
    ASSERT_TRUE(shown.shown);
    View& canvas = *shown.canvas;
    canvas.setIsEditable(false);
    NotificationRecorder changes(View::didChangeArrowKeysBehaviorNotification, canvas);
    // Both ways in are tried, the toggle and the setter with an explicit true. The lock has to
    // hold for each.
    canvas.toggleMovementMode();
    canvas.setArrowKeysMoveNotes(true);
    EXPECT_FALSE(canvas.arrowKeysMoveNotes());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(canvas.keyboardMoves().moveModeNotificationPanel()->isVisible());
}

TEST(ThoughtGroupViewMovementMode, WithoutAWindowOrALabelTheModeChangesWithoutAPanel)
{
    View canvas; // a window of its own: not in one
    NotificationRecorder changes(View::didChangeArrowKeysBehaviorNotification, canvas);
    canvas.toggleMovementMode();
    EXPECT_TRUE(canvas.arrowKeysMoveNotes());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(canvas.keyboardMoves().moveModeNotificationPanel()->isVisible());

    // A panel whose first subview is not a label shows nothing, over a window too.
    CanvasInWindow shown;
    ASSERT_TRUE(shown.shown);
    auto panel = std::make_shared<MQNotificationPanel>(QRectF(0, 0, 300, 80));
    // The content view owns the button. As its sole child it stands where the mode label is
    // expected.
    new QPushButton(panel->contentView());
    shown.canvas->keyboardMoves().setMoveModeNotificationPanel(panel);
    NotificationRecorder shownChanges(View::didChangeArrowKeysBehaviorNotification, *shown.canvas);
    shown.canvas->toggleMovementMode();
    // The notification is posted although no panel can be shown, so listeners don't depend on the
    // panel.
    EXPECT_EQ(shownChanges.count(), 1);
    EXPECT_FALSE(panel->isVisible());
}
