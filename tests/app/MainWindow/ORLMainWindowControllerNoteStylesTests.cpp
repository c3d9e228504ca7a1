// Note styles from the window: the style sheet, its shortcut pop-up, applying, deleting and
// importing styles.
#include "app/MainWindow/SheetsTestSupport.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/DataManager/DocumentFileReading.h"
#include "Classes/Models/TDRNote.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Platform/IndexSet.h"
#include "Sheets/ORLNoteStyleSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>

using namespace tdr;

namespace {

// Makes, redefines, applies, deletes and imports note styles through the window's controller and
// checks the style list the store ends up with. A test sets up a board, sends a command with
// perform() or calls the controller directly, fills in the style sheet and presses a button.
// Refusals are counted in beeps; questions and errors are collected in app.alerts and answered by
// app.alertAnswer. The import tests extend the same fixture and feed the controller small board
// files from a temporary folder. styleNamed() supplies the styles a board starts with, setting a
// name and a shortcut and nothing else.
NoteStyle styleNamed(const QString& name, const QString& shortcut)
{
    NoteStyle style;
    style.setName(name);
    style.setKeyboardShortcut(shortcut);
    return style;
}

// Prepares the board and reads the style sheet and the store. Tests refer to the notes by the
// indexes that makeMixedBoard() gives them.
class NoteStylesTest : public tdrtest::SheetsTest {
protected:
    // Text notes 0 and 1, a background shape at 2; the board has "Red" on Ctrl+Alt+1.
    void makeMixedBoard()
    {
        // The shape is added to the store behind the window's back, so the controller has to
        // reload before the canvas is used. The reload also empties the undo history, which keeps
        // the setup out of the steps a test undoes.
        makeBoardOfTextNotes(2);
        DataStore::Notes notes = store().notes().toVector();
        notes.push_back(std::make_shared<TDRNote>(TDRNote::NoteType::shape, QPointF(20, 300), 200.0, canvas()));
        store().setNotes(std::move(notes));
        controller().reloadAllAndResetUndoManager();
        store().setNoteStyles({styleNamed(QStringLiteral("Red"), QStringLiteral("1"))});
    }

