/*
 * Checks a board's main window through its controller, canvas and data manager: what it restores
 * from files and preferences, and how its controls follow the canvas. Small boards are opened
 * through the app's document controller, while boards of 600 notes are built by hand so that they
 * start with a provisional layout. Changes then reach the window by a direct call, a preference, a
 * posted notification or a key press, and the tests read the result from the widgets. Tests of
 * large boards depend on when the event loop runs, since the rest of the measuring happens there.
 * Those tests close their boards themselves.
 */
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/Archivable.h"
#include "Extensions/FontUtilities.h"
#include "MainWindow/ORLFooterView.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UndoManager.h"
#include "Platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

namespace {

class ORLMainWindowControllerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // environment, document list and list of errors.
    tdrtest::AppTestEnvironment app;

    // The shared pointer ends with this call, so the raw pointer returned is good only while
    // something else, such as the app's controller, still owns the document. A failed open, or a
    // document of another class, comes back as null through the cast; callers check for that
    // before using it.
    ORLMainDocument* open(const QString& fixture, bool display = true)
    {
        const std::shared_ptr<Document> document =
            app.controller.openDocumentWithContentsOfFile(tdrtest::fixturePath(fixture), display);
        return dynamic_cast<ORLMainDocument*>(document.get());
    }

    ORLMainDocument* openUntitled()
    {
        return dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
    }

    // A new board holding `count` plain notes, laid out again.
    ORLMainDocument* boardWithNotes(int count)
    {
        ORLMainDocument* document = openUntitled();
        DataStore::Notes notes;
        for (int i = 0; i < count; ++i) {
            // Fills rows of 50, 10 points apart across and 30 down. Note 53, for instance, lands
            // at x = 20 + 10 * 3 = 50 and y = 20 + 30 * 1 = 50. The last argument starts at 1 and
            // differs for each note.
            notes.push_back(tdrtest::textNote(QStringLiteral("n%1").arg(i), QPointF(20 + 10 * (i % 50), 20 + 30 * (i / 50)),
                                              100, i + 1));
        }
        document->dataManager()->dataStore()->setNotes(std::move(notes));
        // The notes went straight into the data store, so the window has to be reloaded before its
        // canvas and count can be compared with them.
        document->mainWindowController()->reloadAllAndResetUndoManager();
        return document;
    }
};

// Any pixel of the rectangle (widget pixels of `image`) darker than `level` in every channel.
bool hasInk(const QImage& image, const QRect& rect, int level = 100)
{
    // The rectangle is clamped to the image, because pixelColor needs a valid position. QRect's
    // bottom and right are the last row and column inside it, hence the inclusive comparisons. A
    // rectangle wholly outside the image, or an empty one, runs no iteration and gives false.
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // All three channels must be dark, so a strong colour is not taken for text: at level
            // 100, (0, 0, 0) counts but (0, 0, 255) does not.
            if (colour.red() < level && colour.green() < level && colour.blue() < level)
                return true;
        }
    return false;
}

// A board of 600 notes, too many to measure before its first frame, in a window of its own.
std::shared_ptr<ORLMainDocument> largeBoardInAWindow()
{
    // Made without the app's controller, so the returned shared pointer is what keeps the document
    // alive, and the caller has to close it.
    auto document = std::make_shared<ORLMainDocument>();
    DataStore::Notes notes;
    for (int i = 0; i < 600; ++i) {
        // Twenty columns 220 apart hold notes 200 wide, which leaves a gap of 20. Note 599 is in
        // column 19 of row 29, at (4200, 2340), so much of the board lies far from its top left
        // corner.
        notes.push_back(tdrtest::textNote(QStringLiteral("A note of a few words, number %1, in a long row").arg(i),
                                          QPointF(20 + 220 * (i % 20), 20 + 80 * (i / 20)), 200, i + 1));
    }
    document->dataManager()->dataStore()->setNotes(std::move(notes));
    // The window is made after the notes are in the store, so its very first layout already meets
    // all 600 of them. Made earlier, it would start from an empty board.
    document->makeWindowControllers();
    return document;
}

} // namespace

