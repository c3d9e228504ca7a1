// Note styles from the window: the sheet that makes or redefines a style from a note, the
// shortcut pop-up, applying and deleting styles, and importing the styles of another board.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/DataManager/DocumentFileReading.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/XMLDocument.h"
#include "Platform/Agnostic.h"
#include "Platform/IndexSet.h"
#include "Sheets/ORLNoteStyleSheet.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"
#include "Support/SynchronousSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tdr {

namespace {

// Notes fall into three kinds here: shapes, notes with an image, and text notes, which are
// neither. Only the last kind can take the text groups of a style.
bool isShape(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::shape; }
bool isTextNote(const TDRNote& note) { return !isShape(note) && !note.image(); }

// A flag of an attributes dictionary: its Boolean, or `absent` without one.
bool flag(const QVariantMap& attributes, QLatin1StringView key, bool absent)
{
    const auto found = attributes.constFind(key);
    return found == attributes.constEnd() ? absent : found->toBool();
}

void setBox(QCheckBox* box, bool on, bool enabled)
{
    box->setChecked(on);
    box->setEnabled(enabled);
}

// The digit with Ctrl and Alt, as the platform writes shortcuts ("Ctrl+Alt+1").
QString shortcutText(int digit)
{
    // Qt's codes for the digit keys are consecutive, so 3 added to Key_0 gives Key_3. The digit
    // must lie between 0 and 9.
    return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key(Qt::Key_0 + digit)))
        .toString(QKeySequence::NativeText);
}

// A missing shortcut and one that is not a number both give 0, the tag of the \"None\" item.
int shortcutNumber(const std::optional<QString>& shortcut) { return shortcut ? shortcut->toInt() : 0; }

QVariantMap styleOf(const CommandSender& sender) { return sender.payload.toMap(); }

// The elements under the document's "NoteStyles": at least as many as the styles it holds.
qsizetype noteStyleElementCount(const XMLElement& root)
{
    // Direct children are counted whatever their names, without reading them as styles. A document
    // without the element gives 0, which passes the limit and is reported later as having no
    // styles.
    qsizetype count = 0;
    if (const std::optional<XMLElement> styles = root.firstChildElement(u"NoteStyles")) {
        for (std::optional<XMLElement> child = styles->firstChildElement(); child; child = child->nextSiblingElement())
            ++count;
    }
    return count;
}

} // namespace

QString ORLMainWindowController::noteStyleShortcutText(int digit) { return shortcutText(digit); }

// One sheet serves both making and redefining a style, and it is kept between uses. Whoever opens
// it must therefore set each field anew, or entries from the last use would show. Null while the
// window is not loaded.
ORLNoteStyleSheet* ORLMainWindowController::newNoteStylePanel()
{
    if (!m_newNoteStylePanel) {
        DocumentWindow* window = windowIfLoaded();
        if (!window)
            return nullptr;
        m_newNoteStylePanel = new ORLNoteStyleSheet(window);
        m_newNoteStylePanel->setButtonHandler([this](int tag) { closeNewNoteStyleSheet(tag); });
        m_newNoteStylePanel->setShortcutChoiceHandler([this] { updateStyleKeyboardShortcut(); });
    }
    return m_newNoteStylePanel;
}

// ---- Making and redefining a style -------------------------------------------------------------------

void ORLMainWindowController::newNoteStyleFromSelection()
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!m_thoughtGroupView || !store || !m_thoughtGroupView->isEditable()
        || m_thoughtGroupView->selectedNoteIndexes().count() != 1) {
        Agnostic::refuseToComply();
        return;
    }
    // first() can be dereferenced because exactly one note is known to be selected. A null note
    // from the store is refused by the called method.
    createNewNoteStyleFromNote(store->noteAt(*m_thoughtGroupView->selectedNoteIndexes().first()));
}

void ORLMainWindowController::createNewNoteStyleFrom(TDRCoordinator&, const std::shared_ptr<TDRNote>& note)
{
    createNewNoteStyleFromNote(note);
}

