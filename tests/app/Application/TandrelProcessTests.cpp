// The program as a process of its own (the test program: `tandrel` with a test option that makes
// edits): killed between edits, it loses no edit older than the autosave delay, and an untitled
// board comes back at the next launch; under interface tests nothing autosaves; two copies of the
// program on one board never save over each other's work unseen, nor say they kept work they have
// not; the boards of a session, named, untitled and kept aside, all come back at the next launch;
// a SIGTERM ends it with every edit kept, or with a failure naming every place tried when they
// could be kept nowhere, and stops a launch between two boards; text typed right before a quit or
// a close is asked about or kept, never dropped.
#include "app/AppTestSupport.h"
#include "app/ProgramEnvironment.h"
#include "app/ProgramRun.h"
#include "Application/HeldEndingWatch.h"
#include "DocumentArchitecture/Document.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QSaveFile>
#include <QScopeGuard>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <csignal>
#include <cstring>
#include <thread>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <sys/stat.h>

using namespace tdr;
using tdrtest::Edit;
using tdrtest::nowMs;
using tdrtest::ProgramRun;
using Clock = std::chrono::steady_clock;

namespace {


// Edits come this often; the test kills the program half way between two of them.
constexpr int editInterval = 150;
// How long an autosave may take from its timer to its file in place, on a busy machine.
constexpr qint64 writeAllowance = 1000;


// How long a program told to end by a signal may take to end.
constexpr int signalAllowance = 5000;
// How long a program whose last board has closed may take to end.
constexpr int lastBoardAllowance = 5000;


// Edits for a while past the autosave delay, then kills the program half way between two edits.
// The edits made, and when it was killed.
std::pair<std::vector<Edit>, qint64> editThenKill(ProgramRun& run)
{
    std::vector<Edit> edits;
    while (const std::optional<Edit> edit = run.nextEdit()) {
        edits.push_back(*edit);
        if (edit->madeAt - edits.front().madeAt > Document::autosaveDelay.count() + 2 * writeAllowance) {
            std::this_thread::sleep_for(std::chrono::milliseconds(editInterval / 2));
            return {edits, run.kill()};
        }
    }
    ADD_FAILURE() << "the program stopped editing: " << run.remainingLines().join(QLatin1Char('\n')).toStdString();
    return {edits, 0};
}

// The edits among printed lines ("edit <n> <ms>").
std::vector<Edit> editsPrinted(const QStringList& lines)
{
    std::vector<Edit> edits;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() >= 3 && fields[0] == QStringLiteral("edit"))
            edits.push_back(Edit{fields[1].toInt(), fields[2].toLongLong(), fields.mid(3).join(QLatin1Char(' '))});
    }
    return edits;
}

QStringList editTexts(const std::vector<Edit>& edits, qint64 madeBy, const QString& label = QStringLiteral("edit"))
{
    QStringList texts;
    for (const Edit& edit : edits)
        if (edit.madeAt <= madeBy)
            texts << QStringLiteral("%1 %2").arg(label).arg(edit.number);
    return texts;
}

bool holdsAll(const QStringList& texts, const QStringList& wanted)
{
    return std::all_of(wanted.begin(), wanted.end(), [&texts](const QString& text) { return texts.contains(text); });
}

// The note texts of the board files in the home's Autosave folder, one list a file.
std::vector<QStringList> keptInAutosaveFolder(const QString& home)
{
    std::vector<QStringList> kept;
    const QDir autosaves(QDir(home).filePath(QStringLiteral("data/Tandrel/Autosave")));
    for (const QString& name : autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files))
        if (const std::optional<QStringList> texts = tdrtest::noteTextsInFile(autosaves.filePath(name)))
            kept.push_back(*texts);
    return kept;
}

// A launch that lists its documents and quits: each document's name, then whether it is edited
// and its note texts.
std::map<QString, QStringList> documentsOfALaunch(const QString& home)
{
    std::map<QString, QStringList> listed;
    ProgramRun run(home, {QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1")});
    EXPECT_TRUE(run.started());
    while (const std::optional<QString> line = run.nextLine())
        if (line->startsWith(QStringLiteral("document "))) {
            const QStringList fields = line->mid(9).split(QLatin1Char('|'));
            listed[fields.front()] = fields.mid(1);
        }
    EXPECT_TRUE(run.finishedNormally());
    return listed;
}

} // namespace

TEST(TandrelProcess, AKilledProgramLeavesEveryEditOlderThanTheAutosaveDelayInTheFile)
{
    QTemporaryDir home;
    const QString path = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const std::optional<QStringList> original = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(original);

    ProgramRun run(home.path(), {QStringLiteral("--edit-every=%1").arg(editInterval), path});
    ASSERT_TRUE(run.started());
    const auto [edits, killedAt] = editThenKill(run);
    ASSERT_GT(killedAt, 0);

    // The file reads, holds the board as it was opened, and then the edits in the order made.
    const std::optional<QStringList> texts = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(texts) << "the file no longer reads";
    ASSERT_GE(texts->size(), original->size());
    EXPECT_EQ(texts->mid(0, original->size()), *original);
    const QStringList saved = texts->mid(original->size());
    EXPECT_EQ(saved, editTexts(edits, edits.back().madeAt).mid(0, saved.size()));
    const QStringList due = editTexts(edits, killedAt - Document::autosaveDelay.count() - writeAllowance);
    EXPECT_FALSE(due.isEmpty());
    EXPECT_EQ(saved.mid(0, due.size()), due) << "edits made: " << edits.size() << ", in the file: " << saved.size();
    // No temporary file of a save is left beside it.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"board.tand"});
}

TEST(TandrelProcess, AKilledUntitledBoardComesBackAtTheNextLaunch)
{
    QTemporaryDir home;
    std::vector<Edit> edits;
    qint64 killedAt = 0;
    {
        ProgramRun run(home.path(), {QStringLiteral("--edit-every=%1").arg(editInterval)});
        ASSERT_TRUE(run.started());
        std::tie(edits, killedAt) = editThenKill(run);
        ASSERT_GT(killedAt, 0);
    }

    ProgramRun next(home.path(), {QStringLiteral("--list-documents")});
    ASSERT_TRUE(next.started());
    QStringList listed;
    while (const std::optional<QString> line = next.nextLine())
        if (line->startsWith(QStringLiteral("document ")))
            listed << line->mid(9);
    EXPECT_TRUE(next.finishedNormally());
    ASSERT_EQ(listed.size(), 1) << listed.join(QLatin1Char('\n')).toStdString();
    const QStringList fields = listed.front().split(QLatin1Char('|'));
    EXPECT_EQ(fields.value(0), QStringLiteral("Untitled"));
    EXPECT_EQ(fields.value(1), QStringLiteral("1")); // changed: it was never saved under a name
    const QStringList saved = fields.mid(2);
    const QStringList due = editTexts(edits, killedAt - Document::autosaveDelay.count() - writeAllowance);
    EXPECT_FALSE(due.isEmpty());
    EXPECT_EQ(saved.mid(0, due.size()), due) << "edits made: " << edits.size() << ", back: " << saved.size();

    // Quitting kept it for the launch after.
    const QDir autosaves(QDir(home.path()).filePath(QStringLiteral("data/Tandrel/Autosave")));
    EXPECT_EQ(autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files).size(), 1);
}