// Follows one saved board through opening: the notes come from the document, the zoom, selection,
// scroll position and window size are compared with fixed values, and at the end the drawn pixels
// are checked too.
TEST_F(ORLMainWindowControllerTest, AFixtureShowsItsNotesAndComesBackAsItWasLeft)
{
    // The state file must be in place before the document is opened, since what is checked below
    // is the state right after opening.
    tdrtest::installStateFile(QStringLiteral("app/spread-board.state"), tdrtest::spreadBoardID);
    ORLMainDocument* document = open(QStringLiteral("app/spread-board.tand"));
    ASSERT_NE(document, nullptr);
    ORLMainWindowController& controller = *document->mainWindowController();
    TDRThoughtGroupView& canvas = *controller.thoughtGroupView();
    DocumentWindow& window = *controller.windowIfLoaded();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(canvas.hasProvisionalLayout());

    EXPECT_EQ(canvas.numberOfNotes(), 4);
    EXPECT_EQ(canvas.allNoteRects().size(), 4u);
    EXPECT_EQ(canvas.rectOfNoteAtIndex(3).topLeft(), QPointF(3000, 2200));
    EXPECT_EQ(canvas.scaleFactor(), 1.5);
    // The slider holds whole percents, so a scale of 1.5 stands at 150.
    EXPECT_EQ(controller.scaleSlider()->value(), 150);
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{1, 2}));
    EXPECT_TRUE(canvas.arrowKeysMoveNotes());
    EXPECT_TRUE(controller.moveModeImageView()->isVisibleTo(&window));
    EXPECT_FALSE(controller.lockImageView()->isVisibleTo(&window));
    EXPECT_EQ(window.geometry().size(), QSize(800, 600));
    EXPECT_EQ(controller.notesCountTextField()->text(), QStringLiteral("4 notes (2 Selected)"));
    EXPECT_EQ(canvas.visibleRect().topLeft(), QPointF(1200, 700));
    EXPECT_EQ(canvas.backgroundColor(), Color::deviceRGB(0.95, 0.97, 1.0));
    // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
    // even while the window shows no mark.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("spread-board.tand[*]"));
    EXPECT_FALSE(window.isWindowModified());
    // Putting back the zoom, selection and scroll position must not leave a step that the user
    // could undo.
    EXPECT_FALSE(document->undoManager()->canUndo());

    // The two notes in view are drawn: text inside each of their rectangles.
    const QImage shown = window.grab().toImage();
    // The grabbed image is in device pixels while widget geometry is not. With a ratio of 2, the
    // window point (10, 20) is the image pixel (20, 40), so both the corner and the size are
    // multiplied before looking for ink.
    const qreal ratio = shown.devicePixelRatio();
    for (const qint64 index : {1, 2}) {
        const QRectF board = canvas.rectOfNoteAtIndex(index);
        // Two conversions in order: board units times the zoom give canvas pixels, and mapTo moves
        // those into the window. At 1.5, a note 100 wide covers 150 pixels.
        const QRect inWindow(canvas.mapTo(&window, (board.topLeft() * canvas.scaleFactor()).toPoint()),
                             (board.size() * canvas.scaleFactor()).toSize());
        EXPECT_TRUE(hasInk(shown, QRect(inWindow.topLeft() * ratio, inWindow.size() * ratio))) << index;
    }
}

// The file breaks off inside a tag, so it cannot be parsed. The failure must give a null document,
// one error for the user and no entry in the list of open documents.
TEST_F(ORLMainWindowControllerTest, ADamagedFileShowsTheErrorAndOpensNoWindow)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("damaged.tand"));
    tdrtest::writeFile(path, QByteArray("<?xml version=\"1.0\"?>\n<TandrelDocument><Notes><Note"));
    std::shared_ptr<Document> document;
    tdrtest::captureStdout([&] { document = app.controller.openDocumentWithContentsOfFile(path); });
    EXPECT_EQ(document, nullptr);
    EXPECT_TRUE(app.controller.documents().empty());
    // Has to stop the test when it fails, because front() on an empty list is undefined.
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("There was a problem loading the file."));
    EXPECT_EQ(app.errors.front().localizedRecoverySuggestion, QStringLiteral("The XML data could not be read from disk."));
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        // Only a visible document window counts as a failure; a hidden one among the top-level
        // widgets is accepted.
        if (qobject_cast<const DocumentWindow*>(widget)) {
            EXPECT_FALSE(widget->isVisible());
        }
    }
}

