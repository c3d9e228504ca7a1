// A board window closed maximised comes back maximised, on the screen it was on
// (the primary screen when that is gone), and un-maximising it gives the frame
// it had before.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/DataManager/PerUserFolders.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/RestoredWindowScreen.h"
#include "app/AppTestSupport.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

class MaximizedWindowRestoreTest : public ::testing::Test {
protected:
    QString stateFilePath() const
    {
        return *PerUserFolders::statesDirectory() + QLatin1Char('/') + tdrtest::spreadBoardID
            + QStringLiteral(".state");
    }

    void writeStateFile(const QString& frameElement) const
    {
        QDir().mkpath(*PerUserFolders::statesDirectory());
        tdrtest::writeFile(stateFilePath(),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<TandrelUISettings>%1<ScaleFactor>1.0</ScaleFactor>"
                           "</TandrelUISettings>\n")
                .arg(frameElement)
                .toUtf8());
    }

    // The board opened as the user opens it, its window shown.
    DocumentWindow& openShown()
    {
        std::shared_ptr<Document> opened;
        tdrtest::captureStdout([&] { opened = app.controller.openDocumentWithContentsOfFile(board, true); });
        auto* document = dynamic_cast<ORLMainDocument*>(opened.get());
        EXPECT_NE(document, nullptr);
        DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }

    void closeAll()
    {
        tdrtest::captureStdout([&] { app.controller.closeAllDocuments(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    const QString board = tdrtest::copyOfFixture(
        folder.path(), QStringLiteral("app/spread-board.tand"), QStringLiteral("board.tand"));
};

} // namespace

// Closed maximised, then opened again: maximised, on the screen it was on;
// un-maximised, at the frame it had before it was maximised.
TEST_F(MaximizedWindowRestoreTest, AWindowClosedMaximisedReopensMaximisedAndUnmaximisesToItsFrame)
{
    const QRect before(70, 90, 640, 480);
    {
        DocumentWindow& window = openShown();
        window.setGeometry(before);
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }));
        ASSERT_EQ(window.normalGeometry(), before);
        // Closed as its close button closes it.
        tdrtest::captureStdout([&] { window.close(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.controller.documents().empty(); }));
    }
    const QString state = QString::fromUtf8(tdrtest::readFile(stateFilePath()));
    EXPECT_TRUE(state.contains(QStringLiteral("Maximized=\"Yes\""))) << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral(">70 90 640 480</WindowFrame>"))) << state.toStdString();

    DocumentWindow& window = openShown();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.screen(), QGuiApplication::primaryScreen());
    EXPECT_EQ(window.normalGeometry(), before);
    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == before; }))
        << window.geometry().x() << "," << window.geometry().y() << " " << window.width() << "x"
        << window.height();
    EXPECT_FALSE(window.isMaximized());
}

// What the state file says, and the window that comes of it: a file of an
// earlier version (no "Maximized") opens at its frame as before; a maximised
// window whose screen is gone comes back on the primary screen, the frame from
// before moved onto it; one whose screen is not named keeps its frame as saved.
TEST_F(MaximizedWindowRestoreTest, TheStateFileSaysWhetherAndWhereTheWindowIsMaximised)
{
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QString frameElement;
        bool maximized;
        QRect normalFrame;
    } cases[] = {
        {"an earlier version's file", QStringLiteral("<WindowFrame>60 40 800 600</WindowFrame>"), false,
            QRect(60, 40, 800, 600)},
        {"maximised on a screen that is gone",
            QStringLiteral("<WindowFrame Maximized=\"Yes\" Screen=\"no-such-screen\">30000 "
                           "20000 640 480</WindowFrame>"),
            true, frameKeptOnArea(QRect(30000, 20000, 640, 480), primary)},
        {"maximised on the screen it is still on",
            QStringLiteral("<WindowFrame Maximized=\"Yes\" Screen=\"%1\">60 40 640 "
                           "480</WindowFrame>")
                .arg(QGuiApplication::primaryScreen()->name()),
            true, QRect(60, 40, 640, 480)},
        {"maximised on no named screen",
            QStringLiteral("<WindowFrame Maximized=\"Yes\">60 40 640 480</WindowFrame>"), true,
            QRect(60, 40, 640, 480)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        writeStateFile(entry.frameElement);
        DocumentWindow& window = openShown();
        EXPECT_EQ(window.isMaximized(), entry.maximized);
        EXPECT_EQ(window.normalGeometry(), entry.normalFrame);
        EXPECT_TRUE(primary.contains(window.normalGeometry().center()));
        EXPECT_EQ(window.screen(), QGuiApplication::primaryScreen());
        closeAll();
    }
}

TEST(RestoredWindowScreen, AFrameOffTheAreaIsMovedOntoItAndCutDownToIt)
{
    const QRect area(1920, 0, 1280, 1000);
    const struct {
        const char* name;
        QRect frame, kept;
    } cases[] = {
        {"inside", QRect(2000, 100, 640, 480), QRect(2000, 100, 640, 480)},
        {"half outside, its middle inside", QRect(2900, 100, 400, 300), QRect(2900, 100, 400, 300)},
        {"on another screen", QRect(100, 100, 640, 480), QRect(1920 + 320, 260, 640, 480)},
        {"far away and larger", QRect(-50000, 90000, 4000, 3000), area},
        {"in no area", QRect(5, 6, 7, 8), QRect(5, 6, 7, 8)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QRect on = QStringLiteral("in no area") == QLatin1String(entry.name) ? QRect() : area;
        EXPECT_EQ(frameKeptOnArea(entry.frame, on), entry.kept);
    }
}

TEST(RestoredWindowScreen, AScreenIsFoundByNameAndThePrimaryStandsInForOneGone)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(screenForRestoredWindow(std::nullopt), nullptr);
    EXPECT_EQ(screenForRestoredWindow(QString()), nullptr);
    EXPECT_EQ(screenForRestoredWindow(QStringLiteral("no-such-screen")), primary);
    // A screen without a name (as a virtual one may be) is found by its frame alone.
    for (QScreen* screen : QGuiApplication::screens())
        if (!screen->name().isEmpty())
            EXPECT_EQ(screenForRestoredWindow(screen->name()), screen) << screen->name().toStdString();
}
