// The thumbnailer and the preview command as a file manager and a user run them: their pictures,
// their exit codes, hostile files, the sandbox, and the installed layout.
#include "quicklook/QuickLookBuildPaths.h"

#include "QLThoughtGroupViewController.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtMath>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exit codes of the commands (quicklook/commands/CommandSupport.h).
enum Code { success = 0, usageError = 2, inputUnreadable = 3, notABoard = 4, timedOut = 5, noPicture = 6, outputUnwritable = 7 };

struct CommandRun {
    int exitCode = -1;
    QString output;
    qint64 milliseconds = 0;
};

CommandRun run(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    CommandRun result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("did not finish");
        return result;
    }
    result.milliseconds = clock.elapsed();
    result.output = QString::fromLocal8Bit(process.readAll());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    return result;
}

CommandRun thumbnail(const QString& input, const QString& output, const QString& size = QStringLiteral("256"))
{
    return run(tdrtest::thumbnailerPath(), {QStringLiteral("-s"), size, input, output});
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A board of `count` notes on a grid.
QByteArray boardOfNotes(int count)
{
    QByteArray xml = "<?xml version=\"1.0\"?><TandrelDocument Version=\"1.2\"><Notes>";
    xml.reserve(count * 90 + 200);
    for (int i = 0; i < count; ++i) {
        const QByteArray at = QByteArray::number((i % 300) * 220) + ',' + QByteArray::number((i / 300) * 60);
        xml += "<Note ID=\"" + QByteArray::number(i + 1) + "\" Position=\"" + at + "\" Width=\"200\"><String>Note "
               + QByteArray::number(i + 1) + "</String></Note>";
    }
    return xml + "</Notes></TandrelDocument>";
}

// Keeps a copy of a picture for a person to look at.
void keepForLooking(const QString& picture, const QString& name)
{
    const QString folder = tdrtest::testOutputDir() + QStringLiteral("/quicklook");
    QDir().mkpath(folder);
    QFile::remove(folder + QLatin1Char('/') + name);
    QFile::copy(picture, folder + QLatin1Char('/') + name);
}

} // namespace

TEST(QuickLookCommands, ThumbnailsOfTheFixturesKeepWithinTheirSize)
{
    QTemporaryDir folder;
    for (const char* fixture : {"board.tand", "pictures.tand", "older-root.tand", "negative-coordinates.tand",
                                "write-rich-board.tand", "containers.tand"}) {
        SCOPED_TRACE(fixture);
        const QString output = folder.filePath(QStringLiteral("%1.png").arg(QLatin1String(fixture)));
        const CommandRun result = thumbnail(tdrtest::fixturePath(QStringLiteral("documents/") + QLatin1String(fixture)), output);
        ASSERT_EQ(result.exitCode, success) << result.output.toStdString();
        const QImage picture(output);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(std::max(picture.width(), picture.height()), 256);
        keepForLooking(output, QStringLiteral("thumbnail-%1.png").arg(QLatin1String(fixture)));
    }
    // A small size bounds the picture too.
    const QString tiny = folder.filePath(QStringLiteral("tiny.png"));
    ASSERT_EQ(thumbnail(tdrtest::fixturePath(QStringLiteral("documents/board.tand")), tiny, QStringLiteral("32")).exitCode,
              success);
    EXPECT_LE(std::max(QImage(tiny).width(), QImage(tiny).height()), 32);
}

TEST(QuickLookCommands, PreviewsAsPictureAndPage)
{
    QTemporaryDir folder;
    const QString board = tdrtest::fixturePath(QStringLiteral("documents/board.tand"));
    const QString png = folder.filePath(QStringLiteral("preview.png"));
    const CommandRun picture = run(tdrtest::previewCommandPath(), {board, png});
    ASSERT_EQ(picture.exitCode, success) << picture.output.toStdString();
    const QImage image(png);
    // One pixel per point: the notes' rectangle plus 10 on every side, as read in this process.
    const QSizeF size = tdr::QLThoughtGroupViewController::initWithURL(board)->previewSize();
    EXPECT_EQ(image.size(), QSize(qCeil(size.width()), qCeil(size.height())));
    keepForLooking(png, QStringLiteral("preview-board.png"));

    const QString pdf = folder.filePath(QStringLiteral("preview.pdf"));
    const CommandRun page = run(tdrtest::previewCommandPath(), {board, pdf});
    ASSERT_EQ(page.exitCode, success) << page.output.toStdString();
    const QByteArray bytes = readFile(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("/MediaBox [0 0 %1 %2]").arg(size.width(), 0, 'f', 6).arg(size.height(), 0, 'f', 6).toLatin1()))
        << bytes.left(2000).toStdString();
    keepForLooking(pdf, QStringLiteral("preview-board.pdf"));
}