// The preferences are written first and the board is opened afterwards, so the test covers what a
// new board starts with, both on the canvas and in the controller.
TEST_F(ORLMainWindowControllerTest, ANewBoardFollowsThePreferences)
{
    UserDefaults& defaults = TDRPref::defaults();
    using Key = TDRPref::DefaultKey;
    const Color background = Color::deviceRGB(0.2, 0.3, 0.4);
    const Color text = Color::deviceRGB(0.9, 0.8, 0.1);
    const QFont font = fontWithSize(QFont(QStringLiteral("DejaVu Sans")), 15);
    // Colours and fonts are stored in archived form, while the text direction below goes in as a
    // plain boolean.
    setValueForTDRKey(defaults, QVariant(*archived(background)), Key::defaultBackgroundColor);
    setValueForTDRKey(defaults, QVariant(*archived(text)), Key::defaultTextColor);
    setValueForTDRKey(defaults, QVariant(*archived(font)), Key::defaultFont);
    setValueForTDRKey(defaults, QVariant(true), Key::usesRightToLeftTextAndInterface);

    ORLMainDocument* document = openUntitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    const TDRThoughtGroupView& canvas = *controller.thoughtGroupView();
    EXPECT_EQ(canvas.backgroundColor(), background);
    // The lines below dereference the optional font, so the test must not go on without one.
    ASSERT_TRUE(canvas.defaultNoteAttributes().font.has_value());
    EXPECT_EQ(canvas.defaultNoteAttributes().font->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fontSize(*canvas.defaultNoteAttributes().font), 15.0);
    EXPECT_EQ(canvas.defaultNoteAttributes().foregroundColor, text);
    EXPECT_TRUE(canvas.usesRightToLeftTextDirection());
    EXPECT_TRUE(controller.usesRightToLeftTextDirection());
    EXPECT_EQ(controller.defaultTextColor(), text);
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_EQ(controller.notesCountTextField()->text(), QStringLiteral("0 notes"));
    EXPECT_EQ(document->displayName(), QStringLiteral("Untitled"));

    // Writing std::nullopt takes back the values set above, so they do not stay behind in the
    // shared defaults.
    for (const Key key : {Key::defaultBackgroundColor, Key::defaultTextColor, Key::defaultFont,
                          Key::usesRightToLeftTextAndInterface})
        setValueForTDRKey(defaults, std::nullopt, key);
}

TEST_F(ORLMainWindowControllerTest, WithoutPreferencesANewBoardHasNoFontOrTextColourOfItsOwn)
{
    ORLMainDocument* document = openUntitled();
    const TDRThoughtGroupView& canvas = *document->mainWindowController()->thoughtGroupView();
    EXPECT_FALSE(canvas.defaultNoteAttributes().font.has_value());
    EXPECT_FALSE(canvas.defaultNoteAttributes().foregroundColor.has_value());
    EXPECT_FALSE(canvas.usesRightToLeftTextDirection());
}

// A stored zoom or padding of 0 or less (or no number at all) is ignored.
TEST_F(ORLMainWindowControllerTest, AZoomOrPaddingThatIsNotAboveZeroIsIgnored)
{
    ORLMainDocument* document = openUntitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    const TDRThoughtGroupView& canvas = *controller.thoughtGroupView();
    // Each value catches a different slip. NaN fails every comparison, so a check for "0 or less"
    // alone would let it through. QVariant could turn the text "2" into 2 and true into 1, so the
    // stored type matters as well as the number.
    for (const QVariant& value : {QVariant(0.0), QVariant(-1.5), QVariant(std::numeric_limits<double>::quiet_NaN()),
                                  QVariant(QStringLiteral("2")), QVariant(true)}) {
        controller.restoreUISettings(QVariantMap{{QStringLiteral("ScaleFactor"), value},
                                                 {QStringLiteral("NoteXPadding"), value}});
        EXPECT_EQ(canvas.scaleFactor(), 1.0) << value.toString().toStdString();
        // The padding also exposes a converted true: a scale of 1 would look unchanged, but a
        // horizontal padding of 1 would differ from 8.
        EXPECT_EQ(canvas.textNotePadding(), QSizeF(8.0, 4.0)) << value.toString().toStdString();
        EXPECT_EQ(controller.scaleSlider()->value(), 100);
    }
    // Proper numbers sent the same way do take effect, which shows that the keys are read. Only
    // the horizontal padding is given, so the vertical one stays at 4.
    controller.restoreUISettings(QVariantMap{{QStringLiteral("ScaleFactor"), 2.0}, {QStringLiteral("NoteXPadding"), 12.0}});
    EXPECT_EQ(canvas.scaleFactor(), 2.0);
    EXPECT_EQ(controller.scaleSlider()->value(), 200);
    EXPECT_EQ(canvas.textNotePadding(), QSizeF(12.0, 4.0));
}