    // New and redefined styles share this one sheet, so a test closes it before it opens it for
    // the next purpose.
    ORLNoteStyleSheet& sheet() { return *controller().newNoteStylePanel(); }
    QStringList popUpTitles()
    {
        // The titles are copied out, so a list taken earlier does not follow the pop-up. Call this
        // again after the sheet has been opened anew.
        QStringList titles;
        for (int i = 0; i < sheet().noteStyleShortcutPopUp()->count(); ++i)
            titles.append(sheet().noteStyleShortcutPopUp()->itemText(i));
        return titles;
    }
    std::vector<bool> textBoxes()
    {
        // The order is font size, alignment, text color; the expected lists in the tests depend on
        // it.
        return {sheet().noteStyleIncludeFontSizeButton()->isChecked(), sheet().noteStyleIncludeAlignmentButton()->isChecked(),
                sheet().noteStyleIncludeTextColorButton()->isChecked()};
    }
    const NoteStyle* styleCalled(const QString& name) const
    {
        // The first style with the name wins, and nullptr means there is none. The pointer leads
        // to the style inside the store's list, so it should be used before the styles change
        // again.
        for (const NoteStyle& style : store().noteStyles())
            if (style.name() == name)
                return &style;
        return nullptr;
    }
};

TEST_F(NoteStylesTest, ANewStyleFromATextNoteTakesTheSheetsChoices)
{
    makeMixedBoard();
    canvas().setSelectedNoteIndexes(IndexSet{0});
    perform("newNoteStyleFromSelection:");
    ASSERT_TRUE(sheet().isVisible());
    EXPECT_TRUE(document->isInSynchronousWaitingActivity());
    EXPECT_EQ(sheet().noteStyleLabel()->text(), QStringLiteral("New Note Style"));
    // For a text note the three text groups start ticked, while the magnetic box is disabled; a
    // shape gets the reverse.
    EXPECT_EQ(textBoxes(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(sheet().noteStyleIncludeFontSizeButton()->isEnabled());
    EXPECT_FALSE(sheet().noteStyleIncludeMagneticButton()->isEnabled());
    // Tag 0 is the "None" entry, and tags 1 to 9 are the digits.
    EXPECT_EQ(sheet().selectedShortcutTag(), 0);

    // OK waits for a name.
    EXPECT_FALSE(sheet().noteStyleOKButton()->isEnabled());
    // setText() emits textChanged() but not textEdited(), so the OK button has to follow the
    // former for this to enable it.
    sheet().noteStyleNameTextField()->setText(QStringLiteral("Big"));
    EXPECT_TRUE(sheet().noteStyleOKButton()->isEnabled());
    // One box is cleared and one is ticked, while the font size box is left alone. The new style
    // must show all three outcomes, which tells a box that is read from one that is ignored.
    sheet().noteStyleIncludeTextColorButton()->setChecked(false);
    sheet().noteStyleIncludeSizeButton()->setChecked(true);
    sheet().selectShortcutTag(2);
    sheet().noteStyleOKButton()->click();
    EXPECT_FALSE(sheet().isVisible());
    EXPECT_FALSE(document->isInSynchronousWaitingActivity());

    const NoteStyle* made = styleCalled(QStringLiteral("Big"));
    ASSERT_NE(made, nullptr);
    // The tag chosen as the number 2 is stored in the style as the text "2".
    EXPECT_EQ(made->keyboardShortcut(), QStringLiteral("2"));
    EXPECT_TRUE(made->includedAttributes().fontStyle);
    EXPECT_FALSE(made->includedAttributes().textColor);
    EXPECT_TRUE(made->includedAttributes().sizeSetting);
}

// As the application runs it: Return in the shown sheet, the event's group left to the event loop.
// The new style is a step that marks the document, and the window's Ctrl+Z takes it back.
TEST_F(NoteStylesTest, ANewStyleFromTheShownSheetIsAStepTheWindowsUndoReaches)
{
    makeMixedBoard();
    DocumentWindow* window = controller().windowIfLoaded();
    window->show();
    QApplication::setActiveWindow(window);
    // A window becomes active through events from the platform and not within the call, so the
    // test waits for it before it relies on keyboard focus.
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    canvas().setSelectedNoteIndexes(IndexSet{0});
    // Lets the work left over from the setup finish first, so that the unedited state checked next
    // is a true starting point.
    QCoreApplication::processEvents();
    ASSERT_FALSE(document->isDocumentEdited());
    perform("newNoteStyleFromSelection:");
    // Typing starts when the sheet is the active window; before that, Return might not be handled
    // as it is for a user.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &sheet(); }));
    QTest::keyClicks(sheet().noteStyleNameTextField(), QStringLiteral("Big"));
    QTest::keyClick(sheet().noteStyleNameTextField(), Qt::Key_Return);
    // No endEvent() here: the event loop itself has to close the undo group. The grouping level of
    // 0 below shows that it did.
    QCoreApplication::processEvents();
    ASSERT_NE(styleCalled(QStringLiteral("Big")), nullptr);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(undo().groupingLevel(), 0);
    EXPECT_TRUE(undo().canUndo());

    // Closing the sheet should give the activation back to the board's window. The wait is cut to
    // 500 ms, and a failure is recorded without stopping the test.
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 500));
    // The key goes to the window and not to undo() directly, so the shortcut's whole way to the
    // document's undo manager is tried.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(styleCalled(QStringLiteral("Big")), nullptr);
    // The style was the one change since the unedited state, so undoing it has to clear the edited
    // mark as well.
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(NoteStylesTest, AStyleFromAShapeNeverIncludesTheTextGroups)
{
    makeMixedBoard();
    // Index 2 is the shape. The note is passed directly, so no selection is needed.
    controller().createNewNoteStyleFromNote(store().noteAt(2));
    EXPECT_EQ(textBoxes(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(sheet().noteStyleIncludeAlignmentButton()->isEnabled());
    EXPECT_TRUE(sheet().noteStyleIncludeMagneticButton()->isChecked());
    EXPECT_TRUE(sheet().noteStyleIncludeMagneticButton()->isEnabled());
    // Whatever the boxes show at the end.
    sheet().noteStyleIncludeFontSizeButton()->setChecked(true);
    // setChecked() works on a disabled box too, so the boxes can claim text groups that a shape
    // does not have. The finished style must still leave them out.
    sheet().noteStyleIncludeTextColorButton()->setChecked(true);
    sheet().noteStyleNameTextField()->setText(QStringLiteral("Shape"));
    sheet().noteStyleOKButton()->click();
    const NoteStyle* made = styleCalled(QStringLiteral("Shape"));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->includedAttributes().fontStyle);
    EXPECT_FALSE(made->includedAttributes().textColor);
    EXPECT_FALSE(made->includedAttributes().textAlignmentAndIndent);
    EXPECT_TRUE(made->includedAttributes().magneticSetting);
    // No digit was chosen, so tag 0 is turned into an empty shortcut and not into "0".
    EXPECT_EQ(made->keyboardShortcut(), QString());
}

TEST_F(NoteStylesTest, RefusalsBeepAndOpenNothing)
{
    makeMixedBoard();
    perform("newNoteStyleFromSelection:"); // nothing selected
    canvas().setSelectedNoteIndexes(IndexSet{0, 1});
    perform("newNoteStyleFromSelection:"); // two
    canvas().setSelectedNoteIndexes(IndexSet{0});
    // One note is selected, which would do for a new style, but the sender carries no style to
    // redefine.
    perform("redefineNoteStyleFromSelection:"); // no style
    // Note 0 is still selected, so the read-only canvas is what turns down the next two calls.
    // They try both ways in, the command and the coordinator's request.
    canvas().setIsEditable(false);
    perform("newNoteStyleFromSelection:");
    controller().createNewNoteStyleFrom(coordinator(), store().noteAt(0));
    // One beep for each refused call: no selection, two notes, no style, and two on the read-only
    // canvas.
    EXPECT_EQ(beeps, 5);
    EXPECT_FALSE(sheet().isVisible());
}

TEST_F(NoteStylesTest, OKWithAnEmptyNameBeepsAndKeepsTheSheet)
{
    makeMixedBoard();
    controller().createNewNoteStyleFromNote(store().noteAt(0));
    // The OK button is disabled while the name is empty, and click() on a disabled button does
    // nothing. The controller is therefore called directly to reach its own check of the name.
    controller().closeNewNoteStyleSheet(1);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(sheet().isVisible());
    sheet().cancelButton()->click();
    EXPECT_FALSE(sheet().isVisible());
    // The one style left is the "Red" the board began with.
    EXPECT_EQ(store().noteStyles().size(), 1u);
}

TEST_F(NoteStylesTest, ThePopUpMarksOtherStylesDigitsButNotTheRedefinedStylesOwn)
{
    makeMixedBoard();
    // Replaces the board's list, so that two digits are taken with a free one between them.
    store().setNoteStyles({styleNamed(QStringLiteral("Red"), QStringLiteral("1")),
                           styleNamed(QStringLiteral("Blue"), QStringLiteral("3"))});
    controller().createNewNoteStyleFromNote(store().noteAt(0));
    QStringList titles = popUpTitles();
    // "None" and nine digits make ten entries, so the index of an entry is also its digit.
    ASSERT_EQ(titles.size(), 10);
    EXPECT_EQ(titles[0], QStringLiteral("None"));
    EXPECT_EQ(titles[1], QStringLiteral("Ctrl+Alt+1 (in Use)"));
    EXPECT_EQ(titles[2], QStringLiteral("Ctrl+Alt+2"));
    EXPECT_EQ(titles[3], QStringLiteral("Ctrl+Alt+3 (in Use)"));
    EXPECT_EQ(titles[9], QStringLiteral("Ctrl+Alt+9"));
    sheet().cancelButton()->click();

    // Redefining "Red": its own digit is selected and unmarked.
    controller().redefineNoteStyle(store().noteStyles()[0].asBridgedDict(), store().noteAt(0));
    EXPECT_EQ(sheet().noteStyleLabel()->text(), QStringLiteral("Redefine Note Style"));
    EXPECT_EQ(sheet().noteStyleNameTextField()->text(), QStringLiteral("Red"));
    // The pop-up was filled again for "Red", so the titles are read again. The digit 3 still
    // belongs to "Blue" and keeps its mark.
    titles = popUpTitles();
    EXPECT_EQ(titles[1], QStringLiteral("Ctrl+Alt+1"));
    EXPECT_EQ(titles[3], QStringLiteral("Ctrl+Alt+3 (in Use)"));
    EXPECT_EQ(sheet().selectedShortcutTag(), 1);
    // The controller remembers the digit of the style being redefined. This is how it can tell the
    // style's own digit from one that belongs to another style.
    EXPECT_EQ(controller().keyboardShortcutOfRedefinedStyle(), std::optional<QString>(QStringLiteral("1")));
    // Choosing its own digit asks nothing.
    controller().updateStyleKeyboardShortcut();
    EXPECT_TRUE(app.alerts.empty());
    sheet().cancelButton()->click();
    // Cancel has to forget the digit. If it stayed, a new style made later could take 1 from "Red"
    // without a question.
    EXPECT_FALSE(controller().keyboardShortcutOfRedefinedStyle().has_value());
}

TEST_F(NoteStylesTest, TakingAnotherStylesDigitAsksFirst)
{
    makeMixedBoard();
    controller().createNewNoteStyleFromNote(store().noteAt(0));
    // Selecting the tag asks nothing by itself. The question comes from
    // updateStyleKeyboardShortcut(), which is why the test calls it, and the count of one alert
    // confirms it.
    sheet().selectShortcutTag(1);
    app.alertAnswer = NSAlertSecondButtonReturn; // "Don't Change"
    controller().updateStyleKeyboardShortcut();
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title,
              QStringLiteral("The shortcut Ctrl+Alt+1 is in use by another note style. Do you want to reassign it?"));
    EXPECT_EQ(app.alerts[0].message, QStringLiteral("The shortcut is already being used by the \"Red\" style."));
    EXPECT_EQ(app.alerts[0].buttons, (QStringList{QStringLiteral("Change"), QStringLiteral("Don't Change")}));
    // After "Don't Change" the pop-up goes to "None" and does not stay on the digit that was
    // refused.
    EXPECT_EQ(sheet().selectedShortcutTag(), 0);

    sheet().selectShortcutTag(1);
    app.alertAnswer = NSAlertFirstButtonReturn; // "Change"
    controller().updateStyleKeyboardShortcut();
    EXPECT_EQ(sheet().selectedShortcutTag(), 1);
    sheet().noteStyleNameTextField()->setText(QStringLiteral("Green"));
    sheet().noteStyleOKButton()->click();
    // The digit changes hands when the sheet is confirmed. The list of digits in use holds "1"
    // once, so "Red" has lost it; otherwise two styles would answer to the same keys.
    EXPECT_EQ(controller().nameOfNoteStyleUsingShortcut(QStringLiteral("1")), std::optional<QString>(QStringLiteral("Green")));
    EXPECT_EQ(controller().noteStyleShortcutsInUse(), QStringList{QStringLiteral("1")});
}

TEST_F(NoteStylesTest, RedefiningReplacesTheStyleFromTheNote)
{
    makeMixedBoard();
    canvas().setSelectedNoteIndexes(IndexSet{1});
    // The command takes its two inputs from different places: the payload names the style to
    // replace, and the selection supplies the note it is redefined from.
    perform("redefineNoteStyleFromSelection:",
            CommandSender{.kind = CommandSender::Kind::menuItem, .tag = 0, .payload = store().noteStyles()[0].asBridgedDict()});
    ASSERT_TRUE(sheet().isVisible());
    sheet().noteStyleNameTextField()->setText(QStringLiteral("Crimson"));
    sheet().noteStyleOKButton()->click();
    // The count stays at one, so the renamed style took the place of "Red" and was not added
    // beside it.
    ASSERT_EQ(store().noteStyles().size(), 1u);
    EXPECT_EQ(store().noteStyles()[0].name(), QStringLiteral("Crimson"));
    // The sheet opened with the style's own digit selected and nobody changed it, so the shortcut
    // outlives the new name.
    EXPECT_EQ(store().noteStyles()[0].keyboardShortcut(), QStringLiteral("1"));
}

TEST_F(NoteStylesTest, ApplyingAndDeletingStyles)
{
    makeMixedBoard();
    NoteStyle big = styleNamed(QStringLiteral("Big"), QString());
    // Font size is the one attribute given a value, which makes the effect of applying the style
    // easy to tell.
    big.setAttributes(NoteStyle::Attributes{.fontSize = 30.0});
    store().setNoteStyles({big});
    // The payload is the style in dictionary form, made once and used for checking, applying and
    // deleting alike.
    const CommandSender withBig{.kind = CommandSender::Kind::menuItem, .tag = 0, .payload = big.asBridgedDict()};

    perform("applyNoteStyle:", withBig); // nothing selected
    EXPECT_EQ(beeps, 1);
    canvas().setSelectedNoteIndexes(IndexSet{0});
    EXPECT_TRUE(controller().canApplyNoteStyleToCurrentSelection(big.asBridgedDict()));
    perform("applyNoteStyle:", withBig);
    EXPECT_DOUBLE_EQ(store().noteAt(0)->fontSize(), 30.0);
    perform("applyDefaultNoteStyle:");
    // The default style may have no font size of its own; in that case the note is expected to end
    // at 12.
    EXPECT_DOUBLE_EQ(store().noteAt(0)->fontSize(), NoteStyle::defaultStyle().attributes().fontSize.value_or(12.0));

    perform("deleteNoteStyle:", withBig);
    EXPECT_TRUE(store().noteStyles().empty());
    // Without a payload there is no style to delete. This is the second beep, after the one for
    // applying with nothing selected.
    perform("deleteNoteStyle:", CommandSender{});
    EXPECT_EQ(beeps, 2);
}

// ---- Importing ---------------------------------------------------------------------------------

class ImportNoteStylesTest : public NoteStylesTest {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        tdrtest::writeFile(path, bytes);
        return path;
    }
    // Builds a minimal board file around the given styles. The root's name is a parameter because
    // it decides whether the importer accepts the file: board("Something", twoStyles) differs from
    // a good board in nothing else. Both strings go in unescaped, so they must be valid XML
    // already.
    static QByteArray board(const char* root, const char* styles)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + R"( Version="1.2"><Notes/>)" + styles
            + "</" + root + ">";
    }
    QStringList styleNames() const
    {
        // Names come in the store's order, so comparing the list also checks where imported styles
        // are placed.
        QStringList names;
        for (const NoteStyle& style : store().noteStyles())
            names.append(style.name());
        return names;
    }
    QTemporaryDir folder;
};

