#pragma once
// The one window of a board (ORLMainDocument): the canvas in its drag-scroll view, below it the
// footer with the zoom slider, the notes count and the lock and movement-mode indicators, and
// beside it, when shown, the inspector pane.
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
// ...Callbacks.cpp (the coordinator's UI delegate), ...Layout.cpp (the footer and the inspector
// shown and hidden, their commands), ...DisplaySettings.cpp (the board's colours, font and
// direction). Main thread only.
#include "Controls/HXControlNotifications.h"
#include "DocumentArchitecture/WindowController.h"
#include "MainWindow/ORLExportAccessoryViews.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"

#include <QFont>
#include <QLatin1String>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDialog;
class QFileDialog;
class QLabel;
class QSlider;
class QTimer;
class QWidget;

namespace tdr {

class AttributedString;
class CanvasResponder;
class Image;
class Label;
class NoteStyle;
enum class NoteBorderStyle : std::int64_t;
class DataStore;
class ORLImportAndSplitSheet;
class ORLInspectorViewController;
class ORLLabelSheet;
class ORLNoteStyleSheet;
class ORLReadingProgressView;
class TZContentView;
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
    static constexpr QLatin1String HXColorWellWillActivateNotification = tdr::HXColorWellWillActivateNotification;
    // Posted with the controller as sender when the board's background colour is set.
    static constexpr QLatin1String ORLMainWindowDidChangeBackgroundColorNotification{
        "ORLMainWindowDidChangeBackgroundColorNotification"};
    // Posted with the controller as sender when the board's default text colour is set.
    static constexpr QLatin1String ORLMainWindowDidChangeDefaultTextColorNotification{
        "ORLMainWindowDidChangeDefaultTextColorNotification"};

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

    // The board's right-to-left flag as the last restore left it (the text alignment items read it).
    bool usesRightToLeftTextDirectionAsRestored() const { return m_usesRightToLeftTextDirection; }

    // ---- Window layout (ORLMainWindowControllerLayout.cpp) ------------------------------------------
    // The window's content view holds the board's area (mainContentView: the scroll view's holder
    // and the footer below it) and, while it shows, the inspector pane to its right: 236 points
    // wide after a one-point line. Commands: "toggleInspector:" ("Hide Inspector" / "Show
    // Inspector") and "toggleFooterView:" ("Hide Footer Bar" / "Show Footer Bar"), always enabled.

    TZContentView* contentView() const;
    // Made when the window loads; laid out only while shown.
    ORLInspectorViewController* inspectorViewController() const { return m_inspectorViewController.get(); }

    // The opposite of the interface settings' hideFooter.
    bool showsFooterView() const;
    // Stores the choice in the interface settings; shows or hides the footer below the board when
    // it is not so already. The keyboard focus stays where it was.
    void setShowsFooterView(bool shows);

    bool isInspectorVisible() const { return m_inspectorVisible; }
    // Nothing when the pane already is so. Else stores the choice in the interface settings, lays
    // the pane out or takes it away and, when allowed and the window does not span the screen's
    // available width (within 10 points on each side), widens the window by 237 points (no further
    // than the screen's right edge) or narrows it by as much. The window's minimum width is 650
    // with the pane, 413 without; the canvas takes the focus.
    void setInspectorVisible(bool visible, bool allowWindowResize = true);

    // Ends an edit in place, then shows or hides the inspector, the window resized.
    void toggleInspector();
    // Shows or hides the footer, and new boards follow ("ORLHideFooterInNewDocs").
    void toggleFooterView();

    // ---- Display settings (ORLMainWindowControllerDisplaySettings.cpp) ----------------------------
    // The getters are the coordinator's (the document's settings); before the window has loaded
    // they answer the defaults of a coordinator without a board.

