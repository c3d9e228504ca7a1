// The preferences window as a user meets it: its panes and their heights, the colours it stores,
// the colour panel, the alignment buttons, the new-note text and the default note styles.
#include "Preferences/ORLPreferencesPanelController.h"

#include "app/AppTestSupport.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Preferences/TDRPref.h"
#include "Controls/HXColorPickerButton.h"
#include "Controls/HXHighlightedButton.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Platform/ColorPanel.h"
#include "Platform/MenuItem.h"
#include "Support/SoftwareUpdater.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// A pick in the palette: the colour from a row of that one colour, none from the grid's chip 0.
void pickColor(HXColorPickerButton& button, const std::optional<Color>& color)
{
    // Both ways go through the palette views with the button as their delegate, not through a
    // setter on the button, so a pick also runs what the button does when its colour changes.
    if (!color) {
        HXColorPickerView grid;
        grid.setDelegate(&button);
        grid.pickChipAtIndex(0);
        return;
    }
    // The row holds a single colour, so chip 0 is that colour. The views live only for the
    // duration of this call.
    HXColorPickerRowView row;
    row.resize(163, 18);
    row.setColors({*color});
    row.setDelegate(&button);
    row.pickChipAtIndex(0);
}

// "Show Colors..." in the palette.
void chooseShowColors(HXColorPickerButton& button)
{
    // A stand-alone button plays the palette's entry; its tag is what marks it as the one for
    // other colours.
    HXHighlightedButton showColors;
    showColors.setTag(HXColorPickerButton::otherColorTag);
    button.showColorPanelFromPalette(&showColors);
}

// Starts each test with the listed preferences unset and builds the window only when a test first
// asks for it, so that a test can store values beforehand.
class ORLPreferencesPanelControllerTest : public ::testing::Test {
protected:
    ORLPreferencesPanelControllerTest()
    {
        // Stored preferences can outlast the test that wrote them. They are removed here, before
        // any controller exists, because the window reads them when it opens.
        for (const QString& key : {TDRPref::defaultFillColorDefaultKey(), TDRPref::defaultBorderColorDefaultKey(),
                                   TDRPref::defaultBackgroundShapeFillColorDefaultKey(),
                                   TDRPref::defaultBackgroundShapeBorderColorDefaultKey(),
                                   TDRPref::defaultNoteAlignmentDefaultKey(), TDRPref::defaultNewNoteTextDefaultKey(),
                                   QString(SoftwareUpdater::automaticallyChecksForUpdatesKey),
                                   QString(SoftwareUpdater::updateCheckIntervalKey)})
            TDRPref::defaults().removeObjectForKey(key);
    }
    // The colour panel is shared by the whole process. It is closed here, in the destructor's
    // body, while the controller and the application environment still exist.
    ~ORLPreferencesPanelControllerTest() override { ColorPanel::shared().close(); }

    ORLPreferencesPanelController& shownController()
    {
        // Later calls return the same controller. After controller.reset() the next call builds a
        // new one, which reads the preferences again as a reopened window would.
        if (!controller) {
            controller = std::make_unique<ORLPreferencesPanelController>(updater);
            controller->showWindow();
        }
        return *controller;
    }

    // Reads through the controller's own function, which turns an archive back into a colour and
    // gives nothing for the empty string.
    static std::optional<Color> stored(const QString& key) { return ORLPreferencesPanelController::storedColor(key); }

    // The order of these members matters: they are destroyed in reverse, so the controller goes
    // before the updater it was given, and the application environment goes last.
    tdrtest::AppTestEnvironment app;
    SoftwareUpdater updater;
    std::unique_ptr<ORLPreferencesPanelController> controller;
};

} // namespace