TEST_F(ORLMainWindowControllerTest, TheNotesCountNamesTheSelectionOnlyFromTwoNotes)
{
    struct Case {
        int notes;
        IndexSet selection;
        const char* text;
    };
    // The rows sit on either side of each change in wording: singular at one note, the selection
    // named from two selected notes, and a comma between thousands. Selecting the only note of a
    // board still gives plain "1 note".
    for (const Case& row : {Case{0, {}, "0 notes"}, Case{1, {}, "1 note"}, Case{1, {0}, "1 note"},
                            Case{2, {1}, "2 notes"}, Case{2, {0, 1}, "2 notes (2 Selected)"},
                            Case{1204, {3, 9, 1000}, "1,204 notes (3 Selected)"}}) {
        ORLMainDocument* document = boardWithNotes(row.notes);
        ORLMainWindowController& controller = *document->mainWindowController();
        controller.thoughtGroupView()->selectNoteIndexes(row.selection);
        // The canvas tells its coordinator, which tells the window.
        EXPECT_EQ(controller.notesCountTextField()->text(), QString::fromUtf8(row.text)) << row.text;
        // Each row uses a board of its own, closed before the next one opens, so no selection or
        // count carries over.
        document->close();
    }
}

TEST_F(ORLMainWindowControllerTest, TheLockAndMovementModeIndicatorsFollowTheBoard)
{
    ORLMainDocument* locked = open(QStringLiteral("documents/locked.tand"), false);
    ASSERT_NE(locked, nullptr);
    ORLMainWindowController& lockedWindow = *locked->mainWindowController();
    EXPECT_FALSE(locked->isEditable());
    // isVisibleTo asks whether the icon would show if the window did. The boards here are opened
    // without being displayed, so isVisible would be false whatever the lock.
    EXPECT_TRUE(lockedWindow.lockImageView()->isVisibleTo(lockedWindow.windowIfLoaded()));

    ORLMainDocument* document = openUntitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    TDRThoughtGroupView& canvas = *controller.thoughtGroupView();
    DocumentWindow* window = controller.windowIfLoaded();
    EXPECT_FALSE(controller.lockImageView()->isVisibleTo(window));
    EXPECT_FALSE(controller.moveModeImageView()->isVisibleTo(window));
    canvas.setArrowKeysMoveNotes(true);
    EXPECT_TRUE(controller.moveModeImageView()->isVisibleTo(window));

    // Locking the board (the document announces it) shows the lock and hides the mode.
    canvas.setIsEditable(false);
    // The canvas is changed before the post, so the window finds the new state when it refreshes.
    // The document goes along as the sender, which is how a window can tell its own board's
    // announcement from another's.
    NotificationCenter::defaultCenter().post(ORLMainDocument::ORLMainDocumentPreventEditingSettingDidChangeNotification,
                                             static_cast<const void*>(document));
    EXPECT_TRUE(controller.lockImageView()->isVisibleTo(window));
    EXPECT_FALSE(controller.moveModeImageView()->isVisibleTo(window));
    // Another document's announcement changes nothing here.
    canvas.setIsEditable(true);
    // The canvas is editable again by now, so a refresh would hide the lock. The lock still
    // showing proves that the window passed over the other document's post.
    NotificationCenter::defaultCenter().post(ORLMainDocument::ORLMainDocumentPreventEditingSettingDidChangeNotification,
                                             static_cast<const void*>(locked));
    EXPECT_TRUE(controller.lockImageView()->isVisibleTo(window));
}