// A board with a file, and (in a home of its own, so no last session reopens) an untitled one.
TEST(TandrelProcess, UnderInterfaceTestsNothingAutosaves)
{
    QTemporaryDir withFile;
    QTemporaryDir untitled;
    const QString path = tdrtest::copyOfFixture(withFile.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const QByteArray before = tdrtest::readFile(path);
    for (const auto& [home, files] : {std::pair{withFile.path(), QStringList{path}}, std::pair{untitled.path(), QStringList{}}}) {
        ProgramRun run(home, QStringList{QStringLiteral("--edit-every=%1").arg(editInterval)} + files, true);
        ASSERT_TRUE(run.started());
        const auto [edits, killedAt] = editThenKill(run);
        ASSERT_GT(killedAt, 0);
        EXPECT_GT(edits.size(), 10u);
        EXPECT_FALSE(QDir(QDir(home).filePath(QStringLiteral("data/Tandrel/Autosave"))).exists());
    }
    EXPECT_EQ(tdrtest::readFile(path), before);
}

// Two copies on one board, both editing and autosaving: the one that saves second finds the file
// changed, leaves it alone, keeps its own changes in the Autosave folder and says so. No edit of
// either copy older than the autosave delay is lost, and the second copy was told at its opening
// that the board was open already.
TEST(TandrelProcess, TwoCopiesOfOneBoardNeverSaveOverEachOthersWork)
{
    QTemporaryDir home;
    const QString path = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const std::optional<QStringList> original = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(original);
    const QStringList labels{QStringLiteral("first"), QStringLiteral("second")};
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const QString& label : labels) {
        runs.push_back(std::make_unique<ProgramRun>(
            home.path(), QStringList{QStringLiteral("--edit-every=%1").arg(editInterval),
                                     QStringLiteral("--edit-label=") + label, QStringLiteral("--answer-alerts=1"), path}));
        ASSERT_TRUE(runs.back()->started());
        ASSERT_TRUE(runs.back()->waitForLaunch()) << runs.back()->remainingLines().join(QLatin1Char('\n')).toStdString();
    }
    const QString openedTwice = QStringLiteral("alert “board.tand” is already open in another copy of Tandrel.");
    EXPECT_FALSE(runs[0]->lines.contains(openedTwice));
    EXPECT_TRUE(runs[1]->lines.contains(openedTwice)) << runs[1]->lines.join(QLatin1Char('\n')).toStdString();

    // Both edit until each has autosaved more than once, then both are killed at once.
    std::vector<std::vector<Edit>> edits(2);
    for (;;) {
        for (size_t copy = 0; copy < 2; ++copy) {
            const std::optional<Edit> edit = runs[copy]->nextEdit();
            ASSERT_TRUE(edit) << "copy " << copy << " stopped: " << runs[copy]->remainingLines().join(QLatin1Char('\n')).toStdString();
            edits[copy].push_back(*edit);
        }
        if (edits[1].back().madeAt - edits[1].front().madeAt > 2 * Document::autosaveDelay.count() + writeAllowance)
            break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(editInterval / 2));
    const qint64 killedAt = runs[0]->kill();
    runs[1]->kill();

    const std::optional<QStringList> inFile = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(inFile) << "the file no longer reads";
    EXPECT_EQ(inFile->mid(0, original->size()), *original);
    std::vector<QStringList> keptAside;
    const QDir autosaves(QDir(home.path()).filePath(QStringLiteral("data/Tandrel/Autosave")));
    for (const QString& name : autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files))
        if (const std::optional<QStringList> texts = tdrtest::noteTextsInFile(autosaves.filePath(name)))
            keptAside.push_back(*texts);

    const QString told = QStringLiteral("error The file “board.tand” has been changed by another application.");
    int copiesInTheFile = 0;
    for (size_t copy = 0; copy < 2; ++copy) {
        const QStringList due = editTexts(edits[copy], killedAt - Document::autosaveDelay.count() - writeAllowance, labels[copy]);
        ASSERT_FALSE(due.isEmpty());
        const bool saved = holdsAll(*inFile, due);
        const bool aside = std::any_of(keptAside.begin(), keptAside.end(),
                                       [&due](const QStringList& texts) { return holdsAll(texts, due); });
        EXPECT_TRUE(saved || aside) << labels[copy].toStdString() << " lost edits";
        const QStringList lines = runs[copy]->remainingLines();
        if (saved)
            ++copiesInTheFile;
        else
            EXPECT_EQ(lines.count(told), 1) << labels[copy].toStdString() << ": " << lines.join(QLatin1Char('\n')).toStdString();
    }
    // The file holds one copy's work, never a mix with the other's written over it.
    EXPECT_EQ(copiesInTheFile, 1);
}

// The copy that finds the board changed keeps its changes aside before it says so: killed while
// its message is still up (nobody has closed it), they are on disk.
TEST(TandrelProcess, ACopyKilledWhileItSaysItKeptItsChangesHasKeptThem)
{
    QTemporaryDir home;
    const QString path = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const QStringList labels{QStringLiteral("first"), QStringLiteral("second")};
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const QString& label : labels) {
        runs.push_back(std::make_unique<ProgramRun>(
            home.path(), QStringList{QStringLiteral("--edit-every=%1").arg(editInterval), QStringLiteral("--edit-label=") + label,
                                     QStringLiteral("--answer-alerts=1"), QStringLiteral("--hold-errors"), path}));
        ASSERT_TRUE(runs.back()->started());
        ASSERT_TRUE(runs.back()->waitForLaunch()) << runs.back()->remainingLines().join(QLatin1Char('\n')).toStdString();
    }

    // Both edit until one of them says it kept its changes; both are killed at once then.
    const QString told = QStringLiteral("error The file “board.tand” has been changed by another application.");
    std::vector<std::vector<Edit>> edits(2);
    std::optional<size_t> teller;
    while (!teller) {
        for (size_t copy = 0; copy < 2 && !teller; ++copy) {
            const std::optional<QString> line = runs[copy]->nextLine();
            ASSERT_TRUE(line) << "copy " << copy << " stopped: " << runs[copy]->remainingLines().join(QLatin1Char('\n')).toStdString();
            const QStringList fields = line->split(QLatin1Char(' '));
            if (*line == told)
                teller = copy;
            else if (fields.size() == 3 && fields[0] == QStringLiteral("edit"))
                edits[copy].push_back(Edit{fields[1].toInt(), fields[2].toLongLong(), QString()});
            ASSERT_LT(edits[copy].size(), 200u) << "no copy found the board changed";
        }
    }
    runs[*teller]->kill();
    runs[1 - *teller]->kill();

    // Its changes, as they stood when its autosave found the board changed, are in the folder.
    const std::vector<QStringList> kept = keptInAutosaveFolder(home.path());
    ASSERT_EQ(kept.size(), 1u) << "told of changes kept that were not";
    ASSERT_FALSE(edits[*teller].empty());
    const QStringList due = editTexts(edits[*teller], edits[*teller].back().madeAt - writeAllowance, labels[*teller]);
    EXPECT_FALSE(due.isEmpty());
    EXPECT_TRUE(holdsAll(kept.front(), due)) << "kept: " << kept.front().join(QLatin1Char(',')).toStdString();
}

