// A paste or a drop that the board refuses for holding too much reaches the user as the
// window's one alert, naming the limit, and leaves the board as it was.
#include "app/MainWindow/SheetsTestSupport.h"

#include "Extensions/ImportLimits.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QLocale>
#include <QMimeData>
#include <QUrl>

using namespace tdr;

namespace {

// A count as the alert writes it, grouped as the locale groups digits.
QString shown(qsizetype count)
{
    return QLocale().toString(qint64(count));
}

class RefusalAlertTest : public tdrtest::SheetsTest {
protected:
    RefusalAlertTest() { makeBoardOfTextNotes(1); }
};

TEST_F(RefusalAlertTest, ADropOfTooManyFilesIsOneAlertOfTheWindow)
{
    QList<QUrl> urls;
    for (qsizetype i = 0; i <= maximumDroppedFileCount; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/nowhere/file %1.zip").arg(i));
    QMimeData data;
    data.setUrls(urls);
    TDRDropInfo info;
    info.mimeData = &data;
    EXPECT_FALSE(coordinator().acceptDrop(canvas(), info, QPointF(50, 50), QSizeF(), -1, -1));
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("The files could not be dropped."));
    EXPECT_EQ(app.alerts[0].message, QStringLiteral("The drag holds %1 files, and one drop can add at most %2.")
                                         .arg(shown(maximumDroppedFileCount + 1))
                                         .arg(shown(maximumDroppedFileCount)));
    EXPECT_EQ(app.alerts[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(store().notes().size(), 1u);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(beeps, 0);
}

} // namespace