    Color backgroundColor() const;
    // An undoable edit ("Change Background Color"; the undo itself is not named): the coordinator,
    // the canvas, its scroll view, the footer's line and the divider take the colour, then
    // ORLMainWindowDidChangeBackgroundColorNotification.
    void setBackgroundColor(const Color& color);
    QFont defaultFont() const;
    // Passed to the coordinator; none is the user's default font at the default size.
    void setDefaultFont(const std::optional<QFont>& font);
    std::optional<Color> defaultTextColor() const;
    // An undoable edit ("Change Default Text Color"; the redo is not named): the coordinator and the
    // canvas's default note attributes take it (none removes it), then
    // ORLMainWindowDidChangeDefaultTextColorNotification.
    void setDefaultTextColor(const std::optional<Color>& color);
    // The document's settings.
    bool usesRightToLeftTextDirection() const;

    // ---- A board being read (ORLMainWindowControllerReading.cpp) -----------------------------------
    // A window made for a document still being read (Document::isBeingRead) shows the reading's
    // progress (ORLReadingProgressView) in place of the board, and its controller answers none of
    // the board's commands (only "performClose:" and what its document and the application
    // answer), until the document's board is read: then boardDidArrive wires the window as
    // windowDidLoad wires one made for a board already read.

    // The window shows the document's board: wired, and neither waiting for the reading nor
    // having dropped the board.
    bool isShowingBoard() const { return m_coordinator != nullptr && !m_awaitingBoard && !m_droppedBoard; }
    bool isAwaitingBoard() const { return m_awaitingBoard; }
    // The board arrived: the progress goes and the window is wired to it, laid out and shown.
    void boardDidArrive();
    // The program began to end while the board was first laid out: the layout was cut short
    // (WholeLayoutStop.h) and the board is not shown, nor repaired, nor its
    // window's state written. It had no changes.
    bool droppedBoard() const { return m_droppedBoard; }
    // The progress shown while reading; null otherwise.
    ORLReadingProgressView* readingProgressView() const;

    // ---- Restoring and reloading --------------------------------------------------------------------

    // A board read from a file: its settings dictionary (TDRDataManager::uiSettingsAsBridgedDict).
    // A new board (none): the preferences. See ORLMainWindowControllerRestore.cpp.
    void restoreUISettings(const std::optional<QVariantMap>& settings);
    // The window's note id counter seeded from the board, reloadBoard, updateNotesCount, then the
    // undo stack emptied.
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
    // Ends an edit in progress without keeping its text (reverting reads the file instead).
    void discardEditing();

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
    void alertRefusal(TDRCoordinator& coordinator, const QString& title, const QString& message) override;


    // ==== Window commands (ORLMainWindowControllerCommands.cpp, ...ColorCommands.cpp,
    // ...Validation.cpp, ...Board.cpp) ======================================================
    // Menu commands reach the controller through the window's responder chain. Most are the
    // coordinator's commands under the same action; those the coordinator does not offer are not
    // in the controller's table, so their items stay disabled. Whoever adds an action to the
    // table later without a rule of its own gets the window's rule for it (validateCommand).