TEST_F(ORLPreferencesPanelControllerTest, PanesKeepTheirHeightsAndTheWindowItsTopEdge)
{
    ORLPreferencesPanelController& prefs = shownController();
    QMainWindow& window = *prefs.window();
    // Must hold before the items are used by index below.
    ASSERT_EQ(prefs.toolbarItems().size(), 3u);
    EXPECT_EQ(prefs.toolbarItems()[0]->text(), QStringLiteral("General"));
    EXPECT_EQ(prefs.toolbarItems()[1]->text(), QStringLiteral("New Notes"));
    EXPECT_EQ(prefs.toolbarItems()[2]->text(), QStringLiteral("New Shapes"));
    EXPECT_EQ(prefs.toolbarItems()[1]->objectName(), QStringLiteral("ORLPreferencesToolbarNewNotesIdentifier"));
    EXPECT_FALSE(prefs.toolbarItems()[0]->icon().isNull());
    EXPECT_EQ(prefs.tabView()->currentWidget()->objectName(), QStringLiteral("GENERAL"));
    EXPECT_EQ(prefs.tabView()->height(), 313);

    // Taken before any switch, so that each pane is compared with the first position and a drift
    // that adds up shows.
    const int top = window.geometry().top();
    struct Row {
        int tag;
        const char* identifier;
        int height;
    };
    // The general pane is already showing, so the rows begin with another one. The heights run
    // 313, 196, 280, 313, 196, which makes the window both shrink and grow.
    for (const Row& row : {Row{2, "SHAPES", 196}, Row{1, "NEWNOTES", 280}, Row{0, "GENERAL", 313}, Row{2, "SHAPES", 196}}) {
        // The row's tag is the position of its toolbar item, in the order checked above.
        prefs.toolbarItems()[size_t(row.tag)]->trigger();
        EXPECT_EQ(prefs.tabView()->currentWidget()->objectName(), QString::fromUtf8(row.identifier));
        EXPECT_EQ(prefs.tabView()->height(), row.height) << row.identifier;
        EXPECT_EQ(window.geometry().top(), top) << row.identifier;
        // The window is exactly as tall as its pane and the toolbar together, with no room for a
        // menu bar.
        EXPECT_EQ(window.height(), prefs.tabView()->height() + prefs.toolbar()->height()) << row.identifier;
    }
}