TEST(QuickLookCommands, EachFailureHasItsCodeAndWritesNothing)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out.png"));
    const QString notXML = folder.filePath(QStringLiteral("notes.txt"));
    writeFile(notXML, "just some text");
    const QString otherRoot = folder.filePath(QStringLiteral("other.tand"));
    writeFile(otherRoot, "<?xml version=\"1.0\"?><Other/>");
    const QString truncated = folder.filePath(QStringLiteral("truncated.tand"));
    writeFile(truncated, boardOfNotes(20).left(700));
    const QString entities = folder.filePath(QStringLiteral("entities.tand"));
    writeFile(entities, "<?xml version=\"1.0\"?><!DOCTYPE TandrelDocument [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                        "<TandrelDocument><Notes><Note ID=\"1\"><String>&c;</String></Note></Notes></TandrelDocument>");
    const QString deep = folder.filePath(QStringLiteral("deep.tand"));
    writeFile(deep, "<?xml version=\"1.0\"?><TandrelDocument><Notes><Note ID=\"1\"><String>" + QByteArray(400 * 3, 'x').replace("xxx", "<b>")
                        + "</String></Note></Notes></TandrelDocument>");
    // One attribute past the bound on one element: refused before the parser compares them.
    const QString wide = folder.filePath(QStringLiteral("wide.tand"));
    {
        QByteArray attributes;
        for (int index = 0; index <= 256; ++index)
            attributes += " a" + QByteArray::number(index) + "=\"\"";
        writeFile(wide,
                  "<?xml version=\"1.0\"?><TandrelDocument><Notes><Note ID=\"1\"" + attributes
                      + "/></Notes></TandrelDocument>");
    }
    const QString oversized = folder.filePath(QStringLiteral("oversized.tand"));
    {
        QFile file(oversized);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(65) << 20)); // sparse: costs no disk
    }
    const struct {
        QStringList arguments;
        int code;
    } rows[] = {
        {{QStringLiteral("-s"), QStringLiteral("256"), QStringLiteral("/no/such/board.tand"), output}, inputUnreadable},
        {{QStringLiteral("-s"), QStringLiteral("256"), folder.path(), output}, inputUnreadable},
        {{QStringLiteral("-s"), QStringLiteral("256"), oversized, output}, inputUnreadable},
        {{QStringLiteral("-s"), QStringLiteral("256"), notXML, output}, notABoard},
        {{QStringLiteral("-s"), QStringLiteral("256"), otherRoot, output}, notABoard},
        {{QStringLiteral("-s"), QStringLiteral("256"), truncated, output}, notABoard},
        {{QStringLiteral("-s"), QStringLiteral("256"), entities, output}, notABoard},
        {{QStringLiteral("-s"), QStringLiteral("256"), deep, output}, notABoard},
        {{QStringLiteral("-s"), QStringLiteral("256"), wide, output}, notABoard},
        {{QStringLiteral("-s"), QStringLiteral("0"), notXML, output}, usageError},
        {{QStringLiteral("-x"), QStringLiteral("256"), notXML, output}, usageError},
        {{notXML, output}, usageError},
    };
    for (const auto& row : rows) {
        const CommandRun result = run(tdrtest::thumbnailerPath(), row.arguments);
        EXPECT_EQ(result.exitCode, row.code) << row.arguments.join(u' ').toStdString() << "\n" << result.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output)) << row.arguments.join(u' ').toStdString();
        if (row.arguments.contains(oversized)) {
            EXPECT_TRUE(result.output.contains(QStringLiteral("limit of 67108864 bytes"))) << result.output.toStdString();
        }
        // A refused depth names its limit.
        if (row.arguments.contains(deep)) {
            EXPECT_TRUE(result.output.contains(QStringLiteral("nested more than 256 deep"))) << result.output.toStdString();
        }
        if (row.arguments.contains(wide)) {
            EXPECT_TRUE(result.output.contains(QStringLiteral("more than 256 attributes")))
                << result.output.toStdString();
        }
    }
    EXPECT_EQ(run(tdrtest::previewCommandPath(), {tdrtest::fixturePath(QStringLiteral("documents/board.tand")),
                                                  folder.filePath(QStringLiteral("out.gif"))})
                  .exitCode,
              usageError);
    // Only the files the test made are there.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 7);
}

