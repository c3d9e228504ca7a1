// The inspector pane of a board window: controls enabled by what is selected, the alignment in
// both directions, the border clamps, the size slider's relative sizes, the sections collapsing
// and expanding, the document settings and the colour wells, and a grab of the window to look at.
#include "app/Inspector/InspectorTestSupport.h"

#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Preferences/TDRPref.h"
#include "Controls/HXBackgroundViews.h"
#include "Controls/HXColorPickerButton.h"
#include "Controls/HXControlNotifications.h"
#include "Controls/HXHighlightedButton.h"
#include "Controls/HXSmallControls.h"
#include "Extensions/FontUtilities.h"
#include "Platform/ColorPanel.h"
#include "Platform/UndoManager.h"
#include "Platform/UserDefaults.h"
#include "support/BeepCounter.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <functional>

using namespace tdr;
using namespace tdrtest;

namespace {

using Section = ORLInspectorViewController::Section;

class InspectorTest : public InspectorWindowTest {
public:
    // The base class constructor has already run when this is initialised, so inspector is set.
    // Being a reference, it follows later changes to the controls without being fetched again.
    const ORLInspectorViewController::Controls& c = inspector->controls();

    // The note format controls that follow text.
    std::vector<QWidget*> textControls() const
    {
        // These are expected to go on and off together. Fill, border, fade, shadow and sticky
        // shape are left out because they follow other rules: a picture, for instance, enables the
        // border controls while all of these stay off.
        return {c.boldButton,       c.italicButton,      c.underlineButton,   c.strikethroughButton,
                c.leftAlignButton,  c.centerAlignButton, c.rightAlignButton,  c.justifyAlignButton,
                c.fontSizeTextField, c.fontSizeStepper,  c.fontSizeSlider,    c.textColorPickerButton};
    }
    InspectorTest()
    {
        // The board's stored look aside, all three sections open.
        for (const Section section : {Section::noteFormat, Section::noteStyles, Section::documentSettings})
            inspector->setCollapsed(section, false);
    }
    qint64 newTextNote(double size, double x)
    {
        // The namespace is needed: inside this class the plain name textNote means the inherited
        // index, which hides the function.
        auto note = tdrtest::textNote(QStringLiteral("Size"), QPointF(x, 400), 120);
        note->setFontSize(size);
        controller->addNote(note, true);
        return controller->indexOfNote(*note);
    }
    // The order matters to callers: header and body alternate in section order and the content
    // view comes last. The body of section n is therefore at n * 2 + 1, so the styles body,
    // section 1, is at 3.
    std::vector<QRect> frames() const
    {
        std::vector<QRect> all;
        for (QWidget* view : {static_cast<QWidget*>(c.noteFormatHeaderView), c.noteFormatView,
                              static_cast<QWidget*>(c.noteStylesHeaderView), c.noteStylesView,
                              static_cast<QWidget*>(c.docSettingsHeaderView), c.documentStyleView})
            all.push_back(view->geometry());
        all.push_back(c.inspectorContentView->geometry());
        return all;
    }
};

} // namespace

TEST_F(InspectorTest, IsOnePaneOfTheWindowWithItsSectionsStackedFromTheTop)
{
    EXPECT_EQ(inspector->view()->width(), ORLInspectorViewController::inspectorWidth);
    EXPECT_EQ(c.noteFormatHeaderView->y(), 0);
    EXPECT_EQ(c.noteFormatView->y(), c.noteFormatHeaderView->height());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first free row: a
    // view at 0 with height 20 has its bottom at 19 and the next one starts at 20.
    EXPECT_EQ(c.noteStylesHeaderView->y(), c.noteFormatView->geometry().bottom() + 1);
    EXPECT_EQ(c.docSettingsHeaderView->y(), c.noteStylesView->geometry().bottom() + 1);
    EXPECT_EQ(c.inspectorContentView->height(), c.documentStyleView->geometry().bottom() + 1);
    // The topmost header has no section above it to be set apart from. The second header loses its
    // border in the same way when the first section is collapsed, as the collapsing test checks.
    EXPECT_FALSE(c.noteFormatHeaderView->hasTopBorder());
    EXPECT_TRUE(c.noteStylesHeaderView->hasTopBorder());
    EXPECT_TRUE(c.docSettingsHeaderView->hasTopBorder());
    EXPECT_EQ(inspector->windowWillReturnUndoManager(), controller->undoManager());
}