    // The table's answer, then the window's rule for the action.
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item) override;
    // "changeFont:" only while notes are selected and not all are pictures or shapes, so a font
    // change goes past a board it cannot apply to.
    bool respondsToAction(const QString& action) const override;
    // Whether an item of the action may be chosen on this board now, with its title and check
    // mark set; true for actions it has no rule for.
    bool validateCommand(ValidatedUserInterfaceItem& item);

    // The selection without its background shapes (the empty selection as it is).
    IndexSet selectedNoteIndexesExcludingBackgroundShapes() const;

    // Colour commands: the shared colour panel edits the selected notes' text, fill or border
    // colour. Choosing the command again while the panel edits that colour closes the panel
    // (a sender tagged -1 reopens it instead); without a selection the command only closes it.
    void changeTextColor(const CommandSender& sender);
    void changeFillColor(const CommandSender& sender);
    void changeBorderColor(const CommandSender& sender);
    // The colour panel no longer edits a note colour.
    static void resetColorChangeMode();

    // Connection-label keys: "smaller id,larger id" of the two notes; none for one note twice or
    // a missing note.
    std::optional<QString> labelKeyForConnectionBetweenNotes(qint64 index, qint64 otherIndex) const;
    static QString labelKeyForConnectionBetweenNoteIDs(qint64 uniqueID, qint64 otherUniqueID);
    // The two ids of a key; none unless it has exactly two parts that are integers.
    static std::optional<IndexSet> noteIDsForLabelKey(const QString& key);

    // Placement queries, the coordinator's.
    QPointF positionForNewNote() const;
    QPointF positionForNewNote(QSizeF size, const QRectF& in, bool centerVertically) const;
    // In the canvas's visible rectangle, not centred vertically.
    QPointF positionForNewNoteWithSize(QSizeF size) const;
    QPointF positionForNewNoteInBackgroundShape(qint64 at) const;
    QPointF positionForNewBackgroundNote(QSizeF size) const;
    QPointF positionForNewBackgroundShape() const;
    QPointF adjustedPositionForNewConnectedNote(QPointF position, qint64 direction,
                                                bool* didChangePosition) const;
    bool selectedNotesContainOnlyImages() const;
    bool selectedNotesContainOnlyBackgroundShapes() const;
    bool selectedNotesContainAnyBackgroundShapes() const;
    bool selectedNotesContainOnlyImagesAndBackgroundShapes() const;
    bool selectedNotesContainAnyImagesOrBackgroundShapes() const;
    bool canAddConnectedNote() const;
    bool notesContainOnlyImagesAndBackgroundShapes(const IndexSet& indexes) const;

    // ---- The board for the inspector and the application (ORLMainWindowControllerBoard.cpp) ----
    // Thin forwards to the data store and the coordinator; without a board they find nothing and
    // change nothing. The edits that add or remove notes update the notes count after.

    std::shared_ptr<TDRNote> noteAtIndex(qint64 index) const;
    std::vector<std::shared_ptr<TDRNote>> notesAtIndexes(const IndexSet& indexes) const;
    // -1 for a note not on the board.
    qint64 indexOfNote(const TDRNote& note) const;
    IndexSet indexesOfNotes(const std::vector<std::shared_ptr<TDRNote>>& notes) const;
    std::vector<IndexSet> allStackIDs() const;
    std::vector<IndexSet> indexArrayOfNotesStackedBelowNote(qint64 at, const IndexSet& indexesToIgnore) const;
    IndexSet indexesOfNotesStackedBelowNote(qint64 at, const IndexSet& indexesToIgnore) const;
    std::vector<IndexSet> indexArrayOfNotesStackedBelowNotes(const IndexSet& at) const;
    IndexSet indexesOfNotesStackedAboveNote(qint64 at, const IndexSet& indexesToIgnore) const;
    IndexSet indexesIncludingStacksFromIndexes(const IndexSet& indexes) const;
    bool isStackedNoteAtIndex(qint64 at) const;

    IndexSet indexesOfConnectedNotesForNote(const TDRNote& note) const;
    bool notesContainBackgroundShapesAtIndexes(const IndexSet& indexes) const;
    void moveNotesAtIndexes(const IndexSet& indexes, const IndexSet& toIndexes, bool reload);
    void setLabel(const std::optional<QString>& text, qint64 index, qint64 otherIndex);
    void setLabels(const std::optional<std::vector<Label>>& labels, bool reload);
    void setWidth(double width, QPointF position, qint64 index, double baselineChange, bool reload);
    void setWidths(const std::vector<double>& widths, const std::vector<QPointF>& positions, const IndexSet& indexes,
                   const std::vector<double>& baselineChanges, bool reload);
    void setSize(QSizeF size, QPointF position, qint64 shapeIndex, bool reload);
    void setPositions(const std::vector<QPointF>& positions, const IndexSet& indexes, bool reload);
    void setConnections(const std::vector<IndexSet>& connections, const std::vector<IndexSet>& directionalConnections,
                        const IndexSet& indexes, const std::optional<std::vector<Label>>& labels, bool reload);
    void setConnections(const std::vector<IndexSet>& connections, const std::vector<IndexSet>& directionalConnections,
                        const IndexSet& indexes, bool reload);
    void cleanLabelsFromConnections();
    void setAttributedString(const AttributedString& text, qint64 index, bool reload);
    void setAttributedStrings(const std::vector<AttributedString>& texts, const IndexSet& indexes, bool reload);
    void increaseFontSizeOfNotes(const IndexSet& indexes, bool reload);
    void decreaseFontSizeOfNotes(const IndexSet& indexes, bool reload);
    void setFontSizes(const std::vector<double>& sizes, const IndexSet& indexes, bool reload);
    void setFontSize(double size, const IndexSet& indexes, bool reload);
    void setTextColors(const std::optional<std::vector<std::optional<Color>>>& colors, const IndexSet& indexes,
                       bool reload);
    void setTextColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload);
    void setImage(const Image& image, QPointF position, double width, qint64 index, bool reload);
    void setAlignments(const std::vector<NSTextAlignment>& alignments, const IndexSet& indexes, bool reload);
    void setAlignment(NSTextAlignment alignment, const IndexSet& indexes, bool reload);
    void setIndentLevels(const std::vector<qint64>& levels, const IndexSet& indexes, bool reload);
    void setIndentLevel(qint64 level, const IndexSet& indexes, bool reload);
    void setBorderThicknesses(const std::vector<qint64>& thicknesses, const IndexSet& indexes, bool reload);
    void setBorderThickness(qint64 thickness, const IndexSet& indexes, bool reload);
    void setBorderTypes(const std::vector<NoteBorderStyle>& types, const IndexSet& indexes, bool reload);
    void setBorderType(NoteBorderStyle type, const IndexSet& indexes, bool reload);
    void setBorderColors(const std::optional<std::vector<std::optional<Color>>>& colors, const IndexSet& indexes,
                         bool reload);
    void setBorderColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload);
    void setFillColors(const std::optional<std::vector<std::optional<Color>>>& colors, const IndexSet& indexes,
                       bool reload);
    void setFillColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload);
    void setFadedValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload);
    void setFaded(bool faded, const IndexSet& indexes, bool reload);
    void setHasShadowValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload);
    void setHasShadow(bool hasShadow, const IndexSet& indexes, bool reload);
    void setStickyValues(const std::vector<bool>& values, const IndexSet& shapeIndexes, bool reload);
    void setSticky(bool sticky, const IndexSet& shapeIndexes, bool reload);
    void setStyleAttributes(const std::vector<NoteStyle>& styles,
                            const std::optional<std::vector<AttributedString>>& attributedStrings,
                            const IndexSet& indexes);
    void setStyleAttributes(const std::vector<NoteStyle>& styles, const IndexSet& indexes);
    void applyStyle(const NoteStyle& style, TDRNote& note);
    void moveNotesCurrentlyStackedBelowNote(qint64 at, qint64 toBelowNoteAt, bool reload);
    void moveNotesCurrentlyStackedAboveNote(qint64 at, qint64 toAboveNoteAt, bool reload);
    void adjustVerticalPositionsOfNotes(const IndexSet& indexes, double offset, bool reload);
    void adjustVerticalPositionsOfNotes(const std::vector<IndexSet>& groups, const std::vector<double>& offsets);
    void adjustStackedPositionsForNotesBeingRemoved(const IndexSet& indexes,
                                                    const std::optional<std::vector<QPointF>>& newPositions,
                                                    bool reload);
    void stackNotes(const IndexSet& notes, qint64 belowNoteAt, const std::vector<qint64>& ordered);
    std::vector<QPointF> updatedPositionsIncludingEnclosedItems(const std::vector<QPointF>& positions,
                                                                const IndexSet& indexes,
                                                                IndexSet* updatedIndexes) const;

    // These change the number of notes: the notes count follows.
    void addNote(const std::shared_ptr<TDRNote>& note, bool reload);
    void addNotes(const std::vector<std::shared_ptr<TDRNote>>& notes, bool reload);
    void addBackgroundShape(const std::shared_ptr<TDRNote>& shape, const std::optional<IndexSet>& behindItemsAt,
                            bool reload);
    void insertNotes(const std::vector<std::shared_ptr<TDRNote>>& notes, const IndexSet& indexes, bool fixBackLinks,
                     const std::optional<IndexSet>& pointFromNoteIDs, const std::optional<std::vector<Label>>& labels,
                     bool reload);
    // Without back links, arrows or labels.
    void insertNotes(const std::vector<std::shared_ptr<TDRNote>>& notes, const IndexSet& indexes, bool reload);
    void insertNote(const std::shared_ptr<TDRNote>& note, qint64 index, bool reload);
    void removeNotesAtIndexes(const IndexSet& indexes, bool reload);
    void deleteNotesAdjustingStackPositions(const IndexSet& indexes, bool reload);