// The canvas is already open when the preferences change, and nothing reloads it in between, so
// the new values can only arrive through the binding.
TEST_F(ORLMainWindowControllerTest, TheCanvasFollowsThePreferencesItIsBoundTo)
{
    UserDefaults& defaults = TDRPref::defaults();
    using Key = TDRPref::DefaultKey;
    ORLMainDocument* document = openUntitled();
    TDRThoughtGroupView& canvas = *document->mainWindowController()->thoughtGroupView();
    // Compared with the stored preference and not with a fixed number, so the test still holds if
    // the default changes.
    EXPECT_EQ(canvas.fadeFactor(), doubleForTDRKey(defaults, Key::fadedOpacity));
    EXPECT_EQ(canvas.defaultNoteWidth(), doubleForTDRKey(defaults, Key::defaultNoteWidth));

    setValueForTDRKey(defaults, QVariant(0.3), Key::fadedOpacity);
    setValueForTDRKey(defaults, QVariant(260.0), Key::defaultNoteWidth);
    setValueForTDRKey(defaults, QVariant(true), Key::returnEndsEditing);
    setValueForTDRKey(defaults, QVariant(false), Key::autoSizeNotes);
    setValueForTDRKey(defaults, QVariant(false), Key::useDashesForLinesWithoutArrows);
    EXPECT_EQ(canvas.fadeFactor(), 0.3);
    EXPECT_EQ(canvas.defaultNoteWidth(), 260.0);
    EXPECT_TRUE(canvas.returnEndsEditing());
    EXPECT_FALSE(canvas.autoSizesNotes());
    EXPECT_FALSE(canvas.usesDashesForLinesWithoutArrows());
    for (const Key key : {Key::fadedOpacity, Key::defaultNoteWidth, Key::returnEndsEditing, Key::autoSizeNotes,
                          Key::useDashesForLinesWithoutArrows})
        setValueForTDRKey(defaults, std::nullopt, key);

    // A window that is gone follows nothing.
    document->close();
    // The change comes after closing, when an observer left behind would still be called for a
    // window that has gone.
    EXPECT_NO_FATAL_FAILURE(setValueForTDRKey(defaults, QVariant(0.5), Key::fadedOpacity));
    setValueForTDRKey(defaults, std::nullopt, Key::fadedOpacity);
}

TEST_F(ORLMainWindowControllerTest, TheZoomSliderAndTheCanvasScaleFollowEachOther)
{
    ORLMainDocument* document = openUntitled();
    ORLMainWindowController& controller = *document->mainWindowController();
    TDRThoughtGroupView& canvas = *controller.thoughtGroupView();
    EXPECT_EQ(canvas.minimumScaleFactor(), 0.2);
    EXPECT_EQ(canvas.maximumScaleFactor(), 6.0);
    // Both directions are tried with different values, so neither check can pass on what the other
    // left: a scale of 2.5 moves the slider to 250, then the slider at 50 sets the scale to 0.5.
    canvas.setScaleFactor(2.5);
    EXPECT_EQ(controller.scaleSlider()->value(), 250);
    controller.scaleSlider()->setValue(50);
    EXPECT_EQ(canvas.scaleFactor(), 0.5);

    // Another window's canvas leaves this slider alone.
    ORLMainDocument* other = openUntitled();
    // A scale of 3.0 would put this slider at 300 if the change were not matched to its own
    // canvas.
    other->mainWindowController()->thoughtGroupView()->setScaleFactor(3.0);
    EXPECT_EQ(controller.scaleSlider()->value(), 50);
}

TEST_F(ORLMainWindowControllerTest, AColourWellTakesTheColourPanelBack)
{
    openUntitled();
    // The mode is static, shared by all windows. Starting from fill makes sure that the none
    // checked below comes from the notification and was not there already.
    TDRCoordinator::setColorChangeMode(TDRCoordinator::ColorChangesMode::fill);
    NotificationCenter::defaultCenter().post(ORLMainWindowController::HXColorWellWillActivateNotification);
    EXPECT_EQ(TDRCoordinator::colorChangeMode(), TDRCoordinator::ColorChangesMode::none);
}

TEST_F(ORLMainWindowControllerTest, TheWiringGoesWithTheWindowAndTheBoardStays)
{
    ORLMainDocument* opened = open(QStringLiteral("documents/board.tand"), false);
    ASSERT_NE(opened, nullptr);
    // Keeps the document alive after it is closed and has left the controller's list, so its data
    // manager and canvas can still be examined.
    const std::shared_ptr<Document> document = opened->shared_from_this();
    auto* main = static_cast<ORLMainDocument*>(document.get());
    // A weak pointer watches the coordinator without prolonging its life; a shared one would keep
    // it from expiring and defeat the check after closing.
    const std::weak_ptr<TDRCoordinator> coordinator = main->mainWindowController()->coordinator();
    ASSERT_FALSE(coordinator.expired());
    EXPECT_EQ(main->dataManager()->coordinator(), coordinator.lock());
    TDRThoughtGroupView* canvas = main->thoughtGroupView();
    // The cast makes both sides pointers to the same interface, so the comparison is about the
    // same object whatever the canvas class inherits from.
    EXPECT_EQ(&main->dataManager()->thoughtGroupView(), static_cast<TDRThoughtGroupViewInterface*>(canvas));

    tdrtest::captureStdout([&] { document->close(); });
    // Objects given to deleteLater are normally destroyed by the event loop, which is not running
    // here. Sending the deferred deletions by hand completes the teardown before the coordinator
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(coordinator.expired());
    // The data manager still holds the canvas, out of any window and wired to nothing.
    EXPECT_EQ(&main->dataManager()->thoughtGroupView(), static_cast<TDRThoughtGroupViewInterface*>(canvas));
    EXPECT_EQ(canvas->parentWidget(), nullptr);
    EXPECT_EQ(canvas->dataSource(), nullptr);
    EXPECT_EQ(canvas->delegate(), nullptr);
    EXPECT_TRUE(app.controller.documents().empty());
}

