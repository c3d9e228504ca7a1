// A canvas moved to another parent ends its edit; it redraws when its own window gains or loses
// activation.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasWindowTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

bool activate(QWidget& window)
{
    window.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&window);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return active;
}

// A shown, active window with a canvas editing a note, the editor holding the focus.
struct EditingCanvas {
    EditingCanvas()
    {
        window.resize(400, 300);
        holder = new QWidget(&window);
        holder->setGeometry(0, 0, 400, 300);
        canvas = new View(QRectF(0, 0, 300, 200), &window);
        window.show();
    }

    bool startEditing()
    {
        if (!activate(window))
            return false;
        canvas->setEditedNoteIndex(0);
        canvas->noteEditor()->setParent(canvas);
        canvas->noteEditor()->show();
        canvas->noteEditor()->setFocus();
        return QApplication::focusWidget() == canvas->noteEditor();
    }

    QWidget window;
    QWidget* holder = nullptr;
    View* canvas = nullptr;
};

TEST(ThoughtGroupViewWindowAttachment, ANewParentEndsTheEditByTakingTheFocus)
{
    EditingCanvas editing;
    ASSERT_TRUE(editing.startEditing());

    editing.canvas->setParent(editing.holder);
    editing.canvas->show();
    QCoreApplication::processEvents();

    EXPECT_EQ(editing.window.focusWidget(), editing.canvas);
    EXPECT_EQ(QApplication::focusWidget(), editing.canvas);
}

TEST(ThoughtGroupViewWindowAttachment, OnlyTakingTheCanvasOutEndsNothing)
{
    EditingCanvas editing;
    ASSERT_TRUE(editing.startEditing());
    std::unique_ptr<View> canvas(editing.canvas);
    // A native canvas keeps a window of its own when it leaves, where it could take the focus.
    canvas->winId();

    canvas->setParent(nullptr);
    ASSERT_NE(canvas->windowHandle(), nullptr);
    canvas->show();
    ASSERT_TRUE(activate(*canvas));

    // The canvas on its own comes back with the editor as its focus, never itself.
    EXPECT_NE(canvas->focusWidget(), canvas.get());
}

TEST(ThoughtGroupViewWindowAttachment, WithoutAnEditUnderWayTheCanvasIsNotMadeFirstResponder)
{
    EditingCanvas editing;
    ASSERT_TRUE(activate(editing.window));
    auto* other = new QWidget(&editing.window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();

    editing.canvas->setParent(editing.holder);
    editing.canvas->show();
    QCoreApplication::processEvents();

    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST(ThoughtGroupViewWindowAttachment, OnlyItsOwnWindowsActivationRedrawsTheCanvas)
{
    QWidget first;
    QWidget second;
    QWidget neutral;
    for (QWidget* window : {&first, &second, &neutral}) {
        window->resize(200, 200);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    auto* canvas = new View(QRectF(0, 0, 100, 100), &first);
    canvas->show();
    EventCounter paints(canvas, QEvent::Paint);
    ASSERT_TRUE(activate(neutral));

    const auto paintsAfter = [&paints](QWidget& window) {
        const int before = paints.count;
        EXPECT_TRUE(activate(window));
        return paints.count - before;
    };
    EXPECT_GE(paintsAfter(first), 1);   // becomes active
    EXPECT_GE(paintsAfter(neutral), 1); // stops being active

    canvas->setParent(&second);
    canvas->show();
    QTest::qWait(20); // its first paint in the new window
    EXPECT_EQ(paintsAfter(first), 0);
    EXPECT_EQ(paintsAfter(neutral), 0);
    EXPECT_GE(paintsAfter(second), 1);
    EXPECT_GE(paintsAfter(neutral), 1);
}

// The window answers follow the canvas's window, and a canvas that is a window of its own has none.
TEST(ThoughtGroupViewWindowAttachment, TheHostWindowFollowsTheCanvasBetweenWindows)
{
    QWidget first;
    QWidget second;
    View loose(QRectF(0, 0, 100, 100));
    EXPECT_EQ(loose.frameFollowing().hostWindow(), nullptr);
    EXPECT_FALSE(loose.windowSavedFrame().has_value());

    auto* canvas = new View(QRectF(0, 0, 100, 100), &first);
    EXPECT_EQ(canvas->frameFollowing().hostWindow(), &first);
    EXPECT_TRUE(canvas->windowSavedFrame().has_value());
    canvas->setParent(&second);
    EXPECT_EQ(canvas->frameFollowing().hostWindow(), &second);
    canvas->setParent(nullptr);
    EXPECT_EQ(canvas->frameFollowing().hostWindow(), nullptr);
    delete canvas;
}

} // namespace