protected:
    void loadWindowContents(DocumentWindow& window) override;
    void windowDidLoad() override;

private:
    // The window wired to the document's board, laid out and shown (windowDidLoad, boardDidArrive).
    void wireBoard();
    // The reading's progress in place of the board, and its follow-up (ORLMainWindowControllerReading.cpp).
    void showReadingProgress(DocumentWindow& window);
    void updateReadingProgress();
    // Wiring steps of windowDidLoad (ORLMainWindowControllerWindow.cpp).
    void bindCanvasToPreferences();
    void copyDocumentSettingsToCanvas();
    void updateMoveModeImageView();
    // Scrolls the canvas so the restored board point is the visible area's top left, as far as
    // the board goes.
    void restoreScrollPoint();
    // The saved frame, and a maximised window maximised again on its screen (RestoredWindowScreen.h).
    void restoreWindowFrame(DocumentWindow& window, const QVariantMap& settings);
    // Once the layout is exact: the view follows the board it settled into, and the stacks'
    // repair is made if it has not been.
    void finishLoadingWithExactLayout();
    // The stacks and the recorded auto-fitted notes laid out again, the undo stack emptied: before
    // anything the user does, which would be lost from its undo stack otherwise. Once; the notes
    // it reads measured first, when the board is still being measured.
    void repairStacksAndEmptyUndoStack();
    // Lays out the window's views and tells each its size now, as showing the window would.
    void settleViewSizes();
    // The background colour on the canvas, its scroll view, the footer and the content view,
    // announced.
    void applyBackgroundColor(const Color& color);
    // The colour around a board smaller than the view, the footer's line and the divider.
    void applyBackgroundColorToChrome(const Color& color);
    // The two layout commands in the controller's action table.
    void addLayoutActions();
    // The zoom slider sends its value through the window's responder chain.
    void scaleSliderMoved(int value);

    // The window's commands in the controller's action table (ORLMainWindowControllerCommands.cpp).
    void addCommandActions();
    // The three colour commands' common course (ORLMainWindowControllerColorCommands.cpp).
    void changeNoteColor(const CommandSender& sender, qint64 mode);

    std::shared_ptr<TDRThoughtGroupView> m_thoughtGroupView;
    QPointer<MQDraggableScrollView> m_scrollView;
    QPointer<TZContentView> m_contentView;
    QPointer<QWidget> m_mainContentView;
    QPointer<QWidget> m_scrollViewHolder;
    QPointer<ORLFooterView> m_footerView;
    std::shared_ptr<TDRCoordinator> m_coordinator;
    std::unique_ptr<CanvasResponder> m_canvasResponder;
    std::unique_ptr<NoteEditorResponder> m_noteEditorResponder;

    std::unique_ptr<ORLInspectorViewController> m_inspectorViewController;
    bool m_inspectorVisible = false;

    std::optional<QFont> m_defaultFont;
    std::optional<Color> m_defaultTextColor;
    bool m_usesRightToLeftTextDirection = false;

    // While windowDidLoad runs, and until the board's layout is exact.
    bool m_isLoadingWindow = false;
    // Waiting for the document's board to be read, with its progress shown; the board dropped.
    bool m_awaitingBoard = false;
    bool m_droppedBoard = false;
    QPointer<ORLReadingProgressView> m_readingProgressView;
    std::unique_ptr<QTimer> m_readingProgressTimer;
    std::optional<QPointF> m_scrollPointToRestore;
    QPoint m_restoredScrollPosition;
    NotificationCenter::Token m_layoutCompletion;
    // The stacks' repair still to come, and the notes it reads when the board is still being
    // measured: it comes after the canvas's first frame, or before the user's first input
    // (m_beforeUserInput), or with the exact layout; or, where it reads every note, the user's
    // input settles the layout first (ORLMainWindowControllerWindow.cpp).
    bool m_stackRepairIsDue = false;
    std::optional<IndexSet> m_notesReadByStackRepair;
    std::unique_ptr<QObject> m_beforeUserInput;

    std::vector<NotificationCenter::Token> m_observations;
    std::vector<UserDefaults::Subscription> m_preferenceBindings;
    // ==== Sheets: connection labels, note styles and style import, import and split ===============
    // ORLMainWindowControllerSheets.cpp (the label sheet, the sheets' commands in the action
    // table), ...NoteStyles.cpp (the note-style sheet, applying, deleting and importing styles),
    // ...ImportText.cpp (the import-and-split sheet). The sheets are made with the window's first
    // need of them, as window-modal dialogs; the note-style sheet, the import panel and the
    // import-and-split sheet run inside the document's synchronous waiting, so no save starts
    // while one is open. Tests answer a sheet through its accessor (its fields and buttons).
