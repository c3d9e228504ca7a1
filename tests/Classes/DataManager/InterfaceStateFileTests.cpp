#include "Classes/DataManager/InterfaceStateFile.h"

#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLElement.h"
#include "PerUserFilesTestSupport.h"
#include "PrivateFolderTestSupport.h"
#include "UISettings/InterfaceUISettingsTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tdr;
using tdrtest::fieldsOf;

namespace {

const QUuid documentID = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));

class InterfaceStateFileTest : public ::testing::Test {
protected:
    tdrtest::CleanPerUserFolder clean;
    tdrtest::TextCheckingPreferences preferences{{false, false, false, false, false, false, false}};

    static QString statesFolder()
    {
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            + QStringLiteral("/Tandrel/States");
    }
    static QString statePath() { return statesFolder() + QStringLiteral("/6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B.state"); }

    // What a window, its canvas and its settings show after a user has worked in it.
    static LiveInterfaceState busyWindow()
    {
        LiveInterfaceState live;
        live.windowFrame = QStringLiteral("120 80 1024 768");
        live.isFullScreen = true;
        live.scrollPoint = QPointF(10.04, 20.06);
        live.scaleFactor = 1.25;
        live.selection = IndexSet{0, 1, 2, 7};
        live.moveMode = true;
        return live;
    }

    static QString written(const InterfaceUISettings& settings, const LiveInterfaceState& live)
    {
        return QString::fromUtf8(InterfaceStateFile::document(settings, live).xmlDataWithPrettyPrint());
    }
};

} // namespace

