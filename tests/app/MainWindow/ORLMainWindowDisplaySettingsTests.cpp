// The board's background and default text colours changed from the window: what takes them, the
// undo steps and their names, and one notification each time.
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "MainWindow/ORLFooterView.h"
#include "MainWindow/TZContentView.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UndoManager.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Each test edits a fresh board through its window controller, then looks for the change in the
// document's settings and the views. Undo steps are cut by hand with closeEventGroup, because no
// event loop runs between the edits to separate them.
class ORLMainWindowDisplaySettingsTest : public ::testing::Test {
protected:
    tdrtest::AppTestEnvironment app;

    ORLMainDocument* untitled()
    {
        // The document is used at once without a check, so opening an untitled board has to
        // succeed. The raw pointer relies on another owner to keep the document alive.
        auto* document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
        // Opening is one event; the edits below come in later ones.
        document->undoManager()->closeEventGroup();
        return document;
    }

    // Counts the notification of that name sent by the controller.
    static NotificationCenter::Token count(const QString& name, const ORLMainWindowController& controller, int& posts)
    {
        return NotificationCenter::defaultCenter().observe(name, static_cast<const void*>(&controller),
                                                           [&posts](const Notification&) { ++posts; });
    }
};

} // namespace

// One change has to reach five places and send one notification. Undo and redo must do the same,
// so the running total of posts goes 1, 2, 3.
TEST_F(ORLMainWindowDisplaySettingsTest, TheBackgroundColourChangesUndoesAndRedoes)
{
    ORLMainDocument* document = untitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    UndoManager& undo = *document->undoManager();
    // Read before the change, so undo is compared with the colour the board really had and not
    // with an assumed default.
    const Color before = controller.backgroundColor();
    const Color dark = Color::deviceRGB(0.1, 0.2, 0.3);
    int posts = 0;
    const NotificationCenter::Token token =
        count(ORLMainWindowController::ORLMainWindowDidChangeBackgroundColorNotification, controller, posts);

    // The colour is held by the controller, the stored settings, the canvas, the footer and the
    // content view. Checking them together catches an undo that restores the settings but leaves a
    // view in the old colour.
    const auto expectEverywhere = [&](const Color& color) {
        EXPECT_EQ(controller.backgroundColor(), color);
        EXPECT_EQ(document->dataManager()->documentUISettings()->backgroundColor(), color);
        EXPECT_EQ(controller.thoughtGroupView()->backgroundColor(), color);
        EXPECT_EQ(controller.footerView()->boardBackgroundColor(), color);
        EXPECT_EQ(controller.contentView()->boardBackgroundColor(), color);
    };

    controller.setBackgroundColor(dark);
    expectEverywhere(dark);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Background Color"));
    // Ends the step here, so the edited state and the undo below deal with a finished group.
    undo.closeEventGroup();
    EXPECT_TRUE(document->isDocumentEdited());

    undo.undo();
    expectEverywhere(before);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Change Background Color"));
    // Taking back the only change returns the board to its unedited state.
    EXPECT_FALSE(document->isDocumentEdited());

    undo.redo();
    expectEverywhere(dark);
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Background Color"));
    // The single step has been redone, so nothing may be left to redo.
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(ORLMainWindowDisplaySettingsTest, TheDefaultTextColourChangesUndoesAndRedoes)
{
    ORLMainDocument* document = untitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    const TDRThoughtGroupView& canvas = *controller.thoughtGroupView();
    UndoManager& undo = *document->undoManager();
    // The board must start without a colour, because the undo below is expected to restore its
    // absence and not some earlier colour.
    ASSERT_FALSE(controller.defaultTextColor().has_value());
    const Color red = Color::deviceRGB(0.8, 0.1, 0.1);
    int posts = 0;
    const NotificationCenter::Token token =
        count(ORLMainWindowController::ORLMainWindowDidChangeDefaultTextColorNotification, controller, posts);

    controller.setDefaultTextColor(red);
    // The getter gives an optional, and comparing it with a colour is true only if it holds a
    // value equal to that colour.
    EXPECT_EQ(controller.defaultTextColor(), red);
    EXPECT_EQ(document->dataManager()->documentUISettings()->defaultTextColor(), red);
    EXPECT_EQ(canvas.defaultNoteAttributes().foregroundColor, red);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Default Text Color"));

    // Back to none: the canvas's attributes lose the colour.
    undo.undo();
    EXPECT_FALSE(controller.defaultTextColor().has_value());
    EXPECT_FALSE(canvas.defaultNoteAttributes().foregroundColor.has_value());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Change Default Text Color"));

    undo.redo();
    EXPECT_EQ(canvas.defaultNoteAttributes().foregroundColor, red);
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Default Text Color"));

    // Two changes in two events are two steps, each taking back its own.
    undo.closeEventGroup();
    const Color blue = Color::deviceRGB(0.1, 0.1, 0.8);
    controller.setDefaultTextColor(blue);
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(controller.defaultTextColor(), red);
    undo.undo();
    EXPECT_FALSE(controller.defaultTextColor().has_value());
}

TEST_F(ORLMainWindowDisplaySettingsTest, TheDefaultTextColourKeepsTheCanvasFont)
{
    ORLMainDocument* document = untitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    TDRThoughtGroupView& canvas = *controller.thoughtGroupView();
    const QFont font(QStringLiteral("DejaVu Sans"));
    // Only the font is given, so the colour is still empty when the controller sets it. The setter
    // must add to the existing attributes; replacing them would lose the font.
    canvas.setDefaultNoteAttributes(TextAttributes{.font = font});
    controller.setDefaultTextColor(Color::blackColor());
    EXPECT_EQ(canvas.defaultNoteAttributes().font, font);
    EXPECT_EQ(canvas.defaultNoteAttributes().foregroundColor, Color::blackColor());
}

// An undo step that outlives its window does nothing.
TEST_F(ORLMainWindowDisplaySettingsTest, AnUndoAfterTheWindowHasGoneIsHarmless)
{
    ORLMainDocument* document = untitled();
    // Closing takes the window away, but these two pointers keep the document and its undo
    // manager, with the recorded step, for the call at the end.
    const std::shared_ptr<Document> kept = document->shared_from_this();
    const std::shared_ptr<UndoManager> undo = document->undoManager();
    document->mainWindowController()->setBackgroundColor(Color::deviceRGB(0.5, 0.5, 0.5));
    tdrtest::captureStdout([&] { document->close(); });
    // Carries out deletions that were put off with deleteLater, so the undo below runs after the
    // window is really gone and not just closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NO_FATAL_FAILURE(undo->undo());
}

TEST_F(ORLMainWindowDisplaySettingsTest, TheDirectionAndFontAreTheDocuments)
{
    ORLMainDocument* document = untitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    EXPECT_FALSE(controller.usesRightToLeftTextDirection());
    // Written straight to the settings, past the controller. The controller's answer changes with
    // it, so it must come from the settings and not from a copy taken at opening.
    document->dataManager()->documentUISettings()->setRightToLeft(true);
    EXPECT_TRUE(controller.usesRightToLeftTextDirection());

    const QFont font(QStringLiteral("DejaVu Serif"));
    // The other direction: a font set on the controller has to end up in the document's settings.
    controller.setDefaultFont(font);
    EXPECT_EQ(controller.defaultFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(document->dataManager()->documentUISettings()->defaultFont().family(), QStringLiteral("DejaVu Serif"));
}