public:
    // The label of the two selected notes (or the empty text) in the label sheet, which opens;
    // the coordinator remembers the pair.
    void addOrEditLabelForSelectedNotes();
    // Tag 1 (OK): the remembered pair (else the selection) of exactly two notes gets the text as
    // its label in one undo group, connected first when neither lists the other; an empty text
    // clears the label without connecting. In every case the remembered pair is forgotten and
    // the sheet ends.
    void closeLabelSheet(int tag);

    // With an editable board and one selected note, the new-style sheet for it; else the beep.
    void newNoteStyleFromSelection();
    // The sheet "New Note Style" for the note: the text boxes only for a text note, body style
    // and magnetic on (magnetic enabled for a shape only), no shortcut. OK adds the style.
    void createNewNoteStyleFromNote(const std::shared_ptr<TDRNote>& note);
    // Tag 1 with an empty name beeps and keeps the sheet open; else the sheet ends with the tag.
    void closeNewNoteStyleSheet(int tag);
    // The sender's represented style dictionary, with one selected note on an editable board.
    void redefineNoteStyleFromSelection(const CommandSender& sender);
    // The sheet "Redefine Note Style" filled from the style; OK redefines it from the note.
    void redefineNoteStyle(const QVariantMap& style, const std::shared_ptr<TDRNote>& note);

    // One item of a shortcut menu: "None" (tag 0), then Ctrl+Alt+digit (tag = the digit), marked
    // " (in Use)" when another style than the current shortcut's has the digit.
    struct ShortcutMenuItem {
        QString title;
        int tag = 0;
        bool ticked = false;
    };
    std::vector<ShortcutMenuItem> shortcutsMenuItems(const std::optional<QString>& currentShortcut,
                                                     bool tickSelectedItem) const;
    // Ctrl+Alt+digit in the platform's own form.
    static QString noteStyleShortcutText(int digit);
    // The sheet's pop-up rebuilt from shortcutsMenuItems (nothing ticked).
    void updateShortcutsPopUpWithCurrentShortcut(const std::optional<QString>& currentShortcut);
    // The pop-up's choice: a digit another style holds asks whether to reassign it ("Don't
    // Change" selects "None"). The choice applies only when the sheet ends with OK.
    void updateStyleKeyboardShortcut();
    // The shortcuts the board's styles have, in order.
    QStringList noteStyleShortcutsInUse() const;
    // The name of the first style with exactly that shortcut.
    std::optional<QString> nameOfNoteStyleUsingShortcut(const QString& shortcut) const;

    // The default style of each selected note's kind (shape or not) applied to the selection.
    void applyDefaultNoteStyle();
    // The sender's represented style dictionary applied to the selection.
    void applyNoteStyle(const CommandSender& sender);
    // The sender's represented style deleted from the board.
    void deleteNoteStyle(const CommandSender& sender);
    bool canApplyNoteStyleToCurrentSelection(const QVariantMap& style) const;
    bool canApplyNoteStyle(const QVariantMap& style, const IndexSet& indexes) const;
    bool canApplyNoteStyleAttributesToCurrentSelection(const QVariantMap& attributes) const;

    // What one import takes in at most, as the document reader bounds pictures: beyond these a
    // file would stall the window (menus of every style) for nothing anyone could use. The import
    // is refused with an alert that names the bound. A text file's bound is the framework's,
    // maximumImportedTextFileBytes (Extensions/ImportLimits.h), shared with drops and pastes.
    static constexpr qsizetype maximumImportedNoteStyleCount = 1000;
    static constexpr qsizetype maximumImportedNoteStyleTextLength = 1000; // a style's name or shortcut

    // Asks for a board file (".tand") and imports its note styles (importNoteStylesFromFile).
    void importNoteStyles();
    // The styles of the document at the path (root "TandrelDocument" or "OstrelDocument",
    // styles under "NoteStyles"), added to the board, or replacing its styles when the
    // overwrite box was on and the user confirms. The file is read as a board file is, within
    // maximumBoardFileBytes (DocumentFileReading.h). Failures are reported in alerts.
    void importNoteStylesFromFile(const QString& path, bool overwriteExisting);

    // The separator view follows the split box: its text colour, editability and symbols.
    void toggleImportAndSplit(bool on);
    // Ends the import-and-split sheet with the tag (1 imports).
    void endImportAndSplitSheet(int tag);
    // The file read as attributed text (Extensions/TextImport.h); none when it cannot be read.
    static std::optional<AttributedString> attributedStringFromFile(const QString& path);

    // The export panels' accessory views (the document's export commands make them).
    ORLExportAccessoryViews& exportAccessoryViews() { return m_exportAccessoryViews; }
    void endExportSeporatorEditingForType(int tag) { m_exportAccessoryViews.endExportSeporatorEditingForType(tag); }

    // The sheets, made on first use (with a window).
    ORLLabelSheet* labelSheet();
    ORLNoteStyleSheet* newNoteStylePanel();
    ORLImportAndSplitSheet* importAndSplitSheet();
    // The open panel while it runs; null otherwise.
    QFileDialog* importNoteStylesPanel() const;
    QCheckBox* importStylesOverwritesExistingButton() const;
    const std::optional<QString>& keyboardShortcutOfRedefinedStyle() const { return m_keyboardShortcutOfRedefinedStyle; }

