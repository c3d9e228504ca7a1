#pragma once
// The one window of a board (ORLMainDocument): the canvas in its drag-scroll view, and below it
// the footer with the zoom slider, the notes count and the lock and movement-mode indicators.
// When the window has loaded it wires the document's data manager, the canvas and a new
// coordinator together, restores the board's interface settings, and keeps the canvas in step
// with the preferences and the document.
//
// Ownership: the document holds it (std::shared_ptr, so the coordinator can hold it weakly as its
// UI delegate). It holds the coordinator; the canvas is shared with the data manager, and is
// taken out of the window before the window goes, so a document outliving its window never holds
// a deleted canvas.
//
// Files: ORLMainWindowController.cpp (creation, teardown, accessors, reloading, the notes count,
// the notification handlers, the responder chain), ...Window.cpp (the window's views and the
// wiring when it has loaded), ...Restore.cpp (restoring the interface settings),
// ...Callbacks.cpp (the coordinator's UI delegate). Main thread only.
#include "DocumentArchitecture/WindowController.h"
#include "Platform/Color.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"

#include <QFont>
#include <QLatin1String>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QSlider;
class QWidget;

namespace tdr {

class CanvasResponder;
class DataStore;
class MQDraggableScrollView;
class NoteEditorResponder;
class ORLFooterView;
class ORLMainDocument;
class TDRCoordinator;
class TDRDataManager;
class TDRThoughtGroupView;
class UndoManager;

class ORLMainWindowController final : public WindowController, public TDRCoordinatorUIDelegate {
public:
    // Posted by the colour wells of the application's panels as they become active.
    static constexpr QLatin1String HXColorWellWillActivateNotification{"HXColorWellWillActivateNotification"};
    // Posted with the controller as sender when the board's background colour is set.
    static constexpr QLatin1String ORLMainWindowDidChangeBackgroundColorNotification{
        "ORLMainWindowDidChangeBackgroundColorNotification"};

    // Observes the canvas's zoom and movement-mode notifications, the document's lock
    // notification and the colour wells' activation, from any sender.
    ORLMainWindowController();
    // Stops observing; detaches the canvas from the coordinator and the preferences, takes it out
    // of the window, and lets the coordinator go.
    ~ORLMainWindowController() override;

    // ---- Views (made with the window) ---------------------------------------------------------------

    TDRThoughtGroupView* thoughtGroupView() const { return m_thoughtGroupView.get(); }
    MQDraggableScrollView* scrollView() const;
    QWidget* mainContentView() const;
    QWidget* scrollViewHolder() const;
    ORLFooterView* footerView() const;
    // The zoom slider, in hundredths of the scale (20 to 600); its range gives the canvas's limits.
    QSlider* scaleSlider() const;
    QLabel* notesCountTextField() const;
    QLabel* lockImageView() const;
    QLabel* moveModeImageView() const;

    // ---- Accessors ---------------------------------------------------------------------------------

    ORLMainDocument* mainDocument() const;
    const std::shared_ptr<TDRCoordinator>& coordinator() const { return m_coordinator; }
    // The document's; null without a document.
    std::shared_ptr<TDRDataManager> dataManager() const;
    // The coordinator's; null before the window has loaded.
    std::shared_ptr<DataStore> dataStore() const;
    std::shared_ptr<UndoManager> undoManager() const;
    qint64 notesCount() const;

    // The display settings as last restored.
    const std::optional<QFont>& defaultFont() const { return m_defaultFont; }
    const std::optional<Color>& defaultTextColor() const { return m_defaultTextColor; }
    bool usesRightToLeftTextDirection() const { return m_usesRightToLeftTextDirection; }

    // ---- Restoring and reloading --------------------------------------------------------------------

    // A board read from a file: its settings dictionary (TDRDataManager::uiSettingsAsBridgedDict).
    // A new board (none): the preferences. See ORLMainWindowControllerRestore.cpp.
    void restoreUISettings(const std::optional<QVariantMap>& settings);
    // reloadBoard, updateNotesCount, then the undo stack emptied.
    void reloadAllAndResetUndoManager();
    void reloadBoard();
    // "1 note", "1,204 notes", and " (3 Selected)" after it when two or more notes are selected.
    void updateNotesCount();