// FIFOs (and links to them) wherever a launch reads boards: among the last session's boards, the
// autosaved boards, as a tie of kept changes and as the board kept changes are tied to. Opened as
// files usually are, each would keep the launch waiting for a writer for ever. The launch opens
// every other board, names each refused file with its reason, keeps a board that is not there in
// the session, and ends when asked.
TEST(TandrelProcess, ALaunchAmongFIFOsOpensTheOtherBoardsAndSaysWhatItRefused)
{
    QTemporaryDir home;
    const QDir boards(home.filePath(QStringLiteral("boards")));
    ASSERT_TRUE(QDir().mkpath(boards.path()));
    const QDir autosaves(home.filePath(QStringLiteral("data/Tandrel/Autosave")));
    ASSERT_TRUE(QDir().mkpath(autosaves.path()));
    const auto fifo = [](const QString& path) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
        return path;
    };
    const QString named = tdrtest::copyOfFixture(boards.path(), QStringLiteral("documents/board.tand"), QStringLiteral("named.tand"));
    const QString pipe = fifo(boards.filePath(QStringLiteral("pipe.tand")));
    const QString link = boards.filePath(QStringLiteral("link.tand"));
    ASSERT_TRUE(QFile::link(pipe, link));
    const QString gone = boards.filePath(QStringLiteral("gone.tand"));
    const QString tiedPipe = fifo(boards.filePath(QStringLiteral("tied.tand")));
    {
        QSettings session(home.filePath(QStringLiteral("config/Tandrel/Documents.conf")), QSettings::IniFormat);
        session.setValue(QStringLiteral("LastSessionDocuments"), QStringList{named, pipe, link, gone});
    }
    tdrtest::copyOfFixture(autosaves.path(), QStringLiteral("documents/board.tand"), QStringLiteral("untitled.tand"));
    const QString linkedAutosave = autosaves.filePath(QStringLiteral("linked.tand"));
    ASSERT_TRUE(QFile::link(pipe, linkedAutosave));
    const QString tiedToPipe =
        tdrtest::copyOfFixture(autosaves.path(), QStringLiteral("documents/board.tand"), QStringLiteral("tiedToPipe.tand"));
    tdrtest::writeFile(tiedToPipe + QStringLiteral(".board"), tiedPipe.toUtf8());
    const QString pipeTie =
        tdrtest::copyOfFixture(autosaves.path(), QStringLiteral("documents/board.tand"), QStringLiteral("pipeTie.tand"));
    fifo(pipeTie + QStringLiteral(".board"));

    QProcess launch;
    launch.setProcessEnvironment(tdrtest::programEnvironment(home.path()));
    launch.start(QStringLiteral(TANDREL_TEST_PROGRAM), {QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1")});
    ASSERT_TRUE(launch.waitForStarted(10000));
    const bool ended = launch.waitForFinished(30000);
    if (!ended) {
        launch.kill();
        launch.waitForFinished(5000);
    }
    const QStringList printed = QString::fromUtf8(launch.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString log = QString::fromUtf8(launch.readAllStandardError());
    ASSERT_TRUE(ended) << "the launch waited: " << printed.join(QLatin1Char('\n')).toStdString() << log.toStdString();
    EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.exitCode(), 0);

    QStringList listed;
    for (const QString& line : printed)
        if (line.startsWith(QStringLiteral("document ")))
            listed << line.mid(9).section(QLatin1Char('|'), 0, 0);
    listed.sort();
    // The changes tied through a FIFO are refused, not opened as an untitled board.
    EXPECT_EQ(listed, (QStringList{"Untitled", "named.tand", "tied.tand (Kept Changes)"}));
    // One alert names every file refused, a line each.
    QStringList errors;
    QStringList reasons;
    for (const QString& line : printed) {
        if (line.startsWith(QStringLiteral("error ")))
            errors << line;
        else if (line.startsWith(QStringLiteral("reason ")))
            reasons << line.mid(7);
    }
    EXPECT_EQ(errors, QStringList{QStringLiteral("error 5 files could not be opened.")});
    EXPECT_EQ(reasons.size(), 5);
    for (const QString& refused : {pipe, link, tiedPipe, linkedAutosave, pipeTie}) {
        const QString named = QStringLiteral("“%1”").arg(QFileInfo(refused).fileName());
        EXPECT_EQ(std::count_if(reasons.begin(), reasons.end(), [&](const QString& line) { return line.startsWith(named); }), 1)
            << refused.toStdString();
    }
    for (const QString& refused : {pipe, link, tiedPipe}) {
        EXPECT_TRUE(log.contains(QStringLiteral("A board could not be opened: %1: It is not a regular file").arg(refused)))
            << refused.toStdString();
    }
    EXPECT_TRUE(QFile::exists(pipeTie));
    EXPECT_TRUE(log.contains(QStringLiteral("An autosaved board could not be read: %1: It is not a regular file").arg(linkedAutosave)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("The board file of autosaved changes could not be read: %1.board: it is not a "
                                            "regular file")
                                 .arg(pipeTie)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("A board of the last session is not opened: there is nothing at %1").arg(gone)))
        << log.toStdString();
    // The board that was not there stays in the session for a later launch.
    const QStringList session = QSettings(home.filePath(QStringLiteral("config/Tandrel/Documents.conf")), QSettings::IniFormat)
                                    .value(QStringLiteral("LastSessionDocuments"))
                                    .toStringList();
    EXPECT_TRUE(session.contains(named));
    EXPECT_TRUE(session.contains(gone));
}

// A board with a file, an untitled one, and one whose file another program changed while it was
// open (its changes kept aside): after a quit, after a SIGTERM (nothing asked: an alert would
// show as a line, and a question would hold the program up) and after the program was killed,
// the next launch with no file named brings all of them back, the changes kept aside beside their
// board as it is on disk, and the launch after it too.
TEST(TandrelProcess, ASessionOfNamedUntitledAndKeptBoardsComesBackWhole)
{
    enum class End { quit, terminated, killed };
    for (const End end : {End::quit, End::terminated, End::killed}) {
        const bool killed = end == End::killed;
        SCOPED_TRACE(end == End::quit ? "quit" : killed ? "killed" : "terminated");
        QTemporaryDir home;
        const QString named = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("named.tand"));
        const QString changed = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("changed.tand"));
        const std::optional<QStringList> original = tdrtest::noteTextsInFile(named);
        ASSERT_TRUE(original);
        ASSERT_TRUE(original->contains(QStringLiteral("First idea")));
        const QByteArray theirs = tdrtest::readFile(changed).replace("First idea", "Their idea");

        std::map<QString, std::vector<Edit>> edits;
        // Edits made by then are on disk: all of them after a quit.
        qint64 keptBy = std::numeric_limits<qint64>::max();
        {
            ProgramRun run(home.path(), {QStringLiteral("--edit-every=%1").arg(editInterval), QStringLiteral("--edit-all"),
                                         QStringLiteral("--new-document"), QStringLiteral("--answer-alerts=1"),
                                         QStringLiteral("--commands"), named, changed});
            ASSERT_TRUE(run.started());
            ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            // Another program saves the board while it is open here.
            QSaveFile file(changed);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(theirs);
            ASSERT_TRUE(file.commit());

            // Edits go to each board in turn until the changed board's are kept aside, and, before a
            // kill, long enough after that for every board to have autosaved since.
            const QString told = QStringLiteral("error The file “changed.tand” has been changed by another application.");
            qint64 toldAt = 0;
            while (const std::optional<Edit> edit = run.nextEdit()) {
                edits[edit->document].push_back(*edit);
                if (!toldAt && run.lines.contains(told))
                    toldAt = edit->madeAt;
                if (toldAt && (!killed || edit->madeAt - toldAt > Document::autosaveDelay.count() + 2 * writeAllowance))
                    break;
            }
            ASSERT_GT(toldAt, 0) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            if (killed) {
                std::this_thread::sleep_for(std::chrono::milliseconds(editInterval / 2));
                keptBy = run.kill() - Document::autosaveDelay.count() - writeAllowance;
            } else {
                if (end == End::quit)
                    run.send("quit");
                else
                    run.terminate();
                const int allowance = end == End::quit ? 20000 : signalAllowance;
                EXPECT_TRUE(run.finishedNormally(allowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
                // Every edit it printed was made before the quit, which keeps them all.
                for (const QString& line : run.remainingLines()) {
                    const QStringList fields = line.split(QLatin1Char(' '));
                    if (fields.size() > 3 && fields[0] == QStringLiteral("edit"))
                        edits[fields.mid(3).join(QLatin1Char(' '))].push_back(Edit{fields[1].toInt(), fields[2].toLongLong(), QString()});
                    EXPECT_FALSE(line.startsWith(QStringLiteral("alert "))) << line.toStdString();
                }
            }
        }
        ASSERT_EQ(edits.size(), 3u);
        const QStringList theirTexts = tdrtest::noteTextsInFile(changed).value_or(QStringList());
        EXPECT_TRUE(theirTexts.contains(QStringLiteral("Their idea")));

        for (int launch = 1; launch <= 2; ++launch) {
            SCOPED_TRACE(launch);
            const std::map<QString, QStringList> listed = documentsOfALaunch(home.path());
            QStringList names;
            for (const auto& [name, fields] : listed)
                names << name;
            ASSERT_EQ(names, (QStringList{"Untitled", "changed.tand", "changed.tand (Kept Changes)", "named.tand"}));

            // Each board with the edits made to it: the named one saved (unchanged now), the untitled one
            // and the changes kept aside still changed, the latter with the board they were made on.
            struct Back {
                const char* listedAs;
                const char* editedAs;
                const char* edited;
                bool onTheOriginal;
            };
            for (const Back& back : {Back{"named.tand", "named.tand", "0", true}, Back{"Untitled", "Untitled", "1", false},
                                     Back{"changed.tand (Kept Changes)", "changed.tand", "1", true}}) {
                SCOPED_TRACE(back.listedAs);
                const QStringList board = listed.at(QString::fromUtf8(back.listedAs));
                EXPECT_EQ(board.front(), QString::fromUtf8(back.edited));
                if (back.onTheOriginal) {
                    EXPECT_EQ(board.mid(1, original->size()), *original);
                }
                const QStringList made = editTexts(edits.at(QString::fromUtf8(back.editedAs)), keptBy);
                EXPECT_FALSE(made.isEmpty());
                EXPECT_TRUE(holdsAll(board, made));
            }
            // Beside the changes kept aside, the board as the other program left it.
            EXPECT_EQ(listed.at(QStringLiteral("changed.tand")), QStringList{"0"} + theirTexts);
        }
        EXPECT_EQ(tdrtest::noteTextsInFile(changed).value_or(QStringList()), theirTexts);
    }
}

// SIGTERM between autosaves: the program quits normally and every edit made before it is in the
// file, also those the autosave delay had not reached yet. A second SIGTERM soon after the first
// (the sender growing impatient) does not cut the ending short.
TEST(TandrelProcess, ASIGTERMQuitsKeepingEveryEdit)
{
    for (const int signalCount : {1, 2}) {
        SCOPED_TRACE(signalCount);
        QTemporaryDir home;
        const QString path = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        ProgramRun run(home.path(), {QStringLiteral("--edit-every=%1").arg(editInterval), path});
        ASSERT_TRUE(run.started());
        std::vector<Edit> edits;
        while (edits.size() < 3) {
            const std::optional<Edit> edit = run.nextEdit();
            ASSERT_TRUE(edit) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            edits.push_back(*edit);
        }
        ASSERT_LT(edits.back().madeAt - edits.front().madeAt, Document::autosaveDelay.count());
        for (int sent = 0; sent < signalCount; ++sent) {
            if (sent > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            run.terminate();
        }
        EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();

        // The board as it was opened, then every edit in the order made (and any made after the
        // signal, before the program heard it).
        QStringList kept =
            tdrtest::noteTextsInFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand"))).value_or(QStringList());
        ASSERT_FALSE(kept.isEmpty());
        kept += editTexts(edits, edits.back().madeAt);
        const std::optional<QStringList> inFile = tdrtest::noteTextsInFile(path);
        ASSERT_TRUE(inFile) << "the file no longer reads";
        EXPECT_EQ(inFile->mid(0, kept.size()), kept);
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"board.tand"});
    }
}

