// The note-styles table in a board's inspector: its rows and heights, enabling by the selection,
// applying a style once and deselecting, the contextual menu's shortcuts and their alert, drops
// and the background.
#include "app/Inspector/InspectorTestSupport.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/TypeIdentifiers.h"
#include "Inspector/ORLStylesTableView.h"
#include "Inspector/ORLThoughtGroupTableCellView.h"
#include "Platform/Image.h"
#include "Platform/UndoManager.h"

#include <QDragEnterEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>

using namespace tdr;
using namespace tdrtest;

namespace {

// Drives the styles table through the inspector of an open board and checks what reaches the
// document, the undo stack and the alerts. Row 0 is the default style and the document's styles
// follow in their order, so tests look the others up by name. The shortcut menu, the validation
// calls and the shortcut change take no row: contextualMenuForRow has to be called first, and they
// work on the row it was last given. Applying a style takes a selected note as well, and the
// deselection that follows runs on a timer, so that test has to turn the event loop.
class StylesTableTest : public InspectorWindowTest {
public:
    // Declared before the token, whose callback increments it: the counter is initialised first
    // and destroyed last.
    int heightNotifications = 0;
    NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        ORLStylesInspectorViewController::ORLStylesInspectorHeightNeedsUpdateNotification, nullptr,
        [this](const Notification& n) {
            // The observer is registered without a particular sender, so this test keeps out
            // notifications from other styles controllers.
            if (n.sender == styles)
                ++heightNotifications;
        });

    // Returns the first row whose style has exactly this name, case included ("beta" is not
    // "Beta"), or -1 when there is none.
    qint64 rowNamed(const QString& name) const
    {
        for (qint64 row = 0; row < styles->numberOfRows(); ++row)
            if (styles->styleForRow(row)->value(TDRNote::styleNameKey).toString() == name)
                return row;
        return -1;
    }
    // Refreshes the menu for the row last given to contextualMenuForRow, then appends a tick to
    // each checked action's text, so that one string comparison covers both the title and the
    // check mark.
    QStringList shortcutTitles()
    {
        styles->menuNeedsUpdate();
        QStringList titles;
        for (QAction* action : styles->stylesShortcutMenu()->actions())
            titles << action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString());
        return titles;
    }
    std::shared_ptr<UndoManager> undo() const { return controller->undoManager(); }
};

} // namespace

TEST_F(StylesTableTest, TheDefaultRowAloneStillNeedsFiftyPoints)
{
    // The default row plus three styles of the document: row n shows noteStyles()[n - 1], so row 3
    // is the style at index 2.
    EXPECT_EQ(styles->numberOfRows(), 4);
    EXPECT_EQ(styles->styleForRow(0)->value(TDRNote::styleNameKey).toString(), QStringLiteral("Default"));
    // Then the document's styles in its order.
    EXPECT_EQ(*styles->styleForRow(1), document->noteStyles()[0].toMap());
    EXPECT_EQ(*styles->styleForRow(3), document->noteStyles()[2].toMap());
    // Measured before the styles are deleted, as the upper bound for the height of the default row
    // alone.
    const double withStyles = styles->requiredHeight();
    for (const QVariant& style : document->noteStyles())
        document->deleteNoteStyleWithUniqueID(style.toMap().value(TDRNote::styleUniqueIDKey).toString());
    // The default row is no style of the document, so deleting all of those leaves it standing.
    EXPECT_EQ(styles->numberOfRows(), 1);
    EXPECT_GT(heightNotifications, 0);
    // Together with the next check this also shows that four rows needed more than the minimum, so
    // the height really does follow the rows and the minimum is only a floor.
    EXPECT_GE(styles->requiredHeight(), ORLStylesInspectorViewController::minimumHeight);
    EXPECT_LT(styles->requiredHeight(), withStyles);
    // The styles body follows the table.
    EXPECT_EQ(inspector->controls().noteStylesView->height(), int(std::ceil(styles->requiredHeight())));
}

