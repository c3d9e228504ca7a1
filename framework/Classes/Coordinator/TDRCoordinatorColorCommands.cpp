// The commands that change how the selected notes look: the colour panel's colour to fills, texts
// or borders by the program-wide colour-change mode, clearing colours, border thickness and style
// from a menu item's or control's tag, and the fade, shadow and magnetic toggles. Each ends in one
// undoable setter, which names, redraws and announces the change.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorEditableCanvas.h"

#include "Classes/Models/TDRNote.h"
#include "Platform/Agnostic.h"
#include "Platform/Color.h"
#include "Platform/ColorPanel.h"
#include "Platform/Responder.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>

namespace tdr {

namespace {

using Canvas = TDRThoughtGroupViewCoordinatorInterface;

// Colours reach the board whose window is active, or the board the panel works for while the
// panel itself is active.
bool mayTakeColor(Canvas& canvas)
{
    // activeWindow() is null while none of the application's windows is active. A canvas without a
    // widget compares as null too, so it takes colours just then.
    QWidget* active = QApplication::activeWindow();
    QWidget* widget = canvas.asWidget();
    if (active == (widget ? widget->window() : nullptr))
        return true;
    // The panel's existence is asked first, so that shared() is reached only when there is a panel
    // to compare with.
    return active && ColorPanel::sharedExists() && active == ColorPanel::shared().dialog();
}

} // namespace

// The entry for the colour panel's messages. It checks the window, the kind of sender, the colour
// and the lock in turn, and drops the message silently if one fails; no beep, since the panel may
// send many colours while the user drags.
void TDRCoordinator::changeColor(const CommandSender& sender)
{
    Canvas* canvas = thoughtGroupView();
    if (!canvas || !mayTakeColor(*canvas))
        return;
    if (sender.kind != CommandSender::Kind::colorPanel)
        return;
    // A payload that cannot be turned into a QColor yields an invalid colour, which the next test
    // stops.
    const QColor color = sender.payload.value<QColor>();
    // The mode is program-wide and the panel may stay open: a locked board keeps its colours.
    if (!color.isValid() || !canvas->isEditable())
        return;
    changeColor(Color::fromQColor(color));
}

// Applies the colour by the current mode. The lock and the active window are tested in the
// overload taking a sender, not here, so a direct caller has to settle both beforehand.
void TDRCoordinator::changeColor(const Color& color)
{
    Canvas* canvas = thoughtGroupView();
    if (!canvas)
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    const std::vector<std::optional<Color>> colors{color};
    switch (colorChangeMode()) {
    case ColorChangesMode::fill:
        // The setters are told not to reload, here and in the other cases; the single redraw after
        // the switch shows the result instead.
        setFillColors(colors, selection, false);
        break;
    case ColorChangesMode::text:
        setTextColors(colors, selection, false);
        break;
    case ColorChangesMode::border:
        setBorderColors(colors, selection, false);
        break;
    case ColorChangesMode::none:
        break;
    }
    updateCanvas(CanvasUpdate::redraw);
}

// No colour at all stands for clearing. When editableCanvas gives no canvas, nothing happens; the
// other clearing commands work the same way.
void TDRCoordinator::clearTextColor(const void*)
{
    if (Canvas* canvas = editableCanvas(*this))
        setTextColors(std::nullopt, canvas->selectedNoteIndexes(), true);
}

void TDRCoordinator::clearFillColor(const void*)
{
    if (Canvas* canvas = editableCanvas(*this))
        setFillColor(std::nullopt, canvas->selectedNoteIndexes(), true);
}

void TDRCoordinator::clearBorderColor(const void*)
{
    if (Canvas* canvas = editableCanvas(*this))
        setBorderColor(std::nullopt, canvas->selectedNoteIndexes(), true);
}

// A sender without a tag changes nothing; otherwise the tag itself is the thickness.
void TDRCoordinator::changeBorder(const CommandSender& sender)
{
    if (const std::optional<qint64> tag = sender.itemTag())
        changeBorder(*tag);
}

void TDRCoordinator::changeBorder(qint64 thickness)
{
    if (Canvas* canvas = editableCanvas(*this))
        setBorderThickness(thickness, canvas->selectedNoteIndexes(), true);
}

void TDRCoordinator::changeBorderType(const CommandSender& sender)
{
    // Two kinds of missing value are told apart: no tag leaves the border alone, while a tag that
    // matches no style falls back to rounded.
    if (const std::optional<qint64> tag = sender.itemTag())
        changeBorderType(noteBorderStyleFromRawValue(*tag).value_or(NoteBorderStyle::rounded));
}

void TDRCoordinator::changeBorderType(NoteBorderStyle style)
{
    if (Canvas* canvas = editableCanvas(*this))
        setBorderType(style, canvas->selectedNoteIndexes(), true);
}

void TDRCoordinator::changeBorderColor(const void*) {}

void TDRCoordinator::toggleFade(const void*) { toggleFlag(NoteFlag::fade); }

void TDRCoordinator::toggleShadow(const void*) { toggleFlag(NoteFlag::shadow); }

void TDRCoordinator::toggleStickyShape(const void*) { toggleFlag(NoteFlag::sticky); }

// The new value is the opposite of the first selected note's and goes to the whole selection. If
// the first note is faded and two others are not, all three end up unfaded; a second call fades
// all three.
void TDRCoordinator::toggleFlag(NoteFlag flag)
{
    Canvas* canvas = editableCanvas(*this);
    if (!canvas)
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    // The magnetic toggle needs at least one background shape in the selection; fade and shadow
    // need only a selection.
    if (selection.isEmpty() || (flag == NoteFlag::sticky && !selectedNotesContainAnyBackgroundShapes())) {
        Agnostic::refuseToComply();
        return;
    }
    // The index can still lead to no note, and then there is no value to reverse, so the command
    // ends quietly.
    const std::shared_ptr<TDRNote> first = noteAt(canvas->firstSelectedNoteIndex());
    if (!first)
        return;
    // A mixed selection becomes uniform, whatever kind each note is.
    switch (flag) {
    case NoteFlag::fade:
        setFade(!first->isFaded(), selection, true);
        break;
    case NoteFlag::shadow:
        setShadow(!first->hasShadow(), selection, true);
        break;
    case NoteFlag::sticky:
        setSticky(!first->isStickyShape(), selection, true);
        break;
    }
}

// With the mode at none, a colour from the panel changes no note until a mode is set again.
void TDRCoordinator::resetColorChangeMode() { setColorChangeMode(ColorChangesMode::none); }

// This and the single-value setters below wrap their value in a vector of one and leave the work
// to the plural setter, so undo and redraw are handled in one place.
void TDRCoordinator::setBorderThickness(qint64 thickness, const IndexSet& indexes, bool reload)
{
    setBorderThicknesses(std::vector<qint64>{thickness}, indexes, reload);
}

void TDRCoordinator::setFade(bool value, const IndexSet& indexes, bool reload)
{
    setFadeValues(std::vector<bool>{value}, indexes, reload);
}

void TDRCoordinator::setShadow(bool value, const IndexSet& indexes, bool reload)
{
    setShadowValues(std::vector<bool>{value}, indexes, reload);
}

void TDRCoordinator::setSticky(bool value, const IndexSet& shapeIndexes, bool reload)
{
    setStickyValues(std::vector<bool>{value}, shapeIndexes, reload);
}

void TDRCoordinator::setBorderType(NoteBorderStyle style, const IndexSet& indexes, bool reload)
{
    setBorderTypes(std::vector<NoteBorderStyle>{style}, indexes, reload);
}

// The two cases pass different things: a colour goes as a list of one, while no colour goes as no
// list at all, not as a list holding an empty entry.
void TDRCoordinator::setBorderColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload)
{
    if (color)
        setBorderColors(std::vector<std::optional<Color>>{color}, indexes, reload);
    else
        setBorderColors(std::nullopt, indexes, reload);
}

} // namespace tdr