// SIGTERM while an alert or the save panel waits for the user, each inside its own event loop
// (closing a changed untitled board asks whether to save it; Save As… asks where): nobody answers
// it, the program ends with status 0, and the board comes back at the next launch with every edit
// printed.
TEST(TandrelProcess, ASIGTERMWhileAnAlertOrAPanelIsUpEndsTheProgramKeepingTheBoard)
{
    struct Case {
        const char* command;
        const char* shown;
    };
    for (const Case& aCase : {Case{"close", "shown Do you want to save the changes made to the document “Untitled”?"},
                              Case{"save-as", "shown panel Save As"}}) {
        SCOPED_TRACE(aCase.command);
        QTemporaryDir home;
        std::vector<Edit> edits;
        {
            ProgramRun run(home.path(), {QStringLiteral("--edit-every=%1").arg(editInterval), QStringLiteral("--commands"),
                                         QStringLiteral("--tell-shown-alerts")});
            ASSERT_TRUE(run.started());
            ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            while (edits.size() < 2) {
                const std::optional<Edit> edit = run.nextEdit();
                ASSERT_TRUE(edit) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
                edits.push_back(*edit);
            }
            run.send(aCase.command);
            ASSERT_TRUE(run.waitForLine(QString::fromUtf8(aCase.shown))) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            run.terminate();
            EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            // Edits go on while it is up.
            for (const Edit& edit : editsPrinted(run.lines + run.remainingLines()))
                edits.push_back(edit);
        }
        const std::map<QString, QStringList> listed = documentsOfALaunch(home.path());
        ASSERT_EQ(listed.size(), 1u);
        ASSERT_TRUE(listed.contains(QStringLiteral("Untitled")));
        const QStringList board = listed.at(QStringLiteral("Untitled"));
        EXPECT_EQ(board.front(), QStringLiteral("1"));
        EXPECT_TRUE(holdsAll(board, editTexts(edits, edits.back().madeAt))) << board.join(QLatin1Char(',')).toStdString();
    }
}

