// A text file dropped on the board: the import-and-split sheet and the notes it makes.
#include "app/MainWindow/SheetsTestSupport.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Extensions/ImportLimits.h"
#include "Sheets/ORLImportAndSplitSheet.h"
#include "Sheets/ORLInvisiblesTextView.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tdr;
using Key = TDRPref::DefaultKey;

namespace {

// Drops text files on an empty board and checks the notes, undo steps, preferences and alerts that
// follow. As a rule a test writes a file into a temporary folder and hands it to drop(), which
// opens the sheet through the controller, sets the choices and presses a button; texts() then
// reads the result back from the store. Alerts are answered by app.alertAnswer, which has to be
// set before the drop because the question comes up during it. The split choice and the separator
// live in shared preferences, so the fixture clears them when a test ends.
class ImportTextTest : public tdrtest::SheetsTest {
protected:
    // Starts from zero notes, so the indexes used with texts() and noteAt() count imported notes
    // alone.
    ImportTextTest() { makeBoardOfTextNotes(0); }
    ~ImportTextTest() override
    {
        // An import with splitting writes both values to the shared defaults. Left there, they
        // would preset the sheet of the next test, and a drop() that passes no split choice could
        // split after all.
        setValueForTDRKey(TDRPref::defaults(), std::nullopt, Key::importSplitsNotes);
        setValueForTDRKey(TDRPref::defaults(), std::nullopt, Key::importAndSplitSeparator);
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        tdrtest::writeFile(path, bytes);
        return path;
    }
    ORLImportAndSplitSheet& sheet() { return *controller().importAndSplitSheet(); }
    // Drops the file at the point and answers the sheet: split or not, the separator, a button.
    void drop(const QString& path, QPointF at, std::optional<bool> split = std::nullopt,
              std::optional<QString> separator = std::nullopt, bool import = true)
    {
        // The ASSERT lines below leave this helper and not the calling test, so after a failure
        // here the test goes on with its own checks.
        controller().importAndSplitFor(coordinator(), path, at);
        ASSERT_TRUE(sheet().isVisible());
        ASSERT_TRUE(document->isInSynchronousWaitingActivity());
        // setChecked() does not emit clicked(), so the controller's handler is called by hand with
        // the same value. With no value given, the box stays as the sheet set it from the
        // preferences.
        if (split) {
            sheet().importAndSplitCheckbox()->setChecked(*split);
            controller().toggleImportAndSplit(*split);
        }
        if (separator)
            sheet().importAndSplitTextView()->setPlainText(*separator);
        // The import, and an alert it may raise, happens inside this click, so the sheet must be
        // gone and the waiting activity ended by the next line.
        tdrtest::captureStdout([&] { (import ? sheet().importButton() : sheet().cancelButton())->click(); });
        EXPECT_FALSE(sheet().isVisible());
        EXPECT_FALSE(document->isInSynchronousWaitingActivity());
        // Ends the event here, so callers can look at undo() straight after the drop.
        endEvent();
    }
    QStringList texts() const
    {
        // A note without a string is listed as an empty one and not skipped, so the list is as
        // long as the store's and texts()[i] belongs to noteAt(i).
        QStringList list;
        for (const std::shared_ptr<TDRNote>& note : store().notes())
            list.append(note->string().value_or(QString()));
        return list;
    }
    // Five characters sixty times make 300 on one line with no break, which is enough to fill the
    // import width.
    static QByteArray longLine() { return QByteArray("word ").repeated(60); }