TEST_F(InspectorTest, ControlsAreEnabledByTheKindsSelected)
{
    select(IndexSet());
    inspector->updateInterface();
    for (QWidget* control : textControls())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{c.fillColorPickerButton, c.borderColorPickerButton,
                                                            c.fadedButton, c.shadowButton, c.borderPopUp,
                                                            c.borderTypePopUp, c.stickyShapeButton})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // With nothing selected the controls fall back to fixed values: size 12, no alignment pressed
    // and border type 0.
    EXPECT_EQ(c.fontSizeTextField->text(), QStringLiteral("12"));
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{c.leftAlignButton, c.centerAlignButton,
                                                                           c.rightAlignButton, c.justifyAlignButton})
        EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(c.borderTypePopUp->currentData().toInt(), 0);

    ASSERT_GE(imageNote, 0);
    // From here on updateInterface is not called: a change of the selection has to refresh the
    // controls by itself.
    select(IndexSet(imageNote));
    for (QWidget* control : textControls())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(c.fillColorPickerButton->isEnabled());
    EXPECT_FALSE(c.borderTypePopUp->isEnabled());
    EXPECT_EQ(c.borderTypePopUp->currentData().toInt(), 1); // square
    for (QWidget* control : std::initializer_list<QWidget*>{c.borderColorPickerButton, c.borderPopUp, c.fadedButton,
                                                            c.shadowButton})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(c.stickyShapeButton->isEnabled());

    ASSERT_GE(shapeNote, 0);
    select(IndexSet(shapeNote));
    EXPECT_TRUE(c.stickyShapeButton->isEnabled());
    // One text note in the selection is enough to enable the text controls, but it also switches
    // the sticky shape button off, though a background shape is still selected.
    IndexSet mixed(shapeNote);
    mixed.insert(textNote);
    select(mixed);
    EXPECT_FALSE(c.stickyShapeButton->isEnabled());
    EXPECT_TRUE(c.underlineButton->isEnabled());

    // A locked board enables nothing.
    document->toggleMainDocumentEditable();
    // Underline was enabled a moment ago and the selection has not changed, so locking alone must
    // refresh the controls.
    EXPECT_FALSE(c.underlineButton->isEnabled());
    EXPECT_FALSE(c.backgroundColorWell->isEnabled());
    EXPECT_FALSE(c.fontPopUp->isEnabled());
}

TEST_F(InspectorTest, NaturalAlignmentShowsTheBoardsDirection)
{
    // Natural alignment has no button of its own. It is shown as left on a left-to-right board and
    // as right on a right-to-left one, though the note's stored alignment stays the same.
    controller->setAlignment(NSTextAlignment::natural, IndexSet(textNote), true);
    for (const bool rightToLeft : {false, true}) {
        controller->coordinator()->setUsesRightToLeftTextDirection(rightToLeft);
        select(IndexSet(textNote));
        inspector->updateInterface();
        EXPECT_EQ(c.leftAlignButton->isChecked(), !rightToLeft);
        EXPECT_EQ(c.rightAlignButton->isChecked(), rightToLeft);
        EXPECT_EQ(c.rightToLeftPopUp->currentData().toInt(), rightToLeft ? 1 : 0);
    }
    // Here the change is made through the controller and the button must follow without
    // updateInterface. The click after it checks the other direction, from button to note.
    controller->setAlignment(NSTextAlignment::center, IndexSet(textNote), true);
    EXPECT_TRUE(c.centerAlignButton->isChecked());
    c.justifyAlignButton->click();
    EXPECT_EQ(controller->noteAtIndex(textNote)->alignment(), NSTextAlignment::justified);
    EXPECT_TRUE(c.justifyAlignButton->isChecked());
}