// Resets the shared sheet for a new style and opens it. The closure holds the note by shared
// pointer, so the note is still there when the sheet ends, even if it has left the board by then.
void ORLMainWindowController::createNewNoteStyleFromNote(const std::shared_ptr<TDRNote>& note)
{
    ORLNoteStyleSheet* sheet = newNoteStylePanel();
    if (!note || !sheet || !m_thoughtGroupView || !m_thoughtGroupView->isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    sheet->noteStyleLabel()->setText(appLocalized("New Note Style"));
    sheet->noteStyleNameTextField()->clear();
    // Rebuilt at each opening, because the shortcuts in use may have changed since the last one.
    // Index 0, chosen next, is \"None\".
    updateShortcutsPopUpWithCurrentShortcut(std::nullopt);
    sheet->noteStyleShortcutPopUp()->setCurrentIndex(0);
    setIncludeBoxesForNote(*note, std::nullopt);
    sheet->noteStyleSheetDidUpdate();
    beginSynchronousSheet(*sheet, [this, note](int code) { newNoteStyleSheetDidEnd(code, note); });
}

// Empty attributes mean a new style, while a map, even an empty one, means a redefined style whose
// missing flags take the fallbacks given here. The sheet is used unchecked, so callers must have
// obtained it through newNoteStylePanel() first.
void ORLMainWindowController::setIncludeBoxesForNote(const TDRNote& note, const std::optional<QVariantMap>& attributes)
{
    ORLNoteStyleSheet* sheet = m_newNoteStylePanel;
    const bool text = isTextNote(note);
    const QVariantMap values = attributes.value_or(QVariantMap());
    // A new style: the text groups for text notes; a redefined one: its own flags.
    const auto textBox = [&](QCheckBox* box, QLatin1StringView key) {
        // For a shape or a picture the box is both cleared and disabled. For a text note it is
        // ticked unless a redefined style holds the flag as false.
        setBox(box, text && (!attributes || flag(values, key, true)), text);
    };
    textBox(sheet->noteStyleIncludeFontSizeButton(), TDRNote::styleIncludesFontStyleKey);
    textBox(sheet->noteStyleIncludeAlignmentButton(), TDRNote::styleIncludesTextAlignmentAndIndentKey);
    textBox(sheet->noteStyleIncludeTextColorButton(), TDRNote::styleIncludesTextColorKey);
    // The map is empty for a new style, so the fallback alone ticks the box. A redefined style
    // without the flag also counts as including its body style.
    setBox(sheet->noteStyleIncludeBodyStyleButton(), flag(values, TDRNote::styleIncludesBodyStyleKey, true), true);
    // Size and fading are opt-in: off for a new style, and off for a redefined one that does not
    // say otherwise.
    setBox(sheet->noteStyleIncludeSizeButton(), attributes && flag(values, TDRNote::styleIncludesSizeSettingKey, false),
           true);
    setBox(sheet->noteStyleIncludeFadedButton(),
           attributes && flag(values, TDRNote::styleIncludesFadedSettingKey, false), true);
    // Ticked for a new style whatever the note is, but open to change only for shapes. For a
    // redefined style a missing flag counts as off.
    setBox(sheet->noteStyleIncludeMagneticButton(),
           !attributes || flag(values, TDRNote::styleIncludesMagneticSettingKey, false), isShape(note));
}

// Confirming without a name refuses and leaves the sheet open for the user to enter one. Other
// tags, such as cancelling, close it whatever the name field holds.
void ORLMainWindowController::closeNewNoteStyleSheet(int tag)
{
    if (!m_newNoteStylePanel)
        return;
    if (tag == 1 && m_newNoteStylePanel->noteStyleNameTextField()->text().isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    m_newNoteStylePanel->done(tag);
}

// Starts from the full set of the note's style attributes and adds the flags for each group. A
// cleared box removes no value; it only marks the group as not included.
QVariantMap ORLMainWindowController::styleAttributesFromSheet(TDRNote& note) const
{
    const ORLNoteStyleSheet* sheet = m_newNoteStylePanel;
    QVariantMap attributes = note.styleAttributesAsBridgedDict();
    // A shape or a picture never takes the text groups, whatever the boxes showed.
    const bool text = isTextNote(note);
    attributes.insert(TDRNote::styleIncludesFontStyleKey, text && sheet->noteStyleIncludeFontSizeButton()->isChecked());
    attributes.insert(TDRNote::styleIncludesTextAlignmentAndIndentKey,
                      text && sheet->noteStyleIncludeAlignmentButton()->isChecked());
    attributes.insert(TDRNote::styleIncludesTextColorKey, text && sheet->noteStyleIncludeTextColorButton()->isChecked());
    attributes.insert(TDRNote::styleIncludesBodyStyleKey, sheet->noteStyleIncludeBodyStyleButton()->isChecked());
    attributes.insert(TDRNote::styleIncludesSizeSettingKey, sheet->noteStyleIncludeSizeButton()->isChecked());
    attributes.insert(TDRNote::styleIncludesFadedSettingKey, sheet->noteStyleIncludeFadedButton()->isChecked());
    attributes.insert(TDRNote::styleIncludesMagneticSettingKey, sheet->noteStyleIncludeMagneticButton()->isChecked());
    return attributes;
}

// Tag 0, \"None\", and a missing sheet give no shortcut; tag 4 gives the text \"4\", the digit
// alone without its modifiers.
std::optional<QString> ORLMainWindowController::shortcutFromSheet() const
{
    const int tag = m_newNoteStylePanel ? m_newNoteStylePanel->selectedShortcutTag() : 0;
    return tag >= 1 ? std::optional<QString>(QString::number(tag)) : std::nullopt;
}

// The sheet outlives its closing, so its fields can still be read here. The note's attributes are
// also read only now, so they are those it has when the sheet ends, not when it opened.
void ORLMainWindowController::newNoteStyleSheetDidEnd(int returnCode, const std::shared_ptr<TDRNote>& note)
{
    if (returnCode != 1)
        return;
    ORLMainDocument* document = mainDocument();
    if (!note || !document) {
        Agnostic::refuseToComply();
        return;
    }
    QString name = m_newNoteStylePanel->noteStyleNameTextField()->text();
    // The sheet's button already refuses to confirm an empty name, so this serves a sheet that
    // ended with 1 in some other way.
    if (name.isEmpty())
        name = appLocalized("Untitled Note Style");
    document->addNoteStyleAttributes(styleAttributesFromSheet(*note), name, shortcutFromSheet());
}

// The style to redefine travels in the sender's payload and the new look comes from the one
// selected note, so both must be present.
void ORLMainWindowController::redefineNoteStyleFromSelection(const CommandSender& sender)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!m_thoughtGroupView || !store || !m_thoughtGroupView->isEditable()
        || m_thoughtGroupView->selectedNoteIndexes().count() != 1 || !sender.payload.isValid()) {
        Agnostic::refuseToComply();
        return;
    }
    redefineNoteStyle(styleOf(sender), store->noteAt(*m_thoughtGroupView->selectedNoteIndexes().first()));
}