// SIGTERM while a sheet is open on a board's window (no loop of its own; the board's autosaves
// wait for it) and while notes are being edited in place, and SIGHUP (the terminal closed) or
// SIGINT (Ctrl+C) while they are: the sheet is cancelled, the typed texts committed, and every
// change is in the files after an exit with status 0.
TEST(TandrelProcess, ASignalToEndKeepsChangesWaitingForASheetAndTextsBeingTyped)
{
    struct Case {
        const char* command;
        bool edits;
        int signal;
    };
    for (const Case& aCase : {Case{"sheet", true, SIGTERM}, Case{"type typed at the end", false, SIGTERM},
                              Case{"type typed at the end", false, SIGHUP}, Case{"type typed at the end", false, SIGINT}}) {
        SCOPED_TRACE(aCase.command);
        SCOPED_TRACE(::strsignal(aCase.signal));
        QTemporaryDir home;
        const QStringList boards{
            tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("first.tand")),
            tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("second.tand"))};
        QStringList arguments{QStringLiteral("--commands")};
        if (aCase.edits)
            arguments << QStringLiteral("--edit-every=%1").arg(editInterval);
        ProgramRun run(home.path(), arguments + boards);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        run.send(aCase.command);
        const QString done = QStringLiteral("done ") + QString::fromUtf8(aCase.command).section(QLatin1Char(' '), 0, 0);
        ASSERT_TRUE(run.waitForLine(done)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        std::vector<Edit> edits = editsPrinted(run.lines);
        // Edits made while the sheet is open, which no autosave has taken.
        while (aCase.edits && edits.size() < 4) {
            const std::optional<Edit> edit = run.nextEdit();
            ASSERT_TRUE(edit) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            edits.push_back(*edit);
        }
        run.terminate(aCase.signal);
        EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        for (const Edit& edit : editsPrinted(run.remainingLines()))
            edits.push_back(edit);

        const std::optional<QStringList> first = tdrtest::noteTextsInFile(boards[0]);
        const std::optional<QStringList> second = tdrtest::noteTextsInFile(boards[1]);
        ASSERT_TRUE(first && second);
        if (aCase.edits) {
            ASSERT_FALSE(edits.empty());
            EXPECT_TRUE(holdsAll(*first, editTexts(edits, edits.back().madeAt))) << first->join(QLatin1Char(',')).toStdString();
        } else {
            for (const QStringList* texts : {&*first, &*second})
                EXPECT_TRUE(texts->contains(QStringLiteral("typed at the end"))) << texts->join(QLatin1Char(',')).toStdString();
        }
        EXPECT_TRUE(keptInAutosaveFolder(home.path()).empty());
    }
}

namespace {

// In the program's process before it starts: the superuser's way past file permissions is taken
// out of what it may ever hold, so a folder or file made read-only is so for it as for any user.
void withoutFileAccessOverride()
{
    if (::geteuid() != 0)
        return;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
}

// Whether a program started as above may write to the file or folder (the override cannot be
// given up everywhere: a container may withhold the right to drop it).
bool programMayWrite(const QString& path)
{
    QProcess probe;
    probe.setChildProcessModifier(withoutFileAccessOverride);
    probe.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("test -w \"$1\""), QStringLiteral("sh"), path});
    probe.waitForFinished(10000);
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