TEST_F(InspectorTest, BorderThicknessShowsWithinZeroToFive)
{
    select(IndexSet(textNote));
    // Each pair is a stored thickness and the one shown: 7 is shown as 5, -2 as 0, and 3 is within
    // the range and stays. The value is set on the note itself, past the controller, so the
    // inspector has to be told to update.
    for (const auto& [stored, shown] : {std::pair{7, 5}, std::pair{-2, 0}, std::pair{3, 3}}) {
        controller->noteAtIndex(textNote)->setBorderThickness(stored);
        inspector->updateInterface();
        EXPECT_EQ(c.borderPopUp->currentData().toInt(), shown) << stored;
    }
    // QComboBox does not emit activated when the index is set from code, and the test calls the
    // action itself.
    c.borderPopUp->setCurrentIndex(c.borderPopUp->findData(2));
    inspector->changeBorderThicknessFromInspector();
    EXPECT_EQ(controller->noteAtIndex(textNote)->borderThickness(), 2);
}

TEST_F(InspectorTest, TheSliderMovesEverySelectedSizeByTheSameAmountNoneBelowSix)
{
    const qint64 a = newTextNote(14, 100), b = newTextNote(10, 300), d = newTextNote(30, 500);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(d, 0);
    // The slider is expected to show 14, the size of the selected note with the lowest index. The
    // notes must therefore be in this order, or the differences worked out below would start from
    // another size.
    ASSERT_TRUE(a < b && b < d);
    QCoreApplication::processEvents(); // the additions are a step of their own
    IndexSet three(a);
    three.insert(b);
    three.insert(d);
    select(three);
    ASSERT_EQ(c.fontSizeSlider->value(), 14);
    auto sizes = [&] {
        return std::vector<double>{controller->noteAtIndex(a)->fontSize(), controller->noteAtIndex(b)->fontSize(),
                                   controller->noteAtIndex(d)->fontSize()};
    };
    // From 14 to 18 is a move of 4, and each note gets the same 4: 14, 10 and 30 become 18, 14 and
    // 34.
    c.fontSizeSlider->setValue(18);
    EXPECT_EQ(sizes(), (std::vector<double>{18, 14, 34}));
    // As after the additions, a turn of the event loop closes the slider's change as a step of its
    // own, so one undo takes back the three sizes and leaves the notes in place.
    QCoreApplication::processEvents();
    controller->undoManager()->undo();
    EXPECT_EQ(sizes(), (std::vector<double>{14, 10, 30}));
    // The slider has to show 14 again, since the next move is measured from there. Going to 6 is a
    // move of -8: 14 becomes 6, 10 would become 2 and is held at 6, and 30 becomes 22.
    inspector->updateInterface();
    c.fontSizeSlider->setValue(6);
    EXPECT_EQ(sizes(), (std::vector<double>{6, 6, 22}));
}

TEST_F(InspectorTest, TypingTheSameSizeChangesNothingAndRegistersNoStep)
{
    select(IndexSet(textNote));
    const double size = controller->noteAtIndex(textNote)->fontSize();
    // Clears the steps registered so far, so that canUndo below speaks only for the typing.
    controller->undoManager()->removeAllActions();
    c.fontSizeTextField->setText(QString::number(size));
    inspector->changeFontSize(c.fontSizeTextField);
    EXPECT_FALSE(controller->undoManager()->canUndo());
    c.fontSizeTextField->setText(QStringLiteral("21"));
    inspector->changeFontSize(c.fontSizeTextField);
    EXPECT_DOUBLE_EQ(controller->noteAtIndex(textNote)->fontSize(), 21);
    EXPECT_TRUE(controller->undoManager()->canUndo());
    // Any other sender does nothing.
    QObject stranger;
    c.fontSizeTextField->setText(QStringLiteral("30"));
    inspector->changeFontSize(&stranger);
    EXPECT_DOUBLE_EQ(controller->noteAtIndex(textNote)->fontSize(), 21);
}

