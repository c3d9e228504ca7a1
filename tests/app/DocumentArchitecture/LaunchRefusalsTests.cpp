// What a launch could not open is told once, in one alert naming every file and why.
#include "DocumentArchitecture/LaunchRefusals.h"

#include "app/AppTestSupport.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/Document.h"
#include "Support/TandrelError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tdr;

namespace {

// Makes an error shaped like a failed open: the description only says that the named file could
// not be opened, and the cause stands in the failure reason. An alert for one file shows both
// parts as they are; among several files only the reason is expected, since each paragraph already
// begins with the file's name.
Error openingError(const QString& name, const QString& reason)
{
    return Error{.domain = QStringLiteral("QFileDevice"),
                 .code = 1,
                 .localizedDescription = QStringLiteral("The file “%1” could not be opened.").arg(name),
                 .localizedFailureReason = reason};
}

} // namespace

TEST(LaunchRefusals, OneAlertNamesEveryFileAndWhy)
{
    const Error pipe = openingError(QStringLiteral("pipe.tand"), QStringLiteral("It is not a regular file."));
    // Unlike the pipe's error, the description here says something of its own, so the expected
    // texts join it with the reason: "There was a problem loading the file. The XML data could not
    // be read from disk."
    const Error damaged = tandrelErrorWithDescription(QStringLiteral("There was a problem loading the file."),
                                                      QStringLiteral("The XML data could not be read from disk."));
    const QString tie = QStringLiteral("The file that names their board, “k.tand.board”, holds no path.");
    // One way of filling an empty collection and the two texts its error must then carry. The
    // functions capture the errors above by reference, so they may run only while this test's
    // locals live.
    struct Case {
        const char* what;
        std::function<void(LaunchRefusals&)> add;
        std::optional<QString> description;
        std::optional<QString> reason;
    };
    const Case cases[] = {
        {"one board file: its own error", [&](LaunchRefusals& refusals) { refusals.addBoardFile(QStringLiteral("/b/pipe.tand"), pipe); },
         pipe.localizedDescription, pipe.localizedFailureReason},
        {"one kept file: where it stays",
         [&](LaunchRefusals& refusals) { refusals.addKeptChanges(QStringLiteral("/a/Autosave/k.tand"), tie); },
         QStringLiteral("The changes kept in “k.tand” could not be opened."), tie + QStringLiteral(" The file is left in /a/Autosave.")},
        {"one kept file that does not read: the reason made a sentence",
         [&](LaunchRefusals& refusals) { refusals.addKeptChanges(QStringLiteral("/a/Autosave/k.tand"), damaged); },
         QStringLiteral("The changes kept in “k.tand” could not be opened."),
         QStringLiteral("There was a problem loading the file. The XML data could not be read from disk. The file is left in "
                        "/a/Autosave.")},
        {"several: a paragraph each, in the order met",
         [&](LaunchRefusals& refusals) {
             // The headline counts kept changes and board files together: one and three make "4
             // files". As this paragraph opens with the Autosave folder, its ending shortens from
             // "is left in /a/Autosave" to "is left there".
             refusals.addKeptChanges(QStringLiteral("/a/Autosave/k.tand"), tie);
             refusals.addBoardFile(QStringLiteral("/b/pipe.tand"), pipe);
             // A file name may itself hold "%1". Were the text built by chained arg() calls, a
             // later argument would replace the one in the name; the expected paragraph keeps it
             // literally.
             refusals.addBoardFile(QStringLiteral("/c/%1.tand"), damaged);
             // An error with a reason but no description, and no full stop: the paragraph is the
             // reason alone, ended as a sentence, "Permission denied."
             refusals.addBoardFile(QStringLiteral("/d/plain.tand"), Error{.localizedFailureReason = QStringLiteral("Permission denied")});
         },
         QStringLiteral("4 files could not be opened."),
         QStringLiteral("“k.tand”, changes kept in /a/Autosave: The file that names their board, “k.tand.board”, holds no "
                        "path. The file is left there.\n\n"
                        "“pipe.tand” in /b: It is not a regular file.\n\n"
                        "“%1.tand” in /c: There was a problem loading the file. The XML data could not be read from disk.\n\n"
                        "“plain.tand” in /d: Permission denied.")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        LaunchRefusals refusals;
        EXPECT_TRUE(refusals.isEmpty());
        each.add(refusals);
        EXPECT_FALSE(refusals.isEmpty());
        const Error error = refusals.error();
        EXPECT_EQ(error.localizedDescription, each.description);
        EXPECT_EQ(error.localizedFailureReason, each.reason);
    }
}

// A launch that opens the autosaved boards, then files named on the command line among which a
// FIFO, a folder and a file that is not there, shows one alert once every board that opens is
// open, naming them all; what it refused from the "Autosave" folder stays there untouched.
TEST(LaunchRefusals, ALaunchShowsOneAlertForEveryFileItRefused)
{
    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    ::alarm(60); // a FIFO waited on ends the test program rather than hanging the run
    // The one file of this launch that is expected to open.
    const QString good = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("good.tand"));
    const QString pipe = folder.filePath(QStringLiteral("pipe.tand"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString notes = folder.filePath(QStringLiteral("notes.tand"));
    ASSERT_TRUE(QDir().mkpath(notes));
    const QString gone = folder.filePath(QStringLiteral("gone.tand"));
    const QString where = *AutosavedContents::folder();
    ASSERT_TRUE(QDir().mkpath(where));
    const QString kept = tdrtest::copyOfFixture(where, QStringLiteral("documents/board.tand"), QStringLiteral("kept.tand"));
    // The kept board itself is a copy of a sound fixture; it is refused because a FIFO stands
    // where the file naming its board would be.
    ASSERT_EQ(::mkfifo(QFile::encodeName(kept + QStringLiteral(".board")).constData(), 0600), 0);
    const QByteArray keptBytes = tdrtest::readFile(kept);
    // Nothing the program leaves there, but named as a board all the same.
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(where).filePath(QStringLiteral("odd.tand"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(QDir(where).filePath(QStringLiteral("folder.tand"))));

    std::vector<size_t> openWhenShown;
    // Notes how many documents are open at each alert. The pipe is named before the good file, so
    // an alert shown as soon as a file is refused would record 0 here instead of 1.
    app.controller.setErrorPresenter([&](const Error& error) {
        app.errors.push_back(error);
        openWhenShown.push_back(app.controller.documents().size());
    });
    tdrtest::captureStdout([&] { app.controller.reopenDocumentsAtLaunch(true, false, {pipe, good, notes, gone}); });
    ::alarm(0);

    ASSERT_EQ(app.controller.documents().size(), 1u);
    EXPECT_EQ(app.controller.documents().front()->filePath(), good);
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(openWhenShown, std::vector<size_t>{1});
    // Three from the Autosave folder (kept, odd, folder) and three named at launch (pipe, notes,
    // gone).
    EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("6 files could not be opened."));
    // Without a reason this gives a list of one empty string, so the size check fails instead of
    // an empty optional being read.
    QStringList lines = app.errors.front().localizedFailureReason.value_or(QString()).split(QStringLiteral("\n\n"));
    // The autosaved ones first (among them, oldest first: their times may tie), then the files named.
    ASSERT_EQ(lines.size(), 6);
    // Only the autosaved three are sorted, into folder, kept, odd. The rest stay as they came, so
    // the comparison also checks that they follow the order given at launch. The size check above
    // keeps begin() + 3 within the list.
    std::sort(lines.begin(), lines.begin() + 3);
    const QString in = QDir::toNativeSeparators(folder.path());
    const QString autosave = QDir::toNativeSeparators(where);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("“folder.tand”, changes kept in %1: It is a folder. The file is left there.").arg(autosave),
                           QStringLiteral("“kept.tand”, changes kept in %1: The file that names their board, “kept.tand.board”, "
                                          "could not be read: it is not a regular file. The file is left there.")
                               .arg(autosave),
                           QStringLiteral("“odd.tand”, changes kept in %1: It is not a regular file. The file is left there.").arg(autosave),
                           QStringLiteral("“pipe.tand” in %1: It is not a regular file.").arg(in),
                           QStringLiteral("“notes.tand” in %1: It is a folder.").arg(in),
                           QStringLiteral("“gone.tand” in %1: It could not be found.").arg(in)}));
    EXPECT_EQ(tdrtest::readFile(kept), keptBytes);
    struct stat tie {};
    // lstat looks at the node without opening it; opening the FIFO to read would wait for a
    // writer, and the alarm is already off.
    ASSERT_EQ(::lstat(QFile::encodeName(kept + QStringLiteral(".board")).constData(), &tie), 0);
    EXPECT_TRUE(S_ISFIFO(tie.st_mode));
}
