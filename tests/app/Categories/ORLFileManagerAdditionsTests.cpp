// Files and folders: unique paths, the program's data folders with their console lines, links as
// aliases, and the desktop's programs for a file.
#include "Categories/HXApplicationAdditions.h"
#include "Categories/HXWindowAdditions.h"
#include "Categories/ORLFileManagerAdditions.h"
#include "Categories/ORLWorkspaceAdditions.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tdr::hx;

namespace {

// Makes an empty file, or empties one already there; it closes when the QFile goes out of scope. A
// failed assertion leaves only this helper, so the calling test is marked as failed but runs on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ORLFileManagerAdditions, UniquePathsCountUpAndKeepTheExtension)
{
    QTemporaryDir folder;
    const QString board = folder.filePath(QStringLiteral("Board.tand"));
    // A path nobody has taken comes back unchanged; the number appears only on a clash.
    EXPECT_EQ(uniquePathForPath(board), board);
    touch(board);
    EXPECT_EQ(uniquePathForPath(board), folder.filePath(QStringLiteral("Board-1.tand")));
    touch(folder.filePath(QStringLiteral("Board-1.tand")));
    EXPECT_EQ(uniquePathForPath(board), folder.filePath(QStringLiteral("Board-2.tand")));
    // Each separator has its own count: with a space the number starts at 1 again, although
    // Board-1 is taken.
    EXPECT_EQ(uniquePathForPath(board, QStringLiteral(" ")), folder.filePath(QStringLiteral("Board 1.tand")));

    // No extension: never a full stop; no separator: the number follows at once.
    const QString plain = folder.filePath(QStringLiteral("A"));
    touch(plain);
    // Passing nullopt means no separator at all, while leaving the argument out gives the hyphen.
    EXPECT_EQ(uniquePathForPath(plain, std::nullopt), folder.filePath(QStringLiteral("A1")));
    EXPECT_EQ(uniquePathForPath(plain), folder.filePath(QStringLiteral("A-1")));
    // A link to nothing still takes the name.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("A-1"))));
    // QFile::exists follows links and would call A-1 free, so the search has to notice the link
    // itself to arrive at 2.
    EXPECT_EQ(uniquePathForPath(plain), folder.filePath(QStringLiteral("A-2")));
}

TEST(ORLFileManagerAdditions, LinksAreAliases)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("file"));
    touch(file);
    ASSERT_TRUE(QFile::link(file, folder.filePath(QStringLiteral("to-file"))));
    ASSERT_TRUE(QFile::link(folder.path(), folder.filePath(QStringLiteral("to-folder"))));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("nothing")), folder.filePath(QStringLiteral("broken"))));

    // Starts as true so that the false below must have been written by the call.
    bool isDirectory = true;
    EXPECT_FALSE(isAliasAtPath(file, &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_TRUE(isAliasAtPath(folder.filePath(QStringLiteral("to-file")), &isDirectory));
    EXPECT_FALSE(isDirectory);
    // The flag describes what the link points to, not the link.
    EXPECT_TRUE(isAliasAtPath(folder.filePath(QStringLiteral("to-folder")), &isDirectory));
    EXPECT_TRUE(isDirectory);
    // A link whose target is missing is no alias, even though it exists on disk.
    EXPECT_FALSE(isAliasAtPath(folder.filePath(QStringLiteral("broken"))));
    // The flag is still true from the folder link, so this also checks that a call without a path
    // clears it.
    EXPECT_FALSE(isAliasAtPath(std::nullopt, &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(applicationsFolder());
}

TEST(ORLFileManagerAdditions, DataFoldersAndTheirConsoleLines)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(userLibraryFolder(), QDir::cleanPath(data));
    const QString name = QStringLiteral("HXFolderTest");
    // Clears what an interrupted run may have left. Only empty folders are removed this way, so
    // anything with content stays.
    QDir(data).rmpath(name + QStringLiteral("/Sub"));
    QDir(data).rmpath(name);

    // Not asked to create: the path all the same, nothing made.
    EXPECT_EQ(applicationSupportFolderWithName(name, false), QDir::cleanPath(data + QLatin1Char('/') + name));
    EXPECT_FALSE(QFileInfo::exists(data + QLatin1Char('/') + name));
    EXPECT_TRUE(applicationSupportFolderWithName(name, true));
    EXPECT_TRUE(QFileInfo(data + QLatin1Char('/') + name).isDir());

    // A file where the folder should be.
    const QString blocked = data + QStringLiteral("/HXFolderTestFile");
    // The data folder exists by now, because the call above has made a folder inside it.
    touch(blocked);
    // Starts with a value neither outcome gives, so the nullopt expected below must come from the
    // call.
    std::optional<QString> answer = QStringLiteral("unset");
    QStringList lines = tdrtest::captureLogLines([&] { answer = applicationSupportFolderWithName(QStringLiteral("HXFolderTestFile"), true); });
    EXPECT_EQ(answer, std::nullopt);
    ASSERT_EQ(lines.size(), 1);
    // Only the end of the line is compared, which leaves room for whatever the log puts in front
    // of the message.
    EXPECT_TRUE(lines.front().endsWith(QStringLiteral("Non-directory file already exists at '%1'.").arg(blocked)))
        << lines.front().toStdString();
    // Removed at once, so the next run does not start with the file in place.
    QFile::remove(blocked);

    // The program's subfolders one level deeper, and their own wording of a failed creation.
    const std::optional<QString> program = processesApplicationSupportFolder(true);
    ASSERT_TRUE(program);
    const QString sub = QStringLiteral("HXSubfolderTest");
    // Any leftover folder goes first, so that the creating call below has something to create.
    QDir(*program).rmdir(sub);
    EXPECT_EQ(processesApplicationSupportSubfolderWithName(sub, false), *program + QLatin1Char('/') + sub);
    EXPECT_EQ(processesApplicationSupportSubfolderWithName(sub, true), *program + QLatin1Char('/') + sub);
    EXPECT_TRUE(QFileInfo(*program + QLatin1Char('/') + sub).isDir());
    QDir(*program).rmdir(sub);
    // The slash asks for a folder inside a parent that is not there. Creation is expected to fail
    // here instead of making both levels, and to say so in one line.
    lines = tdrtest::captureLogLines([&] { answer = processesApplicationSupportSubfolderWithName(QStringLiteral("a/b"), true); });
    EXPECT_EQ(answer, std::nullopt);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().endsWith(
        QStringLiteral("failed to create directory '%1'.").arg(*program + QStringLiteral("/a/b"))))
        << lines.front().toStdString();
    QDir(data).rmdir(name);
}

TEST(ORLWorkspaceAdditions, NoProgramsForWhatIsNoFile)
{
    // A web address and a missing file both give no answer at all, which is different from an
    // empty list of programs.
    EXPECT_FALSE(applicationsForURL(QUrl(QStringLiteral("https://example.org/a.tand"))));
    EXPECT_FALSE(applicationsForURL(QUrl::fromLocalFile(QStringLiteral("/no/such/file.tand"))));
    EXPECT_FALSE(showContentsOfFolderInFileViewer(QStringLiteral("/no/such/folder")));
    // Whatever the desktop offers for a file, each answer is a desktop entry.
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    touch(text);
    // A machine may have no program for text files, so the entries are checked only when there is
    // an answer.
    if (const std::optional<QList<QUrl>> programs = applicationsForURL(QUrl::fromLocalFile(text))) {
        for (const QUrl& program : *programs)
            EXPECT_TRUE(program.toLocalFile().endsWith(QStringLiteral(".desktop"))) << program.toString().toStdString();
    }
}

TEST(HXApplicationAdditions, DarkModeFollowsThePalette)
{
    EXPECT_FALSE(isSandboxed());
    EXPECT_FALSE(supportsSecurityScopedBookmarks());
    EXPECT_FALSE(supportsTouchBar());
    // The palette belongs to the whole application and is put back at the end, or later tests
    // would run with changed colours.
    const QPalette original = QApplication::palette();
    int changes = 0;
    {
        // The observation lasts as long as the returned object, so the inner block decides when
        // listening ends.
        const std::unique_ptr<AppearanceObservation> observation = addEffectiveAppearanceObserver([&] { ++changes; });
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        QApplication::setPalette(dark);
        EXPECT_TRUE(usesDarkMode());
        // At least one, not exactly one: a single palette change may be reported more than once.
        EXPECT_GE(changes, 1);
        QPalette light = original;
        light.setColor(QPalette::Window, QColor(240, 240, 240));
        QApplication::setPalette(light);
        EXPECT_FALSE(usesDarkMode());
    }
    // The observation is gone by here. Restoring the palette is one more change, and the count
    // must not move with it.
    const int heard = changes;
    QApplication::setPalette(original);
    EXPECT_EQ(changes, heard);
}

TEST(HXWindowAdditions, CommittingAnEditGivesTheFocusBack)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    // A second field gives the focus another place to go, so finding it on the first one again
    // means something.
    layout->addWidget(new QLineEdit(&window));
    window.show();
    window.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    // Everything below depends on this: a field without focus has no running edit to commit.
    ASSERT_EQ(QApplication::focusWidget(), field);
    int finished = 0;
    QObject::connect(field, &QLineEdit::editingFinished, [&] { ++finished; });
    field->setText(QStringLiteral("typed"));
    endEditingAndCommit(window);
    // Exactly once: the edit is committed when the focus is taken away, and giving it back must
    // not commit again.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(QApplication::focusWidget(), field);

    window.resize(300, 120);
    // The checks below use the frame geometry, so the title bar and borders count towards the
    // window's place and width.
    placeTopCenter(window);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.frameGeometry().top(), visible.top());
    EXPECT_EQ(window.frameGeometry().left(), int((visible.width() - window.frameGeometry().width()) * 0.5));

    // Without a window both conversions answer with the zero point and do not pass the input
    // through.
    EXPECT_EQ(convertWindowLocationToScreenLocation(nullptr, QPointF(5, 5)), QPointF());
    EXPECT_EQ(convertScreenLocationToWindowLocation(nullptr, QPointF(5, 5)), QPointF());
    // The place on screen depends on the window manager, so only the round trip is checked: one
    // conversion must undo the other.
    const QPointF onScreen = convertWindowLocationToScreenLocation(&window, QPointF(5, 7));
    EXPECT_EQ(convertScreenLocationToWindowLocation(&window, onScreen), QPointF(5, 7));
}