void ORLMainWindowController::redefine(TDRCoordinator&, const QVariantMap& style, const std::shared_ptr<TDRNote>& from)
{
    redefineNoteStyle(style, from);
}

// Opens the shared sheet filled with the style's present name, shortcut and flags. A style without
// a unique ID is refused, because the ID is all that the closing handler has to find the style by.
void ORLMainWindowController::redefineNoteStyle(const QVariantMap& style, const std::shared_ptr<TDRNote>& note)
{
    ORLNoteStyleSheet* sheet = newNoteStylePanel();
    const QString styleID = style.value(TDRNote::styleUniqueIDKey).toString();
    if (style.isEmpty() || !note || !sheet || !m_thoughtGroupView || !m_thoughtGroupView->isEditable()
        || styleID.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    sheet->noteStyleLabel()->setText(appLocalized("Redefine Note Style"));
    const QString name = style.value(TDRNote::styleNameKey).toString();
    sheet->noteStyleNameTextField()->setText(name.isEmpty() ? appLocalized("Untitled Note Style") : name);
    const QVariant shortcutValue = style.value(TDRNote::styleKeyboardShortcutKey);
    // A missing shortcut stays empty, while one stored as an empty string is kept as such. Both
    // end up at \"None\" below.
    const std::optional<QString> shortcut =
        shortcutValue.isValid() ? std::optional<QString>(shortcutValue.toString()) : std::nullopt;
    // Passing the style's own shortcut keeps it from being marked as in use by another style.
    updateShortcutsPopUpWithCurrentShortcut(shortcut);
    if (shortcut && !shortcut->isEmpty())
        sheet->selectShortcutTag(shortcutNumber(shortcut));
    else
        sheet->noteStyleShortcutPopUp()->setCurrentIndex(0);
    // A map is passed even if the style has no attributes, so the boxes follow the rules for a
    // redefined style and not those for a new one.
    setIncludeBoxesForNote(*note, style.value(TDRNote::styleAttributesKey).toMap());
    sheet->noteStyleSheetDidUpdate();
    // Remembered while the sheet is open so that choosing the style's own shortcut again raises no
    // question about reassigning it.
    m_keyboardShortcutOfRedefinedStyle = shortcut;
    beginSynchronousSheet(*sheet, [this, styleID, note](int code) { redefineNoteStyleSheetDidEnd(code, styleID, note); });
}

void ORLMainWindowController::redefineNoteStyleSheetDidEnd(int returnCode, const QString& styleID,
                                                           const std::shared_ptr<TDRNote>& note)
{
    // Cleared before any return. If it stayed after a cancelled sheet, the next new style could
    // pick this shortcut without being asked.
    m_keyboardShortcutOfRedefinedStyle.reset();
    if (returnCode != 1)
        return;
    if (!note || styleID.isEmpty() || !m_coordinator) {
        Agnostic::refuseToComply();
        return;
    }
    QString name = m_newNoteStylePanel->noteStyleNameTextField()->text();
    if (name.isEmpty())
        name = appLocalized("Untitled Note Style");
    m_coordinator->redefineNoteStyleAttributesWithUniqueID(styleID, styleAttributesFromSheet(*note), name,
                                                           shortcutFromSheet());
}

// ---- Shortcuts -------------------------------------------------------------------------------------

std::vector<ORLMainWindowController::ShortcutMenuItem>
ORLMainWindowController::shortcutsMenuItems(const std::optional<QString>& currentShortcut, bool tickSelectedItem) const
{
    // Builds \"None\" with tag 0 and then the digits 1 to 9, so an item's position equals its tag.
    // With 3 and 5 in use and 5 the current shortcut, 3 gets the \"(in Use)\" suffix and 5 does
    // not.
    const int current = shortcutNumber(currentShortcut);
    const QStringList inUse = noteStyleShortcutsInUse();
    std::vector<ShortcutMenuItem> items;
    items.push_back({appLocalized("None"), 0, tickSelectedItem && current == 0});
    for (int digit = 1; digit <= 9; ++digit) {
        const bool usedByAnother = digit != current && inUse.contains(QString::number(digit));
        items.push_back({shortcutText(digit) + (usedByAnother ? appLocalized(" (in Use)") : QString()), digit,
                         tickSelectedItem && digit == current});
    }
    return items;
}

void ORLMainWindowController::updateShortcutsPopUpWithCurrentShortcut(const std::optional<QString>& currentShortcut)
{
    ORLNoteStyleSheet* sheet = newNoteStylePanel();
    if (!sheet)
        return;
    QComboBox* popUp = sheet->noteStyleShortcutPopUp();
    popUp->clear();
    // No item is ticked, since a combo box shows its own selection. The tag goes along as the
    // item's data.
    for (const ShortcutMenuItem& item : shortcutsMenuItems(currentShortcut, false))
        popUp->addItem(item.title, item.tag);
}

// Runs when a shortcut is chosen in the sheet, and asks only if another style holds it. \"None\"
// and the redefined style's own shortcut pass without a question.
void ORLMainWindowController::updateStyleKeyboardShortcut()
{
    if (!m_newNoteStylePanel)
        return;
    const int tag = m_newNoteStylePanel->selectedShortcutTag();
    if (tag == 0 || (m_keyboardShortcutOfRedefinedStyle && shortcutNumber(m_keyboardShortcutOfRedefinedStyle) == tag))
        return;
    const std::optional<QString> owner = nameOfNoteStyleUsingShortcut(QString::number(tag));
    if (!owner)
        return;
    const int answer = HXRunAlertPanel(
        appLocalized("The shortcut %1 is in use by another note style. Do you want to reassign it?").arg(shortcutText(tag)),
        appLocalized("The shortcut is already being used by the \"%1\" style.").arg(*owner), appLocalized("Change"),
        appLocalized("Don't Change"));
    // Declining puts the pop-up on \"None\". Agreeing needs no action here: the other style is
    // left as it is while the sheet is open, so cancelling the sheet afterwards takes nothing from
    // it.
    if (answer == NSAlertSecondButtonReturn)
        m_newNoteStylePanel->selectShortcutTag(0);
}

// Styles without a shortcut are left out. Two styles sharing one would list it twice, which does
// not matter to the menu, as it only asks whether a digit occurs.
QStringList ORLMainWindowController::noteStyleShortcutsInUse() const
{
    QStringList shortcuts;
    if (const std::shared_ptr<DataStore> store = dataStore()) {
        for (const DataStore::NoteStyle& style : store->noteStyles()) {
            if (!style.keyboardShortcut().isEmpty())
                shortcuts.append(style.keyboardShortcut());
        }
    }
    return shortcuts;
}

// The first match in the store's order wins. A style with an empty name still counts as an owner,
// because the result then holds an empty string and is not absent.
std::optional<QString> ORLMainWindowController::nameOfNoteStyleUsingShortcut(const QString& shortcut) const
{
    if (const std::shared_ptr<DataStore> store = dataStore()) {
        for (const DataStore::NoteStyle& style : store->noteStyles()) {
            if (style.keyboardShortcut() == shortcut)
                return style.name();
        }
    }
    return std::nullopt;
}

// ---- Applying and deleting --------------------------------------------------------------------------

void ORLMainWindowController::applyDefaultNoteStyle()
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!m_thoughtGroupView || !store || !m_coordinator || !m_thoughtGroupView->isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    if (DocumentWindow* window = windowIfLoaded())
        window->raise();
    // An open edit is committed before the selection is read, so the style goes to the notes as
    // they stand once the edit has ended.
    if (m_thoughtGroupView->editedNoteIndex() >= 0)
        commitEditing();
    const IndexSet selection = m_thoughtGroupView->selectedNoteIndexes();
    if (selection.count() == 0) {
        Agnostic::refuseToComply();
        return;
    }
    // Whole styles, so the coordinator applies their values and not only their parts.
    std::vector<DataStore::NoteStyle> styles;
    // One style is added per selected note, in the order of the selection, so the two lists match
    // position by position. With notes 2, 5 and 7 selected and 5 a shape, the second style is the
    // shape default and the others the plain default. An index without a note also gets the plain
    // one, which keeps the lists equally long.
    for (const IndexSet::Index index : selection) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        styles.push_back(note && isShape(*note) ? NoteStyle::defaultBackgroundShapeStyleAttributes()
                                                : NoteStyle::defaultStyle());
    }
    m_coordinator->setStyleAttributes(styles, std::nullopt, selection);
}