// A board whose file cannot be written (its folder, or the file itself, read-only; the program
// started without the superuser's override, as a user's would be), edited, then ended by a
// signal, also after a Save that failed and said so: nobody can be asked, so the changes go to
// the Autosave folder tied to the board, the log says where, and the next launch brings them back
// beside the board as it is on disk.
TEST(TandrelProcess, ASignalKeepsAsideTheChangesOfABoardItsFileRefuses)
{
    struct Case {
        const char* name;
        bool folderReadOnly; // else the file
        bool savedFirst;
        const char* reason;
    };
    for (const Case& aCase : {Case{"read-only folder", true, false, "The folder “boards”, which holds “board.tand”, is not writable."},
                              Case{"read-only file after a failed Save", false, true, "The file “board.tand” is not writable."}}) {
        SCOPED_TRACE(aCase.name);
        QTemporaryDir home;
        const QString boards = home.filePath(QStringLiteral("boards"));
        ASSERT_TRUE(QDir().mkpath(boards));
        const QString path = tdrtest::copyOfFixture(boards, QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        const QByteArray before = tdrtest::readFile(path);
        const std::optional<QStringList> original = tdrtest::noteTextsInFile(path);
        ASSERT_TRUE(original);
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        ASSERT_TRUE(QFile(aCase.folderReadOnly ? boards : path).setPermissions(readOnly));
        const auto writable = qScopeGuard([&] {
            QFile(boards).setPermissions(readOnly | QFileDevice::WriteOwner);
            QFile(path).setPermissions(readOnly | QFileDevice::WriteOwner);
        });
        if (programMayWrite(aCase.folderReadOnly ? boards : path))
            GTEST_SKIP() << "what is read-only stays writable for the program here";

        std::vector<Edit> edits;
        QString log;
        {
            ProgramRun run(home.path(),
                           {QStringLiteral("--edit-every=%1").arg(editInterval), QStringLiteral("--answer-alerts=1"),
                            QStringLiteral("--commands"), path},
                           false, withoutFileAccessOverride);
            ASSERT_TRUE(run.started());
            ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            while (edits.size() < 3) {
                const std::optional<Edit> edit = run.nextEdit();
                ASSERT_TRUE(edit) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
                edits.push_back(*edit);
            }
            if (aCase.savedFirst) {
                run.send("save");
                ASSERT_TRUE(run.waitForLine(QStringLiteral("done save"))) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(run.lines.contains(QStringLiteral("error The document “board.tand” could not be saved.")))
                    << run.lines.join(QLatin1Char('\n')).toStdString();
            }
            run.terminate();
            EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            for (const Edit& edit : editsPrinted(run.lines + run.remainingLines()))
                if (edit.number > edits.back().number)
                    edits.push_back(edit);
            log = run.log();
        }
        EXPECT_EQ(tdrtest::readFile(path), before);
        ASSERT_EQ(keptInAutosaveFolder(home.path()).size(), 1u);
        EXPECT_TRUE(log.contains(QStringLiteral("Changes to %1 were not written to it: %2").arg(path, QString::fromUtf8(aCase.reason)))
                    && log.contains(QStringLiteral(" They are kept in %1/").arg(home.filePath(QStringLiteral("data/Tandrel/Autosave")))))
            << log.toStdString();

        const std::map<QString, QStringList> listed = documentsOfALaunch(home.path());
        ASSERT_TRUE(listed.contains(QStringLiteral("board.tand (Kept Changes)"))) << listed.size();
        const QStringList kept = listed.at(QStringLiteral("board.tand (Kept Changes)"));
        EXPECT_EQ(kept.front(), QStringLiteral("1"));
        EXPECT_EQ(kept.mid(1, original->size()), *original);
        EXPECT_TRUE(holdsAll(kept, editTexts(edits, edits.back().madeAt))) << kept.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(listed.at(QStringLiteral("board.tand")), QStringList{"0"} + *original);
    }
}

// Text typed into a note (key events to its editor, the edit left open), then Quit or Close at
// once, where the board cannot simply be saved: its file read-only, its file changed by another
// program (the question answered Cancel), or an untitled board kept from the last launch. The
// typed text is never dropped unasked: the program asks about it and stays open, or keeps it in
// the Autosave folder; a SIGTERM then ends a program still open, keeping the text there too.
TEST(TandrelProcess, TextTypedRightBeforeAQuitOrACloseIsAskedAboutOrKept)
{
    enum class Board { readOnlyFile, changedElsewhere, untitledKept };
    struct Case {
        const char* name;
        Board board;
        const char* command;
        QString asked;     // the question it asks (Cancel answers it); empty: it asks nothing
        bool endsByItself; // else it stays open until the SIGTERM
    };
    const QString couldNotSave = QStringLiteral("alert The document “board.tand” could not be saved.");
    const QString changed = QStringLiteral("alert The file “board.tand” has been changed by another application.");
    const QString saveUntitled = QStringLiteral("alert Do you want to save the changes made to the document “Untitled”?");
    // The read-only file last: where the program may write it anyway, the test stops there.
    const Case cases[] = {{"changed elsewhere, quit", Board::changedElsewhere, "quit", changed, true},
                          {"changed elsewhere, close", Board::changedElsewhere, "close", changed, false},
                          {"untitled, quit", Board::untitledKept, "quit", QString(), true},
                          {"untitled, close", Board::untitledKept, "close", saveUntitled, false},
                          {"read-only file, quit", Board::readOnlyFile, "quit", couldNotSave, false},
                          {"read-only file, close", Board::readOnlyFile, "close", couldNotSave, false}};
    for (const Case& aCase : cases) {
        SCOPED_TRACE(aCase.name);
        QTemporaryDir home;
        const QString boards = home.filePath(QStringLiteral("boards"));
        ASSERT_TRUE(QDir().mkpath(boards));
        const QString path = tdrtest::copyOfFixture(boards, QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        QStringList files{path};
        if (aCase.board == Board::untitledKept) {
            const QString autosaves = home.filePath(QStringLiteral("data/Tandrel/Autosave"));
            ASSERT_TRUE(QDir().mkpath(autosaves));
            tdrtest::copyOfFixture(autosaves, QStringLiteral("documents/board.tand"), QStringLiteral("kept.tand"));
            files.clear();
        }
        const auto writable = qScopeGuard([&] { QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
        if (aCase.board == Board::readOnlyFile) {
            ASSERT_TRUE(QFile(path).setPermissions(QFileDevice::ReadOwner));
            if (programMayWrite(path))
                GTEST_SKIP() << "a read-only file stays writable for the program here";
        }

        ProgramRun run(home.path(), QStringList{QStringLiteral("--commands"), QStringLiteral("--answer-alerts=2")} + files,
                       false, withoutFileAccessOverride);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        if (aCase.board == Board::changedElsewhere) {
            QSaveFile theirs(path);
            ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
            theirs.write(tdrtest::readFile(path).replace("First idea", "Their idea"));
            ASSERT_TRUE(theirs.commit());
        }
        const QByteArray onDisk = tdrtest::readFile(path);
        run.send("type typed as it closed");
        ASSERT_TRUE(run.waitForLine(QStringLiteral("done type"))) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        run.send(aCase.command);
        ASSERT_TRUE(run.waitForLine(QStringLiteral("done ") + QString::fromUtf8(aCase.command)))
            << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        const QStringList said = run.lines;
        if (!aCase.endsByItself)
            run.terminate();
        EXPECT_TRUE(run.finishedNormally(aCase.endsByItself ? 20000 : signalAllowance))
            << run.remainingLines().join(QLatin1Char('\n')).toStdString();

        const QStringList alerts = said.filter(QRegularExpression(QStringLiteral("^alert ")));
        if (aCase.asked.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(alerts.contains(aCase.asked)) << said.join(QLatin1Char('\n')).toStdString();
        }
        const std::vector<QStringList> kept = keptInAutosaveFolder(home.path());
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                                [](const QStringList& texts) { return texts.contains(QStringLiteral("typed as it closed")); }))
            << "the typed text was lost; said: " << said.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(tdrtest::readFile(path), onDisk);
    }
}

// A board whose folder is read-only, or an untitled board, edited, then ended by a signal where
// the Autosave folder cannot take the changes either (read-only itself, or the data folder it
// would be made in; the program started without the superuser's override): the changes are lost,
// so the program ends with a status that is not 0, and its log names each place tried and why.
TEST(TandrelProcess, ChangesThatCanBeKeptNowhereEndTheProgramWithAFailureNamingEachPlaceTried)
{
    struct Case {
        const char* name;
        bool namedBoard; // else an untitled board
        bool dataFolderReadOnly; // else the Autosave folder in it
        const char* autosaveReason;
    };
    for (const Case& aCase :
         {Case{"board and Autosave folder read-only", true, false, "no file could be made there: Permission denied"},
          Case{"board and data folder read-only", true, true, "the folder could not be made: Permission denied"},
          Case{"untitled board, Autosave folder read-only", false, false, "no file could be made there: Permission denied"}}) {
        SCOPED_TRACE(aCase.name);
        QTemporaryDir home;
        const QString boards = home.filePath(QStringLiteral("boards"));
        ASSERT_TRUE(QDir().mkpath(boards));
        const QString path = tdrtest::copyOfFixture(boards, QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        const QByteArray before = tdrtest::readFile(path);
        const QString data = home.filePath(QStringLiteral("data"));
        const QString autosaves = QDir(data).filePath(QStringLiteral("Tandrel/Autosave"));
        const QString readOnlyData = aCase.dataFolderReadOnly ? data : autosaves;
        ASSERT_TRUE(QDir().mkpath(readOnlyData));
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        ASSERT_TRUE(QFile(readOnlyData).setPermissions(readOnly));
        ASSERT_TRUE(QFile(boards).setPermissions(readOnly));
        const auto writable = qScopeGuard([&] {
            QFile(boards).setPermissions(readOnly | QFileDevice::WriteOwner);
            QFile(readOnlyData).setPermissions(readOnly | QFileDevice::WriteOwner);
        });
        if (programMayWrite(readOnlyData) || programMayWrite(boards))
            GTEST_SKIP() << "what is read-only stays writable for the program here";

        QStringList arguments{QStringLiteral("--edit-every=%1").arg(editInterval), QStringLiteral("--answer-alerts=1"),
                              QStringLiteral("--commands")};
        if (aCase.namedBoard)
            arguments << path;
        ProgramRun run(home.path(), arguments, false, withoutFileAccessOverride);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        for (int edits = 0; edits < 3; ++edits)
            ASSERT_TRUE(run.nextEdit()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        run.terminate();
        const std::optional<int> status = run.exitStatus(signalAllowance);
        const QString log = run.log();
        ASSERT_TRUE(status) << "the program did not end by itself: " << log.toStdString();
        EXPECT_NE(*status, 0);

        const QString notKept = aCase.namedBoard ? QStringLiteral("Not kept in %1 either: %2") : QStringLiteral("Not kept in %1: %2");
        QString said = QStringLiteral("Changes could not be kept at exit: %1 ")
                           .arg(aCase.namedBoard ? QStringLiteral("board.tand") : QStringLiteral("Untitled"));
        if (aCase.namedBoard)
            said += QStringLiteral("Not written to %1: The folder “boards”, which holds “board.tand”, is not writable. ").arg(path);
        said += notKept.arg(autosaves, QString::fromUtf8(aCase.autosaveReason));
        EXPECT_TRUE(log.contains(said)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("could not be made."))) << log.toStdString();
        EXPECT_EQ(tdrtest::readFile(path), before);
    }
}

// SIGTERM taken while the launch's last steps run events of their own, before the main event
// loop begins: the launch ends there with status 0 instead of waiting in a loop nobody ends.
TEST(TandrelProcess, ASIGTERMTakenAtTheEndOfTheLaunchEndsTheProgram)
{
    QTemporaryDir home;
    const QString path = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    ProgramRun run(home.path(), {QStringLiteral("--end-in-launch"), path});
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
}

// SIGTERM while the launch still opens the last session's boards (here one of them asks first,
// another copy having it open): the launch ends with status 0 at once, and the list of the
// session still names every board of the last session for the next launch.
TEST(TandrelProcess, ASIGTERMDuringTheLaunchEndsItAndKeepsTheLastSession)
{
    QTemporaryDir home;
    QTemporaryDir otherHome;
    const QString first = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("first.tand"));
    const QString second = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("second.tand"));
    {
        ProgramRun session(home.path(), {QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1"), first, second});
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.finishedNormally());
    }
    {
        ProgramRun other(otherHome.path(), {second});
        ASSERT_TRUE(other.started());
        ASSERT_TRUE(other.waitForLaunch()) << other.remainingLines().join(QLatin1Char('\n')).toStdString();

        ProgramRun run(home.path(), {QStringLiteral("--tell-shown-alerts")});
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLine(QStringLiteral("shown “second.tand” is already open in another copy of Tandrel.")))
            << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        run.terminate();
        EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        other.kill();
    }
    const std::map<QString, QStringList> listed = documentsOfALaunch(home.path());
    QStringList names;
    for (const auto& [name, fields] : listed)
        names << name;
    EXPECT_EQ(names, (QStringList{"first.tand", "second.tand"}));
}

// Closing the only board's window ends the program with status 0, also with the Find panel open (a
// panel keeps nothing running); the next launch brings the board back, as after a quit.
TEST(TandrelProcess, ClosingTheOnlyBoardEndsTheProgram)
{
    for (const bool withFindPanel : {false, true}) {
        SCOPED_TRACE(withFindPanel ? "with the Find panel open" : "alone");
        QTemporaryDir home;
        const QString path = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        ProgramRun run(home.path(), {QStringLiteral("--commands"), path});
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        if (withFindPanel) {
            run.send("find");
            ASSERT_TRUE(run.waitForLine(QStringLiteral("done find"))) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            ASSERT_TRUE(run.lines.contains(QStringLiteral("find panel shown"))) << run.lines.join(QLatin1Char('\n')).toStdString();
        }
        run.send("close");
        EXPECT_TRUE(run.finishedNormally(lastBoardAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();

        QStringList names;
        for (const auto& [name, fields] : documentsOfALaunch(home.path()))
            names << name;
        EXPECT_EQ(names, QStringList{"board.tand"});
    }
}

// An alert still up as the last board closes keeps the program until it is answered; then the
// program ends.
TEST(TandrelProcess, AnAlertUpAsTheLastBoardClosesKeepsTheProgramUntilItIsAnswered)
{
    QTemporaryDir home;
    const QString path = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    ProgramRun run(home.path(), {QStringLiteral("--commands"), QStringLiteral("--tell-shown-alerts"), path});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
    run.send("close-behind-alert");
    ASSERT_TRUE(run.waitForLine(QStringLiteral("shown An alert up as the last board closes")))
        << run.remainingLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.runsOnAfter(1000));
    run.send("answer");
    EXPECT_TRUE(run.finishedNormally(lastBoardAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.remainingLines().contains(QStringLiteral("done close-behind-alert")));
}

// Started with SIGHUP ignored (nohup) or SIGINT ignored (a job a script puts in the background),
// that signal leaves the program running; SIGTERM still ends it.
TEST(TandrelProcess, ASignalIgnoredAtStartStaysIgnored)
{
    for (const int ignored : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(ignored));
        QTemporaryDir home;
        ProgramRun run(home.path(), {}, false, [ignored] { ::signal(ignored, SIG_IGN); });
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        run.terminate(ignored);
        EXPECT_TRUE(run.runsOnAfter(1000));
        run.terminate(SIGTERM);
        EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
    }
}

// SIGTERM while the launch brings back many kept boards: it stops between two boards and the
// program ends with status 0. Every kept board is still there as it was (the ones not opened yet
// untouched, for the next launch), and no lock is left beside them.
TEST(TandrelProcess, ASIGTERMWhileKeptBoardsOpenStopsTheLaunchAndLosesNone)
{
    constexpr int keptCount = 1000;
    QTemporaryDir home;
    const QDir autosaves(home.filePath(QStringLiteral("data/Tandrel/Autosave")));
    ASSERT_TRUE(QDir().mkpath(autosaves.path()));
    const QByteArray board = tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")));
    // Each its own board, so each window opened writes a state file of its own as it closes.
    std::map<QString, QByteArray> kept;
    for (int index = 0; index < keptCount; ++index) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QByteArray bytes = QByteArray(board).replace("6F9619FF-8B86-D011-B42D-00CF4FC964FF", id.toLatin1());
        const QString path = autosaves.filePath(id + QStringLiteral(".tand"));
        tdrtest::writeFile(path, bytes);
        kept[path] = bytes;
    }

    ProgramRun run(home.path(), {});
    ASSERT_TRUE(run.started());
    // Every one claimed: the launch opens them from now on.
    const auto locks = [&] { return autosaves.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden).size(); };
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (locks() < keptCount && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(locks(), keptCount);
    run.terminate();
    EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.log().toStdString();

    EXPECT_EQ(autosaves.entryList(QDir::Files | QDir::Hidden).size(), qsizetype(keptCount));
    for (const auto& [path, bytes] : kept)
        ASSERT_EQ(tdrtest::readFile(path), bytes) << path.toStdString();
    const qsizetype opened =
        QDir(home.filePath(QStringLiteral("data/Tandrel/States"))).entryList({QStringLiteral("*.state")}, QDir::Files).size();
    EXPECT_LT(opened, keptCount) << "the launch went on opening boards";
}

// SIGTERM while the launch opens the boards named on its command line, at a board it asks about
// first (another copy has it open): taken inside that alert's own loop, or (the alert answered at
// once) still pending as the launch goes on, no event having taken it yet. Either way the launch
// opens none of the boards named after it, the program ends with status 0, and every named file
// is as it was. A board still being read when the signal comes is let go unshown: it writes no
// state file.
TEST(TandrelProcess, ASIGTERMWhileNamedBoardsOpenStopsTheLaunchAndChangesNone)
{
    struct Case {
        const char* name;
        QStringList options;
        bool signalledByTheTest; // else the program signals itself as it answers the alert
    };
    const Case cases[] = {
        {"taken in the alert's loop", {QStringLiteral("--tell-shown-alerts")}, true},
        {"pending as the launch goes on", {QStringLiteral("--answer-alerts=2"), QStringLiteral("--end-at-alert")}, false},
    };
    constexpr int namedAfter = 10;
    const QByteArray board = tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")));
    for (const Case& aCase : cases) {
        SCOPED_TRACE(aCase.name);
        QTemporaryDir home;
        QTemporaryDir otherHome;
        const QDir boards(home.filePath(QStringLiteral("boards")));
        ASSERT_TRUE(QDir().mkpath(boards.path()));
        // Each its own board, so each window opened writes a state file of its own as it closes.
        std::map<QString, QByteArray> named;
        QStringList order;
        const auto nameBoard = [&](const QString& name) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            const QByteArray bytes = QByteArray(board).replace("6F9619FF-8B86-D011-B42D-00CF4FC964FF", id.toLatin1());
            const QString path = boards.filePath(name);
            tdrtest::writeFile(path, bytes);
            named[path] = bytes;
            order << path;
            return id;
        };
        const QString firstID = nameBoard(QStringLiteral("first.tand"));
        const QString held = boards.filePath(QStringLiteral("held.tand"));
        nameBoard(QStringLiteral("held.tand"));
        for (int index = 1; index <= namedAfter; ++index)
            nameBoard(QStringLiteral("after%1.tand").arg(index));

        ProgramRun other(otherHome.path(), {held});
        ASSERT_TRUE(other.started());
        ASSERT_TRUE(other.waitForLaunch()) << other.remainingLines().join(QLatin1Char('\n')).toStdString();

        ProgramRun run(home.path(), aCase.options + order);
        ASSERT_TRUE(run.started());
        if (aCase.signalledByTheTest) {
            ASSERT_TRUE(run.waitForLine(QStringLiteral("shown “held.tand” is already open in another copy of Tandrel.")))
                << run.remainingLines().join(QLatin1Char('\n')).toStdString();
            // The board before it read and shown meanwhile, in the alert's loop.
            const auto readBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!tdrtest::programHasReadBoard(home.path(), order.front()) && std::chrono::steady_clock::now() < readBy)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            run.terminate();
        }
        EXPECT_TRUE(run.finishedNormally(signalAllowance)) << run.log().toStdString();
        other.kill();

        // Only the board before it opened a window; pending, the signal may find it still read.
        const QStringList states =
            QDir(home.filePath(QStringLiteral("data/Tandrel/States"))).entryList({QStringLiteral("*.state")}, QDir::Files);
        if (aCase.signalledByTheTest)
            EXPECT_EQ(states, QStringList{firstID + QStringLiteral(".state")}) << "the launch went on opening boards";
        else
            EXPECT_TRUE(states.isEmpty() || states == QStringList{firstID + QStringLiteral(".state")})
                << "the launch went on opening boards";
        for (const auto& [path, bytes] : named)
            EXPECT_EQ(tdrtest::readFile(path), bytes) << path.toStdString();
    }
}

