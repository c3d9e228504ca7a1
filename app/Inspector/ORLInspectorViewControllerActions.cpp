// The note format actions: each goes to the window controller, which makes it an undoable edit.
#include "Inspector/ORLInspectorViewController.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Controls/HXColorPickerButton.h"
#include "Controls/HXSmallControls.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/Agnostic.h"
#include "Platform/FontManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QSpinBox>

namespace tdr {

namespace {

// The floor for sizes set by the slider, which moves a whole selection at once. It equals the
// lower end of the slider's range in buildNoteFormatBody, so the two numbers belong together. The
// text field and the stepper do not use it and can go below 6.
constexpr double smallestSlidSize = 6;

} // namespace

// ---- Bold, italic, underline, strikethrough ------------------------------------------------------------

void ORLInspectorViewController::bold(QObject* sender)
{
    if (!isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    // The focus goes back first: a click in the inspector may have taken it, and the action below
    // is meant for the first responder.
    ensureFocus();
    // The font manager's trait for the first responder's selection: the tag set by updateInterface.
    const qint64 tag = sender ? sender->property("tag").toLongLong() : 0;
    // The trait is stored before the action goes out, so that a responder asking the shared font
    // manager during changeFont: finds this one. Swapping the two steps would leave it with the
    // trait of an earlier click.
    FontManager::shared().setTraitToAdd(unsigned(tag));
    m_mainWindowController->responderChain().sendAction(
        QStringLiteral("changeFont:"), CommandSender{.kind = CommandSender::Kind::fontManager, .tag = tag, .payload = {}});
}

// The path is the same as for bold. The tag on the sending button is what tells the two apart, so
// the italic button itself has to be passed on.
void ORLInspectorViewController::italic(QObject* sender) { bold(sender); }

namespace {

// The editor's own command while it edits, else the window's for the selection.
void sendTextCommand(ORLMainWindowController& controller, TDRThoughtGroupView& canvas, const QString& action)
{
    // A negative edited index means that no note is being edited. Then the editor is left out of
    // account and the selection on the canvas decides.
    TDRNoteEditor* editor = canvas.editedNoteIndex() >= 0 ? canvas.noteEditor() : nullptr;
    if (editor && editor->hasFocus()) {
        controller.responderChain().sendAction(action, CommandSender{.kind = CommandSender::Kind::control});
        return;
    }
    // With the focus in neither place, or with nothing selected on the canvas, the command is
    // dropped without a beep.
    if (canvas.hasFocus() && canvas.hasSelection())
        controller.performAction(action, CommandSender{.kind = CommandSender::Kind::control});
}

} // namespace

void ORLInspectorViewController::underline()
{
    if (!isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    // Has to come before sendTextCommand, which picks its target by asking whether the editor or
    // the canvas has the focus.
    ensureFocus();
    sendTextCommand(*m_mainWindowController, *thoughtGroupView(), QStringLiteral("underline:"));
}

void ORLInspectorViewController::strikethrough()
{
    if (!isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    ensureFocus();
    sendTextCommand(*m_mainWindowController, *thoughtGroupView(), QStringLiteral("strikethrough:"));
}

// ---- Alignment ------------------------------------------------------------------------------------------

namespace {

// The shared gate of the alignment, size, colour and border actions. A null canvas counts as not
// editable. Callers also rely on the selection part of the test: they dereference the first
// selected index, which exists only when the selection is not empty.
bool editableWithSelection(const TDRThoughtGroupView* canvas)
{
    return canvas && canvas->isEditable() && canvas->hasSelection();
}

} // namespace

// The method's name is also the action's name: for alignNotesTextLeft, #name ":" yields
// "alignNotesTextLeft:". Renaming a method here therefore changes the action that is sent, and the
// window controller has to know the new name too.
#define TDR_ALIGNMENT_ACTION(name)                                                                         \
    void ORLInspectorViewController::name()                                                                \
    {                                                                                                      \
        if (!editableWithSelection(thoughtGroupView())) {                                                  \
            Agnostic::refuseToComply();                                                                    \
            return;                                                                                        \
        }                                                                                                  \
        m_mainWindowController->performAction(QStringLiteral(#name ":"),                                   \
                                              CommandSender{.kind = CommandSender::Kind::control});        \
    }
TDR_ALIGNMENT_ACTION(alignNotesTextLeft)
TDR_ALIGNMENT_ACTION(alignNotesTextCenter)
TDR_ALIGNMENT_ACTION(alignNotesTextJustified)
TDR_ALIGNMENT_ACTION(alignNotesTextRight)
#undef TDR_ALIGNMENT_ACTION

// ---- Size -----------------------------------------------------------------------------------------------

void ORLInspectorViewController::changeFontSize(QObject* sender)
{
    // The stepper and the slider also report values set by code. Without this guard a refresh from
    // updateInterface would come back here as an edit of the notes.
    if (m_isUpdatingInterface)
        return;
    const Controls& c = m_controls;
    const bool isSlider = sender == c.fontSizeSlider;
    if (!isSlider && sender != c.fontSizeTextField && sender != c.fontSizeStepper)
        return;
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!editableWithSelection(canvas)) {
        Agnostic::refuseToComply();
        return;
    }
    const IndexSet selection = canvas->selectedNoteIndexes();
    const std::shared_ptr<TDRNote> first = m_mainWindowController->noteAtIndex(*selection.first());
    if (!first)
        return;
    double value = 0;
    // The text is read with a decimal point first and by the user's own locale only when that
    // fails, so 12.5 is understood everywhere. Text that is no number in either, zero and negative
    // sizes are dropped without an edit.
    if (sender == c.fontSizeTextField) {
        bool ok = false;
        value = QLocale::c().toDouble(c.fontSizeTextField->text(), &ok);
        if (!ok)
            value = QLocale().toDouble(c.fontSizeTextField->text(), &ok);
        if (!ok || value <= 0)
            return;
    } else if (sender == c.fontSizeStepper) {
        value = c.fontSizeStepper->value();
    } else {
        value = c.fontSizeSlider->value();
    }
    // The field reports the end of editing on Return as well as on losing the focus, so merely
    // leaving it arrives here with the size unchanged.
    if (!isSlider) {
        // The same size is no change and no undo step.
        if (value == first->fontSize())
            return;
        m_mainWindowController->setFontSize(value, selection, true);
        return;
    }
    // The slider moves every note by the same amount, none below 6.
    const double delta = value - first->fontSize();
    if (delta == 0)
        return;
    // One size per selected index, in the order of the selection. Say the notes have 14, 30 and 8
    // points and the slider goes to 10: the delta is -4 and the sizes are 10, 26 and 6, the last
    // held at the floor. An index without a note still adds an entry, counted from 12, so that
    // sizes and indexes stay in step.
    std::vector<double> sizes;
    for (const qint64 index : selection) {
        const std::shared_ptr<TDRNote> note = m_mainWindowController->noteAtIndex(index);
        sizes.push_back(std::max((note ? note->fontSize() : 12) + delta, smallestSlidSize));
    }
    m_mainWindowController->setFontSizes(sizes, selection, true);
}

// ---- Colours --------------------------------------------------------------------------------------------

void ORLInspectorViewController::changeTextColorFromPicker(QObject* sender) { changeNoteColor(sender, 0); }
void ORLInspectorViewController::changeFillColorFromPicker(QObject* sender) { changeNoteColor(sender, 1); }
void ORLInspectorViewController::changeBorderColorFromPicker(QObject* sender) { changeNoteColor(sender, 2); }

// `which` is 0 for the text, 1 for the fill and 2 for the border. The sender either asks for the
// colour panel, in which case no colour is set here, or stands for a colour that goes to the
// selected notes at once.
void ORLInspectorViewController::changeNoteColor(QObject* sender, int which)
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!editableWithSelection(canvas)) {
        Agnostic::refuseToComply();
        return;
    }
    if (HXColorPickerButton::isColorPanelRequest(sender)) {
        // "Show Colors...": the window controller opens the shared panel for the selection.
        if (QWidget* window = canvas->window()) {
            window->raise();
            window->activateWindow();
        }
        canvas->setFocus(Qt::OtherFocusReason);
        const CommandSender request{.kind = CommandSender::Kind::control, .tag = HXColorPickerButton::otherColorTag};
        if (which == 0)
            m_mainWindowController->changeTextColor(request);
        else if (which == 1)
            m_mainWindowController->changeFillColor(request);
        else
            m_mainWindowController->changeBorderColor(request);
        return;
    }
    std::optional<Color> color = HXColorPickerButton::colorOfSender(sender);
    // A button without a colour stands for its default colour, except for the text: no colour.
    if (const auto* button = qobject_cast<const HXColorPickerButton*>(sender); button && !color && which != 0)
        color = button->defaultColor();
    // The outer optional stays empty when there is no colour, which can happen for the text.
    // Otherwise the list has a single entry however many notes are selected, unlike setFontSizes,
    // which gets one size per note.
    std::optional<std::vector<std::optional<Color>>> colors;
    if (color)
        colors = std::vector<std::optional<Color>>{*color};
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (which == 0)
        m_mainWindowController->setTextColors(colors, selection, false);
    else if (which == 1)
        m_mainWindowController->setFillColors(colors, selection, false);
    else
        m_mainWindowController->setBorderColors(colors, selection, false);
    canvas->update();
    // The click went to the inspector, so the canvas takes the focus back and the next keys reach
    // the board.
    canvas->setFocus(Qt::OtherFocusReason);
}

// ---- Looks and borders ------------------------------------------------------------------------------------

namespace {

// The first selected note, on an editable board with a selection; none (with the beep) otherwise.
std::shared_ptr<TDRNote> firstNoteOrRefuse(ORLMainWindowController* controller, TDRThoughtGroupView* canvas)
{
    if (!controller || !editableWithSelection(canvas)) {
        Agnostic::refuseToComply();
        return nullptr;
    }
    // Dereferencing the first index relies on the selection test above. The result can still be
    // null, without a beep, when the controller has no note there, so callers test it.
    return controller->noteAtIndex(*canvas->selectedNoteIndexes().first());
}

} // namespace

// The first selected note decides for all: if it is faded and the second is not, both end up not
// faded. The state is read from the note and not from the check box, which has already flipped by
// the time its click arrives.
void ORLInspectorViewController::toggleFadedFromInspector()
{
    if (const std::shared_ptr<TDRNote> first = firstNoteOrRefuse(m_mainWindowController, thoughtGroupView()))
        m_mainWindowController->setFaded(!first->isFaded(), thoughtGroupView()->selectedNoteIndexes(), true);
}

void ORLInspectorViewController::toggleShadowFromInspector()
{
    if (const std::shared_ptr<TDRNote> first = firstNoteOrRefuse(m_mainWindowController, thoughtGroupView()))
        m_mainWindowController->setHasShadow(!first->hasShadow(), thoughtGroupView()->selectedNoteIndexes(), true);
}

void ORLInspectorViewController::toggleStickyShapeFromInspector()
{
    // Stricter than the other looks: a selection with anything but background shapes is refused.
    // Without a window controller this test is passed over and firstNoteOrRefuse does the
    // refusing.
    if (m_mainWindowController && !m_mainWindowController->selectedNotesContainOnlyBackgroundShapes()) {
        Agnostic::refuseToComply();
        return;
    }
    if (const std::shared_ptr<TDRNote> first = firstNoteOrRefuse(m_mainWindowController, thoughtGroupView()))
        m_mainWindowController->setSticky(!first->isStickyShape(), thoughtGroupView()->selectedNoteIndexes(), true);
}

void ORLInspectorViewController::changeBorderThicknessFromInspector()
{
    // Only the check is wanted here. The new thickness comes from the pop-up, whatever the first
    // note has now.
    if (!firstNoteOrRefuse(m_mainWindowController, thoughtGroupView()))
        return;
    m_mainWindowController->setBorderThickness(m_controls.borderPopUp->currentData().toLongLong(),
                                               thoughtGroupView()->selectedNoteIndexes(), true);
}

void ORLInspectorViewController::changeBorderTypeFromInspector()
{
    if (!firstNoteOrRefuse(m_mainWindowController, thoughtGroupView()))
        return;
    // The number stored with the item is cast straight to the border style, so the values given to
    // the items in buildNoteFormatBody have to agree with NoteBorderStyle.
    m_mainWindowController->setBorderType(NoteBorderStyle(m_controls.borderTypePopUp->currentData().toLongLong()),
                                          thoughtGroupView()->selectedNoteIndexes(), true);
}

} // namespace tdr
