/*
 * Pins the exact text that the logger, the timer and the two logging helpers write, by running a
 * lambda under captureStdout and comparing what came out. Expectations that begin with "Info:"
 * hold only while the informational level is switched on. The logging rules are shared by the
 * whole process, so the test that changes them holds a DefaultLogRules, whose destructor switches
 * that level on again for the tests that follow.
 */
#include "Extensions/DebugDescription.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/Timer.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureStdout;

TEST(SimpleLogger, WritesOnePrefixedLinePerMessage)
{
    const QString out = captureStdout([] {
        // An empty message still gets its prefix and the blank after it, whereas info() without an
        // argument writes the bare word Flag.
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
    // The prefix stands once per message, not once per line: b arrives without one, so output
    // split at line feeds is not a list of messages.
    EXPECT_EQ(captureStdout([] { logger.info(QStringLiteral("a\nb")); }), QStringLiteral("Info: a\nb\n"));
}

// Without rules of the test run's own: what a user's terminal gets.
class DefaultLogRules {
public:
    DefaultLogRules() { QLoggingCategory::setFilterRules(QString()); }
    // Fixed rules are set, since Qt offers no call to read back the ones in force. Both patterns
    // are needed: tandrel.* asks for a further part after the dot and so does not reach the plain
    // tandrel category.
    ~DefaultLogRules() { QLoggingCategory::setFilterRules(QStringLiteral("tandrel.info=true\ntandrel.*.info=true")); }
};

TEST(SimpleLogger, InformationalLinesAreOffUnlessAskedFor)
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        GTEST_SKIP() << "QT_LOGGING_RULES overrides the defaults";
    // Lives to the end of the test, so its destructor also replaces the rules set by hand further
    // down, even after a failed expectation.
    const DefaultLogRules defaults;
    EXPECT_EQ(captureStdout([] {
                  logger.info(QStringLiteral("i"));
                  logger.info();
                  Timer::time(QStringLiteral("t"), [] {});
                  logger.warning(QStringLiteral("w"));
                  logger.error(QStringLiteral("e"));
                  logger.critical(QStringLiteral("c"));
              }),
              QStringLiteral("Warning: w\nError: e\nCritical: c\n"));
    QLoggingCategory::setFilterRules(QStringLiteral("tandrel.*.info=true\ntandrel.info=true"));
    EXPECT_EQ(captureStdout([] { logger.info(QStringLiteral("i")); }), QStringLiteral("Info: i\n"));
}

TEST(SimpleLogger, EachSubsystemHasACategoryByItsFolder)
{
    // Absolute paths and one starting with .. both have to work, as the path a compiler records
    // depends on how the build passes it. A path that fits no row's folder falls back to plain
    // tandrel.
    const struct {
        const char* file;
        const char* category;
    } rows[] = {
        {"/src/tandrel/framework/Classes/Models/TDRNoteXMLReader.cpp", "tandrel.model"},
        {"../framework/Classes/DataManager/DataStore/DataStoreStacks.cpp", "tandrel.document"},
        {"/src/framework/Classes/Coordinator/TDRCoordinator.cpp", "tandrel.coordinator"},
        {"/src/framework/Classes/qt/TDRCoordinatorBridgingStyles.cpp", "tandrel.coordinator"},
        {"/src/framework/Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.cpp", "tandrel.canvas"},
        {"/src/framework/Classes/Views/TDRNoteEditor/TDRNoteEditor.cpp", "tandrel.editor"},
        {"/src/framework/Classes/Views/FindPanel/TDRThoughtGroupFindPanel.cpp", "tandrel.find"},
        {"/src/framework/Classes/Preferences/TDRPref.cpp", "tandrel.preferences"},
        {"/src/framework/Extensions/Timer.cpp", "tandrel.foundation"},
        {"/src/framework/Platform/UserDefaults.cpp", "tandrel.foundation"},
        {"/src/app/Document/ORLMainDocument.cpp", "tandrel.app"},
        {"/src/quicklook/QuickLookHost.cpp", "tandrel.preview"},
        {"elsewhere.cpp", "tandrel"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(SimpleLogger::category(row.file).categoryName(), row.category) << row.file;
}

TEST(Timer, SilentWithoutBothReadings)
{
    Timer fresh;
    EXPECT_TRUE(captureStdout([&] { fresh.printTimeTaken(QStringLiteral("x")); }).isEmpty());
    // With a start but no stop there is no difference to print, and the time up to now does not
    // stand in for it.
    Timer started;
    started.start();
    EXPECT_TRUE(captureStdout([&] { started.printTimeTaken(); }).isEmpty());
}

TEST(Timer, TimeWithoutLabelKeepsTheBlankBeforeTheColon)
{
    // The label is empty, so the blank after "for" meets the colon. 0.00 holds as long as the
    // empty lambda takes less than 5 milliseconds, half of the last digit shown.
    EXPECT_EQ(captureStdout([] { Timer::time([] {}); }), QStringLiteral("Info: Time taken for : 0.00 seconds\n"));
}

TEST(Timer, FormatsTwoDecimals)
{
    Timer timer;
    // Readings set by hand keep the clock out of it: 101.234 - 100.0 is 1.234, written as 1.23.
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
    // The readings must stay in this order (before, now, startTime, after), because the bounds
    // below rely on one having been taken ahead of the other.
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
    // Text values are quoted and escaped: a, a quotation mark, b and a line feed become a\"b\n
    // between quotes, so the value stays on one log line.
    EXPECT_EQ(captureStdout([] { log(QStringLiteral("a\"b\n"), QStringLiteral("f()"), QStringLiteral("s")); }),
              QStringLiteral("Info: f() s = \"a\\\"b\\n\"\n"));
    EXPECT_EQ(captureStdout([] { log(7, QStringLiteral("f()"), QStringLiteral("n")); }),
              QStringLiteral("Info: f() n = 7\n"));
}