TEST_F(InterfaceStateFileTest, TheFileIsNamedByTheDocumentsUUIDInsideStates)
{
    EXPECT_EQ(InterfaceStateFile::fileName(documentID), QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B.state"));
    PerUserFileInfo info = InterfaceStateFile::fileInfo(documentID);
    EXPECT_EQ(info.path, statePath());
    EXPECT_FALSE(info.exists);
    EXPECT_FALSE(QFileInfo::exists(statesFolder())); // asking creates nothing

    EXPECT_TRUE(InterfaceStateFile::write(documentID, InterfaceUISettings(), LiveInterfaceState()));
    info = InterfaceStateFile::fileInfo(documentID);
    EXPECT_TRUE(info.exists);
    EXPECT_TRUE(QFileInfo(statePath()).isFile());
}

// A document's "ID" text never reaches the file name as text: only a UUID does.
TEST_F(InterfaceStateFileTest, NoDocumentIdentifierNamesAFileOutsideStates)
{
    const QRegularExpression uuidName(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.state$"));
    for (const char* text : {"../../x", "a/b", "..", "{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}/../../x", "", "\0"}) {
        const QUuid id = QUuid::fromString(QLatin1String(text));
        EXPECT_TRUE(uuidName.match(InterfaceStateFile::fileName(id)).hasMatch()) << text;
        EXPECT_EQ(QFileInfo(*InterfaceStateFile::fileInfo(id).path).path(), statesFolder()) << text;
    }
}

TEST_F(InterfaceStateFileTest, ABusyWindowIsWrittenInTheFilesOrder)
{
    InterfaceUISettings settings;
    tdrtest::changeEveryStoredField(settings);
    EXPECT_EQ(written(settings, busyWindow()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<TandrelUISettings>\n"
                             "  <WindowFrame FullScreen=\"Yes\">120 80 1024 768</WindowFrame>\n"
                             "  <Inspector Show=\"Yes\">\n"
                             "    <CollapseNoteFormatOptions>Yes</CollapseNoteFormatOptions>\n"
                             "    <CollapseNoteStyles>No</CollapseNoteStyles>\n"
                             "    <CollapseDocumentSettings>Yes</CollapseDocumentSettings>\n"
                             "  </Inspector>\n"
                             "  <ScrollPoint>10.0,20.1</ScrollPoint>\n"
                             "  <ScaleFactor>1.3</ScaleFactor>\n"
                             "  <Selection>0-2,7</Selection>\n"
                             "  <MoveMode>Yes</MoveMode>\n"
                             "  <Guides>Yes</Guides>\n"
                             "  <SpellCheckEnabled>Yes</SpellCheckEnabled>\n"
                             "  <GrammarCheckEnabled>Yes</GrammarCheckEnabled>\n"
                             "  <CorrectionEnabled>Yes</CorrectionEnabled>\n"
                             "  <SmartCopyPaste>Yes</SmartCopyPaste>\n"
                             "  <SmartQuotes>Yes</SmartQuotes>\n"
                             "  <SmartDashes>Yes</SmartDashes>\n"
                             "  <SmartInsertAndDelete>Yes</SmartInsertAndDelete>\n"
                             "  <Substitutions>Yes</Substitutions>\n"
                             "  <HideFooter>Yes</HideFooter>\n"
                             "</TandrelUISettings>\n"));
}

// Switches that are off leave no trace; the settings' own restore values are never written.
TEST_F(InterfaceStateFileTest, AQuietWindowWritesOnlyTheInspectorAndTheZoom)
{
    InterfaceUISettings settings;
    settings.setWindowFrame(QStringLiteral("1 2 3 4"));
    settings.setScaleFactor(3.0);
    settings.setSelection(IndexSet{5});
    settings.setMoveMode(true);
    EXPECT_EQ(written(settings, LiveInterfaceState()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<TandrelUISettings>\n"
                             "  <Inspector Show=\"No\">\n"
                             "    <CollapseNoteFormatOptions>No</CollapseNoteFormatOptions>\n"
                             "    <CollapseNoteStyles>Yes</CollapseNoteStyles>\n"
                             "    <CollapseDocumentSettings>No</CollapseDocumentSettings>\n"
                             "  </Inspector>\n"
                             "  <ScaleFactor>1.0</ScaleFactor>\n"
                             "</TandrelUISettings>\n"));
}

TEST_F(InterfaceStateFileTest, FullScreenIsWrittenOnlyWithAWindow)
{
    LiveInterfaceState live;
    live.isFullScreen = true;
    EXPECT_FALSE(written(InterfaceUISettings(), live).contains(QStringLiteral("FullScreen")));
    live.windowFrame = QStringLiteral("0 0 10 10");
    live.isFullScreen = false;
    EXPECT_TRUE(written(InterfaceUISettings(), live).contains(QStringLiteral("<WindowFrame>0 0 10 10</WindowFrame>")));
}

// Written, read back and applied to the settings of a newly opened document.
TEST_F(InterfaceStateFileTest, WhatIsWrittenComesBackWhenTheDocumentReopens)
{
    InterfaceUISettings settings;
    tdrtest::changeEveryStoredField(settings);
    const LiveInterfaceState live = busyWindow();
    ASSERT_TRUE(InterfaceStateFile::write(documentID, settings, live));

    const std::optional<XMLElement> root = InterfaceStateFile::readRoot(documentID);
    ASSERT_TRUE(root.has_value());
    InterfaceUISettings reopened;
    reopened.update(*root);

    InterfaceUISettings expected;
    tdrtest::changeEveryStoredField(expected);
    expected.setScaleFactor(1.3); // rounded to tenths
    expected.setScrollPoint(QPointF(10.0, 20.1));
    EXPECT_EQ(fieldsOf(reopened), fieldsOf(expected));
}

// A switch turned off is not written, so it comes back as the preference says.
TEST_F(InterfaceStateFileTest, ASwitchTurnedOffReopensAtItsPreference)
{
    InterfaceUISettings settings;
    settings.setIsContinuousSpellCheckingEnabled(false);
    settings.setShowInspector(false);
    ASSERT_TRUE(InterfaceStateFile::write(documentID, settings, LiveInterfaceState()));

    const tdrtest::TextCheckingPreferences spellingOn{{true, false, false, false, false, false, false}};
    InterfaceUISettings reopened;
    reopened.setShowInspector(true);
    reopened.update(*InterfaceStateFile::readRoot(documentID));
    EXPECT_TRUE(reopened.isContinuousSpellCheckingEnabled());
    EXPECT_FALSE(reopened.showInspector()); // "Inspector" is always written
}

// Each write alone, and many together with one sync at their end (the end of the program): the
// same files, whole, and nothing else left in the folder.
class InterfaceStateFileSyncTest : public InterfaceStateFileTest, public ::testing::WithParamInterface<bool> {
protected:
    bool syncsTogether() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(EachAndTogether, InterfaceStateFileSyncTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Together" : "Each"; });

TEST_P(InterfaceStateFileSyncTest, AnotherWriteReplacesTheWholeFile)
{
    const QUuid otherID = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3}"));
    {
        std::optional<InterfaceStateFile::DeferredSync> together;
        if (syncsTogether())
            together.emplace();
        ASSERT_TRUE(InterfaceStateFile::write(documentID, InterfaceUISettings(), busyWindow()));
        ASSERT_TRUE(InterfaceStateFile::write(otherID, InterfaceUISettings(), busyWindow()));
        ASSERT_TRUE(InterfaceStateFile::write(documentID, InterfaceUISettings(), LiveInterfaceState()));
    }
    EXPECT_EQ(tdrtest::readFile(statePath()),
              InterfaceStateFile::document(InterfaceUISettings(), LiveInterfaceState()).xmlDataWithPrettyPrint());
    EXPECT_EQ(tdrtest::readFile(statesFolder() + QLatin1Char('/') + InterfaceStateFile::fileName(otherID)),
              InterfaceStateFile::document(InterfaceUISettings(), busyWindow()).xmlDataWithPrettyPrint());
    QStringList expected{QFileInfo(statePath()).fileName(), InterfaceStateFile::fileName(otherID)};
    expected.sort();
    EXPECT_EQ(QDir(statesFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// The disk gives out (here: a file-size limit below the new file's size) while the state file is
// written: the earlier file stays byte for byte and the system's reason is logged. The state file
// is small enough to sit in a write buffer until the very end, where such a failure used to pass.
TEST_P(InterfaceStateFileSyncTest, AWriteTheDiskCannotTakeLeavesTheEarlierFileAlone)
{
    ASSERT_TRUE(InterfaceStateFile::write(documentID, InterfaceUISettings(), LiveInterfaceState()));
    const QByteArray before = tdrtest::readFile(statePath());
    ASSERT_FALSE(before.isEmpty());
    InterfaceUISettings busy;
    tdrtest::changeEveryStoredField(busy);
    const qsizetype newSize = InterfaceStateFile::document(busy, busyWindow()).xmlDataWithPrettyPrint().size();
    ASSERT_GT(newSize, 400);

    const std::optional<QByteArray> reply = tdrtest::runInChildProcess([&] {
        tdrtest::limitFileSizeOfThisProcess(newSize / 2);
        std::optional<InterfaceStateFile::DeferredSync> together;
        if (syncsTogether())
            together.emplace();
        bool wrote = true;
        const QStringList lines = tdrtest::captureLogLines([&] { wrote = InterfaceStateFile::write(documentID, busy, busyWindow()); });
        return (wrote ? QStringLiteral("written") : QStringLiteral("failed")).toUtf8() + '\n' + lines.join(QLatin1Char('\n')).toUtf8();
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, QByteArray("failed\nError: Could not save UI state (state file exists). Error: File too large"));
    EXPECT_EQ(tdrtest::readFile(statePath()), before);
    EXPECT_EQ(QDir(statesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(statePath()).fileName()});
}

// A state file that is a link to a FIFO (or to a device): saving the window's state, at a quit or
// at an unattended end, leaves the FIFO and the link as they were and logs what it refused. A link
// to a regular file is written through.
TEST_P(InterfaceStateFileSyncTest, AStateFileLinkedToAFIFOIsLeftAsItWas)
{
    QTemporaryDir elsewhere;
    const QString fifo = elsewhere.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(statesFolder()));
    ASSERT_TRUE(QFile::link(fifo, statePath()));

    bool wrote = true;
    QStringList lines;
    {
        std::optional<InterfaceStateFile::DeferredSync> together;
        if (syncsTogether())
            together.emplace();
        lines = tdrtest::captureLogLines([&] { wrote = InterfaceStateFile::write(documentID, InterfaceUISettings(), busyWindow()); });
    }
    EXPECT_FALSE(wrote);
    const QString said = QStringLiteral("“%1” leads to “%2”, a FIFO, not a regular file").arg(statePath(), fifo);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Error: Not written, left as it is: ") + said,
                                  QStringLiteral("Error: Could not save UI state (state file exists). Error: ") + said}));
    EXPECT_TRUE(QFileInfo(statePath()).isSymLink());
    EXPECT_EQ(QFileInfo(statePath()).symLinkTarget(), fifo);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(QDir(statesFolder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(statePath()).fileName()});
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"fifo"});

    // A link to a regular file is still written through.
    const QString real = elsewhere.filePath(QStringLiteral("real.state"));
    tdrtest::writeFile(real, "<old/>");
    ASSERT_TRUE(QFile::remove(statePath()));
    ASSERT_TRUE(QFile::link(real, statePath()));
    {
        std::optional<InterfaceStateFile::DeferredSync> together;
        if (syncsTogether())
            together.emplace();
        EXPECT_TRUE(InterfaceStateFile::write(documentID, InterfaceUISettings(), busyWindow()));
    }
    EXPECT_TRUE(QFileInfo(statePath()).isSymLink());
    EXPECT_EQ(tdrtest::readFile(real), InterfaceStateFile::document(InterfaceUISettings(), busyWindow()).xmlDataWithPrettyPrint());
}

// Whichever way the program ends (a quit writes each file, an unattended end syncs them together),
// a state file is the user's alone in a folder that is too: also a file and a folder an earlier
// run left readable by others.
TEST_P(InterfaceStateFileSyncTest, TheStateFileAndItsFolderAreTheUsersAlone)
{
    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "found open to others" : "made");
        QDir(statesFolder()).removeRecursively();
        if (leftOpen) {
            tdrtest::writeFile(statePath(), "<TandrelUISettings/>");
            ASSERT_TRUE(QFile::setPermissions(statePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
            ASSERT_TRUE(QFile::setPermissions(statesFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                  | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                                  | QFile::ExeOther));
        }
        {
            std::optional<InterfaceStateFile::DeferredSync> together;
            if (syncsTogether())
                together.emplace();
            ASSERT_TRUE(InterfaceStateFile::write(documentID, InterfaceUISettings(), busyWindow()));
        }
        EXPECT_EQ(tdrtest::permissionsOf(statePath()), mode_t(0600));
        EXPECT_EQ(tdrtest::permissionsOf(statesFolder()), mode_t(0700));
    }
}

// A States folder an earlier version left open to others, with state files open too: the first
// time this run reads or writes a state file, the folder is closed to other users and so is every
// regular file of the user's in it, each keeping its owner's own rights. What is no regular file of
// the user's (a link and its end, a FIFO, a folder, another user's file) is left as it is.
TEST_F(InterfaceStateFileTest, AStatesFolderFoundOpenIsClosedWithItsFilesWhenFirstUsed)
{
    const QUuid otherID = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3}"));
    const struct {
        const char* name;
        std::function<void()> firstUse;
    } cases[] = {
        {"read first", [] { InterfaceStateFile::readRoot(documentID); }},
        {"written first", [] { InterfaceStateFile::write(documentID, InterfaceUISettings(), LiveInterfaceState()); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A data folder this run has not used yet.
        QTemporaryDir home;
        const tdrtest::ScopedDataHome dataHome(home.filePath(QStringLiteral("data")));
        tdrtest::writeFile(statePath(), "<TandrelUISettings/>");
        const tdrtest::PrivateFolderFoundOpen found(statesFolder(),
                                                    {QFileInfo(statePath()).fileName(), InterfaceStateFile::fileName(otherID)});
        tdrtest::captureLogLines(each.firstUse);
        EXPECT_EQ(found.whatIsWrong(), QStringList());
    }
}

// The States folder cannot be made (the data folder, or the program's folder, read-only): the
// failed write gives the folder's reason, not that of a file written into a folder that is not
// there.
TEST_F(InterfaceStateFileTest, AStateFileWhoseFolderCannotBeMadeSaysWhy)
{
    const QString programFolder = QFileInfo(statesFolder()).path();
    const struct {
        const char* name;
        QString readOnly;
    } cases[] = {
        {"read-only data folder", QFileInfo(programFolder).path()},
        {"read-only program folder", programFolder},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QDir(programFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(each.readOnly));
        ASSERT_TRUE(QFile::setPermissions(each.readOnly, QFile::ReadOwner | QFile::ExeOwner));
        const std::optional<QByteArray> reply = tdrtest::runInChildProcess([&] {
            if (!tdrtest::dropFileAccessOverrideOfThisThread())
                return QByteArray("skip: the permission override cannot be given up");
            if (QDir().mkdir(QDir(each.readOnly).filePath(QStringLiteral("probe"))))
                return QByteArray("skip: the folder stays writable");
            bool wrote = true;
            const QStringList lines = tdrtest::captureLogLines(
                [&] { wrote = InterfaceStateFile::write(documentID, InterfaceUISettings(), LiveInterfaceState()); });
            return ((wrote ? QStringLiteral("written\n") : QString()) + lines.join(QLatin1Char('\n'))).toUtf8();
        });
        QFile::setPermissions(each.readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(reply);
        if (reply->startsWith("skip: "))
            GTEST_SKIP() << reply->constData();
        EXPECT_EQ(QString::fromUtf8(*reply).split(QLatin1Char('\n')),
                  (QStringList{QStringLiteral("Error: Could not create state folder directory: Permission denied"),
                               QStringLiteral("Error: Could not save UI state (state file exists). Error: Permission denied")}));
    }
}

TEST_F(InterfaceStateFileTest, UnusableStateFilesAreIgnoredWithTheirMessage)
{
    const struct {
        const char* contents;
        QStringList lines;
    } cases[] = {
        {"not xml at all", {QStringLiteral("Error: Could not load UI state file")}},
        {"", {QStringLiteral("Error: Could not load UI state file")}},
        {"<TandrelDocument><ScaleFactor>2</ScaleFactor></TandrelDocument>", {QStringLiteral("Error: No known root element")}},
        {"<tandreluisettings/>", {QStringLiteral("Error: No known root element")}},
        {"<TandrelUISettings><ScaleFactor>2</ScaleFactor></TandrelUISettings>", {}},
    };
    for (const auto& item : cases) {
        tdrtest::writeFile(statePath(), item.contents);
        std::optional<XMLElement> root;
        const QStringList lines = tdrtest::captureLogLines([&] { root = InterfaceStateFile::readRoot(documentID); });
        EXPECT_EQ(lines, item.lines) << item.contents;
        EXPECT_EQ(root.has_value(), item.lines.isEmpty()) << item.contents;
    }
}

TEST_F(InterfaceStateFileTest, NoStateFileIsNoMessage)
{
    std::optional<XMLElement> root;
    EXPECT_EQ(tdrtest::captureLogLines([&] { root = InterfaceStateFile::readRoot(documentID); }), QStringList());
    EXPECT_FALSE(root.has_value());

    // A folder where the file should be is something there, but no file.
    ASSERT_TRUE(QDir().mkpath(statePath()));
    EXPECT_EQ(tdrtest::captureLogLines([&] { root = InterfaceStateFile::readRoot(documentID); }),
              QStringList{QStringLiteral("Error: Could not load UI state file")});
}

TEST_F(InterfaceStateFileTest, AFolderThatCannotBeMadeIsLoggedAndTheWriteStillTried)
{
    const QString programFolder = QFileInfo(statesFolder()).path();
    ASSERT_TRUE(QDir().mkpath(programFolder));
    tdrtest::writeFile(statesFolder(), "a file where the folder should be");

    bool wrote = true;
    const QStringList lines = tdrtest::captureLogLines(
        [&] { wrote = InterfaceStateFile::write(documentID, InterfaceUISettings(), LiveInterfaceState()); });
    EXPECT_FALSE(wrote);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Error: Could not create state folder directory: "))) << lines[0].toStdString();
    EXPECT_GT(lines[0].size(), QStringLiteral("Error: Could not create state folder directory: ").size());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Error: Could not save UI state (state file exists). Error: ")))
        << lines[1].toStdString();
    EXPECT_EQ(tdrtest::readFile(statesFolder()), QByteArray("a file where the folder should be"));
}

TEST_F(InterfaceStateFileTest, WithoutAnApplicationSupportFolderNothingIsReadOrWritten)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    tdrtest::writeFile(scratch.filePath(QStringLiteral("file")), "x");
    const tdrtest::ScopedDataHome home(scratch.filePath(QStringLiteral("file/data")));

    const PerUserFileInfo info = InterfaceStateFile::fileInfo(documentID);
    EXPECT_FALSE(info.path.has_value());
    EXPECT_FALSE(info.exists);
    bool wrote = true;
    const QStringList lines = tdrtest::captureLogLines(
        [&] { wrote = InterfaceStateFile::write(documentID, InterfaceUISettings(), LiveInterfaceState()); });
    EXPECT_FALSE(wrote);
    EXPECT_TRUE(lines.contains(QStringLiteral("Error: Could not obtain state folder url"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(InterfaceStateFile::readRoot(documentID).has_value());
}
