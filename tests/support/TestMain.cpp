// Entry point of every test executable: a headless Qt application named like the real one, with
// preferences and application data redirected to a fresh temporary folder, the locale and the time
// zone pinned, and the pinned font checked, so no result depends on the machine or its user.
#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tdrtest {
// Sends the program's log (the "tandrel" categories) to standard output, one line a message as the
// console shows it without the category, with informational lines on, so captureStdout sees every
// line; other Qt messages go where they went (TestSupport.cpp).
void routeTheLogToStdout();
} // namespace tdrtest

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tdrtest::pinLocaleAndTimeZone();
    tdrtest::routeTheLogToStdout();

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    // A test that must share settings between processes sets these itself before starting them.
    if (qEnvironmentVariableIsEmpty("TANDREL_TEST_KEEP_XDG")) {
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tandrel"));
    QCoreApplication::setOrganizationName(QString());
    if (!tdrtest::checkPinnedFont())
        return 2;

    testing::InitGoogleTest(&argc, argv);
    tdrtest::reportCapturedOutputOfFailedTests();
    return RUN_ALL_TESTS();
}
