#include "Extensions/DebugDescription.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/Timer.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureStdout;

TEST(SimpleLogger, WritesOnePrefixedLinePerMessage)
{
    const QString out = captureStdout([] {
        logger.error(QString());
        logger.warning(QStringLiteral("w"));
        logger.info();
        logger.info(QStringLiteral("i"));
        logger.critical(QStringLiteral("c"));
    });
    EXPECT_EQ(out, QStringLiteral("Error: \nWarning: w\nFlag\nInfo: i\nCritical: c\n"));
}

TEST(SimpleLogger, MessageWithLineFeedsIsWrittenUnchanged)
{
    EXPECT_EQ(captureStdout([] { logger.info(QStringLiteral("a\nb")); }), QStringLiteral("Info: a\nb\n"));
}

TEST(Timer, SilentWithoutBothReadings)
{
    Timer fresh;
    EXPECT_TRUE(captureStdout([&] { fresh.printTimeTaken(QStringLiteral("x")); }).isEmpty());
    Timer started;
    started.start();
    EXPECT_TRUE(captureStdout([&] { started.printTimeTaken(); }).isEmpty());
}

TEST(Timer, TimeWithoutLabelKeepsTheBlankBeforeTheColon)
{
    EXPECT_EQ(captureStdout([] { Timer::time([] {}); }), QStringLiteral("Info: Time taken for : 0.00 seconds\n"));
}

TEST(Timer, FormatsTwoDecimals)
{
    Timer timer;
    timer.startTime = 100.0;
    timer.endTime = 101.234;
    EXPECT_EQ(captureStdout([&] { timer.printTimeTaken(QStringLiteral("load")); }),
              QStringLiteral("Info: Time taken for load: 1.23 seconds\n"));
}

TEST(Timer, CopyKeepsItsOwnReadings)
{
    Timer first;
    first.start();
    Timer copy = first;
    copy.stop();
    EXPECT_TRUE(copy.endTime.has_value());
    EXPECT_FALSE(first.endTime.has_value());
    EXPECT_EQ(first.startTime, copy.startTime);
}

TEST(Timer, AbsoluteTimeCountsFrom2001)
{
    // The reference date is 1 January 2001, 00:00 UTC: 978,307,200 seconds after 1970.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    ASSERT_EQ(reference.toSecsSinceEpoch(), 978307200);
    const auto secondsSinceReference = [&] { return (QDateTime::currentMSecsSinceEpoch() - reference.toMSecsSinceEpoch()) / 1000.0; };
    const double before = secondsSinceReference();
    const double now = absoluteTimeNow();
    Timer timer;
    timer.start();
    const double after = secondsSinceReference();
    // Both clocks read the same wall clock; the milliseconds of Qt's reading are the only slack.
    EXPECT_GE(now, before - 0.001);
    EXPECT_LE(now, after + 0.001);
    ASSERT_TRUE(timer.startTime);
    EXPECT_GE(*timer.startTime, now);
    EXPECT_LE(*timer.startTime, after + 0.001);
    EXPECT_GT(now, 599616000.0); // later than 2020
}

TEST(MQMeasure, LogsShortestSecondsText)
{
    const QString out = captureStdout([] { MQMeasure(QStringLiteral("render"), [] {}); });
    static const QRegularExpression line(QStringLiteral("^Info: render took: [0-9.e+-]+ seconds\n$"));
    EXPECT_TRUE(line.match(out).hasMatch()) << out.toStdString();
}

TEST(DebugLog, LogsValueUnderFunctionAndName)
{
    EXPECT_EQ(captureStdout([] { log(12.5, QStringLiteral("layout()"), QStringLiteral("width")); }),
              QStringLiteral("Info: layout() width = 12.5\n"));
    EXPECT_EQ(captureStdout([] { log(QStringLiteral("a\"b\n"), QStringLiteral("f()"), QStringLiteral("s")); }),
              QStringLiteral("Info: f() s = \"a\\\"b\\n\"\n"));
    EXPECT_EQ(captureStdout([] { log(7, QStringLiteral("f()"), QStringLiteral("n")); }),
              QStringLiteral("Info: f() n = 7\n"));
}
