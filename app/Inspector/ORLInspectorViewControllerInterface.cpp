// Setting every control of the inspector from the selection and the document.
#include "Inspector/ORLInspectorViewController.h"

#include "Categories/HXFontAdditions.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Controls/HXColorPickerButton.h"
#include "Controls/HXSmallControls.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/qt/TextEditCommands.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/FontManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace tdr {

namespace {

// Rebuilds the inspector from one reading of the canvas, the first selected note, the open editor
// and the document. The first note supplies the values shown, while the selection as a whole
// decides which controls are enabled. Signals of buttons, pop-ups and size controls are blocked
// during the refresh so that it does not pass for user input. Once a note is being edited, the
// editor's own signals trigger further refreshes. A tag that no entry carries leaves a pop-up
// where it was.
void selectTag(QComboBox& popUp, qint64 tag)
{
    const int index = popUp.findData(tag);
    if (index >= 0)
        popUp.setCurrentIndex(index);
}

// QAbstractButton::setChecked() emits toggled when the state changes, so without the blocker a
// refresh could set off the action behind the button. The blocker restores the earlier signal
// state on return.
void setChecked(QAbstractButton& button, bool on)
{
    const QSignalBlocker blocker(&button);
    button.setChecked(on);
}

} // namespace

bool ORLInspectorViewController::isEditable() const
{
    const TDRThoughtGroupView* canvas = thoughtGroupView();
    // A missing canvas counts as read-only, so callers that test this first also refuse when there
    // is no board view.
    return canvas && canvas->isEditable();
}