// A picture named as a FIFO, a device or a link to either is not written there: what stands there
// stays (the link's end too), and the command ends with its code for an output it cannot write.
TEST(QuickLookCommands, AnOutputThatIsNoRegularFileStaysAsItWas)
{
    QTemporaryDir folder;
    const QString board = folder.filePath(QStringLiteral("board.tand"));
    ASSERT_TRUE(QFile::copy(tdrtest::fixturePath(QStringLiteral("documents/board.tand")), board));
    const QString fifo = folder.filePath(QStringLiteral("fifo.png"));
    ASSERT_TRUE(tdrtest::makeFIFO(fifo));
    const QString device = folder.filePath(QStringLiteral("device.png"));
    const std::optional<QString> noDevice = tdrtest::makeNullDevice(device);
    QStringList outputs{fifo};
    for (const QString& end : noDevice ? QStringList{fifo} : QStringList{fifo, device}) {
        const QString link = folder.filePath(QStringLiteral("link-to-") + QFileInfo(end).fileName());
        ASSERT_TRUE(QFile::link(end, link));
        outputs << link;
    }
    if (!noDevice)
        outputs << device;
    for (const QString& output : outputs) {
        const tdrtest::FileNode node = tdrtest::nodeAt(output);
        const QString end = QFileInfo(output).canonicalFilePath();
        const tdrtest::FileNode endNode = tdrtest::nodeAt(end);
        const CommandRun result = thumbnail(board, output);
        EXPECT_EQ(result.exitCode, outputUnwritable) << output.toStdString() << "\n" << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(QStringLiteral("not a regular file"))) << result.output.toStdString();
        EXPECT_EQ(tdrtest::nodeAt(output), node) << output.toStdString();
        EXPECT_EQ(tdrtest::nodeAt(end), endNode) << end.toStdString();
    }
    if (noDevice)
        GTEST_SKIP() << noDevice->toStdString() << "; the device rows were left out.";
}

// The size a thumbnailer is asked for is bounded by the program itself: 4096 pixels, one more is a
// usage error that writes nothing, however good the board.
TEST(QuickLookCommands, TheLargestThumbnailSizeIsTheCommandsOwnBound)
{
    QTemporaryDir folder;
    const QString board = folder.filePath(QStringLiteral("board.tand"));
    ASSERT_TRUE(QFile::copy(tdrtest::fixturePath(QStringLiteral("documents/board.tand")), board));
    const struct {
        const char* size;
        int code;
    } rows[] = {{"4096", success}, {"4097", usageError}, {"99999999999", usageError}};
    for (const auto& row : rows) {
        const QString output = folder.filePath(QStringLiteral("out-%1.png").arg(QLatin1String(row.size)));
        const CommandRun result = thumbnail(board, output, QLatin1String(row.size));
        EXPECT_EQ(result.exitCode, row.code) << row.size << "\n" << result.output.toStdString();
        EXPECT_EQ(QFileInfo::exists(output), row.code == success) << row.size;
    }
}