    // The folder and its files are deleted with the fixture, so paths from write() are good for
    // one test.
    QTemporaryDir folder;
};

TEST_F(ImportTextTest, OneNoteForTheWholeTextAutoFittedAtTheDropPoint)
{
    // Neither a split choice nor a separator is passed, so with cleared preferences the whole text
    // becomes one note.
    drop(write(QStringLiteral("note.txt"), "short text"), QPointF(300, 200));
    ASSERT_EQ(texts(), QStringList{QStringLiteral("short text")});
    const TDRNote& note = *store().noteAt(0);
    const QSizeF padding = canvas().textNotePadding();
    // The note is moved left and up by the text padding, so that the text and not the note's edge
    // falls on the drop point.
    EXPECT_EQ(note.position(), QPointF(300 - padding.width(), 200 - padding.height()));
    EXPECT_LT(note.width(), TDRThoughtGroupViewConstants::textImportWidth); // fitted to its text
    EXPECT_EQ(controller().notesCountTextField()->text(), QStringLiteral("1 note"));
    // The step's name tells the route taken: "Import Text File" for an unsplit text, "Import File"
    // for a split that gave one note, "Import Files" for a split that gave several.
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Import Text File"));
    undo().undo();
    EXPECT_TRUE(store().notes().empty());
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ImportTextTest, SplittingSkipsEmptyPiecesAndStacksTheRestInOneStep)
{
    // Cut at each "\n\n" the text gives "Alpha", "Beta", an empty piece from the four line breaks
    // in a row, and the long "Gamma" line. The empty piece is dropped, which leaves three notes.
    drop(write(QStringLiteral("three.txt"), "Alpha\n\nBeta\n\n\n\nGamma " + longLine()), QPointF(100, 100), true,
         QStringLiteral("\n\n"));
    ASSERT_EQ(texts().size(), 3);
    EXPECT_EQ(texts()[0], QStringLiteral("Alpha"));
    EXPECT_EQ(texts()[1], QStringLiteral("Beta"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Import Files"));
    // Stacked down from the drop point: each starts below the one above.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(store().noteAt(i)->position().x(), store().noteAt(0)->position().x());
        // The comparison is with the laid-out rectangle of the note above and not with a fixed
        // step, so a taller note has to push the next one further down.
        EXPECT_GT(store().noteAt(i)->position().y(), canvas().rectOfNote(i - 1).bottom());
    }
    // The long piece is as wide as an import may be, never narrower.
    EXPECT_DOUBLE_EQ(store().noteAt(2)->width(), TDRThoughtGroupViewConstants::textImportWidth);
    // The choices are remembered.
    EXPECT_TRUE(boolForTDRKey(TDRPref::defaults(), Key::importSplitsNotes));
    EXPECT_EQ(stringForTDRKey(TDRPref::defaults(), Key::importAndSplitSeparator), QStringLiteral("\n\n"));
    // One undo has to take back all three notes, and with nothing left to undo they were one step.
    undo().undo();
    EXPECT_TRUE(store().notes().empty());
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ImportTextTest, ANarrowDefaultWidthStillImportsAtTheImportWidth)
{
    // A default width of 150 must not be used by either route: the first drop imports the text
    // whole, the second goes through splitting.
    canvas().setDefaultNoteWidth(150);
    drop(write(QStringLiteral("long.txt"), longLine()), QPointF(50, 50));
    ASSERT_EQ(store().notes().size(), 1u);
    EXPECT_DOUBLE_EQ(store().noteAt(0)->width(), TDRThoughtGroupViewConstants::textImportWidth);

    // The separator does not occur in the text, so splitting gives a single piece. It still counts
    // as a split import, hence the singular "Import File" below.
    drop(write(QStringLiteral("one.txt"), longLine()), QPointF(50, 400), true, QStringLiteral("|"));
    ASSERT_EQ(store().notes().size(), 2u);
    EXPECT_DOUBLE_EQ(store().noteAt(1)->width(), TDRThoughtGroupViewConstants::textImportWidth);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Import File"));
}

TEST_F(ImportTextTest, TheSheetStartsFromThePreferences)
{
    // Both preferences are set before the sheet opens, since the test expects their values in it
    // from the start.
    setValueForTDRKey(TDRPref::defaults(), true, Key::importSplitsNotes);
    setValueForTDRKey(TDRPref::defaults(), QStringLiteral("--"), Key::importAndSplitSeparator);
    // No file is written under this name. The sheet opens and is cancelled without an alert all
    // the same.
    controller().importAndSplitFor(coordinator(), folder.filePath(QStringLiteral("x.txt")), QPointF());
    EXPECT_TRUE(sheet().importAndSplitCheckbox()->isChecked());
    EXPECT_EQ(sheet().importAndSplitTextView()->toPlainText(), QStringLiteral("--"));
    EXPECT_FALSE(sheet().importAndSplitTextView()->isReadOnly());
    EXPECT_TRUE(sheet().importAndSplitTextView()->layoutManager().isEnabled());
    // Flipping the box off greys the separator and its symbols.
    sheet().importAndSplitCheckbox()->click();
    EXPECT_TRUE(sheet().importAndSplitTextView()->isReadOnly());
    EXPECT_FALSE(sheet().importAndSplitTextView()->layoutManager().isEnabled());
    sheet().cancelButton()->click();
    EXPECT_TRUE(store().notes().empty());
    EXPECT_TRUE(app.alerts.empty());
}

TEST_F(ImportTextTest, AWordDocumentSplitsIntoItsParagraphs)
{
    // The separator is one line break, so the test relies on the document's text coming out with
    // its paragraphs divided that way.
    drop(write(QStringLiteral("minutes.doc"), tdrtest::fixtureData(QStringLiteral("import/sample.doc"))), QPointF(100, 100), true,
         QStringLiteral("\n"));
    ASSERT_EQ(texts().size(), 10) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts()[0], QStringLiteral("Title"));
    // Accented letters, a dash, curly quotes and Greek in one paragraph show that the characters
    // survive the conversion to text.
    EXPECT_EQ(texts()[2], QStringLiteral("Caf\u00e9 \u00fcber na\u00efve \u2013 \u201cquoted\u201d \u03a9\u03bc\u03ad\u03b3\u03b1."));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Import Files"));
}

TEST_F(ImportTextTest, AlertsChangeNothing)
{
    // The byte E9 at the end of latin1.txt is not valid UTF-8. In blank.txt the pieces between the
    // separators are " ", " \t" and an empty one, so a piece of nothing but white space counts as
    // empty too.
    const struct {
        QString file;
        QByteArray bytes;
        bool split;
        QString separator;
        QString alert;
    } cases[] = {
        {QStringLiteral("latin1.txt"), QByteArray("Caf\xe9"), false, QString(), QStringLiteral("The text file could not be imported.")},
        {QStringLiteral("letter.doc"), QByteArray("not a word document"), false, QString(),
         QStringLiteral("The text file could not be imported.")},
        {QStringLiteral("damaged.doc"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing more"), false, QString(),
         QStringLiteral("The text file could not be imported.")},
        {QStringLiteral("empty.txt"), QByteArray(), false, QString(), QStringLiteral("Nothing to import.")},
        {QStringLiteral("blank.txt"), QByteArray(" \n\n \t\n\n"), true, QStringLiteral("\n\n"), QStringLiteral("Nothing to import.")},
    };
    for (const auto& example : cases) {
        // The list of alerts grows from case to case, so it is emptied to let the count of one
        // below hold for this case alone.
        app.alerts.clear();
        drop(write(example.file, example.bytes), QPointF(10, 10), example.split, example.separator);
        ASSERT_EQ(app.alerts.size(), 1u) << example.file.toStdString();
        EXPECT_EQ(app.alerts[0].title, example.alert) << example.file.toStdString();
        EXPECT_TRUE(store().notes().empty());
        EXPECT_FALSE(undo().canUndo()) << example.file.toStdString();
    }
}

TEST_F(ImportTextTest, AFileOverTheBoundIsRefusedUnread)
{
    // The file is made empty and then stretched to one byte past the bound, so it holds no text
    // that could be refused for another reason.
    const QString path = write(QStringLiteral("large.txt"), QByteArray());
    // Sparse: the size is what counts, and nothing of it is read.
    ASSERT_TRUE(QFile::resize(path, maximumImportedTextFileBytes + 1));
    drop(path, QPointF(10, 10), false);
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("The text file could not be imported."));
    EXPECT_EQ(app.alerts[0].message, QStringLiteral("The file is larger than 16 MB. Please import a smaller file."));
    EXPECT_TRUE(store().notes().empty());
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ImportTextTest, SplittingWithoutASeparatorOffersOneNote)
{
    const QString path = write(QStringLiteral("plain.txt"), "ASCII only\n\ntext");
    app.alertAnswer = NSAlertSecondButtonReturn; // "Cancel"
    // An empty separator is passed on purpose: std::nullopt would keep whatever the sheet shows,
    // while QString() clears the field.
    drop(path, QPointF(10, 10), true, QString());
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title, QStringLiteral("The text cannot be split without a separator."));
    EXPECT_EQ(app.alerts[0].buttons, (QStringList{QStringLiteral("Import As Single Note"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(store().notes().empty());
    EXPECT_FALSE(boolForTDRKey(TDRPref::defaults(), Key::importSplitsNotes)); // left as it was

    // The first button now accepts the single note. The same file is dropped again, and the blank
    // line inside it has to stay in the text.
    app.alertAnswer = NSAlertFirstButtonReturn;
    drop(path, QPointF(10, 10), true, QString());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ASCII only\n\ntext")});
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Import Text File"));
    EXPECT_FALSE(boolForTDRKey(TDRPref::defaults(), Key::importSplitsNotes));
    // Qt compares a null and an empty string as equal, so this holds whether the separator is
    // unset or stored as empty.
    EXPECT_EQ(stringForTDRKey(TDRPref::defaults(), Key::importAndSplitSeparator), QString());
}

TEST_F(ImportTextTest, CancelImportsNothing)
{
    // The two std::nullopt leave the sheet as it opened, and the last argument presses Cancel in
    // place of Import.
    drop(write(QStringLiteral("note.txt"), "text"), QPointF(10, 10), std::nullopt, std::nullopt, false);
    EXPECT_TRUE(store().notes().empty());
    EXPECT_FALSE(undo().canUndo());
}

} // namespace