// Follows the same order as applyDefaultNoteStyle, committing an edit before reading the
// selection. The payload is checked only after that, so an edit is committed even when the style
// is then refused.
void ORLMainWindowController::applyNoteStyle(const CommandSender& sender)
{
    if (!m_thoughtGroupView || !m_coordinator || !m_thoughtGroupView->isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    if (DocumentWindow* window = windowIfLoaded())
        window->raise();
    if (m_thoughtGroupView->editedNoteIndex() >= 0)
        commitEditing();
    const IndexSet selection = m_thoughtGroupView->selectedNoteIndexes();
    if (selection.count() == 0 || !sender.payload.isValid()) {
        Agnostic::refuseToComply();
        return;
    }
    // A single style is passed for the whole selection, unlike the default style, which is chosen
    // note by note.
    m_coordinator->setStyleAttributes({NoteStyle(styleOf(sender))}, std::nullopt, selection);
}

void ORLMainWindowController::deleteNoteStyle(const CommandSender& sender)
{
    // A payload that is not a style gives an empty map and so an empty ID, which the test below
    // refuses.
    const QString uniqueID = styleOf(sender).value(TDRNote::styleUniqueIDKey).toString();
    ORLMainDocument* document = mainDocument();
    if (!m_thoughtGroupView || !document || !m_thoughtGroupView->isEditable() || uniqueID.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    document->deleteNoteStyleWithUniqueID(uniqueID);
}

// A style's map holds its attributes in a map of their own, and only that inner map decides
// whether the style fits. If it is missing, the question is asked with an empty map.
bool ORLMainWindowController::canApplyNoteStyleToCurrentSelection(const QVariantMap& style) const
{
    return canApplyNoteStyleAttributesToCurrentSelection(style.value(TDRNote::styleAttributesKey).toMap());
}

bool ORLMainWindowController::canApplyNoteStyle(const QVariantMap& style, const IndexSet& indexes) const
{
    return m_coordinator && m_coordinator->canApplyNoteStyleAttributes(style.value(TDRNote::styleAttributesKey).toMap(), indexes);
}

// Without a coordinator or a board there is nothing to apply a style to, and the answer is no.
bool ORLMainWindowController::canApplyNoteStyleAttributesToCurrentSelection(const QVariantMap& attributes) const
{
    return m_coordinator && m_thoughtGroupView
        && m_coordinator->canApplyNoteStyleAttributes(attributes, m_thoughtGroupView->selectedNoteIndexes());
}

// ---- Importing -----------------------------------------------------------------------------------

QFileDialog* ORLMainWindowController::importNoteStylesPanel() const { return m_importNoteStylesPanel; }

QCheckBox* ORLMainWindowController::importStylesOverwritesExistingButton() const
{
    return m_importStylesOverwritesExistingButton;
}

// Opens a file panel with an added checkbox for overwriting, and hands the chosen path to
// importNoteStylesFromFile. The call is refused while a panel from an earlier call is still
// recorded.
void ORLMainWindowController::importNoteStyles()
{
    DocumentWindow* window = windowIfLoaded();
    if (!window || !m_thoughtGroupView || !m_thoughtGroupView->isEditable() || m_importNoteStylesPanel) {
        Agnostic::refuseToComply();
        return;
    }
    auto* panel = new QFileDialog(window, appLocalized("Import Note Styles"));
    // The checkbox is inserted into the dialog's own widget layout, which only Qt's dialog offers;
    // a native panel would have no place for it.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilter(appLocalized("Tandrel Documents") + QStringLiteral(" (*.tand *.TAND)"));
    auto* accessory = new QWidget(panel);
    auto* accessoryLayout = new QVBoxLayout(accessory);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    accessoryLayout->addWidget(new QLabel(appLocalized("Choose a document from which to import note styles."), accessory));
    m_importStylesOverwritesExistingButton = new QCheckBox(appLocalized("Overwrite existing styles"), accessory);
    m_importStylesOverwritesExistingButton->setObjectName(QStringLiteral("importStylesOverwritesExistingButton"));
    accessoryLayout->addWidget(m_importStylesOverwritesExistingButton);
    // Adds a new row below the existing ones, across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    m_importNoteStylesPanel = panel;
    beginSheet(*panel, *window, mainDocument(), [this, panel](int code) {
        // The path and the checkbox are read before the panel is given up. With no file selected,
        // value(0) gives an empty path, and nothing is imported.
        const QString path = panel->selectedFiles().value(0);
        const bool overwrite = m_importStylesOverwritesExistingButton && m_importStylesOverwritesExistingButton->isChecked();
        // Deferred, because this closure runs as the panel finishes, and deleting the panel on the
        // spot would pull it away from under its own call.
        panel->deleteLater();
        if (code == QDialog::Accepted && !path.isEmpty())
            importNoteStylesFromFile(path, overwrite);
    });
}

// Checks the file in steps: readable, right root element, number of styles, length of their texts,
// at least one style. Each failure shows an alert and returns, and the styles reach the document
// in one call at the end, so a refused file never leaves a partial import.
void ORLMainWindowController::importNoteStylesFromFile(const QString& path, bool overwriteExisting)
{
    const QString problem = appLocalized("There was a problem reading the document.");
    std::optional<XMLDocument> document;
    XMLError error;
    try {
        document = XMLDocument::fromFile(path, maximumBoardFileBytes, &error);
    } catch (const std::exception&) {
        document.reset();
        // A thrown error is treated like an unreadable file. Clearing the message leads to the
        // general alert below, not to a half-filled one.
        error = XMLError();
    }
    const std::optional<XMLElement> root = document ? document->rootElement() : std::nullopt;
    if (!root) {
        // The reader's own message is shown when it gave one. A document that was read but has no
        // root, or a failure without a message, gets the general text with the path.
        if (document || error.message.isEmpty()) {
            HXRunAlertPanel(problem, appLocalized("The document at \"%1\" could not be opened, so the note styles could "
                                                  "not be read.")
                                         .arg(path));
        } else {
            HXRunAlertPanel(error.message);
        }
        return;
    }
    const QString rootName = root->name();
    // Either of the two root names is accepted, compared exactly and with regard to case.
    if (rootName != QLatin1String("TandrelDocument") && rootName != QLatin1String("OstrelDocument")) {
        HXRunAlertPanel(problem,
                        appLocalized("The document at \"%1\" is not a valid %2 document, so the note styles could not be "
                                     "read.")
                            .arg(path, QCoreApplication::applicationName()));
        return;
    }
    // Counted before they are read: reading is what takes the time.
    if (const qsizetype count = noteStyleElementCount(*root); count > maximumImportedNoteStyleCount) {
        HXRunAlertPanel(appLocalized("There are too many note styles to import."),
                        appLocalized("The document at \"%1\" contains %2 note styles; at most %3 can be imported.")
                            .arg(path)
                            .arg(count)
                            .arg(maximumImportedNoteStyleCount));
        return;
    }
    const std::vector<NoteStyle> styles = TDRDataManager::noteStyles(*root, u"NoteStyles");
    // One style with an overlong name or shortcut stops the whole import instead of being left
    // out. The length is counted in UTF-16 units, and a text of exactly the maximum is accepted.
    const auto tooLong = [](const NoteStyle& style) {
        return style.name().size() > maximumImportedNoteStyleTextLength
            || style.keyboardShortcut().size() > maximumImportedNoteStyleTextLength;
    };
    if (std::any_of(styles.begin(), styles.end(), tooLong)) {
        HXRunAlertPanel(problem, appLocalized("A note style in the document at \"%1\" has a name or shortcut longer than "
                                              "%2 characters, so the note styles were not imported.")
                                     .arg(path)
                                     .arg(maximumImportedNoteStyleTextLength));
        return;
    }
    if (styles.empty()) {
        HXRunAlertPanel(appLocalized("There are no note styles to import."),
                        appLocalized("The document at \"%1\" does not contain any note styles.").arg(path));
        return;
    }
    bool overwrite = false;
    // Asked only when the box was ticked, and only after all checks have passed, so the user is
    // not asked about a file that could not be imported anyway.
    if (overwriteExisting) {
        overwrite = HXRunAlertPanel(appLocalized("Overwrite existing styles?"),
                                    appLocalized("Are you sure that you want to overwrite the existing note styles "
                                                 "with the imported styles?"),
                                    appLocalized("OK"), appLocalized("Cancel"))
            == NSAlertFirstButtonReturn;
    }
    // "Cancel" above still imports, alongside the board's own styles.
    if (ORLMainDocument* owner = mainDocument())
        owner->importNoteStyles(styles, overwrite);
}

} // namespace tdr