// As the other panels: Escape closes the window, and while it is active the program's shortcuts
// reach the application (New), as Close reaches the window; no menu bar shows.
TEST_F(ORLPreferencesPanelControllerTest, EscapeClosesItAndTheProgramsShortcutsWorkInIt)
{
    QMainWindow* window = shownController().window();
    // Used again before each closing key, since the one before it has hidden the window. It
    // returns whether the window really became active, as shortcuts depend on that.
    const auto activate = [this, window] {
        controller->showWindow();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    };
    ASSERT_TRUE(activate());
    EXPECT_FALSE(window->menuBar()->isVisible());
    QTest::keySequence(window, QKeySequence::New);
    EXPECT_EQ(app.controller.documents().size(), 1u) << "New made a new board";
    // The new board is closed again, so that the preferences window is the one left for the
    // closing keys below.
    app.controller.closeAllDocuments();

    QKeySequence close;
    // The shortcut is looked up by the action it sends, among the window's own actions, so the
    // test needs no key of its own that might differ between platforms. The check after the loop
    // makes sure one was found.
    for (const QAction* item : window->actions())
        if (validatedItem(*item).action == QLatin1String("performClose:"))
            close = item->shortcut();
    ASSERT_FALSE(close.isEmpty());
    for (const QKeySequence& closer : {QKeySequence(Qt::Key_Escape), close}) {
        SCOPED_TRACE(closer.toString().toStdString());
        ASSERT_TRUE(activate());
        ASSERT_TRUE(window->isVisible());
        // Keys go to the widget that has the focus, as a user's typing would. The window itself
        // receives them only when nothing in it has the focus.
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : window, closer);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(ORLPreferencesPanelControllerTest, PickersStartFromTheStoredColoursWithTheirPaletteRows)
{
    TDRPref::defaults().setValue(QVariant(*archived(blueFillColor())), TDRPref::defaultFillColorDefaultKey());
    // No border colour: the empty string, shown black on opening.
    TDRPref::defaults().setValue(QVariant(QStringLiteral("")), TDRPref::defaultBorderColorDefaultKey());
    // Both preferences are in place by now. Stored after this call, they would come too late for
    // the values the pickers open with.
    ORLPreferencesPanelController& prefs = shownController();
    EXPECT_EQ(prefs.fillColorPicker()->color(), blueFillColor());
    EXPECT_EQ(prefs.borderColorPicker()->color(), Color::blackColor());
    // With nothing stored, the shape fill starts without a colour, while the shape border starts
    // black just as the note border does.
    EXPECT_EQ(prefs.bgShapeFillColorPicker()->color(), std::nullopt);
    EXPECT_EQ(prefs.bgShapeBorderColorPicker()->color(), Color::blackColor());
    // The two rows differ in their first place: the fill row begins with red, the border row with
    // black.
    EXPECT_EQ(prefs.fillColorPicker()->colors(),
              (std::vector<Color>{redFillColor(), yellowFillColor(), greenFillColor(), blueFillColor(), pinkFillColor()}));
    EXPECT_EQ(prefs.borderColorPicker()->colors(),
              (std::vector<Color>{Color::blackColor(), yellowBorderColor(), greenBorderColor(), blueBorderColor(),
                                  pinkBorderColor()}));
    EXPECT_EQ(prefs.borderColorPicker()->defaultColor(), Color::blackColor());
    // The picker shows black while "no colour" is selected, so what it shows can differ from what
    // is stored.
    EXPECT_TRUE(prefs.borderColorPicker()->showsDefaultColorWhenNilColorSelected());
    EXPECT_EQ(prefs.fillColorPicker()->popoverDelay(), 0.0);
    EXPECT_TRUE(prefs.fillColorPicker()->usesCustomActionAndTargetForColorPanelAction());
}

TEST_F(ORLPreferencesPanelControllerTest, ChosenColoursAreStoredAsArchivesAndNoBorderAsTheEmptyString)
{
    ORLPreferencesPanelController& prefs = shownController();
    pickColor(*prefs.fillColorPicker(), greenFillColor());
    // This checks the colour after decoding; the next check looks at the raw value, which must be
    // the archive's bytes and not a colour name.
    EXPECT_EQ(stored(TDRPref::defaultFillColorDefaultKey()), greenFillColor());
    EXPECT_EQ(TDRPref::defaults().objectForKey(TDRPref::defaultFillColorDefaultKey())->typeId(), QMetaType::QByteArray);
    // A fill without colour is the red fill.
    pickColor(*prefs.bgShapeFillColorPicker(), std::nullopt);
    // Fills and borders treat "no colour" differently: a fill falls back to red, and a border
    // stores that it has none.
    EXPECT_EQ(stored(TDRPref::defaultBackgroundShapeFillColorDefaultKey()), redFillColor());

    pickColor(*prefs.borderColorPicker(), std::nullopt);
    // The key stays and holds an empty string, which keeps "no border colour chosen" apart from a
    // preference that was never stored.
    EXPECT_EQ(TDRPref::defaults().objectForKey(TDRPref::defaultBorderColorDefaultKey()), QVariant(QStringLiteral("")));
    EXPECT_EQ(stored(TDRPref::defaultBorderColorDefaultKey()), std::nullopt);
    pickColor(*prefs.bgShapeBorderColorPicker(), pinkBorderColor());
    EXPECT_EQ(stored(TDRPref::defaultBackgroundShapeBorderColorDefaultKey()), pinkBorderColor());

    // Reopened, the window shows the border without colour as black.
    controller.reset();
    // The reset destroyed the controller that prefs refers to, so the checks go through
    // shownController(), which opens a new window on the stored values. The border reads black
    // here although nothing but the empty string is stored for it.
    EXPECT_EQ(shownController().borderColorPicker()->color(), Color::blackColor());
    EXPECT_EQ(shownController().fillColorPicker()->color(), greenFillColor());
}

TEST_F(ORLPreferencesPanelControllerTest, TheOtherColourEntryOpensThePanelWhosePicksAreStoredAndShown)
{
    ORLPreferencesPanelController& prefs = shownController();
    ColorPanel& panel = ColorPanel::shared();
    // Nothing stored: the panel opens on the red fill.
    chooseShowColors(*prefs.fillColorPicker());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.color(), redFillColor());
    // The panel is shared by the pickers; the action it holds decides which preference a pick
    // changes.
    EXPECT_EQ(panel.action(), QStringLiteral("changeDefaultFillColor:"));

    const QColor picked(10, 120, 200);
    // Set on the dialog, so the pick travels through the panel's connection to it. The later picks
    // call userDidPickColor() directly.
    panel.dialog()->setCurrentColor(picked); // as the user picks in the panel
    EXPECT_EQ(stored(TDRPref::defaultFillColorDefaultKey())->toQColor(), picked);
    // A pick has two results, the stored preference and the colour shown by the picker, and both
    // are checked.
    EXPECT_EQ(prefs.fillColorPicker()->color()->toQColor(), picked);

    // A border opens the panel on its stored colour, black when there is none.
    pickColor(*prefs.borderColorPicker(), std::nullopt);
    chooseShowColors(*prefs.borderColorPicker());
    EXPECT_EQ(panel.color(), Color::blackColor());
    panel.userDidPickColor(QColor(200, 0, 0));
    EXPECT_EQ(stored(TDRPref::defaultBorderColorDefaultKey())->toQColor(), QColor(200, 0, 0));
    EXPECT_EQ(prefs.borderColorPicker()->color()->toQColor(), QColor(200, 0, 0));
    // Opening the panel for the border has moved its target: the fill keeps the earlier pick while
    // the border changes.
    EXPECT_EQ(stored(TDRPref::defaultFillColorDefaultKey())->toQColor(), picked);

    // Let go when the window stops being active: later picks change no preference.
    prefs.windowDidResignKey();
    // Without a target the shared panel can stay open for other uses and no longer reaches this
    // window.
    EXPECT_EQ(panel.target(), nullptr);
    panel.userDidPickColor(QColor(0, 0, 0));
    // The border was the last one the panel served, so it is the preference that a pick after the
    // release would have changed.
    EXPECT_EQ(stored(TDRPref::defaultBorderColorDefaultKey())->toQColor(), QColor(200, 0, 0));
}