// The first thing the user does on a large board still settling waits for the board's layout and
// the repair of its stacks, which empties the undo stack: the user's edit stays undoable.
TEST_F(ORLMainWindowControllerTest, AnEditMadeWhileALargeBoardSettlesStaysUndoable)
{
    const std::shared_ptr<ORLMainDocument> document = largeBoardInAWindow();
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    // Without a layout still provisional, the key press would test nothing about settling, so the
    // test stops here.
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    canvas.selectNoteIndexes(IndexSet(0), false);
    // keyClick delivers the key at once, before control returns to the event loop, so the deletion
    // arrives while most notes are still unmeasured.
    QTest::keyClick(&canvas, Qt::Key_Delete);
    EXPECT_EQ(canvas.numberOfNotes(), 599);
    // Runs the event loop until the layout is final. If the undo stack were emptied during this
    // wait, the deletion would be lost and canUndo below would be false.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    EXPECT_TRUE(document->undoManager()->canUndo());
    document->undoManager()->undo();
    EXPECT_EQ(canvas.numberOfNotes(), 600);
    tdrtest::captureStdout([&] { document->close(); });
}

// A board saved while its notes out of view are still being measured is saved as it is once they
// are: the same bytes, before and after.
TEST_F(ORLMainWindowControllerTest, ALargeBoardSavedWhileItSettlesGivesTheBytesOfTheSettledBoard)
{
    const std::shared_ptr<ORLMainDocument> document = largeBoardInAWindow();
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    std::optional<QByteArray> early;
    tdrtest::captureStdout([&] { early = document->dataOfType(Document::boardDocumentType, nullptr); });
    // Saving has itself completed the layout, with no turn of the event loop in between.
    EXPECT_FALSE(canvas.hasProvisionalLayout());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    // Lets whatever is still queued run before the second save, so that late work on the board
    // would show up as a difference in the bytes.
    QCoreApplication::processEvents();
    std::optional<QByteArray> settled;
    tdrtest::captureStdout([&] { settled = document->dataOfType(Document::boardDocumentType, nullptr); });
    // Both saves must have given data before the optionals are dereferenced.
    ASSERT_TRUE(early && settled);
    EXPECT_EQ(*early, *settled);
    tdrtest::captureStdout([&] { document->close(); });
}

// A board too large to measure before its first frame: the notes in view are exact at once, the
// rest while control is back in the event loop, and only then are the stacks laid out again.
TEST_F(ORLMainWindowControllerTest, ALargeBoardIsMeasuredInFullAfterItsFirstFrame)
{
    const std::shared_ptr<ORLMainDocument> document = largeBoardInAWindow();
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    // As the window's frames draw it (reading the geometry to act on it would settle it).
    const std::vector<QRectF> provisional = canvas.layout().rects().toVector();
    int reloads = 0;
    bool settled = false;
    // Counts reloads of this canvas up to and including the first that ends with a final layout.
    // If that is the first reload, the count becomes 1, settled turns true and later reloads are
    // left out.
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        TDRThoughtGroupViewConstants::didReloadNotification, static_cast<const void*>(&canvas),
        [&](const Notification&) {
            // Up to the layout that ends the measuring (the viewport may follow the new board after it).
            if (!settled)
                ++reloads;
            settled = settled || !canvas.layout().hasProvisionalLayout();
        });

    EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    EXPECT_EQ(reloads, 1);
    const std::vector<QRectF> exact = canvas.allNoteRects().toVector();
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(exact.size(), provisional.size());
    // The first notes lie in view: exact from the start.
    for (size_t index = 0; index < 3; ++index)
        EXPECT_EQ(provisional[index], exact[index]) << index;
    // Laid out again, the board stays as completed.
    canvas.reloadData();
    // Laying out the measured board again must move nothing, so the rectangles are compared as a
    // whole with those from before the reload.
    EXPECT_EQ(canvas.allNoteRects(), exact);
    // The repair of the stacks is not the user's edit, so it must leave nothing to undo.
    EXPECT_FALSE(document->undoManager()->canUndo());
    tdrtest::captureStdout([&] { document->close(); });
}