private:
    void addSheetActions();
    bool beginSynchronousSheet(QDialog& sheet, std::function<void(int)> didEnd);
    void newNoteStyleSheetDidEnd(int returnCode, const std::shared_ptr<TDRNote>& note);
    void redefineNoteStyleSheetDidEnd(int returnCode, const QString& styleID, const std::shared_ptr<TDRNote>& note);
    // The note's style attributes with the sheet's seven include flags; the shortcut chosen.
    QVariantMap styleAttributesFromSheet(TDRNote& note) const;
    std::optional<QString> shortcutFromSheet() const;
    void setIncludeBoxesForNote(const TDRNote& note, const std::optional<QVariantMap>& attributes);
    void importAndSplitSheetDidEnd(int returnCode, const QString& path, QPointF position);
    void importText(const AttributedString& text, bool split, const QString& separator, QPointF position);

    QPointer<ORLLabelSheet> m_labelSheet;
    QPointer<ORLNoteStyleSheet> m_newNoteStylePanel;
    QPointer<ORLImportAndSplitSheet> m_importAndSplitSheet;
    QPointer<QFileDialog> m_importNoteStylesPanel;
    QPointer<QCheckBox> m_importStylesOverwritesExistingButton;
    std::optional<QString> m_keyboardShortcutOfRedefinedStyle;
    ORLExportAccessoryViews m_exportAccessoryViews;
};

} // namespace tdr
