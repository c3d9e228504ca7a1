// The label sheet: opened from the selection or a double-clicked label, closed with OK or Cancel.
#include "app/MainWindow/SheetsTestSupport.h"

#include "Classes/Models/TDRNote.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Platform/IndexSet.h"
#include "Sheets/ORLLabelSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tdr;

namespace {

// Opens the label sheet for a pair of notes, answers it and checks the connection, its label and
// the undo step. The pair comes from the selection through perform(), or from indexes stored in
// the coordinator as after a double click. It stays remembered while the sheet is open and has to
// be forgotten once the sheet closes. Some tests press a button and call endEvent() themselves;
// the last two type into the field and let the event loop close the undo group.
class LabelSheetTest : public tdrtest::SheetsTest {
protected:
    // Looks from a to b alone, so a test that cares about both directions asks twice.
    bool connected(qint64 a, qint64 b) const { return coordinator().indexesOfConnectedNotes(*store().noteAt(a)).contains(b); }
    // A missing label reads as empty text, so the tests do not tell the two apart.
    QString labelText(qint64 a, qint64 b) const { return coordinator().label(a, b).value_or(QString()); }
    ORLLabelSheet& sheet() { return *controller().labelSheet(); }
    // The text replaces what the sheet shows. The event is not ended here, so a caller that goes
    // on to check undo after OK calls endEvent() first.
    void answer(const QString& text, QPushButton* button)
    {
        ASSERT_TRUE(sheet().isVisible());
        sheet().labelTextField()->setText(text);
        button->click();
    }
};

TEST_F(LabelSheetTest, OKOnAnUnconnectedPairConnectsAndLabelsInOneStep)
{
    makeBoardOfTextNotes(3);
    // Notes 0 and 2 are not neighbours, so connecting note 1 by mistake would show in the check
    // further down.
    canvas().setSelectedNoteIndexes(IndexSet{0, 2});
    perform("addOrEditLabelForSelectedNotes:");
    EXPECT_EQ(sheet().labelTextField()->text(), QString());
    EXPECT_EQ(sheet().parentWidget(), static_cast<QWidget*>(controller().windowIfLoaded()));
    EXPECT_EQ(sheet().windowModality(), Qt::WindowModal);
    answer(QStringLiteral("because"), sheet().okButton());
    endEvent();

    EXPECT_FALSE(sheet().isVisible());
    EXPECT_TRUE(connected(0, 2));
    EXPECT_TRUE(connected(2, 0));
    EXPECT_FALSE(connected(0, 1));
    EXPECT_EQ(labelText(0, 2), QStringLiteral("because"));
    // A pair that stayed remembered could be taken for the target of the next edit.
    EXPECT_FALSE(coordinator().editedLabelNoteIndexes().has_value());

    // Connecting and labelling must go together: one undo removes the line and the text and leaves
    // nothing more to undo, and one redo brings both back.
    undo().undo();
    EXPECT_FALSE(connected(0, 2));
    EXPECT_EQ(labelText(0, 2), QString());
    EXPECT_FALSE(undo().canUndo());
    undo().redo();
    EXPECT_TRUE(connected(0, 2));
    EXPECT_EQ(labelText(0, 2), QStringLiteral("because"));
}

TEST_F(LabelSheetTest, TheSheetShowsTheLabelAndAnEmptyTextClearsItWithoutConnecting)
{
    makeBoardOfTextNotes(3);
    canvas().setSelectedNoteIndexes(IndexSet{0, 1});
    perform("addOrEditLabelForSelectedNotes:");
    answer(QStringLiteral("first"), sheet().okButton());
    // Closes the first edit, so that clearing the label afterwards is a separate event.
    endEvent();
    ASSERT_TRUE(connected(0, 1));

    perform("addOrEditLabelForSelectedNotes:");
    EXPECT_EQ(sheet().labelTextField()->text(), QStringLiteral("first"));
    // On a connected pair an empty text removes the label. The same answer on an unconnected pair,
    // further down, must not draw a line.
    answer(QString(), sheet().okButton());
    endEvent();
    EXPECT_EQ(labelText(0, 1), QString());
    EXPECT_TRUE(connected(0, 1)); // clearing leaves the line

    // An unconnected pair with an empty text: nothing connects.
    canvas().setSelectedNoteIndexes(IndexSet{1, 2});
    perform("addOrEditLabelForSelectedNotes:");
    answer(QString(), sheet().okButton());
    endEvent();
    EXPECT_FALSE(connected(1, 2));
}

// A double-clicked label's pair need not be the selection: exactly that pair is connected.
TEST_F(LabelSheetTest, ADoubleClickedLabelsPairIsTheOneConnected)
{
    makeBoardOfTextNotes(3);
    // The selection 0 and 1 differs from the edited pair 1 and 2 on purpose. If the controller
    // used the selection, it would connect 0 with 1, which is checked below.
    canvas().setSelectedNoteIndexes(IndexSet{0, 1});
    // The pair is stored before the sheet is asked for, and the controller then gets the same two
    // indexes.
    coordinator().storeEditLabelNoteIndexes(1, 2);
    ASSERT_TRUE(controller().editLabelConnectingNoteAt(coordinator(), 1, 2));
    answer(QStringLiteral("pair"), sheet().okButton());
    endEvent();
    EXPECT_TRUE(connected(1, 2));
    EXPECT_FALSE(connected(0, 1));
    EXPECT_EQ(labelText(1, 2), QStringLiteral("pair"));
}

TEST_F(LabelSheetTest, CancelAndEscapeChangeNothingAndForgetThePair)
{
    makeBoardOfTextNotes(2);
    canvas().setSelectedNoteIndexes(IndexSet{0, 1});
    perform("addOrEditLabelForSelectedNotes:");
    ASSERT_TRUE(coordinator().editedLabelNoteIndexes().has_value());
    answer(QStringLiteral("never"), sheet().cancelButton());
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_FALSE(coordinator().editedLabelNoteIndexes().has_value());

    perform("addOrEditLabelForSelectedNotes:");
    // QDialog calls reject() when Escape is pressed, so this covers the key without sending it.
    sheet().reject();
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_FALSE(coordinator().editedLabelNoteIndexes().has_value());
    EXPECT_FALSE(connected(0, 1));
    // Checked after both rounds, so neither way of closing may leave even an empty step behind.
    EXPECT_FALSE(undo().canUndo());
}

// As the application runs it: the field typed into, Return for OK, the event's group left to the
// event loop. The step is named, marks the document and goes with one undo.
TEST_F(LabelSheetTest, ReturnInTheFieldMakesANamedStepThatMarksTheDocument)
{
    makeBoardOfTextNotes(2);
    canvas().setSelectedNoteIndexes(IndexSet{0, 1});
    // Handles what the setup left pending, so that a later edited mark can come from the label
    // alone.
    QCoreApplication::processEvents();
    ASSERT_FALSE(document->isDocumentEdited());
    perform("addOrEditLabelForSelectedNotes:");
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet().isVisible());
    QTest::keyClicks(sheet().labelTextField(), QStringLiteral("causes"));
    QTest::keyClick(sheet().labelTextField(), Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_FALSE(sheet().isVisible());
    EXPECT_EQ(labelText(0, 1), QStringLiteral("causes"));
    EXPECT_TRUE(document->isDocumentEdited());
    // A level of 0 means that the event loop has closed the group. In an open group the step would
    // not be complete when undo() is called below.
    EXPECT_EQ(undo().groupingLevel(), 0);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Change Connection Label"));
    undo().undo();
    EXPECT_EQ(labelText(0, 1), QString());
    EXPECT_FALSE(connected(0, 1));
    // The label was the one change, so undoing it brings the document back to its unedited state.
    EXPECT_FALSE(document->isDocumentEdited());
}

// The sheet ended, its window has the keyboard again: the Edit menu's Ctrl+Z reaches the board.
TEST_F(LabelSheetTest, AfterTheSheetItsWindowTakesTheKeysAgain)
{
    makeBoardOfTextNotes(2);
    DocumentWindow* window = controller().windowIfLoaded();
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    canvas().setSelectedNoteIndexes(IndexSet{0, 1});
    QCoreApplication::processEvents();
    perform("addOrEditLabelForSelectedNotes:");
    // The sheet has to be active before the typing starts, and activation arrives through events.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &sheet(); }));
    QTest::keyClicks(sheet().labelTextField(), QStringLiteral("causes"));
    QTest::keyClick(sheet().labelTextField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(labelText(0, 1), QStringLiteral("causes"));
    ASSERT_TRUE(document->isDocumentEdited());

    // Nothing in the test activates the window again, so it has to regain the activation from the
    // closing sheet within 500 ms.
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 500));
    // Sent to the window, so the shortcut has to find its way to the board's undo manager.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText(0, 1), QString());
    EXPECT_FALSE(document->isDocumentEdited());
}

} // namespace