TEST_F(ORLPreferencesPanelControllerTest, ThicknessItemsAboveZeroAreDrawnAsLines)
{
    ORLPreferencesPanelController& prefs = shownController();
    for (QComboBox* popUp : {prefs.borderPopUp(), prefs.bgShapeBorderPopUp()}) {
        // Index 2 is used below, so at least three items are needed.
        ASSERT_GT(popUp->count(), 2);
        // An item's data holds the thickness itself; its text or icon only shows it. The first
        // item is 0, the one entry with words and no line.
        EXPECT_EQ(popUp->itemData(0).toLongLong(), 0);
        EXPECT_EQ(popUp->itemText(0), QStringLiteral("None"));
        EXPECT_TRUE(popUp->itemIcon(0).isNull());
        for (int index = 1; index < popUp->count(); ++index) {
            EXPECT_TRUE(popUp->itemText(index).isEmpty());
            EXPECT_FALSE(popUp->itemIcon(index).isNull());
        }
    }
    // Bound to the thickness preference.
    prefs.borderPopUp()->setCurrentIndex(2);
    // Changing the index from code does not make a combo box emit activated(), which Qt keeps for
    // the user's choice, so it is emitted by hand. What is stored must be the item's thickness,
    // not its index.
    emit prefs.borderPopUp()->activated(2);
    EXPECT_EQ(TDRPref::defaults().integerForKey(TDRPref::defaultBorderThicknessDefaultKey()),
              prefs.borderPopUp()->itemData(2).toLongLong());
}

TEST_F(ORLPreferencesPanelControllerTest, AlignmentButtonsStoreTheirValueAndOnlyTheChosenOneIsBordered)
{
    ORLPreferencesPanelController& prefs = shownController();
    // With the alignment preference removed by the fixture, left is the starting choice.
    EXPECT_TRUE(prefs.leftAlignButton()->isChecked());
    struct Row {
        QAbstractButton* button;
        qint64 stored;
    };
    // The stored numbers do not follow the order of the buttons: left is 0, right 1, centre 2 and
    // justified 3. Left comes last because it is already chosen at the start, where a click would
    // change nothing.
    for (const Row& row : {Row{prefs.centerAlignButton(), 2}, Row{prefs.rightAlignButton(), 1},
                           Row{prefs.justifyAlignButton(), 3}, Row{prefs.leftAlignButton(), 0}}) {
        row.button->click();
        EXPECT_EQ(TDRPref::defaults().integerForKey(TDRPref::defaultNoteAlignmentDefaultKey()), row.stored);
        // All four buttons are looked at after each click, so a button that stays checked beside
        // the new one fails the test.
        for (QAbstractButton* button : {prefs.leftAlignButton(), prefs.centerAlignButton(), prefs.rightAlignButton(),
                                        prefs.justifyAlignButton()})
            EXPECT_EQ(button->isChecked(), button == row.button) << row.stored;
    }
}

TEST_F(ORLPreferencesPanelControllerTest, NewNoteTextIsStoredAndNoneIsTheEmptyString)
{
    ORLPreferencesPanelController& prefs = shownController();
    // The text for a preference that was never stored.
    EXPECT_EQ(prefs.defaultNewNoteTextField()->text(), QStringLiteral("New Note"));
    prefs.defaultNewNoteTextField()->setText(QStringLiteral("Idea"));
    // setText() alone does not emit editingFinished(), so the end of the user's typing is
    // signalled by hand.
    emit prefs.defaultNewNoteTextField()->editingFinished();
    EXPECT_EQ(ORLPreferencesPanelController::defaultNewNoteText(), QStringLiteral("Idea"));
    ORLPreferencesPanelController::setDefaultNewNoteText(std::nullopt);
    // As with a border without colour, the key stays and holds an empty string; removing it would
    // bring "New Note" back.
    EXPECT_EQ(TDRPref::defaults().objectForKey(TDRPref::defaultNewNoteTextDefaultKey()), QVariant(QStringLiteral("")));
}