    // ---- Notification handlers --------------------------------------------------------------------

    // This window's canvas: the slider takes its scale.
    void scaleDidChange(const Notification& notification);
    // This window's document: the lock shows while it is not editable, the movement mode while it
    // is on and the document is editable.
    void preventEditingSettingDidChange(const Notification& notification);
    // This window's canvas: the movement-mode indicator follows.
    void moveModeDidChange(const Notification& notification);
    // The colour panel no longer edits a note colour.
    void colorWellWillActivate(const Notification& notification);

    // ---- Ending an edit before a save (saving and closing) -----------------------------------------

    // Ends an edit in progress so its text is in the board: the canvas takes the focus from the
    // note editor, and the canvas's end of an edit writes the text back. The one place the
    // document's clean-up reaches the editor through.
    void commitEditing();

    // ---- Responder chain ------------------------------------------------------------------------

    // The note editor while it has the focus, then the canvas.
    std::vector<Responder*> viewResponders() override;

    // ---- TDRCoordinatorUIDelegate (ORLMainWindowControllerCallbacks.cpp) ----------------------------

    std::unique_ptr<QMenu> contextualMenuFor(TDRCoordinator& coordinator, TDRThoughtGroupView& view,
                                             const IndexSet& indexes, const QContextMenuEvent& event) override;
    void coordinatorDidUpdateNotesCount(TDRCoordinator& coordinator) override;
    void importAndSplitFor(TDRCoordinator& coordinator, const QString& path, QPointF at) override;
    void createNewNoteStyleFrom(TDRCoordinator& coordinator, const std::shared_ptr<TDRNote>& note) override;
    void redefine(TDRCoordinator& coordinator, const QVariantMap& style, const std::shared_ptr<TDRNote>& from) override;
    bool editLabelConnectingNoteAt(TDRCoordinator& coordinator, qint64 index, qint64 otherIndex) override;

protected:
    void loadWindowContents(DocumentWindow& window) override;
    void windowDidLoad() override;

private:
    // Wiring steps of windowDidLoad (ORLMainWindowControllerWindow.cpp).
    void bindCanvasToPreferences();
    void copyDocumentSettingsToCanvas();
    void updateMoveModeImageView();
    // Scrolls the canvas so the restored board point is the visible area's top left, as far as
    // the board goes.
    void restoreScrollPoint();
    // What waits for exact note heights: the stacks laid out again, the undo stack emptied.
    void finishLoadingWithExactLayout();
    // Lays out the window's views and tells each its size now, as showing the window would.
    void settleViewSizes();
    // The background colour on the canvas and its scroll view, announced.
    void applyBackgroundColor(const Color& color);
    // The zoom slider sends its value through the window's responder chain.
    void scaleSliderMoved(int value);

    std::shared_ptr<TDRThoughtGroupView> m_thoughtGroupView;
    QPointer<MQDraggableScrollView> m_scrollView;
    QPointer<QWidget> m_mainContentView;
    QPointer<QWidget> m_scrollViewHolder;
    QPointer<ORLFooterView> m_footerView;
    std::shared_ptr<TDRCoordinator> m_coordinator;
    std::unique_ptr<CanvasResponder> m_canvasResponder;
    std::unique_ptr<NoteEditorResponder> m_noteEditorResponder;

    std::optional<QFont> m_defaultFont;
    std::optional<Color> m_defaultTextColor;
    bool m_usesRightToLeftTextDirection = false;

    // While windowDidLoad runs, and until the board's layout is exact.
    bool m_isLoadingWindow = false;
    std::optional<QPointF> m_scrollPointToRestore;
    QPoint m_restoredScrollPosition;
    NotificationCenter::Token m_layoutCompletion;

    std::vector<NotificationCenter::Token> m_observations;
    std::vector<UserDefaults::Subscription> m_preferenceBindings;
};

} // namespace tdr
