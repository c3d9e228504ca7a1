// The guides and the web pages of the Help menu: one that cannot be opened is told in an alert
// naming its file or its address.
#include "Application/ORLAppDelegate.h"

#include "Support/HXRunAlertPanel.h"
#include "app/Categories/FakeDesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

using namespace tdr;

namespace {

// Each command, the name its alert gives and the installed file it opens.
struct HelpRow {
    const char* action;
    const char* name;
    const char* file;
};
constexpr HelpRow helpRows[] = {
    {"showUserGuide:", "Tandrel User Manual.pdf", "Tandrel User Manual.pdf"},
    {"showQuickStartGuide:", "Tandrel Quick Start Guide.pdf", "Tandrel Quick Start Guide.pdf"},
    {"goToHomePage:", "Home Page", "README.md"},
    {"goToSupportPage:", "Support", "README.md"},
    {"goToUserForums:", "User Forums", "README.md"},
    {"goToTandrelWebPage:", "Tandrel Overview", "README.md"},
};

// Records the alerts shown for its length; puts back the desktop's alerts and opener, even after
// a failed assertion.
struct RecordedAlerts {
    RecordedAlerts()
    {
        setAlertPanelResponder([this](const AlertPanelRequest& request) {
            alerts.push_back(request);
            return AlertPanelAnswer{.returnCode = NSAlertFirstButtonReturn, .suppressed = false};
        });
    }
    ~RecordedAlerts()
    {
        ORLAppDelegate::setUrlOpener(nullptr);
        setAlertPanelResponder(nullptr);
    }
    RecordedAlerts(const RecordedAlerts&) = delete;
    RecordedAlerts& operator=(const RecordedAlerts&) = delete;

    std::vector<AlertPanelRequest> alerts;
};

void expectToldCannotOpen(const AlertPanelRequest& alert, const HelpRow& row)
{
    EXPECT_EQ(alert.title, QStringLiteral("“%1” could not be opened.").arg(QString::fromUtf8(row.name)));
    const QString path = QDir(ORLAppDelegate::resourcesFolder()).filePath(QString::fromUtf8(row.file));
    EXPECT_TRUE(alert.message.contains(path)) << alert.message.toStdString();
    EXPECT_TRUE(alert.message.endsWith(QLatin1Char('.')));
}

} // namespace

TEST(HelpMenuGuides, AGuideOrPageNoProgramOpensIsToldNamingItsFileOrAddress)
{
    RecordedAlerts recorded;
    std::vector<AlertPanelRequest>& alerts = recorded.alerts;
    bool opens = false;
    ORLAppDelegate::setUrlOpener([&opens](const QUrl&) { return opens; });
    ORLAppDelegate delegate;
    for (const HelpRow& row : helpRows) {
        SCOPED_TRACE(row.action);
        alerts.clear();
        opens = false;
        delegate.performAction(QString::fromLatin1(row.action), CommandSender{});
        ASSERT_EQ(alerts.size(), 1u);
        expectToldCannotOpen(alerts[0], row);

        opens = true;
        delegate.performAction(QString::fromLatin1(row.action), CommandSender{});
        EXPECT_EQ(alerts.size(), 1u) << "an opened guide or page says nothing";
    }
}

// Through the desktop's opener: the command returns while the opener runs, and the alert comes
// once it answers that no program took the file; an opener that took it says nothing.
TEST(HelpMenuGuides, AnOpenerThatFailsLaterIsToldNamingTheFileOrAddress)
{
    RecordedAlerts recorded;
    std::vector<AlertPanelRequest>& alerts = recorded.alerts;
    ORLAppDelegate delegate;
    for (const HelpRow& row : helpRows) {
        SCOPED_TRACE(row.action);
        for (const int status : {3, 0}) {
            alerts.clear();
            const tdrtest::FakeDesktopOpener opener(status, tdrtest::FakeDesktopOpener::Answer::whenReleased);
            delegate.performAction(QString::fromLatin1(row.action), CommandSender{});
            EXPECT_TRUE(alerts.empty()) << "told before the opener answered";
            opener.release();
            // Generous: only a machine stalled for that long would fail it.
            ASSERT_TRUE(QTest::qWaitFor([] { return qApp->findChildren<QProcess*>().isEmpty(); }, 30000));
            QCoreApplication::processEvents();
            if (status == 0) {
                EXPECT_TRUE(alerts.empty()) << "an opened guide or page says nothing";
                continue;
            }
            ASSERT_EQ(alerts.size(), 1u);
            expectToldCannotOpen(alerts[0], row);
        }
    }
}