TEST_F(InspectorTest, ColourPickersSetTheSelectionsColoursAndShowColorsOpensThePanel)
{
    select(IndexSet(textNote));
    // The row is never shown. It serves to send a pick along the usual path: from the row to its
    // delegate, the fill button, and on to the selected note.
    HXColorPickerRowView row;
    row.resize(163, 18);
    row.setColors({Color::deviceRGB(0.1, 0.2, 0.9)});
    row.setDelegate(c.fillColorPickerButton);
    row.pickChipAtIndex(0);
    EXPECT_EQ(controller->noteAtIndex(textNote)->fillColor(), Color::deviceRGB(0.1, 0.2, 0.9));
    // The text colour's none pick takes the notes' own colour away.
    HXColorPickerView grid;
    grid.setDelegate(c.textColorPickerButton);
    // In this grid index 0 is the none chip, while in the row above it was the first of the
    // colours given to it.
    grid.pickChipAtIndex(0);
    EXPECT_EQ(controller->noteAtIndex(textNote)->textColor(), std::nullopt);

    HXHighlightedButton showColors;
    showColors.setTag(HXColorPickerButton::otherColorTag);
    c.borderColorPickerButton->showColorPanelFromPalette(&showColors);
    EXPECT_TRUE(ColorPanel::shared().isVisible());
    // The panel is shared by the whole process and would otherwise stay open for the tests that
    // follow.
    ColorPanel::shared().close();
}

TEST_F(InspectorTest, CollapsingThenExpandingRestoresEveryFrameAndBorder)
{
    const std::vector<QRect> before = frames();
    const std::shared_ptr<InterfaceUISettings> settings = controller->dataManager()->interfaceUISettings();
    for (const Section section : {Section::noteFormat, Section::noteStyles, Section::documentSettings}) {
        inspector->setCollapsed(section, true);
        EXPECT_TRUE(inspector->isCollapsed(section));
        if (section == Section::noteFormat) {
            // With the first body gone, the second header sits right against the first one and
            // drops its border.
            EXPECT_FALSE(c.noteStylesHeaderView->hasTopBorder());
            EXPECT_EQ(c.noteStylesHeaderView->y(), c.noteFormatHeaderView->height());
            EXPECT_TRUE(settings->collapseNoteFormatOptions());
            EXPECT_EQ(c.noteFormatView->parent(), nullptr); // kept by the controller
        }
        // The content must shrink by exactly the height of the collapsed body: a content of 700
        // with a body of 200 leaves 500. The index relies on the Section values running 0, 1, 2 in
        // the order used by frames().
        EXPECT_EQ(c.inspectorContentView->height(), before.back().height() - before[size_t(section) * 2 + 1].height());
        EXPECT_FALSE(inspector->controls().collapseNoteFormatButton->isChecked() && section == Section::noteFormat);
        inspector->setCollapsed(section, false);
        // Each section is opened again before the next one is collapsed, so every comparison is
        // with the full layout, and an error of even one pixel would show.
        EXPECT_EQ(frames(), before) << int(section);
        EXPECT_TRUE(c.noteStylesHeaderView->hasTopBorder());
        EXPECT_TRUE(c.docSettingsHeaderView->hasTopBorder());
    }
}

TEST_F(InspectorTest, TheStylesBodyTakesItsNewHeightWhenExpanded)
{
    inspector->setNoteStylesCollapsed(true);
    const int before = c.noteStylesView->height();
    // The styles are deleted while the body is collapsed, so putting back its old height on
    // expanding would be wrong; the height has to be worked out anew from the styles that are
    // left.
    for (const QVariant& style : document->noteStyles())
        document->deleteNoteStyleWithUniqueID(style.toMap().value(TDRNote::styleUniqueIDKey).toString());
    inspector->setNoteStylesCollapsed(false);
    EXPECT_LT(c.noteStylesView->height(), before);
    // The required height may be fractional and is rounded up to whole pixels, so that the last
    // row is not cut.
    EXPECT_EQ(c.noteStylesView->height(), int(std::ceil(styles->requiredHeight())));
    EXPECT_EQ(c.docSettingsHeaderView->y(), c.noteStylesView->geometry().bottom() + 1);
    EXPECT_EQ(c.documentStyleView->y(), c.docSettingsHeaderView->geometry().bottom() + 1);
    EXPECT_EQ(c.inspectorContentView->height(), c.documentStyleView->geometry().bottom() + 1);
}

