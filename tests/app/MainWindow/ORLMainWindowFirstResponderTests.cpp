// A board window's first responder from the moment it opens: the canvas, so the find panel finds
// its board before any click, also where no window manager ever activates the window.
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

TEST(ORLMainWindowFirstResponder, TheFindPanelFindsAFreshBoardBeforeAnyClick)
{
    AppTestEnvironment app;
    QTemporaryDir folder;
    const QString path = copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("b.tand"));
    const std::shared_ptr<Document> opened = app.controller.openDocumentWithContentsOfFile(path, false);
    auto* document = dynamic_cast<ORLMainDocument*>(opened.get());
    ASSERT_TRUE(document);
    ORLMainWindowController& controller = *document->mainWindowController();
    TDRThoughtGroupView* canvas = controller.thoughtGroupView();
    DocumentWindow* window = controller.windowIfLoaded();
    ASSERT_TRUE(window && canvas);
    EXPECT_EQ(window->focusWidget(), canvas);

    // Shown, and no event handled since: the window system has not activated it (nor ever will
    // without a window manager).
    window->show();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    ASSERT_TRUE(panel.findPanel());
    ASSERT_EQ(panel.mainWindow(), window);
    EXPECT_EQ(panel.thoughtGroupView(), canvas);
    const TDRThoughtGroupFindPanel::ControlStates states =
        TDRThoughtGroupFindPanel::controlStates(panel.thoughtGroupView(), QStringLiteral("Second"), QString(), true);
    EXPECT_TRUE(states.findNextButton);
    EXPECT_TRUE(states.replaceAllButton);
    panel.findTextField()->setText(QStringLiteral("Second"));
    panel.setFindString(QStringLiteral("Second"));
    EXPECT_TRUE(panel.find(TDRThoughtGroupFindPanel::Direction::forwards));
    const BlockList<std::shared_ptr<TDRNote>>& notes = document->notes();
    ASSERT_EQ(canvas->selectedNoteIndexes().count(), 1);
    EXPECT_EQ(notes.at(size_t(*canvas->selectedNoteIndexes().first()))->string(), QStringLiteral("Second & below"));
    panel.findPanel()->hide();
    window->hide();
}
