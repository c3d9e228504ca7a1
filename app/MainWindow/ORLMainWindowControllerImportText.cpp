// A text file dropped on the board: the import-and-split sheet, then one note for the whole text
// or one note per piece, stacked down from the drop point, as one undoable step.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/AttributedStringTrimming.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/StringUtilities.h"
#include "Extensions/TextImport.h"
#include "Platform/IndexSet.h"
#include "Platform/UndoManager.h"
#include "Sheets/ORLImportAndSplitSheet.h"
#include "Sheets/ORLInvisiblesTextView.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace tdr {

namespace {

using Key = TDRPref::DefaultKey;

// The separator as typed: paragraph ends are line feeds; no-break spaces stay what they are.
QString separatorText(const QTextEdit& view)
{
    // toPlainText() would turn no-break spaces into ordinary ones, and a separator containing them
    // would no longer match the file. The raw text keeps them but marks paragraph ends with
    // U+2029, so Return pressed twice in an empty field arrives as two of those and leaves as two
    // line feeds.
    QString text = view.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void alertNothingToImport()
{
    HXRunAlertPanel(appLocalized("Nothing to import."), appLocalized("The text file has no content and so could not be imported."));
}

// The bytes a file holds; for a folder (an RTFD package), those of every file inside it.
qint64 importedFileBytes(const QString& path)
{
    // A folder's own size says nothing about its contents, so its files are added up through all
    // subfolders, hidden ones included. Symbolic links inside are skipped and add nothing to the
    // sum.
    const QFileInfo info(path);
    if (!info.isDir())
        return info.size();
    qint64 bytes = 0;
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

} // namespace

ORLImportAndSplitSheet* ORLMainWindowController::importAndSplitSheet()
{
    // Built on first use and kept for later imports, so its fields still hold the previous entries
    // when it opens again. Null while the window is not loaded, which callers have to check.
    if (!m_importAndSplitSheet) {
        DocumentWindow* window = windowIfLoaded();
        if (!window)
            return nullptr;
        m_importAndSplitSheet = new ORLImportAndSplitSheet(window);
        m_importAndSplitSheet->setButtonHandler([this](int tag) { endImportAndSplitSheet(tag); });
        m_importAndSplitSheet->setToggleHandler([this](bool on) { toggleImportAndSplit(on); });
    }
    return m_importAndSplitSheet;
}

// Fills the sheet from the stored preferences and opens it. The path and the drop point are
// captured by value, since the import itself starts only when the sheet ends.
void ORLMainWindowController::importAndSplitFor(TDRCoordinator&, const QString& path, QPointF at)
{
    ORLImportAndSplitSheet* sheet = importAndSplitSheet();
    if (!sheet)
        return;
    UserDefaults& defaults = TDRPref::defaults();
    const bool split = boolForTDRKey(defaults, Key::importSplitsNotes);
    sheet->importAndSplitCheckbox()->setChecked(split);
    sheet->importAndSplitTextView()->setPlainText(stringForTDRKey(defaults, Key::importAndSplitSeparator).value_or(QString()));
    // A checkbox signals only a change of state. When the stored choice equals what the box
    // already shows, nothing would be signalled, so the field is brought into line by a direct
    // call.
    toggleImportAndSplit(split);
    beginSynchronousSheet(*sheet, [this, path, at](int code) { importAndSplitSheetDidEnd(code, path, at); });
}

void ORLMainWindowController::toggleImportAndSplit(bool on)
{
    ORLImportAndSplitSheet* sheet = importAndSplitSheet();
    if (!sheet)
        return;
    ORLInvisiblesTextView* view = sheet->importAndSplitTextView();
    QPalette palette = view->palette();
    // Taken from the application and not from the view, whose own palette already carries the
    // colour set by the last toggle.
    const QPalette standard = QApplication::palette(view);
    const QColor textColor =
        on ? standard.color(QPalette::Active, QPalette::Text) : standard.color(QPalette::Disabled, QPalette::Text);
    // Both groups get the colour; with one alone the text would change its look whenever the
    // window gained or lost activation.
    palette.setColor(QPalette::Active, QPalette::Text, textColor);
    palette.setColor(QPalette::Inactive, QPalette::Text, textColor);
    view->setPalette(palette);
    view->setReadOnly(!on);
    view->layoutManager().setEnabled(on);
}

// The button's tag becomes the sheet's result, and importAndSplitSheetDidEnd goes on only for 1.
void ORLMainWindowController::endImportAndSplitSheet(int tag)
{
    if (m_importAndSplitSheet)
        m_importAndSplitSheet->done(tag);
}

std::optional<AttributedString> ORLMainWindowController::attributedStringFromFile(const QString& path)
{
    return attributedStringWithFile(path);
}

// Settles the separator, stores the choices, then checks the file's size, its readability and its
// content before anything reaches the board. Each failed check returns early, so a refused file
// leaves the notes untouched.
void ORLMainWindowController::importAndSplitSheetDidEnd(int returnCode, const QString& path, QPointF position)
{
    if (returnCode != 1 || !m_importAndSplitSheet)
        return;
    bool split = m_importAndSplitSheet->importAndSplitCheckbox()->isChecked();
    const QString separator = separatorText(*m_importAndSplitSheet->importAndSplitTextView());
    // Splitting needs a separator. Agreeing to a single note turns splitting off for this import
    // and also in the preference stored below; any other answer ends here with nothing stored.
    if (split && separator.isEmpty()) {
        const int answer = HXRunAlertPanel(appLocalized("The text cannot be split without a separator."),
                                           appLocalized("No separator was specified, so the text cannot be split. Would "
                                                        "you like to import it as a single note instead?"),
                                           appLocalized("Import As Single Note"), appLocalized("Cancel"));
        if (answer != NSAlertFirstButtonReturn)
            return;
        split = false;
    }
    UserDefaults& defaults = TDRPref::defaults();
    // Stored before the file is looked at, so the choices are remembered even when the import then
    // fails.
    setValueForTDRKey(defaults, QVariant(split), Key::importSplitsNotes);
    setValueForTDRKey(defaults, QVariant(separator), Key::importAndSplitSeparator);

    // Measured before reading, so an oversized file is not loaded at all. A file of exactly the
    // maximum still passes.
    if (importedFileBytes(path) > maximumImportedTextFileBytes) {
        HXRunAlertPanel(appLocalized("The text file could not be imported."),
                        appLocalized("The file is larger than %1 MB. Please import a smaller file.")
                            .arg(maximumImportedTextFileBytes / (1024 * 1024)));
        return;
    }
    const std::optional<AttributedString> text = attributedStringFromFile(path);
    if (!text) {
        HXRunAlertPanel(appLocalized("The text file could not be imported."),
                        appLocalized("No data could be read from the file. Please try importing a different file."));
        return;
    }
    // Only text without a single character is caught here. Text of white space alone goes on: as a
    // single note it is imported, while splitting drops it and reports that there was nothing to
    // import.
    if (text->string().isEmpty()) {
        alertNothingToImport();
        return;
    }
    importText(*text, split, separator, position);
}

// Both branches build their notes completely before adding them to the board inside one undo
// group. Adding and fitting then undo together, and a failure while the notes are being built
// changes nothing.
void ORLMainWindowController::importText(const AttributedString& text, bool split, const QString& separator,
                                         QPointF position)
{
    const std::shared_ptr<DataStore> store = dataStore();
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (!m_coordinator || !m_thoughtGroupView || !store || !undo)
        return;
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    const double width = std::max(canvas.defaultNoteWidth(), TDRThoughtGroupViewConstants::textImportWidth);
    const QSizeF padding = canvas.textNotePadding();
    // Shifted back by the padding so that the text, not the edge of the note, starts at the drop
    // point. A drop at (300, 200) with a padding of 10 by 8 places the note at (290, 192).
    QPointF place(position.x() - padding.width(), position.y() - padding.height());
    // Looks up positions by unique ID, so it is of use only once the notes have been added. A note
    // the store does not know is left out of the set.
    const auto indexesOf = [&](const TDRCoordinator::Notes& notes) {
        IndexSet indexes;
        for (const std::shared_ptr<TDRNote>& note : notes) {
            if (const std::optional<qint64> index = store->indexOfNote(note->uniqueID()))
                indexes.insert(*index);
        }
        return indexes;
    };
    // Undoing or redoing keeps the name the step already has.
    const auto nameStep = [&](const char* name) {
        if (!undo->isUndoing() && !undo->isRedoing())
            undo->setActionName(appLocalized(name));
    };

    if (!split) {
        const std::shared_ptr<TDRNote> note = m_coordinator->textNote(place, width);
        if (!note)
            return;
        note->setStringAndAttributesInfo(text);
        undo->beginUndoGrouping();
        m_coordinator->addNote(note, true);
        updateNotesCount();
        canvas.autoFitNotesAtIndexes(indexesOf({note}), width);
        undo->endUndoGrouping();
        nameStep("Import Text File");
        return;
    }

    TDRCoordinator::Notes notes;
    for (const AttributedString& piece : components(text, separator)) {
        // Skipped before the position moves, so such a piece leaves no gap in the stack: with
        // \";\" as separator, \"A; ;B\" gives two notes, A and directly below it B.
        if (containsOnlyWhitespace(piece.string()))
            continue;
        const std::shared_ptr<TDRNote> note = m_coordinator->textNote(place, width);
        // Gives up the whole import, including the pieces already prepared; none of them has been
        // added yet.
        if (!note)
            return;
        note->setStringAndAttributesInfo(piece);
        // The height depends on the font and the other defaults, so the piece is measured as the
        // board will show it and not as it came from the file.
        const AttributedString shown = note->attributedString(defaultFont(), defaultTextColor(), backgroundColor(),
                                                              usesRightToLeftTextDirection());
        // Moves the next note below this one. If a note at y 100 is 40 high and the tolerance were
        // 10, the next one would start at 150.
        place.ry() += canvas.heightForNote(shown, width) + TDRThoughtGroupViewConstants::stackTolerance;
        notes.push_back(note);
    }
    // Pieces of white space alone make no note and leave no step behind.
    if (notes.empty()) {
        alertNothingToImport();
        return;
    }
    undo->beginUndoGrouping();
    m_coordinator->addNotes(notes, true);
    updateNotesCount();
    // Comes after addNotes because the indexes exist only from then on, and inside the group so
    // that the fitted sizes belong to the same undo step.
    canvas.autoFitNotesAtIndexes(indexesOf(notes), width);
    undo->endUndoGrouping();
    nameStep(notes.size() == 1 ? "Import File" : "Import Files");
}

} // namespace tdr