TEST_F(ORLPreferencesPanelControllerTest, UpdateSettingsAreKeptThoughNothingUpdatesItself)
{
    ORLPreferencesPanelController& prefs = shownController();
    EXPECT_EQ(prefs.automaticUpdateCheckButton()->text(), QStringLiteral("Automatically check for updates:"));
    EXPECT_FALSE(prefs.automaticUpdateCheckButton()->isChecked());
    // The interval can be chosen only while automatic checks are on, so the pop-up starts disabled
    // and follows the check box.
    EXPECT_FALSE(prefs.automaticUpdateIntervalPopUp()->isEnabled());
    prefs.automaticUpdateCheckButton()->click();
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    EXPECT_TRUE(prefs.automaticUpdateIntervalPopUp()->isEnabled());
    emit prefs.automaticUpdateIntervalPopUp()->activated(1);
    // The interval comes from the data of the chosen item, not from its position in the list.
    EXPECT_EQ(updater.updateCheckInterval(), prefs.automaticUpdateIntervalPopUp()->itemData(1).toLongLong());
}

TEST_F(ORLPreferencesPanelControllerTest, SavingTheStylesFollowsOpenBoardsAndResettingAsksFirst)
{
    ORLPreferencesPanelController& prefs = shownController();
    // Called by hand, as this is where the button's state is brought up to date. It is called
    // again after the board opens and after it closes.
    prefs.windowDidUpdate();
    EXPECT_FALSE(prefs.makeCurrentStylesDefaultsButton()->isEnabled());
    const std::shared_ptr<Document> board =
        app.controller.openDocumentWithContentsOfFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")), false);
    ASSERT_NE(board, nullptr);
    prefs.windowDidUpdate();
    EXPECT_TRUE(prefs.makeCurrentStylesDefaultsButton()->isEnabled());

    // Saving writes the board's styles as the defaults.
    EXPECT_FALSE(TDRDataManager::defaultNoteStylesFileInfoExists());
    prefs.makeCurrentStylesDefaultsButton()->click();
    EXPECT_TRUE(TDRDataManager::defaultNoteStylesFileInfoExists());

    // Reset asks; Cancel keeps the file, OK removes it.
    prefs.resetStylesButton()->click();
    // The alert is answered here with the environment's starting answer, which leaves the file
    // alone as Cancel does.
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("Reset note styles to defaults?"));
    EXPECT_EQ(app.alerts[0].message, QStringLiteral("Resetting the note styles will delete the existing default note "
                                                    "styles. This action cannot be undone."));
    EXPECT_EQ(app.alerts[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(TDRDataManager::defaultNoteStylesFileInfoExists());
    // The first button is OK, as the list above shows, so this answer confirms the reset.
    app.alertAnswer = NSAlertFirstButtonReturn;
    prefs.resetStylesButton()->click();
    EXPECT_FALSE(TDRDataManager::defaultNoteStylesFileInfoExists());
    // Without a file nothing is asked.
    prefs.resetStylesButton()->click();
    // The count is still the two questions asked before: the third click found no file and added
    // none.
    EXPECT_EQ(app.alerts.size(), 2u);

    app.controller.closeAllDocuments();
    // The board is gone, and with it the styles that could be saved, so the button must be
    // disabled again.
    prefs.windowDidUpdate();
    EXPECT_FALSE(prefs.makeCurrentStylesDefaultsButton()->isEnabled());
}

TEST_F(ORLPreferencesPanelControllerTest, AStylesFileThatCannotBeRemovedIsReported)
{
    const std::optional<QUrl> url = TDRDataManager::defaultNoteStylesFileInfoURL();
    ASSERT_TRUE(url.has_value());
    // A folder in the file's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(url->toLocalFile()));
    // A file inside keeps the folder from being empty, so it cannot be removed as an empty folder
    // either. The temporary QFile closes at the end of the statement.
    QFile(url->toLocalFile() + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
    app.alertAnswer = NSAlertFirstButtonReturn;
    // Called without a preferences window: the question and the report both come from the document
    // class.
    ORLMainDocument::resetDefaultNoteStyles();
    // Two alerts in order: the question, answered with OK, and then the report of the failure at
    // index 1.
    ASSERT_EQ(app.alerts.size(), 2u);
    EXPECT_EQ(app.alerts[1].title, QStringLiteral("The default note styles could not be reset."));
    // Removed with its content, so that nothing stays behind where the styles file belongs.
    QDir(url->toLocalFile()).removeRecursively();
}
