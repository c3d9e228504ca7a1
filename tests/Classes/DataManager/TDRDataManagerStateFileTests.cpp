// The data manager and the document's state file: written from the canvas and the interface
// state on every save and close, read back when the document opens again.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/InterfaceStateFile.h"
#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Models/FakeThoughtGroupView.h"
#include "DataStore/FakeDataManager.h"
#include "DocumentReadingSupport.h"
#include "PerUserFilesTestSupport.h"
#include "UISettings/InterfaceUISettingsTestSupport.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

#include <thread>

using namespace tdr;
using tdrtest::captureLogLines;
using tdrtest::FakeThoughtGroupView;

namespace {

// A document window: a data manager on a canvas the test can set, its state files cleaned away.
class TDRDataManagerStateFile : public ::testing::Test {
protected:
    // The members below are built before this body runs, so each test starts with the manager
    // already on the fake canvas. The test keeps its own pointer to that canvas, and whatever it
    // sets there is what the next save picks up.
    TDRDataManagerStateFile() { manager->setThoughtGroupView(canvas); }

    // The bytes of one save through the writer, as the application takes them.
    QByteArray save()
    {
        // Taking the bytes also writes the state file, so one call leaves both halves of what a
        // reopening needs. A failed save is recorded as a test failure, yet the helper still
        // returns, with empty bytes.
        std::optional<QByteArray> bytes;
        tdrtest::captureStdout([&] { bytes = manager->writer()->xmlData(); });
        EXPECT_TRUE(bytes.has_value());
        return bytes.value_or(QByteArray());
    }

    QString stateFileText() const
    {
        // The path comes from the identifier the store has now, so after a reading that changes
        // the identifier this looks at a different file.
        return QString::fromUtf8(tdrtest::readFile(*InterfaceStateFile::fileInfo(manager->dataStore()->id()).path));
    }

    // Declared first, so it is in place before the manager exists and is destroyed only after the
    // manager and canvas are gone. Moving it below them would change that order.
    tdrtest::CleanPerUserFolder clean;
    // Only the first of the seven preferences is on. The first test depends on it: it turns
    // continuous spell checking off and expects to find it on again after reopening.
    tdrtest::TextCheckingPreferences preferences{{true, false, false, false, false, false, false}};
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<FakeThoughtGroupView> canvas = std::make_shared<FakeThoughtGroupView>();
};

} // namespace

// The values come from two places: scale, visible area, selection, move mode and window state are
// set on the canvas, the switches on the interface settings. The saved bytes carry the document's
// identifier, and through it the second manager finds the state file that the first one wrote.
TEST_F(TDRDataManagerStateFile, SavingAndReopeningKeepsTheViewTheSelectionAndTheSwitches)
{
    manager->dataStore()->setNotes({tdrtest::noteWithID(1), tdrtest::noteWithID(2), tdrtest::noteWithID(3)});
    // 1.25 lies exactly between two tenths and must come back as 1.3, so halves go up here. The
    // scroll point below shows both directions: 10.04 becomes 10.0 and 20.06 becomes 20.1.
    canvas->scale = 1.25;
    canvas->visible = QRectF(10.04, 20.06, 800, 600);
    // These are positions in the store's list, not note IDs: 0 and 2 stand for the notes with IDs
    // 1 and 3.
    canvas->selection = IndexSet{0, 2};
    canvas->moveMode = true;
    canvas->windowFrame = QStringLiteral("120 80 1024 768");
    canvas->fullScreen = true;
    InterfaceUISettings& state = *manager->interfaceUISettings();
    state.setShowInspector(true);
    state.setCollapseNoteStyles(false);
    state.setShowsPageGuides(true);
    state.setHideFooter(true);
    state.setIsContinuousSpellCheckingEnabled(false); // the preference says on
    state.setIsAutomaticDashSubstitutionEnabled(true);
    // The save has to follow all the settings above, because the state file is written during it.
    const QByteArray bytes = save();

    const auto reopened = TDRDataManager::create();
    // Reading the document and its state file must be silent; a complaint about any stored value
    // would appear in these lines.
    const QStringList lines = captureLogLines([&] { reopened->update(bytes); });
    EXPECT_EQ(lines, QStringList());
    EXPECT_FALSE(reopened->documentReadErrorString().has_value());
    const InterfaceUISettings& restored = *reopened->interfaceUISettings();
    EXPECT_EQ(restored.scaleFactor(), 1.3); // tenths
    // Only the corner of the visible rectangle is restored; its size of 800 by 600 has no
    // counterpart in the settings.
    EXPECT_EQ(restored.scrollPoint(), QPointF(10.0, 20.1));
    EXPECT_EQ(restored.selection(), (IndexSet{0, 2}));
    EXPECT_TRUE(restored.moveMode());
    EXPECT_EQ(restored.windowFrame(), QStringLiteral("120 80 1024 768"));
    EXPECT_TRUE(restored.isFullScreen());
    EXPECT_TRUE(restored.showInspector());
    EXPECT_FALSE(restored.collapseNoteStyles());
    EXPECT_TRUE(restored.showsPageGuides());
    EXPECT_TRUE(restored.hideFooter());
    EXPECT_TRUE(restored.isAutomaticDashSubstitutionEnabled());
    // A switch that is off leaves no trace, so it comes back as the preference has it.
    EXPECT_TRUE(restored.isContinuousSpellCheckingEnabled());
}

