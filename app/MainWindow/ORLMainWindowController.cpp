/*
 * Keeps one board window in step with its canvas, document and coordinator, and takes them apart
 * again when the window goes. The constructor registers for notifications from any sender, so the
 * handlers for zoom, lock and movement mode first compare the sender with this window's own canvas
 * or document. The accessors go through the document, the coordinator or the footer and answer
 * null or zero while that is absent, so callers test what they get. The destructor depends on its
 * order, because the canvas can outlive the controller.
 */
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Inspector/ORLInspectorViewController.h"
#include "MainWindow/ORLFooterView.h"
#include "MainWindow/TZContentView.h"
#include "MainWindow/ViewResponders.h"
#include "Platform/UndoManager.h"
#include "Support/AppLocalize.h"

#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace tdr {

ORLMainWindowController::ORLMainWindowController()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The registrations end first in the teardown, so no handler runs on a controller going away.
    const auto observe = [this, &center](const QString& name, void (ORLMainWindowController::*handler)(const Notification&)) {
        // The null sender means any sender. The lambda holds a bare this, so the token has to be
        // dropped before the controller goes; the destructor clears m_observations near its start.
        m_observations.push_back(center.observe(name, nullptr, [this, handler](const Notification& notification) {
            (this->*handler)(notification);
        }));
    };
    observe(TDRThoughtGroupViewConstants::scaleDidChangeNotification, &ORLMainWindowController::scaleDidChange);
    observe(ORLMainDocument::ORLMainDocumentPreventEditingSettingDidChangeNotification,
            &ORLMainWindowController::preventEditingSettingDidChange);
    observe(TDRThoughtGroupViewConstants::didChangeArrowKeysBehaviorNotification,
            &ORLMainWindowController::moveModeDidChange);
    observe(HXColorWellWillActivateNotification, &ORLMainWindowController::colorWellWillActivate);
    addLayoutActions();
    addSheetActions();
    addCommandActions();
}

// Works from the outside in: first whatever could still call the controller, then the links that
// the canvas, inspector and coordinator hold, then the coordinator, and last the canvas's place in
// the window. Members are destroyed only after this body, so links between them are cut here by
// hand.
ORLMainWindowController::~ORLMainWindowController()
{
    m_readingProgressTimer.reset();
    m_observations.clear();
    m_layoutCompletion.reset();
    m_beforeUserInput.reset();
    // The inspector is still alive at this point and would otherwise keep a pointer to a
    // controller half torn down.
    if (m_inspectorViewController)
        m_inspectorViewController->setMainWindowController(nullptr);
    // The data manager may keep the canvas after this, so its delegate and data source are cleared
    // while the coordinator still exists.
    if (m_thoughtGroupView) {
        m_thoughtGroupView->setDelegate(nullptr);
        m_thoughtGroupView->setDataSource(nullptr);
    }
    m_preferenceBindings.clear();
    m_noteEditorResponder.reset();
    m_canvasResponder.reset();
    if (m_coordinator) {
        // The coordinator is shared, and the reset below may not be its end; a remaining holder
        // must find no delegate and no undo manager of this window.
        m_coordinator->setUiDelegate({});
        m_coordinator->setUndoManager(nullptr);
    }
    if (m_thoughtGroupView)
        m_thoughtGroupView->setUndoManager(nullptr);
    m_coordinator.reset();
    // The data manager keeps the canvas; the window must not delete it with its other views.
    if (m_thoughtGroupView && m_thoughtGroupView->parentWidget()) {
        // Hidden first, because a widget without a parent counts as a window of its own.
        m_thoughtGroupView->hide();
        m_thoughtGroupView->setParent(nullptr);
    }
}

// ---- Ending an edit before a save -----------------------------------------------------------------------

void ORLMainWindowController::commitEditing()
{
    if (m_thoughtGroupView)
        m_thoughtGroupView->endEditingByTakingFocus();
}

void ORLMainWindowController::discardEditing()
{
    if (m_thoughtGroupView)
        m_thoughtGroupView->discardEditing();
}

// ---- Views ---------------------------------------------------------------------------------------------

MQDraggableScrollView* ORLMainWindowController::scrollView() const { return m_scrollView; }

TZContentView* ORLMainWindowController::contentView() const { return m_contentView; }

QWidget* ORLMainWindowController::mainContentView() const { return m_mainContentView; }

QWidget* ORLMainWindowController::scrollViewHolder() const { return m_scrollViewHolder; }

ORLFooterView* ORLMainWindowController::footerView() const { return m_footerView; }

// Null until the footer is made and again after it is deleted, since m_footerView is a QPointer.
// The label accessors below work the same way.
QSlider* ORLMainWindowController::scaleSlider() const { return m_footerView ? m_footerView->scaleSlider() : nullptr; }

QLabel* ORLMainWindowController::notesCountTextField() const
{
    return m_footerView ? m_footerView->notesCountTextField() : nullptr;
}

QLabel* ORLMainWindowController::lockImageView() const { return m_footerView ? m_footerView->lockImageView() : nullptr; }

QLabel* ORLMainWindowController::moveModeImageView() const
{
    return m_footerView ? m_footerView->moveModeImageView() : nullptr;
}

// ---- Accessors -----------------------------------------------------------------------------------------

ORLMainDocument* ORLMainWindowController::mainDocument() const { return dynamic_cast<ORLMainDocument*>(document()); }

std::shared_ptr<TDRDataManager> ORLMainWindowController::dataManager() const
{
    const ORLMainDocument* main = mainDocument();
    // mainDocument() is null both without a document and with one of another class, so each case
    // ends here with no data manager.
    return main ? main->dataManager() : nullptr;
}

