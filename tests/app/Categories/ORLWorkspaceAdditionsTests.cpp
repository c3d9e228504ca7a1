// Opening a file or an address with the desktop's program: the opener's answer is awaited without
// blocking, and a failure (no program for the file) is told once.
#include "Categories/ORLWorkspaceAdditions.h"

#include "app/Categories/FakeDesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

using namespace tdr;
using tdrtest::FakeDesktopOpener;

namespace {

bool openersRunning() { return !qApp->findChildren<QProcess*>().isEmpty(); }

} // namespace

TEST(WorkspaceOpening, AFileNoProgramTookIsToldOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tandrel User Manual.pdf"));
    QFile(path).open(QIODevice::WriteOnly);
    const struct {
        int status;
        bool failed;
    } rows[] = {{0, false}, {3, true}, {4, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        const FakeDesktopOpener opener(row.status);
        int failures = 0;
        hx::openFileWithDesktop(path, [&failures] { ++failures; });
        // Generous: only a machine stalled for that long would fail it.
        EXPECT_TRUE(QTest::qWaitFor([] { return !openersRunning(); }, 30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(failures, row.failed ? 1 : 0);
        QFile given(opener.given());
        ASSERT_TRUE(given.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(given.readAll()), path) << "the path, as one argument";
    }
}

// The program goes on while the opener runs: the call returns before the opener answers (this one
// answers only once the event loop has run after the call), and its failure is told when it does.
TEST(WorkspaceOpening, TheOpenerIsAwaitedWithoutBlocking)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tandrel User Manual.pdf"));
    QFile(path).open(QIODevice::WriteOnly);
    const FakeDesktopOpener opener(3, FakeDesktopOpener::Answer::whenReleased);
    std::vector<QString> events;
    QTimer::singleShot(0, qApp, [&events, &opener] {
        events.push_back(QStringLiteral("loop ran"));
        opener.release();
    });
    hx::openFileWithDesktop(path, [&events] { events.push_back(QStringLiteral("failed")); });
    EXPECT_FALSE(opener.answered()) << "the call waited for the opener";
    EXPECT_TRUE(events.empty());
    // Generous: only a machine stalled for that long would fail it.
    EXPECT_TRUE(QTest::qWaitFor([&events] { return events.size() == 2; }, 30000));
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("loop ran"), QStringLiteral("failed")}));
    EXPECT_TRUE(opener.answered());
}

TEST(WorkspaceOpening, AWebAddressIsGivenToTheOpenerWhole)
{
    const FakeDesktopOpener opener(0);
    int failures = 0;
    hx::openURLWithDesktop(QUrl(QStringLiteral("https://example.org/a page?q=1")), [&failures] { ++failures; });
    EXPECT_TRUE(QTest::qWaitFor([] { return !openersRunning(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, 0);
    QFile given(opener.given());
    ASSERT_TRUE(given.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(given.readAll()), QStringLiteral("https://example.org/a%20page?q=1"));
}