TEST_F(StylesTableTest, RowsAreDisabledWithoutASelectionAndEnabledByWhatFits)
{
    select(IndexSet());
    EXPECT_FALSE(styles->isEnabled());
    for (qint64 row = 0; row < styles->numberOfRows(); ++row) {
        EXPECT_FALSE(styles->isRowEnabled(row));
        EXPECT_FALSE(styles->shouldSelectRow(row));
        // The view takes selectability from the model's flags, so these have to agree with
        // shouldSelectRow or a click could still select a disabled row.
        EXPECT_FALSE(styles->tableView()->model()->flags(styles->tableView()->model()->index(int(row), 0))
                     & Qt::ItemIsSelectable);
    }
    select(IndexSet(textNote));
    EXPECT_TRUE(styles->isEnabled());
    EXPECT_TRUE(styles->shouldSelectRow(0));
    // Starts at 1 because the default row is expected to be selectable outright; each other row
    // has to agree with the controller's own answer for its style.
    for (qint64 row = 1; row < styles->numberOfRows(); ++row)
        EXPECT_EQ(styles->shouldSelectRow(row),
                  controller->canApplyNoteStyleToCurrentSelection(*styles->styleForRow(row)));
}

TEST_F(StylesTableTest, ChoosingARowAppliesItOnceAndDeselectsAfterATenthOfASecond)
{
    select(IndexSet(textNote));
    const qint64 alpha = rowNamed(QStringLiteral("Alpha"));
    // Rules out both -1, a name not found, and 0, the default row.
    ASSERT_GT(alpha, 0);
    ASSERT_TRUE(styles->shouldSelectRow(alpha));
    QItemSelectionModel* selection = styles->tableView()->selectionModel();
    int steps = 0;
    // Counts the style updates as they are posted. The count is read straight after the selection
    // changes, with no turn of the event loop, so the style has to be applied synchronously.
    const NotificationCenter::Token counting = NotificationCenter::defaultCenter().observe(
        TDRCoordinator::notesInMainWindowDidUpdateStyleAttributesNotificationName, nullptr,
        [&](const Notification&) { ++steps; });
    // Goes through the selection model, so the table reacts to the change of selection as it would
    // after a click.
    selection->select(styles->tableView()->model()->index(int(alpha), 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(steps, 1);
    EXPECT_DOUBLE_EQ(document->notes()[size_t(textNote)]->fontSize(), 10);
    EXPECT_TRUE(undo()->canUndo());
    // At this point the clearing is only scheduled: the row stays selected for a moment, which
    // shows the user what was chosen.
    EXPECT_TRUE(styles->isClearingSelectionPending());
    EXPECT_TRUE(selection->hasSelection());
    // 60 ms is short of the tenth of a second, so the row must still be selected; the wait after
    // it allows up to 500 ms more but returns as soon as the selection is gone.
    QTest::qWait(60);
    EXPECT_TRUE(selection->hasSelection());
    QTest::qWaitFor([&] { return !selection->hasSelection(); }, 500);
    EXPECT_FALSE(selection->hasSelection());
    EXPECT_EQ(steps, 1); // deselecting applies nothing
    // The same row again applies again.
    selection->select(styles->tableView()->model()->index(int(alpha), 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Selecting a row that is already selected changes nothing and emits no signal, so without the
    // clearing the count would stay at 1. The clearing is what lets the same style be applied
    // twice running.
    EXPECT_EQ(steps, 2);
}

TEST_F(StylesTableTest, TheShortcutMenuTicksTheStylesShortcutAndMarksOthersInUse)
{
    const qint64 alpha = rowNamed(QStringLiteral("Alpha"));
    const qint64 beta = rowNamed(QStringLiteral("beta"));
    const QString one = ORLMainWindowController::noteStyleShortcutText(1);
    // Compared in native text, because the spelling of the modifiers depends on the platform.
    EXPECT_EQ(one, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1).toString(QKeySequence::NativeText));
    QMenu* menu = styles->contextualMenuForRow(alpha);
    ASSERT_NE(menu, nullptr);
    QStringList titles = shortcutTitles();
    // "None" is at index 0 and digit n at index n, the same numbers that
    // changeShortcutForNoteStyleFromContextualMenu takes.
    ASSERT_EQ(titles.size(), 10);
    EXPECT_EQ(titles[0], QStringLiteral("None"));
    // The style's own digit is ticked and not marked as in use; that mark is for a digit held by
    // another style, as beta's menu shows below.
    EXPECT_EQ(titles[1], one + QStringLiteral(" ✓"));
    EXPECT_EQ(titles[2], ORLMainWindowController::noteStyleShortcutText(2));

    styles->contextualMenuForRow(beta);
    titles = shortcutTitles();
    EXPECT_EQ(titles[0], QStringLiteral("None ✓"));
    EXPECT_EQ(titles[1], one + QStringLiteral(" (in Use)"));

    // Validation: the default row has no shortcut, delete or redefine.
    styles->contextualMenuForRow(0);
    EXPECT_FALSE(styles->validateShortcut());
    EXPECT_FALSE(styles->validateDelete());
    EXPECT_FALSE(styles->validateRedefine());
    styles->contextualMenuForRow(beta);
    // A note is selected before redefining is validated; the contextual row stays beta.
    select(IndexSet(textNote));
    EXPECT_TRUE(styles->validateRedefine());
    EXPECT_TRUE(styles->validateDelete());
}

TEST_F(StylesTableTest, AShortcutInUseAsksFirstAndAnUnchangedOneRegistersNoStep)
{
    const qint64 alpha = rowNamed(QStringLiteral("Alpha"));
    const qint64 beta = rowNamed(QStringLiteral("beta"));
    // Empties the stack, so that canUndo below tells only of steps registered by this test.
    undo()->removeAllActions();
    // None for a style without one, and the digit a style already has: nothing, no step.
    styles->contextualMenuForRow(beta);
    styles->changeShortcutForNoteStyleFromContextualMenu(0);
    styles->contextualMenuForRow(alpha);
    styles->changeShortcutForNoteStyleFromContextualMenu(1);
    EXPECT_FALSE(undo()->canUndo());
    // Neither choice takes a digit from another style, so there is nothing to ask.
    EXPECT_TRUE(app.alerts.empty());

    // A digit another style holds: "Don't Change" leaves both as they were.
    styles->contextualMenuForRow(beta);
    // Set before the call, because the alert is answered while the shortcut change is still
    // running.
    app.alertAnswer = NSAlertSecondButtonReturn;
    styles->changeShortcutForNoteStyleFromContextualMenu(1);
    // Stops the test here if no alert was recorded, since the lines below read the first one.
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("The shortcut %1 is in use by another note style. Do you want to reassign it?")
                                       .arg(ORLMainWindowController::noteStyleShortcutText(1)));
    EXPECT_EQ(app.alerts[0].message, QStringLiteral("The shortcut is already being used by the \"Alpha\" style."));
    EXPECT_EQ(app.alerts[0].buttons, (QStringList{QStringLiteral("Change"), QStringLiteral("Don't Change")}));
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_EQ(controller->nameOfNoteStyleUsingShortcut(QStringLiteral("1")), QStringLiteral("Alpha"));

    // "Change": one step under its name.
    app.alertAnswer = NSAlertFirstButtonReturn;
    styles->contextualMenuForRow(rowNamed(QStringLiteral("beta")));
    styles->changeShortcutForNoteStyleFromContextualMenu(1);
    EXPECT_TRUE(undo()->canUndo());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Change Note Style Shortcut"));
    // The digit has moved: looking it up now gives beta, where it gave Alpha after the refused
    // change.
    EXPECT_EQ(controller->nameOfNoteStyleUsingShortcut(QStringLiteral("1")), QStringLiteral("beta"));
}

TEST_F(StylesTableTest, ARowDroppedBackOnItsTableIsRefused)
{
    QMimeData data;
    ASSERT_TRUE(styles->writeRow(rowNamed(QStringLiteral("beta")), data));
    // The drag does carry data, so the refusals below are not down to an empty drop.
    EXPECT_FALSE(data.formats().isEmpty());
    const qsizetype before = document->noteStyles().size();
    EXPECT_EQ(styles->validateDrop(data, -1, true, true), 0);
    EXPECT_FALSE(styles->acceptDrop(data, -1, true, true));
    EXPECT_FALSE(styles->acceptDrop(data, 2, true, true));
    // An unchanged count shows that the refused drops added no copy of the style.
    EXPECT_EQ(document->noteStyles().size(), before);
}

TEST_F(StylesTableTest, TheTableTakesDragsOfNotesThenStylesAndNoOther)
{
    ORLInternalScrollView* table = styles->tableView();
    // The comparison is ordered: the notes type has to be registered ahead of the style type.
    EXPECT_EQ(table->registeredDraggedTypes(),
              QStringList({PasteboardType::TDRNotes(), PasteboardType::TDRNoteStyle()}));

    // A note dragged off the board, as the board writes it, and the same drag without its notes.
    QMimeData note;
    ASSERT_TRUE(controller->coordinator()->writeNotesWithIndexes(*canvas, IndexSet(textNote), textNote, note,
                                                                 QPointF(50, 90)));
    QMimeData withoutNotes;
    // Copies every format but the notes one, so the two drags differ in that format alone.
    // QMimeData lists MIME names, hence the conversion of the identifier.
    for (const QString& format : note.formats())
        if (format != mimeTypeNameForIdentifier(PasteboardType::TDRNotes()))
            withoutNotes.setData(format, note.data(format));
    // With no format left, the second drag would be refused for being empty and would prove
    // nothing about the missing notes.
    ASSERT_FALSE(withoutNotes.formats().isEmpty());
    const QPoint onDefaultRow = table->visualRect(table->model()->index(0, 0)).center();
    for (const auto& [data, taken] : {std::pair<const QMimeData*, bool>{&note, true}, {&withoutNotes, false}}) {
        QDragEnterEvent enter(onDefaultRow, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // Starts out as not accepted, so that an accepted event can only be the table's doing.
        enter.setAccepted(false);
        // Sent to the viewport, which is the widget that receives drag events in a Qt scroll area.
        QApplication::sendEvent(table->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), taken) << data->formats().join(u' ').toStdString();
        // Left as a real drag is, so Qt's drag target does not outlive the table.
        QDragLeaveEvent leave;
        QApplication::sendEvent(table->viewport(), &leave);
    }
}

TEST_F(StylesTableTest, TheTableTakesTheBoardsBackgroundAndPlainWhiteBehindATexture)
{
    controller->setBackgroundColor(Color::deviceRGB(0.2, 0.6, 0.3));
    EXPECT_EQ(styles->tableView()->palette().color(QPalette::Base).rgb(),
              Color::deviceRGB(0.2, 0.6, 0.3).toQColor().rgb());
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::darkRed);
    controller->setBackgroundColor(Color::pattern(std::make_shared<const Image>(tile)));
    // A pattern has no single colour to give the palette, so the table falls back to a grey of
    // 0.98, just short of pure white.
    EXPECT_EQ(styles->tableView()->palette().color(QPalette::Base).rgb(), Color::gray(0.98).toQColor().rgb());
    // The previews are drawn on it.
    ORLThoughtGroupTableCellView cell;
    cell.setFrame(QRectF(0, 0, 200, 40));
    // Row 1 is the first of the document's styles; the cell is prepared directly, without being
    // shown in the table.
    styles->prepareCell(cell, 1);
    EXPECT_EQ(cell.thoughtGroupView()->backgroundColor().toQColor().rgb(), Color::gray(0.98).toQColor().rgb());
}

TEST_F(StylesTableTest, ClosingTheDocumentDetachesTheTable)
{
    // Leaves a clearing pending, so that there is one for the close to cancel.
    styles->clearSelectionAfterDelay();
    // Posts the notification by itself, so the detaching is shown to depend on it and not on the
    // document really being closed.
    NotificationCenter::defaultCenter().post(ORLMainDocument::ORLMainDocumentWillCloseNotification, document);
    EXPECT_FALSE(styles->isClearingSelectionPending());
    EXPECT_EQ(styles->mainWindowController(), nullptr);
    // Not even the default row is left, unlike a document without styles, which still has one row.
    EXPECT_EQ(styles->tableView()->model()->rowCount(), 0);
}