std::shared_ptr<DataStore> ORLMainWindowController::dataStore() const
{
    return m_coordinator ? m_coordinator->dataStore() : nullptr;
}

std::shared_ptr<UndoManager> ORLMainWindowController::undoManager() const
{
    return m_coordinator ? m_coordinator->undoManager() : nullptr;
}

qint64 ORLMainWindowController::notesCount() const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? qint64(store->notes().size()) : 0;
}

// ---- Reloading and the notes count ---------------------------------------------------------------------

void ORLMainWindowController::reloadAllAndResetUndoManager()
{
    // A board read again (Revert, a file another window wrote) may hold ids above those the
    // window's counter handed out: new notes must not repeat them, or no save would take the board.
    if (const std::shared_ptr<DataStore> store = dataStore())
        UniqueIDManager::registerUsing(*store);
    reloadBoard();
    updateNotesCount();
    // Comes last, so that anything the steps above may have registered goes too, and no undo step
    // is left that refers to the board as it was before the reload.
    if (const std::shared_ptr<UndoManager> manager = undoManager())
        manager->removeAllActions();
}

void ORLMainWindowController::reloadBoard()
{
    if (m_thoughtGroupView)
        m_thoughtGroupView->reloadData();
}

void ORLMainWindowController::updateNotesCount()
{
    QLabel* field = notesCountTextField();
    if (!field)
        return;
    // The user's grouping of digits ("1,204"), also where the locale would leave it out.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const qint64 count = notesCount();
    // Only a count of exactly 1 takes the singular; an empty board reads "0 notes".
    QString text = QStringLiteral("%1 %2").arg(locale.toString(count),
                                               count == 1 ? appLocalized("note") : appLocalized("notes"));
    const qint64 selected = m_thoughtGroupView ? m_thoughtGroupView->selectedNoteIndexes().count() : 0;
    // A single selected note adds nothing. With 1204 notes and 3 selected, an English locale gives
    // "1,204 notes (3 Selected)".
    if (selected > 1)
        text += QStringLiteral(" (%1 %2)").arg(locale.toString(selected), appLocalized("Selected"));
    field->setText(text);
}

// ---- Notification handlers -------------------------------------------------------------------------------

void ORLMainWindowController::scaleDidChange(const Notification& notification)
{
    // Another board's canvas posts the same notification, and its scale must not move this
    // window's slider.
    if (!m_thoughtGroupView || notification.sender != static_cast<const void*>(m_thoughtGroupView.get()))
        return;
    if (QSlider* slider = scaleSlider()) {
        // The slider shows whole hundredths, so a scale of 1.337 becomes 134. Were its change
        // signal let through, it could come back as a request for 1.34 and alter the zoom it is
        // meant to show.
        const QSignalBlocker blocker(slider);
        // Rounded, not cut off: 0.29 * 100.0 comes out just under 29 in floating point and would
        // otherwise show as 28.
        slider->setValue(int(std::lround(m_thoughtGroupView->scaleFactor() * 100.0)));
    }
}

void ORLMainWindowController::preventEditingSettingDidChange(const Notification& notification)
{
    const ORLMainDocument* main = mainDocument();
    if (!main || notification.sender != static_cast<const void*>(main))
        return;
    if (QLabel* lock = lockImageView())
        lock->setVisible(!main->isEditable());
    // The movement-mode indicator depends on the lock too, so both are brought up to date
    // together.
    updateMoveModeImageView();
}

void ORLMainWindowController::moveModeDidChange(const Notification& notification)
{
    if (!m_thoughtGroupView || notification.sender != static_cast<const void*>(m_thoughtGroupView.get()))
        return;
    updateMoveModeImageView();
}

void ORLMainWindowController::colorWellWillActivate(const Notification&)
{
    // The mode is static, shared by all windows, so there is no sender to check. With several
    // boards open each controller sets it to none, and repeating that changes nothing.
    TDRCoordinator::setColorChangeMode(TDRCoordinator::ColorChangesMode::none);
}

void ORLMainWindowController::updateMoveModeImageView()
{
    QLabel* indicator = moveModeImageView();
    const ORLMainDocument* main = mainDocument();
    if (!indicator || !m_thoughtGroupView)
        return;
    // Without a document the indicator is hidden, whereas without a canvas the return above leaves
    // it as it was.
    indicator->setVisible(m_thoughtGroupView->arrowKeysMoveNotes() && main && main->isEditable());
}

// ---- Responder chain ------------------------------------------------------------------------------------

std::vector<Responder*> ORLMainWindowController::viewResponders()
{
    std::vector<Responder*> responders;
    // An empty list while the board is still being read or was dropped keeps commands from
    // reaching a canvas that is not wired.
    if (!m_thoughtGroupView || !isShowingBoard())
        return responders;
    const DocumentWindow* shown = windowIfLoaded();
    TDRNoteEditor* editor = m_thoughtGroupView->noteEditor();
    // Asks the window for its focus widget, not the application, so the editor still counts while
    // another window is active.
    if (editor && shown && shown->focusWidget() == editor) {
        // The responder is kept between calls and made again only when the canvas has a different
        // editor. The list holds bare pointers to objects the controller owns, so it should be
        // used at once and not stored.
        if (!m_noteEditorResponder || m_noteEditorResponder->editor() != editor)
            m_noteEditorResponder = std::make_unique<NoteEditorResponder>(*editor);
        responders.push_back(m_noteEditorResponder.get());
    }
    // Added after the editor, so that during an edit the editor gets a command first.
    responders.push_back(m_canvasResponder.get());
    return responders;
}

} // namespace tdr