// Boards made to hurt: each ends well within the deadline, with a bounded picture or none.
TEST(QuickLookCommands, HostileBoardsEndWithABoundedPictureOrNone)
{
    QTemporaryDir folder;
    QByteArray picture = "<?xml version=\"1.0\"?><TandrelDocument><Notes><Note ID=\"1\" Position=\"0,0\" Width=\"50\" "
                         "Height=\"50\"><ImageData Type=\"png\" Name=\"big.png\">";
    picture += QByteArray(30 << 20, 'A') + "</ImageData></Note></Notes></TandrelDocument>";
    const struct {
        const char* name;
        QByteArray contents;
    } boards[] = {
        {"archived-pattern.tand",
         "<?xml version=\"1.0\"?><TandrelDocument><Notes><Note ID=\"1\" Position=\"0,0\"><String>x</String></Note>"
         "</Notes><UISettings><BackgroundColor>pttn{040b73747265616d747970656481e803840140848484074e53436f6c6f72}"
         "</BackgroundColor></UISettings></TandrelDocument>"},
        {"huge-picture.tand", picture},
        {"far-note.tand", "<?xml version=\"1.0\"?><TandrelDocument><Notes><Note ID=\"1\" Position=\"0,0\"><String>near</String>"
                          "</Note><Note ID=\"2\" Position=\"1000000000.0,1000000000.0\"><String>far</String></Note></Notes>"
                          "</TandrelDocument>"},
        {"many-notes.tand", boardOfNotes(200000)},
    };
    for (const auto& board : boards) {
        SCOPED_TRACE(board.name);
        const QString input = folder.filePath(QLatin1String(board.name));
        writeFile(input, board.contents);
        const QString output = input + QStringLiteral(".png");
        const CommandRun result = thumbnail(input, output);
        EXPECT_LT(result.milliseconds, 25000);
        ASSERT_TRUE(result.exitCode == success || result.exitCode == timedOut || result.exitCode == noPicture)
            << result.exitCode << "\n" << result.output.toStdString();
        if (result.exitCode == success) {
            const QImage made(output);
            ASSERT_FALSE(made.isNull());
            EXPECT_LE(std::max(made.width(), made.height()), 256);
            keepForLooking(output, QStringLiteral("hostile-%1.png").arg(QLatin1String(board.name)));
        } else {
            EXPECT_FALSE(QFileInfo::exists(output));
        }
    }
    // The far note's preview at one pixel per point would be gigantic (the board keeps it within
    // its limit, 16,777,215 points): no picture, nothing written.
    const QString far = folder.filePath(QStringLiteral("far-note.tand"));
    const CommandRun preview = run(tdrtest::previewCommandPath(), {far, folder.filePath(QStringLiteral("far.png"))});
    EXPECT_EQ(preview.exitCode, noPicture) << preview.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("far.png"))));
}

// Boards well within the size limit that would take longer to draw than a file browser waits:
// past a bound, the command ends at once, names the bound and writes nothing; at it, or where the
// long texts are too small to read in the thumbnail, it draws as before.
TEST(QuickLookCommands, BoardsPastWhatAPictureIsMadeOfNameTheBound)
{
    const auto board = [](const QByteArray& notes, const QByteArray& labels = QByteArray()) {
        return "<?xml version=\"1.0\"?><TandrelDocument Version=\"1.2\"><Notes>" + notes + "</Notes><Labels>" + labels
            + "</Labels></TandrelDocument>";
    };
    // `count` notes with `characters` of text each, `apart` points from one another.
    const auto notesOfText = [](int count, int characters, int apart) {
        QByteArray notes;
        for (int i = 0; i < count; ++i)
            notes += "<Note ID=\"" + QByteArray::number(i + 1) + "\" Position=\"" + QByteArray::number(i * apart)
                + ",0\" Width=\"200\"><String>" + QByteArray("xxxxxxx ").repeated(characters / 8)
                + QByteArray(characters % 8, 'x') + "</String></Note>";
        return notes;
    };
    // Empty notes 40 points apart, 500 to a row: a board of that many notes cheap to read and to
    // draw (at one point they would be drawn large, each over the others).
    QByteArray notesAtTheBound;
    for (int i = 0; i < 250000; ++i)
        notesAtTheBound += "<Note Position=\"" + QByteArray::number(i % 500 * 40) + ","
            + QByteArray::number(i / 500 * 40) + "\"/>";
    const QByteArray emptyNotes = notesAtTheBound + "<Note/>";
    // Refused by the parser, which counts every element: not read as a board.
    const QByteArray emptyElements = board(notesOfText(1, 10, 0), QByteArray("<x/>").repeated(3000000));
    // Notes 1…count each naming `named` (itself included), all at one point, so their lines are
    // cheap to draw.
    const auto notesNaming = [](int count, const QByteArray& named) {
        QByteArray notes;
        for (int i = 1; i <= count; ++i)
            notes += "<Note ID=\"" + QByteArray::number(i) + "\" Position=\"0,0\"><ConnectedNoteIDs>" + named
                + "</ConnectedNoteIDs></Note>";
        return notes;
    };
    // 707 notes all joined make 249,571 connections; one more naming 429 of them, 250,000.
    const QByteArray connectionsAtTheBound = notesNaming(707, "1-707")
        + "<Note ID=\"708\"><ConnectedNoteIDs>1-429</ConnectedNoteIDs></Note>";
    const struct {
        const char* name;
        QByteArray contents;
        const char* bound; // none: drawn
        int code = noPicture;
    } rows[] = {
        {"many-notes", board(emptyNotes), "more than 250000 notes"},
        {"long-note", board(notesOfText(1, 1000001, 0)), "longer than 1000000 characters"},
        {"long-label", board(notesOfText(2, 10, 300), "<label IDs=\"1,2\">" + QByteArray(1000001, 'x') + "</label>"),
         "longer than 1000000 characters"},
        {"legible-texts", board(notesOfText(5, 900000, 0)), "more than 4000000 characters of text"},
        {"many-elements", emptyElements, "more than 3000000 elements", notABoard},
        {"many-connections",
         board(notesNaming(707, "1-707") + "<Note ID=\"708\"><ConnectedNoteIDs>1-430</ConnectedNoteIDs></Note>"),
         "more than 250000 connections"},
        {"every-note-naming-every-note", board(notesNaming(20000, "1-20000")), "more than 250000 connections"},
        {"note-at-the-bound", board(notesOfText(1, 1000000, 0)), nullptr, success},
        {"notes-at-the-bound", board(notesAtTheBound), nullptr, success},
        {"connections-at-the-bound", board(connectionsAtTheBound), nullptr, success},
        // Sets naming huge ranges of ids no note holds cost the notes they name: none.
        {"ranges-naming-no-note", board(notesNaming(120000, "200000-9000000000000000000")), nullptr, success},
        {"texts-too-small-to-read", board(notesOfText(5, 900000, 5000)), nullptr, success},
    };
    QTemporaryDir folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString input = folder.filePath(QLatin1String(row.name) + QStringLiteral(".tand"));
        writeFile(input, row.contents);
        const QString output = input + QStringLiteral(".png");
        const CommandRun result = thumbnail(input, output);
        EXPECT_EQ(result.exitCode, row.code) << result.output.toStdString();
        if (row.bound) {
            EXPECT_TRUE(result.output.contains(QLatin1String(row.bound))) << result.output.toStdString();
            EXPECT_FALSE(QFileInfo::exists(output));
        } else {
            EXPECT_FALSE(QImage(output).isNull());
        }
    }
}