// Once the program has ended, by a quit or a SIGTERM, no lock is left in the Autosave folder: not
// for the kept board it reopened, nor for those it refused (one that does not read, and one whose
// tie names the kept file itself, which is named in the launch's alert rather than opened twice).
TEST(TandrelProcess, NoLockIsLeftInTheAutosaveFolderOnceTheProgramHasEnded)
{
    for (const bool quits : {true, false}) {
        SCOPED_TRACE(quits ? "quit" : "SIGTERM");
        QTemporaryDir home;
        const QDir autosaves(home.filePath(QStringLiteral("data/Tandrel/Autosave")));
        ASSERT_TRUE(QDir().mkpath(autosaves.path()));
        tdrtest::copyOfFixture(autosaves.path(), QStringLiteral("documents/board.tand"), QStringLiteral("kept.tand"));
        tdrtest::writeFile(autosaves.filePath(QStringLiteral("damaged.tand")), "<TandrelDocument");
        const QString selfTied = tdrtest::copyOfFixture(autosaves.path(), QStringLiteral("documents/board.tand"), QStringLiteral("self.tand"));
        tdrtest::writeFile(selfTied + QStringLiteral(".board"), selfTied.toUtf8());

        ProgramRun run(home.path(), {QStringLiteral("--commands"), QStringLiteral("--answer-alerts=1")});
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.lines.contains(QStringLiteral("error 2 files could not be opened."))) << run.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.lines.contains(
            QStringLiteral("reason “self.tand”, changes kept in %1: The file that names their board, “self.tand.board”, names a "
                           "file in the folder of kept changes, not a board. The file is left there.")
                .arg(QDir::toNativeSeparators(autosaves.path()))))
            << run.lines.join(QLatin1Char('\n')).toStdString();
        if (quits)
            run.send("quit");
        else
            run.terminate();
        EXPECT_TRUE(run.finishedNormally(quits ? 20000 : signalAllowance)) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(autosaves.entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"damaged.tand", "kept.tand", "self.tand", "self.tand.board"}));
    }
}