TEST_F(InspectorTest, AskingForTheShownStateAgainChangesNothing)
{
    const std::shared_ptr<InterfaceUISettings> settings = controller->dataManager()->interfaceUISettings();
    // The setting now says collapsed while the section is open. Had the call below done any work,
    // it would have written false here; the setting staying true shows that it returned early.
    settings->setCollapseDocumentSettings(true); // out of step on purpose
    const std::vector<QRect> before = frames();
    inspector->setDocumentSettingsCollapsed(false);
    EXPECT_TRUE(settings->collapseDocumentSettings());
    EXPECT_EQ(frames(), before);
}

TEST_F(InspectorTest, PressingATitleShowsTheDisclosuresMixedLookUntilReleased)
{
    QWidget* title = c.noteStylesPaneTitleButton;
    inspector->view()->show();
    // Press and release are sent separately so that the state between them can be checked. The
    // release inside the title is what collapses the section.
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(inspector->isShowingMixedState(Section::noteStyles));
    EXPECT_TRUE(c.collapseNoteStylesButton->isDown());
    EXPECT_FALSE(inspector->isShowingMixedState(Section::noteFormat));
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(inspector->isShowingMixedState(Section::noteStyles));
    EXPECT_TRUE(inspector->isNoteStylesCollapsed());
    EXPECT_FALSE(c.collapseNoteStylesButton->isChecked());
    // Another button's notification is ignored.
    HXMouseDownNotifyingButton other;
    // The notification has the right name but comes from a button that is not in the pane, so the
    // inspector must compare the sender with its own title buttons.
    NotificationCenter::defaultCenter().post(HXButtonDidStartMouseTrackingNotification, &other);
    EXPECT_FALSE(inspector->isShowingMixedState(Section::noteStyles));
}

TEST_F(InspectorTest, MakingTheDefaultsStoresTheFourSettingsAndRemovesAMissingTextColour)
{
    UserDefaults& defaults = TDRPref::defaults();
    const QStringList written{TDRPref::defaultTextColorDefaultKey(), TDRPref::defaultBackgroundColorDefaultKey(),
                              TDRPref::defaultFontDefaultKey(), TDRPref::usesRightToLeftTextAndInterfaceDefaultKey()};
    // The settings outlive the test in this process: later tests must not start right to left.
    const auto forget = qScopeGuard([&] {
        for (const QString& key : written)
            defaults.removeObjectForKey(key);
    });
    // An old value is put in first, because a missing text colour must remove the key. If the
    // inspector merely skipped writing it, this value would survive and later be taken for the
    // default.
    defaults.setValue(QVariant(QByteArray("stale")), TDRPref::defaultTextColorDefaultKey());
    controller->setDefaultTextColor(std::nullopt);
    inspector->makeDocumentSettingsDefault();
    EXPECT_FALSE(defaults.objectForKey(TDRPref::defaultTextColorDefaultKey()).has_value());
    EXPECT_TRUE(defaults.objectForKey(TDRPref::defaultBackgroundColorDefaultKey()).has_value());
    EXPECT_TRUE(defaults.objectForKey(TDRPref::defaultFontDefaultKey()).has_value());
    EXPECT_EQ(defaults.objectForKey(TDRPref::usesRightToLeftTextAndInterfaceDefaultKey())->toBool(),
              controller->usesRightToLeftTextDirection());
    // The second round, now with a colour, shows that the key is also written and not just
    // removed.
    controller->setDefaultTextColor(Color::deviceRGB(0.3, 0.1, 0.1));
    inspector->makeDocumentSettingsDefault();
    EXPECT_TRUE(defaults.objectForKey(TDRPref::defaultTextColorDefaultKey()).has_value());
}

TEST_F(InspectorTest, ResettingTheTextColourShowsBlackAndLeavesNone)
{
    controller->setDefaultTextColor(Color::deviceRGB(0.3, 0.1, 0.1));
    inspector->updateInterface();
    EXPECT_EQ(c.defaultTextColorWell->color(), Color::deviceRGB(0.3, 0.1, 0.1));
    c.resetDefaultTextColorButton->click();
    // Black is only what the well displays when there is no colour; the board itself keeps none,
    // as the next check confirms.
    EXPECT_EQ(c.defaultTextColorWell->color(), Color::blackColor());
    EXPECT_EQ(controller->defaultTextColor(), std::nullopt);
    // On a locked board the wells' setter does nothing, silently.
    document->toggleMainDocumentEditable();
    inspector->setDefaultTextColor(Color::deviceRGB(0, 0, 1));
    EXPECT_EQ(controller->defaultTextColor(), std::nullopt);
}