// The settings' own copies of the canvas's values are restore values: the file takes the canvas's.
TEST_F(TDRDataManagerStateFile, TheFileTakesTheViewFromTheCanvasNotFromTheRestoreValues)
{
    // Each value set here differs from what the canvas reports, so a file written from the wrong
    // source would show 4.0, the index 9 or the small frame.
    InterfaceUISettings& state = *manager->interfaceUISettings();
    state.setScaleFactor(4.0);
    state.setSelection(IndexSet{9});
    state.setWindowFrame(QStringLiteral("1 1 50 50"));
    state.setMoveMode(true);
    canvas->scale = 0.5;
    manager->saveInterfaceUISettings();
    const QString text = stateFileText();
    // The canvas scale of 0.5 wins over the 4.0 in the settings. The scroll point was not set
    // anywhere in this test, and the canvas's own starting corner is written as 0.0,0.0 rather
    // than left out.
    EXPECT_TRUE(text.contains(QStringLiteral("<ScaleFactor>0.5</ScaleFactor>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<ScrollPoint>0.0,0.0</ScrollPoint>"))) << text.toStdString();
    // The canvas has no selection, no window frame and no move mode, and such values leave no
    // element at all. The names are searched for in the whole text, so an empty element would fail
    // as well.
    for (const char* absent : {"Selection", "WindowFrame", "MoveMode"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
}

// A maximised window: the file keeps that, the name of its screen and the frame from before
// maximising, and they reach the window's settings again; a window that is not maximised, or
// whose screen has no name, leaves them out, and reopens as before.
TEST_F(TDRDataManagerStateFile, AMaximisedWindowReopensMaximisedOnItsScreen)
{
    // The last member is the exact element expected in the file, including the order of its
    // attributes.
    const struct {
        const char* name;
        bool maximized;
        std::optional<QString> screenName;
        const char* frameElement;
    } cases[] = {
        {"maximised on a named screen", true, QStringLiteral("HDMI-2"),
         R"(<WindowFrame Maximized="Yes" Screen="HDMI-2">120 80 1024 768</WindowFrame>)"},
        {"maximised on an unnamed screen", true, std::nullopt, R"(<WindowFrame Maximized="Yes">120 80 1024 768</WindowFrame>)"},
        {"not maximised", false, QStringLiteral("HDMI-2"), "<WindowFrame>120 80 1024 768</WindowFrame>"},
    };
    // All rounds share one manager and so one state file. Each save must replace the file
    // completely: the last case would fail if the Maximized or Screen attribute of an earlier
    // round were still there.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        canvas->windowFrame = QStringLiteral("120 80 1024 768");
        canvas->maximized = entry.maximized;
        canvas->screenName = entry.screenName;
        const QByteArray bytes = save();
        const QString text = stateFileText();
        EXPECT_TRUE(text.contains(QLatin1String(entry.frameElement))) << text.toStdString();

        const auto reopened = TDRDataManager::create();
        EXPECT_EQ(captureLogLines([&] { reopened->update(bytes); }), QStringList());
        const InterfaceUISettings& restored = *reopened->interfaceUISettings();
        EXPECT_EQ(restored.windowFrame(), QStringLiteral("120 80 1024 768"));
        EXPECT_EQ(restored.isMaximized(), entry.maximized);
        // The screen name counts only together with maximising. In the third case the canvas does
        // report HDMI-2, but nothing comes back.
        EXPECT_EQ(restored.screenName(), entry.maximized ? entry.screenName : std::nullopt);
        const QVariantMap dictionary = reopened->uiSettingsAsBridgedDict();
        // Looking up a missing key in a QVariantMap gives an invalid QVariant, so comparing with
        // QVariant() checks that the entry is absent and not merely false.
        EXPECT_EQ(dictionary.value(QStringLiteral("Maximized")), entry.maximized ? QVariant(true) : QVariant());
        EXPECT_EQ(dictionary.value(QStringLiteral("WindowScreen")),
                  entry.maximized && entry.screenName ? QVariant(*entry.screenName) : QVariant());
        // Maximised and full screen are separate states, and restoring the first must not switch
        // on the second.
        EXPECT_FALSE(restored.isFullScreen());
    }
}

// The file is found under the right identifier and is well-formed XML, but its root is the one a
// document has. Its scale of 3.0 must not get through.
TEST_F(TDRDataManagerStateFile, AStateFileWithAnotherRootIsIgnoredAndTheDocumentStillOpens)
{
    manager->dataStore()->setNotes({tdrtest::noteWithID(1)});
    const QByteArray bytes = save();
    // The file is replaced after the save, since saving would write a proper state file over it.
    tdrtest::writeFile(*InterfaceStateFile::fileInfo(manager->dataStore()->id()).path,
                       "<TandrelDocument><ScaleFactor>3.0</ScaleFactor></TandrelDocument>");

    const auto reopened = TDRDataManager::create();
    const QStringList lines = captureLogLines([&] { reopened->update(bytes); });
    // The problem is logged but does not become the document's read error: that message is about
    // the document itself, and the one note still arrives.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: No known root element")});
    EXPECT_FALSE(reopened->documentReadErrorString().has_value());
    EXPECT_EQ(reopened->dataStore()->notes().size(), 1u);
    EXPECT_EQ(reopened->interfaceUISettings()->scaleFactor(), 1.0);
}

// Two notes with the same ID make the save fail. The state file is still written, so the view is
// kept even when the document's bytes could not be produced.
TEST_F(TDRDataManagerStateFile, TheStateFileIsRewrittenWhenASaveFails)
{
    manager->dataStore()->setNotes({tdrtest::noteWithID(5), tdrtest::noteWithID(5)});
    canvas->scale = 2.0;
    // Starting from a value makes sure that the empty result below was assigned by the writer and
    // is not just the variable's initial state.
    std::optional<QByteArray> bytes = QByteArray("unset");
    captureLogLines([&] { bytes = manager->writer()->xmlData(); });
    EXPECT_FALSE(bytes.has_value());
    EXPECT_TRUE(stateFileText().contains(QStringLiteral("<ScaleFactor>2.0</ScaleFactor>")));
}

// Closing an untitled document that was never saved still leaves its state behind.
TEST_F(TDRDataManagerStateFile, ClosingWritesTheStateFileUnderTheDocumentsIdentifier)
{
    // This is a record of the moment it was made: its flag does not follow the file, which is why
    // the check after saving asks the file system again.
    const PerUserFileInfo before = InterfaceStateFile::fileInfo(manager->dataStore()->id());
    EXPECT_FALSE(before.exists);
    EXPECT_EQ(captureLogLines([&] { manager->saveInterfaceUISettings(); }), QStringList());
    EXPECT_TRUE(QFileInfo(*before.path).isFile());
    EXPECT_TRUE(manager->uiStateRep().has_value());
}

// A document without a usable identifier gets a new one at every opening: its state is not found.
TEST_F(TDRDataManagerStateFile, ADocumentWithoutAnIdentifierReopensWithTheDefaults)
{
    // The identifier is text shaped like a path. It must not be taken over as it stands, since the
    // state file's location is derived from the document's identifier.
    const QByteArray bytes = tdrtest::documentWith(QString(), QStringLiteral(R"(Version="1.2" ID="../../States/x")"));
    manager->update(bytes);
    canvas->scale = 2.0;
    manager->saveInterfaceUISettings();
    // Within this opening the state does have a file, under the identifier made up for it, so the
    // defaults below are not due to a missing write.
    EXPECT_TRUE(QFileInfo(*InterfaceStateFile::fileInfo(manager->dataStore()->id()).path).isFile());

    const auto reopened = tdrtest::readDocument(bytes);
    // The same bytes read twice give two identifiers, so the second manager looks for another file
    // and stays at 1.0 instead of the 2.0 that was saved.
    EXPECT_NE(reopened->dataStore()->id(), manager->dataStore()->id());
    EXPECT_EQ(reopened->interfaceUISettings()->scaleFactor(), 1.0);
}

TEST_F(TDRDataManagerStateFile, OffTheMainThreadTheScrollPointIsLeftOut)
{
    // On the main thread a canvas like this would give a scroll point of 40.0,50.0, so its absence
    // below comes from the thread alone.
    canvas->visible = QRectF(40, 50, 10, 10);
    canvas->scale = 3.0;
    // Joining at once ensures the file is complete before it is read and that the canvas is not
    // used from two threads at the same time.
    std::thread([this] { manager->saveInterfaceUISettings(); }).join();
    const QString text = stateFileText();
    EXPECT_FALSE(text.contains(QStringLiteral("ScrollPoint"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<ScaleFactor>3.0</ScaleFactor>"))) << text.toStdString();
}

TEST_F(TDRDataManagerStateFile, TheFoldersAreGivenAsFileURLs)
{
    const std::optional<QUrl> support = TDRDataManager::applicationSupportDirectoryURL();
    const std::optional<QUrl> states = TDRDataManager::statesDirectory();
    ASSERT_TRUE(support && states);
    EXPECT_TRUE(support->isLocalFile());
    // The states folder is expressed relative to the support folder, so the check holds wherever
    // the test run places that folder.
    EXPECT_EQ(states->toLocalFile(), support->toLocalFile() + QStringLiteral("/Tandrel/States"));
    EXPECT_FALSE(QFileInfo::exists(states->toLocalFile())); // nothing is made by asking
}
