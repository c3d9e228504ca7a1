// The guides of the Help menu: one that cannot be opened is told in an alert naming its file.
#include "Application/ORLAppDelegate.h"

#include "Support/HXRunAlertPanel.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

using namespace tdr;

TEST(HelpMenuGuides, AGuideNoProgramOpensIsToldNamingItsFile)
{
    std::vector<AlertPanelRequest> alerts;
    setAlertPanelResponder([&alerts](const AlertPanelRequest& request) {
        alerts.push_back(request);
        return AlertPanelAnswer{.returnCode = NSAlertFirstButtonReturn, .suppressed = false};
    });
    bool opens = false;
    ORLAppDelegate::setUrlOpener([&opens](const QUrl&) { return opens; });
    ORLAppDelegate delegate;
    const struct {
        const char* action;
        const char* file;
    } rows[] = {{"showUserGuide:", "Tandrel User Manual.pdf"}, {"showQuickStartGuide:", "Tandrel Quick Start Guide.pdf"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        const QString file = QString::fromUtf8(row.file);
        alerts.clear();
        opens = false;
        delegate.performAction(QString::fromLatin1(row.action), CommandSender{});
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, QStringLiteral("“%1” could not be opened.").arg(file));
        EXPECT_TRUE(alerts[0].message.contains(QDir(ORLAppDelegate::resourcesFolder()).filePath(file)))
            << alerts[0].message.toStdString();
        EXPECT_TRUE(alerts[0].message.endsWith(QLatin1Char('.')));

        opens = true;
        delegate.performAction(QString::fromLatin1(row.action), CommandSender{});
        EXPECT_EQ(alerts.size(), 1u) << "an opened guide says nothing";
    }
    ORLAppDelegate::setUrlOpener(nullptr);
    setAlertPanelResponder(nullptr);
}