void ORLInspectorViewController::updateInterface()
{
    // Nothing is refreshed while the inspector is hidden; the controls keep their old values until
    // a call made when it is visible.
    if (!m_view || !m_mainWindowController || !m_mainWindowController->isInspectorVisible())
        return;
    Controls& c = m_controls;
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas)
        return;
    // 1. Not while a palette opens or a marquee runs.
    for (const HXColorPickerButton* picker : {c.textColorPickerButton, c.fillColorPickerButton, c.borderColorPickerButton})
        if (picker->isLoadingPopover())
            return;
    if (canvas->isInMacOSMarqueeSelection())
        return;
    // The early returns all stand above this line. A return added between here and the reset at
    // the end would leave the flag raised.
    m_isUpdatingInterface = true;
    const std::shared_ptr<TDRCoordinator> coordinator = m_mainWindowController->coordinator();

    // 2. What the selection holds.
    const IndexSet selection = canvas->selectedNoteIndexes();
    const qint64 n = selection.count();
    // Both flags start true for a non-empty selection and are lowered by the first note that
    // contradicts them. A picture with a background shape gives allImages false and noText true:
    // fill is available, text styles are not. One text note lowers both.
    bool allImages = n > 0;
    bool noText = n > 0;
    if (coordinator)
        for (const qint64 index : selection) {
            // With both flags down, no further note can change the result.
            if (!allImages && !noText)
                break;
            const bool image = coordinator->isImageNoteAtIndex(*canvas, index);
            const bool shape = coordinator->isBackgroundShapeAtIndex(*canvas, index);
            allImages = allImages && image;
            noText = noText && (image || shape);
        }
    // 3.
    const std::shared_ptr<TDRNote> first = n > 0 ? m_mainWindowController->noteAtIndex(*selection.first()) : nullptr;
    const bool editing = canvas->editedNoteIndex() >= 0;
    const bool editable = canvas->isEditable();
    // A non-null editor makes underline and strikethrough follow the text selected in it instead
    // of the whole note.
    TDRNoteEditor* editor = editing ? canvas->noteEditor() : nullptr;

    // 4. Bold and italic from the shared font manager's selected font.
    const std::optional<QFont> selectedFont = FontManager::shared().selectedFont();
    const unsigned traits = selectedFont ? NSFontManager::traits(*selectedFont) : 0;
    const bool isBold = traits & NSFontManager::boldFontMask;
    const bool isItalic = traits & NSFontManager::italicFontMask;
    // The tag holds the change to make next, not the current state. With a bold font selected the
    // button is checked and carries unboldFontMask; without a selected font the traits are 0 and
    // it carries boldFontMask.
    c.boldButton->setProperty("tag", isBold ? qint64(NSFontManager::unboldFontMask) : qint64(NSFontManager::boldFontMask));
    setChecked(*c.boldButton, n > 0 && isBold);
    c.italicButton->setProperty("tag",
                                isItalic ? qint64(NSFontManager::unitalicFontMask) : qint64(NSFontManager::italicFontMask));
    setChecked(*c.italicButton, n > 0 && isItalic);

    // 5.
    const bool styleEnabled = editable && !noText && (n > 0 || editing);
    const QFont documentFont = m_mainWindowController->defaultFont();
    // Availability depends on the document's font, not the selected one: if that font has no bold
    // variant, the button stays disabled.
    c.boldButton->setEnabled(styleEnabled && hx::hasBoldVariant(documentFont));
    c.italicButton->setEnabled(styleEnabled && hx::hasItalicVariant(documentFont));

    // 6.
    const bool underlined = editor ? selectionIsUnderlined(*editor) : first && first->isUnderlined();
    const bool struck = editor ? selectionIsStruckthrough(*editor) : first && first->isStruckthrough();
    setChecked(*c.underlineButton, underlined);
    setChecked(*c.strikethroughButton, struck);
    c.underlineButton->setEnabled(styleEnabled);
    c.strikethroughButton->setEnabled(styleEnabled);

    // 7. Alignment: natural reads as the board's direction.
    NSTextAlignment alignment = m_mainWindowController->usesRightToLeftTextDirection() ? NSTextAlignment::right
                                                                                       : NSTextAlignment::left;
    // On a right-to-left board a note with natural alignment keeps the starting value, so the
    // right button is checked. With nothing selected, the n > 0 tests below leave all four
    // unchecked.
    if (first && first->alignment() != NSTextAlignment::natural)
        alignment = first->alignment();
    setChecked(*c.leftAlignButton, n > 0 && alignment == NSTextAlignment::left);
    setChecked(*c.centerAlignButton, n > 0 && alignment == NSTextAlignment::center);
    setChecked(*c.rightAlignButton, n > 0 && alignment == NSTextAlignment::right);
    setChecked(*c.justifyAlignButton, n > 0 && alignment == NSTextAlignment::justified);
    // Stricter than styleEnabled: an edit in progress without a selected note does not enable
    // these controls.
    const bool formatEnabled = editable && n > 0 && !noText;
    for (QWidget* control : std::initializer_list<QWidget*>{c.leftAlignButton, c.centerAlignButton, c.rightAlignButton,
                                                            c.justifyAlignButton, c.fontSizeTextField,
                                                            c.fontSizeStepper, c.fontSizeSlider, c.textColorPickerButton})
        control->setEnabled(formatEnabled);

    // 8. The size.
    const double size = first ? first->fontSize() : 12;
    {
        const QSignalBlocker a(c.fontSizeTextField), b(c.fontSizeStepper), d(c.fontSizeSlider);
        // The field keeps fractions that the integer controls round. A size of 13.5 reads "13.5"
        // here, with a point in every locale, and 14 in the stepper and slider.
        c.fontSizeTextField->setText(QLocale::c().toString(size, 'g', 6));
        c.fontSizeStepper->setValue(int(std::lround(size)));
        c.fontSizeSlider->setValue(int(std::lround(size)));
    }

    // 9. The colours.
    c.textColorPickerButton->setColor(first ? first->textColor() : std::nullopt);
    c.fillColorPickerButton->setColor(first ? first->fillColor() : std::nullopt);
    c.borderColorPickerButton->setColor(first ? first->borderColor() : std::nullopt);
    const bool basicEnabled = editable && n > 0;
    // One note that is not a picture is enough to enable the fill. The border colour stays
    // available for pictures.
    c.fillColorPickerButton->setEnabled(basicEnabled && !allImages);
    c.borderColorPickerButton->setEnabled(basicEnabled);

    // 10.
    setChecked(*c.fadedButton, first && first->isFaded());
    setChecked(*c.shadowButton, first && first->hasShadow());
    c.fadedButton->setEnabled(basicEnabled);
    c.shadowButton->setEnabled(basicEnabled);

    // 11. Thickness 0 to 5; the style rounded without a selection, square for pictures only.
    {
        const QSignalBlocker a(c.borderPopUp), b(c.borderTypePopUp);
        // The clamp affects only what is shown: a thickness of 8 selects entry 5, and the note
        // keeps its 8.
        selectTag(*c.borderPopUp, first ? std::clamp<qint64>(first->borderThickness(), 0, 5) : 0);
        qint64 borderType = first ? qint64(first->borderType()) : 0;
        // For pictures alone the first note's stored type is passed over, and the pop-up is
        // disabled below to match.
        if (n > 0 && allImages)
            borderType = 1;
        selectTag(*c.borderTypePopUp, borderType);
    }
    c.borderPopUp->setEnabled(basicEnabled);
    c.borderTypePopUp->setEnabled(basicEnabled && !allImages);

    // 12.
    const bool onlyShapes = n > 0 && m_mainWindowController->selectedNotesContainOnlyBackgroundShapes();
    // The sticky flag counts only if the first note is a background shape, whereas enabling the
    // button needs the whole selection to be shapes.
    const bool firstIsShape = first && coordinator && coordinator->isBackgroundShapeAtIndex(*canvas, *selection.first());
    setChecked(*c.stickyShapeButton, firstIsShape && first->isStickyShape());
    c.stickyShapeButton->setEnabled(basicEnabled && onlyShapes);

    // 13. The document settings.
    c.backgroundColorWell->setColor(backgroundColor().value_or(defaultBackgroundColor()));
    c.defaultTextColorWell->setColor(defaultTextColor());
    // Only the wells are locked during an edit. The direction pop-up stays usable because
    // toggleRightToLeftFromInspector() commits the edit itself.
    c.backgroundColorWell->setEnabled(editable && !editing);
    c.defaultTextColorWell->setEnabled(editable && !editing);
    {
        const QSignalBlocker a(c.fontPopUp), b(c.rightToLeftPopUp);
        hx::selectFont(*c.fontPopUp, documentFont);
        selectTag(*c.rightToLeftPopUp, m_mainWindowController->usesRightToLeftTextDirection() ? 1 : 0);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{c.resetBackgroundColorButton, c.resetDefaultTextColorButton,
                                                            c.backgroundTextureButton, c.fontPopUp, c.rightToLeftPopUp})
        control->setEnabled(editable);

    // The editor's text and typing attributes refresh the controls while a note is edited.
    if (editor && m_connectedEditor != editor) {
        // Remembering the editor keeps repeated refreshes from connecting it again, which would
        // run updateInterface() several times for one change.
        m_connectedEditor = editor;
        QObject::connect(editor, &QTextEdit::textChanged, editor, [this, editor] {
            // Typing at a plain caret does not cause a refresh from here; a change of typing
            // attributes is caught by the connection below.
            if (thoughtGroupView() && thoughtGroupView()->editedNoteIndex() >= 0 && editor->textCursor().hasSelection())
                updateInterface();
        });
        QObject::connect(editor, &QTextEdit::currentCharFormatChanged, editor, [this] {
            if (thoughtGroupView() && thoughtGroupView()->editedNoteIndex() >= 0)
                updateInterface();
        });
    }
    // 14.
    m_isUpdatingInterface = false;
}

void ORLInspectorViewController::ensureFocus()
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas)
        return;
    // The window is activated first, because a widget in an inactive window receives keyboard
    // focus only once that window becomes active.
    if (QWidget* window = canvas->window()) {
        window->raise();
        window->activateWindow();
    }
    TDRNoteEditor* editor = canvas->editedNoteIndex() >= 0 ? canvas->noteEditor() : nullptr;
    if (editor && editor->hasFocus())
        editor->setFocus(Qt::OtherFocusReason);
    else
        canvas->setFocus(Qt::OtherFocusReason);
}

} // namespace tdr