// Two styles with different IDs, one with a shortcut and one without, so both forms pass through
// the reader.
constexpr const char* twoStyles = R"(<NoteStyles><Style Name="Alpha" ID="5C1A7E5A-3C44-4F0E-9A5B-0D7C9E1F2A3B" Shortcut="4"/>)"
                                  R"(<Style Name="Beta" ID="2B1D7E5A-3C44-4F0E-9A5B-0D7C9E1F2A3B"/></NoteStyles>)";

TEST_F(ImportNoteStylesTest, AnOlderBoardsStylesImportAlongsideTheBoardsOwn)
{
    makeMixedBoard();
    // The older root name is accepted like the current one. The last argument turns overwriting
    // off, so the board's own style stays in front and the imported ones follow it.
    controller().importNoteStylesFromFile(write(QStringLiteral("old.tand"), board("OstrelDocument", twoStyles)), false);
    EXPECT_TRUE(app.alerts.empty());
    EXPECT_EQ(styleNames(), (QStringList{QStringLiteral("Red"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

TEST_F(ImportNoteStylesTest, OverwritingAsksAndCancelStillImportsWithoutOverwriting)
{
    makeMixedBoard();
    const QString path = write(QStringLiteral("new.tand"), board("TandrelDocument", twoStyles));
    // The second button declines the overwriting but not the import: both styles arrive and "Red"
    // stays.
    app.alertAnswer = NSAlertSecondButtonReturn;
    controller().importNoteStylesFromFile(path, true);
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("Overwrite existing styles?"));
    EXPECT_EQ(styleNames(), (QStringList{QStringLiteral("Red"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));

    app.alertAnswer = NSAlertFirstButtonReturn;
    // The board now holds "Red", "Alpha" and "Beta". Overwriting clears the list first, so "Red"
    // is gone and the two imported names appear once and not twice.
    controller().importNoteStylesFromFile(path, true);
    EXPECT_EQ(styleNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

TEST_F(ImportNoteStylesTest, EachFailureHasItsAlertAndImportsNothing)
{
    makeMixedBoard();
    // An empty title means that the wording is not compared and one alert is enough. That applies
    // to broken.tand, whose elements are not closed, and to entities.tand, which refers to an
    // external entity declared in its DOCTYPE.
    const struct {
        QString file;
        QByteArray bytes;
        QString title;
        QString messageStart;
    } cases[] = {
        {QStringLiteral("other.tand"), board("Something", twoStyles),
         QStringLiteral("There was a problem reading the document."), QStringLiteral("The document at \"")},
        {QStringLiteral("empty.tand"), board("TandrelDocument", "<NoteStyles/>"),
         QStringLiteral("There are no note styles to import."), QStringLiteral("The document at \"")},
        {QStringLiteral("broken.tand"), QByteArray("<TandrelDocument><NoteStyles>"), QString(), QString()},
        {QStringLiteral("entities.tand"),
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><TandrelDocument>&e;</TandrelDocument>"),
         QString(), QString()},
    };
    for (const auto& example : cases) {
        app.alerts.clear();
        const QString path = write(example.file, example.bytes);
        tdrtest::captureStdout([&] { controller().importNoteStylesFromFile(path, false); });
        ASSERT_EQ(app.alerts.size(), 1u) << example.file.toStdString();
        if (!example.title.isEmpty()) {
            EXPECT_EQ(app.alerts[0].title, example.title) << example.file.toStdString();
            // The expected start ends with an opening quote, so adding the path checks that the
            // message names the very file that failed.
            EXPECT_TRUE(app.alerts[0].message.startsWith(example.messageStart + path)) << example.file.toStdString();
        }
        // No style may slip in before the failure is noticed, so the list is compared in each
        // round.
        EXPECT_EQ(styleNames(), QStringList{QStringLiteral("Red")}) << example.file.toStdString();
    }
    // After the loop the alert of the last case is still in the list. Its wording was not compared
    // above, but it must at least have a title.
    EXPECT_EQ(app.alerts[0].title.isEmpty(), false);

    // A file that is not there.
    app.alerts.clear();
    // This name was never written to the folder, so the import fails before there is any content
    // to judge.
    tdrtest::captureStdout([&] { controller().importNoteStylesFromFile(folder.filePath(QStringLiteral("gone.tand")), false); });
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(styleNames(), QStringList{QStringLiteral("Red")});
}

// A file past the board bound is refused by its size, before any of it is read.
TEST_F(ImportNoteStylesTest, AFilePastTheBoardBoundIsNotRead)
{
    makeMixedBoard();
    // Sparse: the size on record, no bytes written.
    const QString path = write(QStringLiteral("huge.tand"), board("TandrelDocument", twoStyles));
    // Makes the file one byte longer than the bound, so a limit that is off by one would show.
    ASSERT_TRUE(QFile::resize(path, maximumBoardFileBytes + 1));
    // The import runs inside fileTouched(), which has to report that the file was left alone. The
    // alert alone could not show that, because it might also come after reading.
    EXPECT_FALSE(tdrtest::fileTouched(path, [&] {
        tdrtest::captureStdout([&] { controller().importNoteStylesFromFile(path, false); });
    }));
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title,
              QStringLiteral("Could not read the file %1: it is larger than 1 GB").arg(path));
    EXPECT_EQ(styleNames(), QStringList{QStringLiteral("Red")});
}

TEST_F(ImportNoteStylesTest, TheCountAndTheLengthOfNamesAreBounded)
{
    // Gives the styles one and the same name, a run of the letter n, and a fresh ID for each. An
    // import that took equal names for duplicates would therefore fail the count further down.
    const auto stylesNamed = [](qsizetype count, qsizetype nameLength) {
        QByteArray styles("<NoteStyles>");
        for (qsizetype i = 0; i < count; ++i)
            styles += "<Style Name=\"" + QByteArray(nameLength, 'n') + "\" ID=\"" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "\"/>";
        return styles + "</NoteStyles>";
    };
    // The limits are read from the controller, so the cases move along when a limit is changed.
    const qsizetype count = ORLMainWindowController::maximumImportedNoteStyleCount;
    const qsizetype length = ORLMainWindowController::maximumImportedNoteStyleTextLength;
    // Each limit is tried at its exact value, which must pass, and at one more, which must fail.
    // The other quantity is 1 meanwhile, so it cannot be the cause.
    const struct {
        const char* file;
        qsizetype count;
        qsizetype nameLength;
        const char* alert; // none: imported
    } cases[] = {
        {"most.tand", count, 1, nullptr},
        {"many.tand", count + 1, 1, "There are too many note styles to import."},
        {"longest.tand", 1, length, nullptr},
        {"long.tand", 1, length + 1, "There was a problem reading the document."},
    };
    makeMixedBoard();
    for (const auto& example : cases) {
        // A case that succeeds leaves its styles on the board, in most.tand as many as the limit
        // allows, so the list is put back to "Red" before the next one.
        store().setNoteStyles({styleNamed(QStringLiteral("Red"), QStringLiteral("1"))});
        app.alerts.clear();
        // The pointer from constData() belongs to a temporary array that lives until the end of
        // this statement, which is long enough because board() copies the text.
        const QString path = write(QString::fromLatin1(example.file),
                                   board("TandrelDocument", stylesNamed(example.count, example.nameLength).constData()));
        tdrtest::captureStdout([&] { controller().importNoteStylesFromFile(path, false); });
        if (!example.alert) {
            EXPECT_TRUE(app.alerts.empty()) << example.file;
            // The imported styles and the board's own "Red" make count + 1.
            EXPECT_EQ(styleNames().size(), example.count + 1) << example.file;
            continue;
        }
        ASSERT_EQ(app.alerts.size(), 1u) << example.file;
        EXPECT_EQ(app.alerts[0].title, QString::fromLatin1(example.alert));
        // The message has to state the limit that was passed. For many.tand the case's count is
        // above the limit, so the count limit is looked for; long.tand has one style, so it is the
        // length limit.
        EXPECT_TRUE(app.alerts[0].message.contains(QString::number(example.count > count ? count : length))) << example.file;
        EXPECT_EQ(styleNames(), QStringList{QStringLiteral("Red")}) << example.file;
    }
}

TEST_F(ImportNoteStylesTest, ThePanelRunsAsASheetAndImportsTheChosenFile)
{
    makeMixedBoard();
    const QString path = write(QStringLiteral("styles.tand"), board("TandrelDocument", twoStyles));
    perform("importNoteStyles:");
    // The command has returned although the panel is still open, so the panel works without
    // blocking and the test can go on to use it.
    QFileDialog* panel = controller().importNoteStylesPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Import Note Styles"));
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    // An open panel holds the document's saves back only while it begins.
    EXPECT_FALSE(document->isInSynchronousWaitingActivity());
    ASSERT_NE(controller().importStylesOverwritesExistingButton(), nullptr);
    // The box starts unticked, so the import below adds to the board and asks no question about
    // overwriting.
    EXPECT_FALSE(controller().importStylesOverwritesExistingButton()->isChecked());
    panel->selectFile(path);
    // done() is protected in QFileDialog but public in QDialog, so the call goes through the base
    // class. It is virtual, and the file dialog's own version still runs and accepts the selected
    // file.
    static_cast<QDialog*>(panel)->done(QDialog::Accepted);
    EXPECT_FALSE(document->isInSynchronousWaitingActivity());
    EXPECT_EQ(styleNames(), (QStringList{QStringLiteral("Red"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));

    // On a read-only canvas the same command is turned down with a beep.
    canvas().setIsEditable(false);
    perform("importNoteStyles:");
    EXPECT_EQ(beeps, 1);
}

} // namespace