// Text typed into a note of a board with a file, or of an untitled board kept from the last
// launch, and left there, its edit open: the autosave takes it, so when the program is then
// killed, or ended by a signal while its main thread is held where it cannot hear it (an ending
// that saves nothing more), the next launch brings the text back.
TEST(TandrelProcess, TextLeftTypedInAnOpenEditComesBackAfterAKillOrAHeldEnding)
{
    // The autosave's delay and its write, on a busy machine.
    constexpr auto leftOpenFor = std::chrono::seconds(8);
    constexpr int heldEndingAllowance = int(std::chrono::milliseconds(heldAllowance).count()) + 4000;
    const QString typed = QStringLiteral("left open as typed");
    for (const bool untitled : {false, true}) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(untitled ? "untitled board" : "board with a file");
            SCOPED_TRACE(held ? "held ending" : "killed");
            QTemporaryDir home;
            QStringList files;
            if (untitled) {
                const QString autosaves = home.filePath(QStringLiteral("data/Tandrel/Autosave"));
                ASSERT_TRUE(QDir().mkpath(autosaves));
                tdrtest::copyOfFixture(autosaves, QStringLiteral("documents/board.tand"), QStringLiteral("kept.tand"));
            } else {
                files << tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"),
                                                QStringLiteral("board.tand"));
            }
            {
                ProgramRun run(home.path(), QStringList{QStringLiteral("--commands")} + files);
                ASSERT_TRUE(run.started());
                ASSERT_TRUE(run.waitForLaunch()) << run.remainingLines().join(QLatin1Char('\n')).toStdString();
                run.send("type " + typed.toUtf8());
                ASSERT_TRUE(run.waitForLine(QStringLiteral("done type")))
                    << run.remainingLines().join(QLatin1Char('\n')).toStdString();
                std::this_thread::sleep_for(leftOpenFor);
                if (held) {
                    const QString fifo = home.filePath(QStringLiteral("fifo"));
                    ASSERT_TRUE(tdrtest::makeFIFO(fifo));
                    run.send("hold-on-fifo " + fifo.toUtf8());
                    ASSERT_TRUE(run.waitForLine(QStringLiteral("holding")));
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    run.terminate();
                    EXPECT_EQ(run.exitStatus(heldEndingAllowance), std::optional<int>(1)) << run.log().toStdString();
                } else {
                    run.kill();
                }
            }
            const std::map<QString, QStringList> listed = documentsOfALaunch(home.path());
            const QString name = untitled ? QStringLiteral("Untitled") : QStringLiteral("board.tand");
            ASSERT_TRUE(listed.contains(name)) << listed.size();
            EXPECT_TRUE(listed.at(name).contains(typed)) << listed.at(name).join(QLatin1Char('|')).toStdString();
        }
    }
}
