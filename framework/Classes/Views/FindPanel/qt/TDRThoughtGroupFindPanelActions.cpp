// The panel's actions, the find menu items' dispatcher and the panel window's activation.
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/SharedPanelWindow.h"
#include "Platform/UserDefaults.h"
#include "Platform/ValidatedUserInterfaceItem.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QLineEdit>
#include <QWidget>

namespace tdr {

// Brings the panel up with the find text selected and the cursor in the find field, so that typing
// replaces the old string.
void TDRThoughtGroupFindPanel::orderFrontFindPanel(const ValidatedUserInterfaceItem*)
{
    // On a first direct call the field does not exist yet, because findPanel() below creates it,
    // and nothing is selected; through doAction the panel is already loaded.
    if (m_findTextField)
        m_findTextField->selectAll();
    if (QWidget* panel = findPanel()) {
        // In front of the board it works for, and kept there while the user works in the board.
        if (m_window && m_window->dialog() == panel) {
            // The follower is used only when it holds this very panel; otherwise the panel is
            // raised as a plain window.
            m_window->orderFront();
        } else {
            panel->show();
            panel->raise();
            panel->activateWindow();
        }
        if (m_findTextField)
            m_findTextField->setFocus();
    }
}

void TDRThoughtGroupFindPanel::findNext(const ValidatedUserInterfaceItem*)
{
    if (!m_findTextField)
        return;
    // The field is the source here, not the stored find string, so text typed but not yet taken
    // over is what gets searched.
    const QString text = m_findTextField->text();
    setFindString(text);
    // Has to come after setFindString, which raises the change flag this call looks at; an
    // unchanged string is not written again.
    loadFindStringToPasteboard();
    // An empty field ends without beep or status. The flag is cleared by hand because find(),
    // which otherwise resets it, is not reached.
    if (text.isEmpty()) {
        m_lastFindWasSuccessful = false;
        return;
    }
    find(Direction::forwards);
}

// Unlike findNext, this goes on to find() without a find field, using the stored string, and also
// with an empty text.
void TDRThoughtGroupFindPanel::findPrevious(const ValidatedUserInterfaceItem*)
{
    if (m_findTextField) {
        setFindString(m_findTextField->text());
        loadFindStringToPasteboard();
    }
    find(Direction::backwards);
}

void TDRThoughtGroupFindPanel::findNextAndOrderFindPanelOut(const ValidatedUserInterfaceItem* sender)
{
    findNext(sender);
    // Read at each use and never registered: absent means false.
    const bool suppress = UserDefaults::standardUserDefaults().boolForKey(suppressAutoCloseDefaultsKey);
    // findNext returns nothing, so its outcome is read from the flag. When the panel stays, its
    // text is selected ready for retyping.
    if (m_lastFindWasSuccessful && !suppress) {
        if (m_findPanel)
            m_findPanel->hide();
    } else if (m_findTextField) {
        m_findTextField->selectAll();
    }
}

void TDRThoughtGroupFindPanel::setFindStringWithSelection(const ValidatedUserInterfaceItem*)
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas)
        return;
    std::optional<QString> candidate;
    TDRNoteEditor* editor = canvas->noteEditor();
    // While a note is being edited only its selection counts: an empty one gives no candidate and
    // does not fall back to the whole note.
    if (canvas->editedNoteIndex() != -1 && editor) {
        const NSRange range = noteEditorSelectedRange(*editor);
        // For "The cat sat" with location 4 and length 3 this takes "cat".
        if (range.length > 0)
            candidate = noteEditorString(*editor).mid(range.location, range.length);
    } else if (!canvas->selectedNoteIndexes().isEmpty()) {
        if (const std::shared_ptr<TDRThoughtGroupViewDataSource> source = canvas->dataSource()) {
            const qint64 index = canvas->firstSelectedNoteIndex();
            candidate = canvas->isRichText() ? source->attributedStringValueForNoteAtIndex(*canvas, index).string()
                                             : source->stringValueForNoteAtIndex(*canvas, index);
        }
    }
    // Without usable text both the find string and the pasteboard stay as they were.
    if (!candidate || candidate->isEmpty())
        return;
    setFindString(candidate);
    loadFindStringToPasteboard();
}

void TDRThoughtGroupFindPanel::doAction(const ValidatedUserInterfaceItem* sender)
{
    // Loading comes first so that the pasteboard string can show in the find field, from which
    // findNext then reads it. Both steps happen even when the sender is no menu item.
    findPanel();
    loadFindStringFromPasteboard();
    if (!sender || !sender->isMenuItem)
        return;
    // A tag outside 1 to 7 matches no case and runs nothing.
    switch (FindAction(sender->tag)) {
    case FindAction::showFindPanel: orderFrontFindPanel(sender); break;
    case FindAction::nextMatch: findNext(sender); break;
    case FindAction::previousMatch: findPrevious(sender); break;
    case FindAction::replaceAll: replaceAll(sender); break;
    case FindAction::replace: replace(sender); break;
    case FindAction::replaceAndFind: replaceAndFind(sender); break;
    case FindAction::setSearchString: setFindStringWithSelection(sender); break;
    }
}

void TDRThoughtGroupFindPanel::windowDidBecomeKey(QWidget* window)
{
    if (window && window == m_findPanel && window->windowType() == Qt::Tool)
        loadFindStringFromPasteboard();
}

} // namespace tdr
