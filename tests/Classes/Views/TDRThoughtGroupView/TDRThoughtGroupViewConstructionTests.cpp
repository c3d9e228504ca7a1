// How a canvas is made, what it writes in the coded form and what it leaves behind when it goes.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasWindowTestSupport.h"
#include "Extensions/ColorPalette.h"
#include "Platform/NotificationCenter.h"

#include <QJsonObject>
#include <QJsonValue>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Every way of making a canvas ends in the same set-up: a hidden editor of its own, outside the
// widget tree, the paper colour.
void expectCommonSetUp(const View& canvas)
{
    ASSERT_NE(canvas.noteEditor(), nullptr);
    EXPECT_EQ(canvas.noteEditor()->parentWidget(), nullptr);
    EXPECT_TRUE(canvas.noteEditor()->isHidden());
    EXPECT_NE(canvas.noteUndoManager(), nullptr);
    EXPECT_EQ(canvas.backgroundColor(), ostrel());
    EXPECT_FALSE(canvas.isTiling());
}

TEST(ThoughtGroupViewConstruction, EveryWayOfMakingACanvasEndsInTheSameSetUp)
{
    View withFrame(QRectF(30, 40, 400, 300));
    expectCommonSetUp(withFrame);
    EXPECT_EQ(withFrame.boardFrame(), QRectF(30, 40, 400, 300));
    EXPECT_EQ(withFrame.geometry(), QRect(30, 40, 400, 300));

    QWidget parent;
    auto* inParent = new View(&parent);
    expectCommonSetUp(*inParent);
    EXPECT_EQ(inParent->boardFrame(), QRectF());

    const std::unique_ptr<View> decoded = View::decode(QJsonValue(QJsonObject{{"anything", 3}}));
    ASSERT_NE(decoded, nullptr);
    expectCommonSetUp(*decoded);
    EXPECT_EQ(decoded->boardFrame(), QRectF());
    EXPECT_EQ(decoded->size(), QSize(0, 0));
}

TEST(ThoughtGroupViewConstruction, TheCodedFormCarriesNothing)
{
    View canvas(QRectF(0, 0, 500, 500));
    canvas.setIsEditable(false);
    canvas.setScaleFactor(2.0);
    canvas.setAllNoteRects({QRectF(1, 2, 3, 4)});
    EXPECT_EQ(canvas.encode(), QJsonObject());

    // Whatever is handed to the decoder, nothing of it is read and nothing fails.
    for (const QJsonValue& value : {QJsonValue(canvas.encode()), QJsonValue(), QJsonValue(QStringLiteral("x"))}) {
        const std::unique_ptr<View> fresh = View::decode(value);
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(fresh->isEditable());
        EXPECT_EQ(fresh->scaleFactor(), 1.0);
        EXPECT_TRUE(fresh->allNoteRects().empty());
        EXPECT_NE(fresh->id(), canvas.id());
    }
}

TEST(ThoughtGroupViewConstruction, TeardownLeavesTheDelegatesOwnSubscriptions)
{
    auto delegate = std::make_shared<CountingBoardSource>(storeWithNotes(2));
    int heard = 0;
    const NotificationCenter::Token own = NotificationCenter::defaultCenter().observe(
        QStringLiteral("SomethingTheDelegateWatches"), nullptr, [&heard](const Notification&) { ++heard; });
    const int registrations = NotificationCenter::defaultCenter().observerCount();
    {
        View canvas;
        canvas.setDelegate(delegate);
        canvas.setDataSource(delegate);
    }
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), registrations);
    NotificationCenter::defaultCenter().post(QStringLiteral("SomethingTheDelegateWatches"), nullptr);
    EXPECT_EQ(heard, 1);
}

TEST(ThoughtGroupViewConstruction, NothingReachesACanvasThatIsGone)
{
    ScrolledCanvasWindow scrolled;
    ASSERT_TRUE(scrolled.ready());
    auto delegate = std::make_shared<EditorHeightRecorder>(storeWithNotes(1));
    scrolled.canvas->setDelegate(delegate);
    QPointer<QWidget> viewport = scrolled.scrollView->viewport();
    delete scrolled.canvas;

    // The viewport, the window and the application's event stream no longer lead to it.
    scrolled.scrollView->resize(250, 150);
    pressInWindow(scrolled.window, QPointF(60, 60), Qt::MiddleButton);
    releaseInWindow(scrolled.window, QPointF(60, 60), Qt::MiddleButton);
    scrolled.window.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewport);
    EXPECT_TRUE(delegate->reports.empty());
    EXPECT_FALSE(scrolled.scrollView->isDraggingDocument());
}

} // namespace