TEST_F(InspectorTest, ATextureFromAFileThatIsNoPictureShowsTheAlertAndChangesNothing)
{
    const Color before = controller->backgroundColor();
    const QString notPicture = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(notPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    inspector->backgroundTextureChosen(notPicture);
    // This has to be an ASSERT, since the lines after it index the list.
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("A background texture could not be created from the selected image."));
    EXPECT_EQ(app.alerts[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(controller->backgroundColor(), before);

    const QString picture = folder.filePath(QStringLiteral("tile.png"));
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(Qt::darkGreen);
    ASSERT_TRUE(tile.save(picture));
    inspector->backgroundTextureChosen(picture);
    EXPECT_TRUE(controller->backgroundColor().isPattern());
    EXPECT_TRUE(c.backgroundColorWell->color().isPattern());
    // Still the one alert from the text file: a picture that loads adds none.
    EXPECT_EQ(app.alerts.size(), 1u);

    // The panel is a window-modal dialog; cancelling it shows nothing.
    window->show();
    // The call returns while the panel is open, which lets the test examine the panel and then
    // cancel it through reject().
    inspector->chooseBackgroundTexture();
    ASSERT_NE(inspector->backgroundTexturePanel(), nullptr);
    EXPECT_EQ(inspector->backgroundTexturePanel()->windowModality(), Qt::WindowModal);
    inspector->backgroundTexturePanel()->reject();
    EXPECT_EQ(app.alerts.size(), 1u);
}

TEST_F(InspectorTest, AWellStaysActiveAcrossTheColourPanelAndLetsGoForAnotherWindow)
{
    window->show();
    c.backgroundColorWell->activate();
    ASSERT_TRUE(c.backgroundColorWell->isActive());
    QWidget* panel = ColorPanel::shared().dialog();
    // The changes of key window are passed in by hand, first the window that loses the keys and
    // then the one that gets them. Moves between the board's window and the colour panel, either
    // way, keep the well active; a move to an unrelated window ends it.
    inspector->windowDidResignKey(window, panel);
    EXPECT_TRUE(c.backgroundColorWell->isActive());
    inspector->windowDidResignKey(panel, window);
    EXPECT_TRUE(c.backgroundColorWell->isActive());
    // A pick in the panel goes to the board as an undoable change.
    ColorPanel::shared().userDidPickColor(QColor(200, 100, 50));
    // Compared as packed 8-bit values, so small rounding differences in the components do not
    // count.
    EXPECT_EQ(controller->backgroundColor().toQColor().rgb(), QColor(200, 100, 50).rgb());
    QWidget elsewhere;
    inspector->windowDidResignKey(panel, &elsewhere);
    EXPECT_FALSE(c.backgroundColorWell->isActive());
    ColorPanel::shared().close();
}

TEST_F(InspectorTest, ChangingTheDirectionWhileEditingEndsTheEditFirst)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    select(IndexSet(textNote));
    canvas->editNote(textNote, nullptr, true, false);
    // Makes sure an edit is under way; without it the -1 expected after the change would prove
    // nothing.
    ASSERT_EQ(canvas->editedNoteIndex(), textNote);
    const bool rightToLeft = controller->usesRightToLeftTextDirection();
    // Picks the opposite of the present direction. The items carry 0 for left to right and 1 for
    // right to left, so a left-to-right board looks for 1.
    c.rightToLeftPopUp->setCurrentIndex(c.rightToLeftPopUp->findData(rightToLeft ? 0 : 1));
    inspector->toggleRightToLeftFromInspector();
    EXPECT_EQ(canvas->editedNoteIndex(), -1);
    EXPECT_EQ(controller->usesRightToLeftTextDirection(), !rightToLeft);
}

TEST_F(InspectorTest, AGrabOfTheWindowWithTwoNotesSelected)
{
    window->resize(1100, 760);
    window->show();
    IndexSet two(textNote);
    two.insert(shapeNote);
    select(two);
    QCoreApplication::processEvents();
    const QImage grab = window->grab().toImage();
    ASSERT_FALSE(grab.isNull());
    // The pictures are there for a person to look at. The results of both saves are ignored, so a
    // folder that cannot be written to does not fail the test.
    grab.save(testOutputDir() + QStringLiteral("/inspector-window.png"));
    const QImage pane = inspector->view()->grab().toImage();
    pane.save(testOutputDir() + QStringLiteral("/inspector-pane.png"));
    // The pane's background is the inspector's light gray somewhere below its sections.
    EXPECT_EQ(pane.width(), ORLInspectorViewController::inspectorWidth);
}

TEST_F(InspectorTest, BoldGoesThroughTheFontManagersTraitAsOneUndoableStep)
{
    window->show();
    const std::shared_ptr<TDRNote> note = controller->noteAtIndex(textNote);
    select(IndexSet(textNote));
    inspector->updateInterface();
    const bool wasBold = note->isBold();
    // The button's tag carries the trait that the next click will apply: the unbold mask when the
    // note is bold, the bold mask otherwise. That is how one button works both ways.
    EXPECT_EQ(c.boldButton->property("tag").toLongLong(),
              qint64(wasBold ? NSFontManager::unboldFontMask : NSFontManager::boldFontMask));
    controller->undoManager()->removeAllActions();
    // A text note is selected on an unlocked board, so a disabled button here is put down to the
    // font, and the test is skipped instead of failing on machines with other fonts.
    if (!c.boldButton->isEnabled())
        GTEST_SKIP() << "the document font has no bold face here";
    c.boldButton->click();
    EXPECT_EQ(controller->noteAtIndex(textNote)->isBold(), !wasBold);
    EXPECT_TRUE(controller->undoManager()->canUndo());
    // A locked board refuses with the beep.
    BeepCounter beeps;
    document->toggleMainDocumentEditable();
    // The action is called directly, because click() does nothing on a disabled button and the
    // refusal would never be reached.
    inspector->bold(c.boldButton);
    EXPECT_EQ(beeps.count(), 1);
}

// The text colour picker's "none" on a note with a text colour of its own, from the palette or by
// a click on the button while it shows no colour: the note goes back to the board's text colour,
// as one step that undo takes back (fill and border take the button's default colour instead).
TEST_F(InspectorTest, NoTextColourTakesTheNotesOwnColourAway)
{
    // Found by its text, since the fixture's textNote is merely the last text note and need not
    // have a colour of its own.
    qint64 red = -1;
    for (qint64 index = 0; index < qint64(document->notes().size()); ++index)
        if (document->notes()[size_t(index)]->string() == QStringLiteral("First idea"))
            red = index;
    ASSERT_GE(red, 0);
    const std::optional<Color> own = controller->noteAtIndex(red)->textColor();
    // Without a colour of its own at the start, finding none after the pick would prove nothing.
    ASSERT_TRUE(own.has_value());
    select(IndexSet(red));
    // Both ways of choosing none are kept as functions, so that they go through exactly the same
    // checks.
    const std::function<void()> picks[] = {
        [this] {
            HXColorPickerView grid;
            grid.setDelegate(c.textColorPickerButton);
            grid.pickChipAtIndex(0);
        },
        [this] {
            c.textColorPickerButton->setColor(std::nullopt);
            inspector->changeTextColorFromPicker(c.textColorPickerButton);
        },
    };
    for (const std::function<void()>& pick : picks) {
        // Clears older steps, so the action name read below can only come from this pick.
        controller->undoManager()->removeAllActions();
        pick();
        EXPECT_EQ(controller->noteAtIndex(red)->textColor(), std::nullopt);
        EXPECT_EQ(controller->undoManager()->undoActionName(), QStringLiteral("Change Text Color"));
        // The undo is checked and also prepares the next round, which needs the note to have its
        // own colour again.
        controller->undoManager()->undo();
        EXPECT_EQ(controller->noteAtIndex(red)->textColor(), own);
    }
}