// The system folders a sandboxed program needs: /usr read-only, and the links into it that
// merged-/usr systems have at the root.
QStringList systemFoldersReadOnly()
{
    QStringList arguments = {QStringLiteral("--ro-bind"), QStringLiteral("/usr"), QStringLiteral("/usr")};
    for (const char* link : {"lib", "lib64", "bin"})
        if (QFileInfo(QStringLiteral("/%1").arg(QLatin1String(link))).isSymLink())
            arguments << QStringLiteral("--symlink") << QStringLiteral("usr/%1").arg(QLatin1String(link))
                      << QStringLiteral("/%1").arg(QLatin1String(link));
    return arguments;
}

// Where the kernel refuses new namespaces (a chroot, many CI containers), bubblewrap cannot make
// any sandbox: say why, so the test can step aside with it.
QString whyBubblewrapCannotRun(const QString& bwrap)
{
    QStringList arguments = {QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent")};
    arguments << systemFoldersReadOnly() << QStringLiteral("true");
    const CommandRun probe = run(bwrap, arguments, 30000);
    if (probe.exitCode == 0)
        return {};
    return QStringLiteral("bubblewrap cannot make a sandbox on this machine (%1)").arg(probe.output.trimmed());
}

// The thumbnailer needs no home, no display, no network and no writable place but its output.
TEST(QuickLookCommands, TheThumbnailerRunsInASandbox)
{
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    ASSERT_FALSE(bwrap.isEmpty()) << "bubblewrap is in scripts/debian-packages.txt";
    if (const QString why = whyBubblewrapCannotRun(bwrap); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir folder;
    const QString board = tdrtest::fixturePath(QStringLiteral("documents/board.tand"));
    const QString reference = folder.filePath(QStringLiteral("reference.png"));
    ASSERT_EQ(thumbnail(board, reference).exitCode, success);

    QTemporaryDir sandboxOutput;
    const QString binary = tdrtest::binaryDirectory();
    QStringList arguments = {QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"), QStringLiteral("--clearenv")};
    arguments << systemFoldersReadOnly() << QStringLiteral("--ro-bind") << QStringLiteral("/etc/fonts") << QStringLiteral("/etc/fonts")
              << QStringLiteral("--ro-bind") << binary << binary << QStringLiteral("--ro-bind") << board
              << QStringLiteral("/input/board.tand") << QStringLiteral("--bind") << sandboxOutput.path()
              << QStringLiteral("/output") << QStringLiteral("--proc") << QStringLiteral("/proc") << QStringLiteral("--dev")
              << QStringLiteral("/dev") << tdrtest::thumbnailerPath() << QStringLiteral("-s") << QStringLiteral("256")
              << QStringLiteral("/input/board.tand") << QStringLiteral("/output/board.png");
    const CommandRun result = run(bwrap, arguments);
    ASSERT_EQ(result.exitCode, success) << result.output.toStdString();
    // No home, cache or runtime folder to write: a good board still leaves nothing in the log.
    EXPECT_EQ(result.output, QString());
    EXPECT_EQ(QDir(sandboxOutput.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("board.png")});
    EXPECT_EQ(QImage(sandboxOutput.filePath(QStringLiteral("board.png"))), QImage(reference));
}

// Boards the program reads without a fault leave nothing in the log, where no home or cache can
// be written either, and whatever the readers note about them on the way.
TEST(QuickLookCommands, GoodBoardsLeaveNothingInTheLog)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QLatin1String(variable), QStringLiteral("/nonexistent"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    QTemporaryDir folder;
    for (const char* fixture : {"board.tand", "locked.tand", "legacy-version.tand", "containers.tand", "pictures.tand"}) {
        const QString output = folder.filePath(QStringLiteral("%1.png").arg(QLatin1String(fixture)));
        const CommandRun result = run(tdrtest::thumbnailerPath(),
                                      {QStringLiteral("-s"), QStringLiteral("256"),
                                       tdrtest::fixturePath(QStringLiteral("documents/") + QLatin1String(fixture)), output},
                                      120000, environment);
        EXPECT_EQ(result.exitCode, success) << fixture;
        EXPECT_EQ(result.output, QString()) << fixture;
    }
}

// `cmake --install` lays the programs, the plug-in and the entries out for the desktop; the
// installed thumbnailer makes the same thumbnail.
TEST(QuickLookCommands, TheInstalledLayout)
{
    QTemporaryDir prefix;
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty());
    const CommandRun install = run(cmake, {QStringLiteral("--install"), tdrtest::binaryDirectory(), QStringLiteral("--prefix"),
                                    prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    for (const char* path : {"bin/tandrel", "bin/tandrel-thumbnailer", "bin/tandrel-preview", "lib/tandrel/TandrelQuickLookPlugin.so",
                             "share/applications/tandrel.desktop", "share/mime/packages/tandrel.xml",
                             "share/thumbnailers/tandrel.thumbnailer", "share/icons/hicolor/scalable/apps/tandrel.svg",
                             "share/icons/hicolor/scalable/mimetypes/application-x-tandrel.svg"})
        EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QLatin1String(path)))) << path;
    EXPECT_FALSE(QDir(prefix.filePath(QStringLiteral("share/tandrel"))).isEmpty());
    const QString desktop = QString::fromUtf8(readFile(prefix.filePath(QStringLiteral("share/applications/tandrel.desktop"))));
    EXPECT_TRUE(desktop.contains(QStringLiteral("Exec=\"%1/bin/tandrel\" %F").arg(prefix.path()))) << desktop.toStdString();
    const QString entry = QString::fromUtf8(readFile(prefix.filePath(QStringLiteral("share/thumbnailers/tandrel.thumbnailer"))));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Thumbnailer Entry]")));
    EXPECT_TRUE(entry.contains(QStringLiteral("TryExec=%1/bin/tandrel-thumbnailer\n").arg(prefix.path()))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"%1/bin/tandrel-thumbnailer\" -s %s %i %o\n").arg(prefix.path())));
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-tandrel;")));

    QTemporaryDir folder;
    const QString board = tdrtest::fixturePath(QStringLiteral("documents/board.tand"));
    const QString built = folder.filePath(QStringLiteral("built.png"));
    const QString installed = folder.filePath(QStringLiteral("installed.png"));
    ASSERT_EQ(thumbnail(board, built).exitCode, success);
    const CommandRun result = run(prefix.filePath(QStringLiteral("bin/tandrel-thumbnailer")),
                           {QStringLiteral("-s"), QStringLiteral("256"), board, installed});
    ASSERT_EQ(result.exitCode, success) << result.output.toStdString();
    EXPECT_EQ(QImage(installed), QImage(built));
}
