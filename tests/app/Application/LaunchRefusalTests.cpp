// The program started on files it cannot open, as a process of its own: one alert names them all,
// whatever opens besides, and a launch that opens none of the files named ends with status 1.
#include "support/TestSupport.h"
#include "app/AppTestSupport.h"
#include "app/ProgramEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each case starts the test program as a child process through launchOn, which waits for it to end
// and gathers its exit code, output lines and error text in a Launch. linesStarting then picks the
// lines with one prefix and strips that prefix, so documents, errors and reasons are compared as
// exact, ordered lists. The files are made once in a temporary home, and the cases name them in
// different combinations.
struct Launch {
    bool ended = false;
    int exitCode = -1;
    QStringList printed;
    QString log;
};

// The test program with these files named, every alert answered and the documents listed.
Launch launchOn(const QTemporaryDir& home, const QStringList& files)
{
    QProcess process;
    process.setProcessEnvironment(tdrtest::programEnvironment(home.path()));
    process.start(QStringLiteral(TANDREL_TEST_PROGRAM),
                  QStringList{QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1")} + files);
    Launch launch;
    // A program that never starts returns the defaults, so the caller's check of `ended` stops the
    // test.
    if (!process.waitForStarted(10000))
        return launch;
    launch.ended = process.waitForFinished(30000);
    // `ended` stays false although the second wait may succeed: the kill only makes sure no child
    // is left running when `process` is destroyed.
    if (!launch.ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    // An exit code means something only after a normal exit; a crash or the kill above gives -1,
    // which no case expects.
    launch.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Output that ends in a newline leaves an empty last piece, which matches none of the prefixes
    // looked for.
    launch.printed = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    launch.log = QString::fromUtf8(process.readAllStandardError());
    return launch;
}

QStringList linesStarting(const QStringList& lines, const QString& start)
{
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(start))
            found << line.mid(start.size());
    return found;
}

} // namespace

TEST(LaunchRefusal, FilesNamedThatCannotBeOpenedAreNamedInOneAlert)
{
    QTemporaryDir home;
    const QDir boards(home.filePath(QStringLiteral("boards")));
    ASSERT_TRUE(QDir().mkpath(boards.path()));
    const QString good = tdrtest::copyOfFixture(boards.path(), QStringLiteral("documents/board.tand"), QStringLiteral("good.tand"));
    const QString pipe = boards.filePath(QStringLiteral("pipe.tand"));
    // Nobody writes to this FIFO, so a launch that simply opened it for reading would block until
    // launchOn's 30 seconds ran out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = boards.filePath(QStringLiteral("folder.tand"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString damaged = boards.filePath(QStringLiteral("damaged.tand"));
    // Refused by the parser, which says why.
    tdrtest::writeFile(damaged, "<TandrelDocument>" + QByteArray("<a>").repeated(300));
    const QString gone = boards.filePath(QStringLiteral("gone.tand"));
    const QString in = QDir::toNativeSeparators(boards.path());

    // Reasons are expected in the order the files are named, with those that open left out: pipe,
    // good, folder, damaged gives pipe, folder, damaged. A single refused file has its name in the
    // error line, so its reason carries no name or folder.
    const struct {
        const char* what;
        QStringList files;
        int exitCode;
        QStringList documents;
        QStringList errors;
        QStringList reasons;
    } cases[] = {
        {"among a board that opens", {pipe, good, folder, damaged}, 0, {"good.tand"}, {"3 files could not be opened."},
         {QStringLiteral("“pipe.tand” in %1: It is not a regular file.").arg(in),
          QStringLiteral("“folder.tand” in %1: It is a folder.").arg(in),
          QStringLiteral("“damaged.tand” in %1: Elements are nested more than 256 deep. The XML data could not be read "
                         "from disk.")
              .arg(in)}},
        {"none opens", {folder, pipe}, 1, {}, {"2 files could not be opened."},
         {QStringLiteral("“folder.tand” in %1: It is a folder.").arg(in),
          QStringLiteral("“pipe.tand” in %1: It is not a regular file.").arg(in)}},
        {"one alone keeps its own alert", {pipe}, 1, {}, {"The file “pipe.tand” could not be opened."},
         {QStringLiteral("It is not a regular file.")}},
        // In our words, as a drop says it, not the system's.
        {"one not there", {gone, folder}, 1, {}, {"2 files could not be opened."},
         {QStringLiteral("“gone.tand” in %1: It could not be found.").arg(in),
          QStringLiteral("“folder.tand” in %1: It is a folder.").arg(in)}},
        {"one alone not there", {gone}, 1, {}, {"The file “gone.tand” could not be opened."},
         {QStringLiteral("It could not be found.")}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const Launch launch = launchOn(home, each.files);
        ASSERT_TRUE(launch.ended) << launch.printed.join(QLatin1Char('\n')).toStdString() << launch.log.toStdString();
        EXPECT_EQ(launch.exitCode, each.exitCode) << launch.log.toStdString();
        QStringList documents;
        // The name is what stands before the first bar: "document good.tand|…" gives "good.tand".
        for (const QString& line : linesStarting(launch.printed, QStringLiteral("document ")))
            documents << line.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(documents, each.documents);
        EXPECT_EQ(linesStarting(launch.printed, QStringLiteral("error ")), each.errors);
        EXPECT_EQ(linesStarting(launch.printed, QStringLiteral("reason ")), each.reasons);
    }
}
