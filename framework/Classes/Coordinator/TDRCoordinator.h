#pragma once
// The one object that changes a board's model: one per document window, standing between the
// window's canvas and the document's data manager. It is the canvas's data source and delegate,
// and every edit of notes, connections, labels and note styles goes through one of its
// operations, which registers its inverse with the window's undo manager (the undo convention
// below), writes the data store and redraws or reloads the canvas.
//
// Ownership: made with create() and held in a std::shared_ptr by the window controller; the
// canvas holds it strongly as data source and delegate, the data manager weakly as its
// coordinator. It holds its data manager and its UI delegate weakly, and reaches the canvas
// through the data manager (TDRThoughtGroupViewCoordinatorInterface). Inverses registered with
// the undo manager hold the coordinator weakly, so an undo stack never keeps it alive.
//
// A coordinator is usable while its data manager lives. Once it is gone (or before a decoded
// coordinator is bound) every operation does nothing, reads answer their neutral value, and the
// first such use logs one error line. A data manager whose canvas cannot be coordinated (the
// placeholder a document has before its window) gets the model changes without the canvas ones,
// again with one error line.
//
// Concerns, each in a file of its own:
//   TDRCoordinator.cpp               creation, wiring, fields, pass-throughs, the undo manager
//   TDRCoordinatorCoding.cpp         the coded form
//   TDRCoordinatorUndo.cpp           the undo convention and the document-wide settings
//   TDRCoordinatorToggles.cpp        the interface switches
//   TDRCoordinatorSelection.cpp      selection queries and the selection saver
//   TDRCoordinatorPositions.cpp      moving notes and closing stack gaps
//   TDRCoordinatorAdding.cpp         adding and inserting notes
//   TDRCoordinatorRemoving.cpp       removing and reordering notes
//   TDRCoordinatorWidths.cpp         note widths, shape sizes and the vertical shifts of stacks
//   TDRCoordinatorTexts.cpp          note texts and the stacks that follow their heights
//   TDRCoordinatorConnections.cpp    connections and connection labels
//   TDRCoordinatorFactories.cpp      new notes and background shapes with the preferred look
//   TDRCoordinatorPlacement.cpp      free places for new notes and shapes,
//                                    clusters of connected notes
//   TDRCoordinatorNewNotes.cpp       the new-note and new-shape commands, connected-note places
//   TDRCoordinatorNoteStyles.cpp     the board's note-style list and styles applied to notes
//   TDRCoordinatorDataSource.cpp     the canvas's data source
//   TDRCoordinatorDelegate.cpp       the canvas's delegate
//   TDRCoordinatorLabels.cpp         connection labels through the data source, one label's edit,
//                                    the reading order of stacks
//   TDRCoordinatorDoubleClickNote.cpp  a new note at a double click, joined to other notes
//   TDRCoordinatorImages.cpp         picture notes
//   TDRCoordinatorStacking.cpp       stacking notes under a note, carrying a stack along
//   TDRCoordinatorFontSizes.cpp      font-size steps and explicit font sizes
//   TDRCoordinatorNoteProperties.cpp fade, shadow, magnetic, border-thickness and indent setters
//   TDRCoordinatorAppearance.cpp     text colours, fill colours and alignments
//   TDRCoordinatorBorders.cpp        border styles, border colours, thicknesses with colours
//   TDRCoordinatorNoteStyleList.cpp  the note-style list as a whole, and shortcut queries
//   TDRCoordinatorStyleDragAndDrop.cpp  the note-styles table's drag and drop
//   TDRCoordinatorResizingReports.cpp  widths spread over the selection, the resize bracket,
//                                    the edited note's growth
//   TDRCoordinatorNavigation.cpp     Shift-click in a stack, the next note for an arrow key
//   TDRCoordinatorConnectionCommands.cpp  connecting and disconnecting the selected notes
//   TDRCoordinatorSelectionCommands.cpp   growing the selection: stacks, connections, shapes, clusters
//   TDRCoordinatorDrawingOrder.cpp        bringing the selected notes to the front or the back
//   TDRCoordinatorSplitMerge.cpp     splitting the edited note at its caret, merging notes
//   TDRCoordinatorPastedText.cpp     text pasted into the note editor brought into the note's shape
//   TDRCoordinatorTextAttributeCommands.cpp  underline, strikethrough, alignment and indent commands
//   TDRCoordinatorAddConnectedNote.cpp  a new note joined beside the selection
//   TDRCoordinatorEndOfEditGap.cpp   the gap of a connected note restored when its edit ends
//   TDRCoordinatorAlignment.cpp      stacking and aligning the selection, shared arranging steps
//   TDRCoordinatorDistribution.cpp   distributing the selection with equal gaps
//   TDRCoordinatorCentreInShape.cpp  centring notes in their enclosing background shapes
//   TDRCoordinatorSameSize.cpp       same width, same height, text direction
//   TDRCoordinatorFontCommands.cpp   bold and italic over the selection, font conversions, trait mask
//   TDRCoordinatorDefaultFont.cpp    the document font as an undoable change
//   TDRCoordinatorColorCommands.cpp  the colour panel's colour, clearing colours, borders, toggles
//   TDRCoordinatorPasteNotes.cpp     paste of notes, also at the contextual menu's place
//   TDRCoordinatorNoteStyleClipboard.cpp  copy and paste of a note's style
//   TDRCoordinatorContextualMenu.cpp the contextual menu's background shape and copy
//   qt/TDRCoordinatorBridging*.cpp  the application's forms of these with plain values
// Main thread only.
#include "Classes/Coordinator/TDRCoordinatorConstants.h"
#include "Classes/Coordinator/TDRDraggedItem.h"
#include "Classes/DataManager/DataStore/DataStore.h" // DataStore::HeightInfoElement
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewDataSourceDefaults.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QByteArray;
class QJsonObject;
class QJsonValue;
class QMimeData;
class QSizeF;
class QObject;
class QWidget;

namespace tdr {

class AttributedString;
class Color;
struct CommandSender;
class DataStore;
class Image;
class InterfaceUISettings;
class Label;
class TDRCoordinatorUIDelegate;
class TDRDataManager;
class TDRNote;
struct TDRNotesTransportItem;
struct UnreadFile;
class TDRThoughtGroupViewCoordinatorInterface;
class UndoManager;
class Pasteboard;
enum class TDRNoteAlignment : int;

class TDRCoordinator final : public TDRCoordinatorConstants,
                             public TDRThoughtGroupViewDataSourceDefaults,
                             public TDRThoughtGroupViewDelegate,
                             public std::enable_shared_from_this<TDRCoordinator> {
    struct CreationKey {
        explicit CreationKey() = default;
    };

public:
    // Which colour of the selected notes a pick in the colour panel changes.
    enum class ColorChangesMode : qint64 { none = 0, fill = 1, text = 2, border = 3 };
    // None for any number but 0 to 3.
    static std::optional<ColorChangesMode> colorChangesModeFromRawValue(qint64 rawValue);

    // The widths and positions recorded when an interactive resize starts, one per affected note.
    struct ResizingUndoInfo {
        IndexSet indexesAffectedByResizing;
        std::vector<double> widths;
        std::vector<QPointF> positions;

        bool isEmpty() const { return indexesAffectedByResizing.isEmpty() && widths.empty() && positions.empty(); }
        friend bool operator==(const ResizingUndoInfo&, const ResizingUndoInfo&) = default;
    };

    // Keeps the canvas selection as note unique ids across an edit that renumbers notes
    // (TDRCoordinatorSelectionSaver.h).
    class SelectionSaver;

    // ===== Creation and wiring (TDRCoordinator.cpp) ====================================================

    // A coordinator bound to the data manager (assumeRoleOfCoordinator); the data manager should
    // have the window's canvas already. Null data manager: an unbound coordinator, as decode()
    // gives.
    static std::shared_ptr<TDRCoordinator> create(const std::shared_ptr<TDRDataManager>& dataManager);
    // For create() and decode() only: every field at its initial value, bound to nothing.
    explicit TDRCoordinator(CreationKey);
    // Logs "Coordinator was destroyed".
    ~TDRCoordinator() override;
    TDRCoordinator(const TDRCoordinator&) = delete;
    TDRCoordinator& operator=(const TDRCoordinator&) = delete;

    // Binds to the data manager, in this order: keeps it (weakly); becomes its canvas's data
    // source and delegate, and the canvas's used unique ids become those of its store; becomes
    // the data manager's coordinator; seeds the canvas's unique-id counter from the store's notes,
    // so the next id is one above the highest (0 for a board without assigned ids).
    void assumeRoleOfCoordinator(const std::shared_ptr<TDRDataManager>& dataManager);

    // ===== Coded form (TDRCoordinatorCoding.cpp) ======================================================

    // {"isCreatingDragInfo": Boolean}; nothing else is written.
    QJsonObject encode() const;
    // A new unbound coordinator with the flag read; DecodingError when the value is no object or
    // the flag is missing or not a Boolean. Not usable until assumeRoleOfCoordinator.
    static std::shared_ptr<TDRCoordinator> decode(const QJsonValue& value);

    // ===== Fields and pass-throughs (TDRCoordinator.cpp) ===============================================

    // Empty once the data manager is gone.
    std::shared_ptr<TDRDataManager> dataManager() const { return m_dataManager.lock(); }
    void setDataManager(std::weak_ptr<TDRDataManager> dataManager) { m_dataManager = std::move(dataManager); }

    // The data manager's store and canvas, read afresh on every call; null (logged once) when the
    // data manager is gone, and the canvas also when it cannot be coordinated.
    std::shared_ptr<DataStore> dataStore() const;
    TDRThoughtGroupViewCoordinatorInterface* thoughtGroupView() const;

    // Set while the structured drag form of notes is built; the attributed-text answer reads it.
    bool isCreatingDragInfo() const { return m_isCreatingDragInfo; }
    void setIsCreatingDragInfo(bool creating) { m_isCreatingDragInfo = creating; }

    const ResizingUndoInfo& resizingUndoInfo() const { return m_resizingUndoInfo; }
    void setResizingUndoInfo(ResizingUndoInfo info) { m_resizingUndoInfo = std::move(info); }

    // The two notes whose connection label is being edited.
    const std::optional<IndexSet>& editedLabelNoteIndexes() const { return m_editedLabelNoteIndexes; }
    void setEditedLabelNoteIndexes(std::optional<IndexSet> indexes) { m_editedLabelNoteIndexes = std::move(indexes); }

    // Board point where the contextual menu was opened.
    const std::optional<QPointF>& contextualMenuLocation() const { return m_contextualMenuLocation; }
    void setContextualMenuLocation(std::optional<QPointF> location) { m_contextualMenuLocation = location; }

    // The document settings, read and written on the data manager each time. The font and the
    // text colour only store; the background colour goes to the canvas first. None of the three
    // registers undo or posts. Without a data manager: the default font, none, a default colour.
    QFont defaultFont() const;
    void setDefaultFont(const QFont& font);
    std::optional<Color> defaultTextColor() const;
    void setDefaultTextColor(const std::optional<Color>& color);
    Color backgroundColor() const;
    void setBackgroundColor(const Color& color);
    // Setting it is an undoable edit (TDRCoordinatorUndo.cpp).
    bool usesRightToLeftTextDirection() const;
    void setUsesRightToLeftTextDirection(bool uses);

    // Computed on the first read as the data manager's undo manager and kept from then on;
    // assigning replaces the kept value, none included, and a kept none stays none. A read while
    // no data manager is bound answers none and keeps nothing.
    std::shared_ptr<UndoManager> undoManager();
    void setUndoManager(std::shared_ptr<UndoManager> undoManager) { m_undoManager = std::move(undoManager); }

    // Direction in which a connected note was just added, and the frame it was placed from.
    std::optional<TDRThoughtGroupViewConstants::TextDirection> newConnectedNoteAdjustmentType() const
    {
        return m_newConnectedNoteAdjustmentType;
    }
    void setNewConnectedNoteAdjustmentType(std::optional<TDRThoughtGroupViewConstants::TextDirection> type)
    {
        m_newConnectedNoteAdjustmentType = type;
    }
    const std::optional<QRectF>& referenceRectForLeftConnectedNote() const
    {
        return m_referenceRectForLeftConnectedNote;
    }
    void setReferenceRectForLeftConnectedNote(std::optional<QRectF> rect)
    {
        m_referenceRectForLeftConnectedNote = rect;
    }

    // The application's window controller, held weakly; calls are skipped once it is gone.
    std::shared_ptr<TDRCoordinatorUIDelegate> uiDelegate() const { return m_uiDelegate.lock(); }
    void setUiDelegate(std::weak_ptr<TDRCoordinatorUIDelegate> delegate) { m_uiDelegate = std::move(delegate); }

    // The file extensions read as text when files are dropped: "txt", "TXT", "rtf", "RTF", "rtfd",
    // "RTFD", "doc", "DOC", "docx", "DOCX", "odt", "ODT".
    const QStringList& acceptableTextDragTypes() const;

    const IndexSet& draggedNoteIndexes() const { return m_draggedNoteIndexes; }
    void setDraggedNoteIndexes(IndexSet indexes) { m_draggedNoteIndexes = std::move(indexes); }
    const IndexSet& draggedConnectionsIndexes() const { return m_draggedConnectionsIndexes; }
    void setDraggedConnectionsIndexes(IndexSet indexes) { m_draggedConnectionsIndexes = std::move(indexes); }

    // One value for the whole program, initially none.
    static ColorChangesMode colorChangeMode();
    static void setColorChangeMode(ColorChangesMode mode);

    // Asks the canvas's window to give the keyboard focus to `responder`; with none the window
    // takes it, which ends an edit in place. Nothing happens without a window.
    void agnosticMakeFirstResponder(QWidget* responder);
    // The canvas's window becomes the active one and comes to the front (a menu may have been
    // opened in a window behind another one); then the canvas takes the keyboard focus, which
    // ends an edit in place.
    void bringCanvasForward(TDRThoughtGroupViewCoordinatorInterface& canvas);

    // The canvas reads every note again, lays the board out and redraws. No undo, no notification.
    // Inside an edit run (an undo group, an undo or redo) the layout waits for the run's end, so
    // a run of many edits lays the board out once.
    void reloadBoard();
    // The same for the notes at the indexes only (the note count unchanged).
    void reloadNotes(const IndexSet& indexes);
    // After notes entered the board at the indexes or left it from them (the store holding the
    // new list), or their connections changed: the canvas follows the shift, and with `reload`
    // lays out only those notes (at the edit run's end inside one); the whole board where the
    // canvas cannot follow.
    enum class NoteListChange { inserted, removed, connections };
    void noteListDidChange(NoteListChange change, const IndexSet& indexes, bool reload);

    // ===== The undo convention (TDRCoordinatorUndo.cpp) ================================================
    // Every edit: read the old values (ascending index order); register the inverse when there
    // is an undo manager (the same operation with the old values, the same indexes and reload
    // true); name the action under the operation's test; write the new values (valueForPosition);
    // when asked, redraw or reload the canvas; post the operation's notification, if it has one.
    // Each edit reads undoManager() once, when it starts.

    // When the action is named.
    enum class ActionNameTest {
        full,     // neither undoing nor redoing
        undoOnly, // not undoing (so also while redoing)
        noTest,   // whenever there is an undo manager
    };
    // How the canvas is brought up to date after an edit.
    enum class CanvasUpdate {
        redraw, // the visible rectangle is redrawn; frames stay (colours, borders, flags)
        reload, // the board is reloaded (structure, geometry, text)
    };

    // Registers `inverse`, run with this coordinator, with the undo manager when there is one.
    // The registration holds the coordinator weakly: once it is gone, the step does nothing.
    void registerUndo(const std::shared_ptr<UndoManager>& undoManager, std::function<void(TDRCoordinator&)> inverse);
    // Sets the name when there is an undo manager and the test allows it.
    static void setActionName(const std::shared_ptr<UndoManager>& undoManager, ActionNameTest test,
                              const QString& name);
    // The localised singular text for a set of one index, else the plural (the empty set too).
    static QString actionName(const IndexSet& affected, const QString& singular, const QString& plural);
    void updateCanvas(CanvasUpdate update);
    // With a list that must have one value per index: true when the counts agree. Otherwise logs
    // "Error. Clearing undo stack to avoid errors." at the error level, empties the undo manager
    // and answers false.
    bool countsAgree(const std::shared_ptr<UndoManager>& undoManager, size_t valueCount, const IndexSet& indexes);
    // The line and the emptying of countsAgree, for edits that find their input inconsistent.
    static void clearUndoStackToAvoidErrors(const std::shared_ptr<UndoManager>& undoManager);
    // The value the note at `position` (0 for the smallest index) receives: the position-th
    // value, else the first; null for an empty list.
    template <typename Value>
    static const Value* valueForPosition(const std::vector<Value>& values, size_t position)
    {
        if (values.empty())
            return nullptr;
        return position < values.size() ? &values[position] : &values.front();
    }
    // Calls write(index, value) for each index below `noteCount`, ascending, with its value by
    // valueForPosition; nothing for an empty list.
    template <typename Value, typename Write>
    static void forEachIndexWithValue(const IndexSet& indexes, const std::vector<Value>& values, qint64 noteCount,
                                      Write&& write)
    {
        if (values.empty() || noteCount < 1)
            return;
        // Indexes past the last note come last, so skipping them leaves every position as it is.
        size_t position = 0;
        for (qint64 index : indexes.intersected(IndexSet::fromRange(0, noteCount - 1)))
            write(index, *valueForPosition(values, position++));
    }
    // Posts on the default centre with this coordinator as sender.
    void post(const QString& name, const QVariantMap& userInfo = {});

    // ===== Note positions (TDRCoordinatorPositions.cpp) =================================================

    // Moves the notes at the indexes to the positions (the k-th position for the k-th smallest
    // index) as one step, "Move Note" or "Move Notes" under the full test; its inverse moves them
    // back with reload true. The current positions again change nothing and register nothing.
    // Counts that disagree, or a largest index not below the note count, move nothing, log an
    // error and keep the undo history; no indexes and no positions do nothing. No notification.
    void setPositions(const std::vector<QPointF>& positions, const IndexSet& indexes, bool reload);

    struct UpdatedPositions {
        std::vector<QPointF> updatedPositions; // ascending index order
        IndexSet updatedIndexes;
        friend bool operator==(const UpdatedPositions&, const UpdatedPositions&) = default;
    };
    // A planned move with the items stuck to each moved background shape added at the shape's
    // offset; notes given at their current position are left out. An item stuck to several moved
    // shapes follows the one with the lowest index; a stuck item that is itself given keeps its
    // own plan. Counts that disagree or no positions give the input back, and so does a missing
    // note, with the error "Could not retrieve note.". Changes nothing.
    UpdatedPositions updatedPositionsIncludingEnclosedItems(const std::vector<QPointF>& positions,
                                                            const IndexSet& indexes) const;

    // Closes the gaps the notes at the indexes leave in their stacks: each note stacked below one
    // of them (and not given itself) moves up by that note's frame height plus 6 points, the
    // amounts adding up, in one setPositions call with the reload flag. A note whose new position
    // (the k-th for the k-th smallest index) still overlaps its frame leaves its gap open.
    void adjustStackedPositionsForNotesBeingRemoved(const IndexSet& indexes,
                                                    const std::optional<std::vector<QPointF>>& newPositions,
                                                    bool reload);

    // ===== Stacking notes (TDRCoordinatorStacking.cpp) ===================================================

    // Lays the notes out as a column under the note at belowNoteAt (-1: the top-most of them):
    // each keeps its width, its left edge on the target's (its right edge on a right-to-left
    // board), 6 points below the one above. The order is `ordered` when it names exactly the
    // notes, else nearest to the target first; the target's old stack continues below them, top
    // to bottom. An edit in place ends first; the gaps the notes leave are closed. One step
    // "Stack Notes" (localised, named unless undoing), or part of the caller's open group; then
    // a reload, no notification. A locked board: nothing, silently. Fewer than two notes or a
    // background shape among them: the refusal beep, nothing else.
    void stackNotes(const IndexSet& notes, qint64 belowNoteAt, const std::vector<qint64>& ordered = {});
    // The notes stacked below (above) the note at `at`, the note at the destination left out of
    // the search, move by the distance between the two notes' bottom (top) edges, in one
    // setPositions call with the reload flag; nothing when none is stacked there.
    void moveNotesCurrentlyStackedBelowNote(qint64 at, qint64 toBelowNoteAt, bool reload);
    void moveNotesCurrentlyStackedAboveNote(qint64 at, qint64 toAboveNoteAt, bool reload);

    // ===== Adding and inserting notes (TDRCoordinatorAdding.cpp) ==========================================
    // Each is one step whose inverse removes the same indexes (removeNotes, reload true); action
    // names under the full test; no notification.

    using Notes = std::vector<std::shared_ptr<TDRNote>>;

    // On top of the drawing order; "Add Note".
    void addNote(const std::shared_ptr<TDRNote>& note, bool reload);
    // On top, in the order given; "Add Note" or "Add Notes"; tells the UI delegate the count
    // changed. Nothing for no notes.
    void addNotes(const Notes& notes, bool reload);
    // Just below the lowest of the items (none or an empty set: on top); a shape already on the
    // board moves there; "Add Background Shape".
    void addBackgroundShape(const std::shared_ptr<TDRNote>& shape, const std::optional<IndexSet>& behindItemsAt,
                            bool reload);
    // The k-th note at the k-th smallest index, each index counted in the list as it is when its
    // note goes in; a note already on the board moves. With fixBackLinks, every note a given
    // note is connected to gets the connection back, and an arrow back when its id is in
    // pointFromNoteIDs, and labels (when given) replace the board's labels. "Insert Note" or
    // "Insert Notes". The selection follows its notes. A count that differs from the index count
    // logs "Note count / index mismatch", an index past the end "Note index out of range", and
    // nothing changes.
    void insertNotes(const Notes& notes, const IndexSet& indexes, bool fixBackLinks,
                     const std::optional<IndexSet>& pointFromNoteIDs, const std::optional<std::vector<Label>>& labels,
                     bool reload);

    // ===== Removing and reordering notes (TDRCoordinatorRemoving.cpp) =====================================

    // Removes the notes with the arrows other notes draw to them and the labels that touch them;
    // the inverse inserts copies (same unique ids) with their links, arrows and the whole label
    // list back. "Remove Note" or "Remove Notes" under the full test; tells the UI delegate; the
    // selection follows the remaining notes. Nothing for an empty set; an index without a note,
    // or notes that cannot be copied, remove nothing.
    void removeNotes(const IndexSet& indexes, bool reload);
    // The user's delete: closes the stack gaps and removes the notes as one step named "Remove
    // Note" or "Remove Notes", then clears the selection.
    void deleteNotesAdjustingStackPositions(const IndexSet& indexesToDelete, bool reload);
    // Moves copies of the notes, in their order, so that the i-th lands on the i-th of toIndexes,
    // the other notes keeping their order around them. A toIndexes of another count, or reaching
    // past the last note, puts them as one run starting at its smallest (an index into the list
    // without them). The inverse moves them from where they went back to the source indexes; no
    // action name (the commands name it). With reload, the selection follows its notes. Nothing
    // for an empty set, an index without a note, a run past the end or notes that cannot be
    // copied.
    void moveNotes(const IndexSet& indexes, const IndexSet& toIndexes, bool reload);

    // ===== Note widths and shape sizes (TDRCoordinatorWidths.cpp) ==========================================
    // No notification. While resizingUndoInfo() is filled (an interactive resize) the width setters
    // register no inverse and name nothing: the resize's end registers the one step. While the
    // canvas auto-fits a note they register their inverse but leave the action name alone.

    // Sets the note's width and position. With a baseline change, the notes stacked below it move
    // down by it first (not while undoing or redoing, nor without an undo manager), and the
    // inverse puts every one of them back itself; without one, the inverse sets the old width and
    // position with the negated change. "Change Note Width" under the full test. A missing note:
    // nothing, silently.
    void setWidth(double width, QPointF position, qint64 index, double baselineChange, bool reload);
    // The k-th width and position for the k-th smallest index. With one baseline change per index,
    // each note's stack moves by its change after the writes (with an undo manager, neither
    // undoing nor redoing), which reloads the canvas once whatever `reload` says. The inverse sets
    // the old widths and positions of the notes and of their stacks, without baseline changes.
    // "Change note Width" for one index, else "Change Note Widths". Fewer widths or positions than
    // indexes change nothing and empty the undo stack (countsAgree's line).
    void setWidths(const std::vector<double>& widths, const std::vector<QPointF>& positions, const IndexSet& indexes,
                   const std::vector<double>& baselineChanges, bool reload);
    // Width, shape height and position of a background shape, each call a step named "Change Shape
    // Height" (full test). Another kind of note or none logs the error "Could not retrieve shape".
    // What stands on the shape stays where it is.
    void setSize(QSizeF size, QPointF position, qint64 index, bool reload);

    // Direct writes, no undo step: the y of every note of the set moves by `offset`; then, with
    // reload and a set that is not empty, the canvas reloads.
    void adjustVerticalPositionsOfNotes(const IndexSet& indexes, double offset, bool reload);
    // Group k moves by offset k, then the canvas reloads once; counts that differ do nothing. With
    // `alsoChanged` (the only other notes changed), only those and the groups that move are laid
    // out again.
    void adjustVerticalPositionsOfNotes(const std::vector<IndexSet>& groups, const std::vector<double>& offsets,
                                        const std::optional<IndexSet>& alsoChanged = std::nullopt);

    // ===== Note texts (TDRCoordinatorTexts.cpp) ============================================================
    // Both post noteInMainWindowDidUpdateAttributedStringNotification; their inverses put back the
    // notes' display texts with reload true. Stacks follow the laid-out height of an edited note:
    // they move by its change once the canvas has laid the new text out, also while undoing or
    // redoing, as direct writes (the edit's own undo brings them back the same way).

    // Replaces the note's text (whatever its kind; an image note ignores it); "Change Note Text"
    // under the full test; user info "NoteIndex". A missing note logs "Could not retrieve note at
    // N" (info) and changes nothing.
    void setAttributedString(const AttributedString& text, qint64 index, bool reload);
    // Text k for the k-th smallest index, written to text notes only (the others keep theirs but
    // are part of the step); "Change Text" under the full test; user info "NoteIndexes". A count
    // of texts that differs from the index count does nothing at all.
    void setAttributedStrings(const std::vector<AttributedString>& texts, const IndexSet& indexes, bool reload);
    // Moves stack k by the change of the k-th recorded note's frame height since it was recorded,
    // with one reload (`alsoChanged` as adjustVerticalPositionsOfNotes takes it); nothing when no
    // height changed or the counts differ.
    void adjustVerticalPositionsOfStackedNotes(const std::vector<IndexSet>& stacks,
                                               const std::vector<DataStore::HeightInfoElement>& heightInfo,
                                               const std::optional<IndexSet>& alsoChanged = std::nullopt);

    // ===== Connections and labels (TDRCoordinatorConnections.cpp) ==========================================
    // No notification; reload is a board reload.

    // Gives the note at the i-th smallest index connection set i and arrow set i (unique ids). An
    // arrow list of another length than the connections (an empty one too) keeps each note's
    // arrows; arrows are trimmed to the new connections and written after them. With labels, the
    // board's labels become them; without, labels whose notes no longer list each other go. One
    // step, "Change Connections" (full test), whose inverse also restores the whole label list;
    // nothing at all when every set is unchanged. Connection sets that differ in number from the
    // indexes, or a largest index not below the note count, change nothing, log an error and keep
    // the undo history; no indexes and no sets do nothing. Keeping both ends of a connection in
    // step is the caller's: only the notes given are written.
    void setConnections(const std::vector<IndexSet>& connections, const std::vector<IndexSet>& directionalConnections,
                        const IndexSet& indexes, const std::optional<std::vector<Label>>& labels, bool reload);
    void setConnections(const std::vector<IndexSet>& connections, const std::vector<IndexSet>& directionalConnections,
                        const IndexSet& indexes, bool reload);
    // Replaces the board's labels (none: no labels); every call is a step, "Update Labels" (full
    // test), whose inverse always reloads (an undo has no caller to redraw after it).
    void setLabels(const std::optional<std::vector<Label>>& labels, bool reload);
    // Drops each label whose two notes both exist and neither lists the other. Labels without ids
    // or naming a note that is gone stay. No undo, no name, no reload.
    void cleanLabelsFromConnections();
    // ===== New-note factories (TDRCoordinatorFactories.cpp) ==============================================
    // Notes and background shapes made from nothing get the look the preferences choose for new
    // ones. The factories only build: nothing is placed on the board and nothing is undoable.
    // Preferences that hold nothing read as false, 0 or none.

    // The font size for new notes; with changeWidth the default note width within 50 to 500; a
    // fill only when fills are on for new notes, a fill colour is stored and the note has no
    // picture (stored data that is no colour gives no fill); the alignment's number as stored; a
    // border colour when one is stored; the border thickness within 0 to 5; the border style
    // when the stored number names one; the shadow flag.
    void applyDefaultSettings(TDRNote& note, bool changeWidth) const;
    // The same for a shape from the shape preferences, with the magnetic flag and without font
    // size, width or alignment.
    void applyDefaultSettingsToBackgroundShape(TDRNote& shape) const;
    // A text note with the default new-note text (none when none is stored) and the default look
    // and width. No unique id (-1): whoever puts it on a board gives it one.
    std::shared_ptr<TDRNote> textNote() const;
    // The same with the text given.
    std::shared_ptr<TDRNote> textNote(const QString& string) const;
    // A text note with the default text at the point and width (the width stays), with the
    // canvas's next unique id. Null without a data manager.
    std::shared_ptr<TDRNote> textNote(QPointF position, double width) const;
    // A picture note (see TDRNote's picture constructor) with the default look, no fill and the
    // picture's width. It uses up two unique ids of the canvas and keeps the second. Null without
    // a data manager.
    std::shared_ptr<TDRNote> imageNote(const std::optional<Image>& image, const std::optional<QString>& filename) const;
    // The file name a pasted picture's note keeps.
    static constexpr QLatin1String pastedPictureName{"pasted-graphic.tiff"};
    // A background shape of the size at the point with the shape look; two ids, the second kept.
    // Null without a data manager.
    std::shared_ptr<TDRNote> backgroundNote(QPointF position, QSizeF size) const;

    // ===== Placement (TDRCoordinatorPlacement.cpp) =======================================================
    // Where something new goes when the user has not pointed at a place. Read from the canvas's
    // last layout; nothing changes. Without a canvas every place is (0, 0). These members are
    // also the application's entries (plain values in and out), and the coordinator's own code
    // reaches them the same way.

    // Centred across the area, a third of the way down (centred with centerVertically); while
    // text notes meet the candidate (pictures and shapes never block), it moves to the left edge
    // of the lowest of them and 6 points below it. The answer may lie below the area, or left of
    // and above an area smaller than the note. Every step moves the candidate down past a note it
    // met, so the search ends; it stops should a canvas answer otherwise.
    QPointF positionForNewNote(QSizeF size, const QRectF& in, bool centerVertically = false) const;
    // A note of the default size in the visible part of the board.
    QPointF positionForNewNote() const;
    // A note of the default size inside the background shape at the index, centred both ways; a
    // shape narrower than the note narrows it to the shape's width, but not below 50 points (the
    // area then widens to 50 from the shape's left edge). The narrowed width serves only the
    // search; the caller sizes the note.
    QPointF positionForNewNoteInBackgroundShape(qint64 at) const;
    // Centred in the visible part, then 20 points right and down for as long as a background
    // shape's position is exactly there (notes and shapes merely overlapping do not count).
    QPointF positionForNewBackgroundNote(QSizeF size) const;
    // The same for the default shape size.
    QPointF positionForNewBackgroundShape() const;

    // ===== Clusters of connected notes (TDRCoordinatorPlacement.cpp) ======================================

    // Adds to `to` every note reachable from the note at the index through connections, without
    // passing through a note `to` already holds (so cycles end); the note itself only when a
    // path leads back to it. Nothing for an index that names no note.
    void addIndexes(qint64 connectedTo, IndexSet& to) const;
    // The application's form: `to` is replaced by a new set holding the union, so whoever shares
    // the set it held before keeps it unchanged. A null `to` counts as an empty set.
    void addIndexes(qint64 connectedTo, std::shared_ptr<IndexSet>& to) const;

    // ===== New notes and background shapes (TDRCoordinatorNewNotes.cpp) ==================================

    // The "new note" command: on a locked board only the refusal beep. Otherwise the canvas's
    // window comes forward and the canvas takes the focus (ending an edit in place); a text note
    // goes under the lowest selected note (its left edge, or its right edge right to left, 6
    // points below, at least the default width wide, with the anchor note's look when
    // "ORLUseSelectedNoteStyleForNewNotes" is on), inside a single selected background shape, or
    // at a free spot of the visible area; it is added, the anchor's stack continues below it,
    // and it is scrolled to, selected and edited. Adding and the stack carry are one step of the
    // event's undo group; the command opens none of its own.
    void addNewNote(const void* sender = nullptr);
    // The "new background shape" command: on a locked board only the refusal beep. Otherwise the
    // window comes forward and the canvas takes the focus; the shape encloses the selection and
    // goes behind its lowest index, or, with nothing selected, takes the default size at a free
    // centre on top. It is scrolled to and becomes the only selected item.
    void addNewBackgroundShape(const void* sender = nullptr);

    struct ConnectedNotePosition {
        QPointF newPosition;
        bool didChangePosition = false;
        friend bool operator==(const ConnectedNotePosition&, const ConnectedNotePosition&) = default;
    };
    // The proposed place of a new note beside another, rounded to whole points (halves away from
    // zero), then moved outwards along the direction 20 points at a time while a note's facing
    // edge sits exactly at the candidate's (within 0.00001; its other coordinate exactly). The
    // direction none never moves it. Changes nothing.
    ConnectedNotePosition adjustedPositionForNewConnectedNote(
        QPointF position, TDRThoughtGroupViewConstants::TextDirection direction) const;

    // ===== Note styles on the board (TDRCoordinatorNoteStyles.cpp) =======================================
    // The list operations build the whole new list and hand it to setNoteStylesWithUndo. Without a
    // data manager nothing changes and the question answers false.

    // Whether the style may be applied to the notes: false on a locked board or for no indexes;
    // a style that fits every kind always; else every note at the indexes (indexes without one
    // are passed over) must be of a kind it fits. No note takes a style made for pictures.
    bool canApply(const NoteStyle& style, const IndexSet& toNotesAt) const;
    // Appends the style; styles holding its keyboard shortcut keep their place without one.
    void addNoteStyle(const NoteStyle& style);
    // Replaces every style of the unique id with the new definition, at the place of the last of
    // them (at the end when that place lies past the shortened list); the new shortcut is taken
    // from any other style holding it. Nothing for an id no style has.
    void redefineNoteStyle(const QString& withUniqueID, const NoteStyle& using_);
    // Adds the styles, each with a fresh unique id (with overwriteExisting, in place of the whole
    // list); names and shortcuts are not compared. One step named "Import Note Styles". Nothing
    // for no styles.
    void importNoteStyles(const std::vector<NoteStyle>& styles, bool overwriteExisting);
    // Applies style k to the note at the k-th index when there are as many styles as indexes,
    // else the first style to every note, as one step whose inverse gives each note back every
    // part of its look (and its text, when texts were given). With texts (one per index; a list
    // of another length counts as none) they replace the text notes' texts and the styles leave
    // the text formatting alone. A one-line auto-fitted text note keeps fitted around its
    // alignment unless the style sets a size; the note being edited has its editor reformatted,
    // or its edit ended when the style sets a size. The board reloads, stacks follow the new
    // heights, then notesInMainWindowDidUpdateStyleAttributesNotification ("NoteIndexes"). No
    // action name. Nothing at all for no styles or no indexes.
    void setStyleAttributes(const std::vector<NoteStyle>& styles,
                            const std::optional<std::vector<AttributedString>>& attributedStrings,
                            const IndexSet& forNotesAt);
    // Applies the style to a note that need not be on the board, text formatting included, and
    // fits a text note's width to its text when auto-fit is on and the style sets no size. No
    // undo, no redraw, no notification; the position never changes.
    void applyStyle(const NoteStyle& style, TDRNote& to);

    // ===== Interface switches (TDRCoordinatorToggles.cpp) ===============================================
    // Flipping one is no edit of the board: no undo, no notification.

    // A Bool property of the interface settings, with the canvas property it is copied to.
    struct InterfaceSettingKeyPath {
        bool (InterfaceUISettings::*get)() const;
        void (InterfaceUISettings::*set)(bool);
        void (TDRThoughtGroupViewCoordinatorInterface::*setOnCanvas)(bool);
    };
    // Negates the setting, copies the new value to the canvas, and stores it under the
    // preference key when one is given (the default for new documents).
    void toggle(const InterfaceSettingKeyPath& keyPath, std::optional<TDRPref::DefaultKey> defaultKey);

    // The sender is ignored.
    void toggleSpellCheckEnabled(const void* sender = nullptr);
    void toggleGrammarCheckEnabled(const void* sender = nullptr);
    void toggleSpellingCorrectionEnabled(const void* sender = nullptr);
    // The insert-and-delete setting, stored under "ORLSmartCopyPasteEnabled".
    void toggleSmartCopyPasteEnabled(const void* sender = nullptr);
    void toggleSmartQuotesEnabled(const void* sender = nullptr);
    void toggleSmartDashesEnabled(const void* sender = nullptr);
    void toggleTextReplacementEnabled(const void* sender = nullptr);
    // No preference.
    void toggleShowsPageGuides(const void* sender = nullptr);

    // ===== Selection queries (TDRCoordinatorSelection.cpp) ==============================================
    // The selection is the canvas's; indexes that name no note are skipped. "Every note is" asks
    // stop at the first note that is not, "some note is" asks at the first that is; a set of
    // only indexes without notes gives true to the first kind and false to the second. An image
    // note is an item with a picture, a text note an item without one.

    bool selectedNotesContainOnlyImages() const;
    bool selectedNotesContainOnlyBackgroundShapes() const;
    // The opening the editing commands on the selection share: false (after the refusal beep) on
    // a locked board, where an edit in place goes on; otherwise an edit in place ends, its text
    // stored, so what is read next is the edited note's.
    bool beginEditingCommand(TDRThoughtGroupViewCoordinatorInterface& canvas);
    bool selectedNotesContainAnyBackgroundShapes() const;
    bool selectedNotesContainOnlyImagesAndBackgroundShapes() const;
    bool selectedNotesContainAnyImagesOrBackgroundShapes() const;
    // Not empty, and no note at the indexes is a text note.
    bool notesContainOnlyImagesAndBackgroundShapes(const IndexSet& indexes) const;
    // Not empty, and a note at the indexes is a background shape.
    bool notesContainBackgroundShapes(const IndexSet& indexes) const;
    // The indexes of the notes whose unique ids the note is connected to; ids no note carries
    // are left out.
    IndexSet indexesOfConnectedNotes(const TDRNote& note) const;
    // The add-connected-note command may run: the board is editable, something is selected, the
    // canvas has its editor, and a note edited in place is not empty.
    bool canAddConnectedNote() const;

    // ===== Data source (TDRCoordinatorDataSource.cpp) ===================================================
    // Read from the store at the moment of the call; an index without a note gets a fixed answer.
    // The writes go to the undoable edits: one text, a deletion (deleteNotesAdjustingStackPositions),
    // one note's width and a shape's size without a reload; several texts, positions and font-size
    // steps with one. The plain-text writes do nothing (the board is always rich text).

    qint64 numberOfNotesInThoughtGroupView(TDRThoughtGroupView& view) override;
    QPointF positionOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    QString stringValueForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void setStringValue(TDRThoughtGroupView& view, const QString& string, qint64 index) override;
    void setStringValues(TDRThoughtGroupView& view, const QStringList& strings, const IndexSet& indexes) override;
    AttributedString attributedStringValueForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void setAttributedStringValue(TDRThoughtGroupView& view, const AttributedString& string, qint64 index) override;
    void removeNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    void setAttributedStringValues(TDRThoughtGroupView& view, const std::vector<AttributedString>& strings,
                                   const IndexSet& indexes) override;
    bool isBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool isStickyBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool isImageNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    std::optional<Image> imageForNoteAtIndex(TDRThoughtGroupView& view, qint64 index,
                                             std::optional<QString>* filename) override;
    BridgedImageFileType imageTypeForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    double widthOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    double heightOfBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    // Widths and shape sizes (TDRCoordinatorResizingReports.cpp): a request that concerns the one
    // note (affectSelection false, a selection of fewer than two notes or without it, a background
    // shape) is setWidth with reload false and answers newPosition. Otherwise every selected note
    // changes by the dragged note's width and x change (a width under 20 becomes 20, moved left
    // by the difference when x changed), each with its change of laid-out height, in one
    // setWidths with reload; the answer is the dragged note's position afterwards (newPosition
    // when no note is there, nothing changed). setSize is the coordinator's setSize, no reload.
    QPointF setWidth(TDRThoughtGroupView& view, double width, qint64 index, QPointF newPosition, double baselineChange,
                     bool affectSelection) override;
    void setSize(TDRThoughtGroupView& view, QSizeF size, qint64 index, QPointF newPosition) override;
    // The coordinator's setPositions with reload.
    void setPositions(TDRThoughtGroupView& view, const std::vector<QPointF>& positions,
                      const IndexSet& indexes) override;
    double fontSizeOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void increaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    void decreaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    std::optional<IndexSet> connectionsForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    IndexSet adjustedIndexesForGroupedIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    // The drag writer (writeNotes), validation (validateDrop) and the drop (TDRCoordinatorDrop.cpp).
    bool writeNotesWithIndexes(TDRThoughtGroupView& view, const IndexSet& indexes, qint64 draggedNoteIndex,
                               QMimeData& pasteboard, QPointF mouseLocation) override;
    Qt::DropActions validateDrop(TDRThoughtGroupView& view, const TDRDropInfo& info, qint64 insideNoteIndex) override;
    bool acceptDrop(TDRThoughtGroupView& view, const TDRDropInfo& info, QPointF position, QSizeF dragImageOffset,
                    qint64 insideNoteIndex, qint64 indexOfNoteForNewPosition) override;

    // ===== Delegate (TDRCoordinatorDelegate.cpp) =======================================================
    // The per-note style and edit questions come from the store (an index without a note gets a
    // fixed answer); the contextual-menu request keeps its location.
    //
    // Selection and keys: a click acts on the note clicked; every selection change tells the UI
    // delegate the notes count changed. The selected font is the first selected note's first font
    // on the own canvas with a selection (none otherwise; isMultiple is never written). Return on
    // an editable canvas: addNewNote when "ORLReturnCreatesNewNotes" is on (read at every press),
    // else the first selected note is edited alone, or the refusal beep with nothing selected.
    // Tab and Backtab: the refusal beep for pictures and shapes only; else every found note's
    // level ±1 (at least 0) through setIndentLevels with reload, a step also when nothing changes.
    //
    // Stacks and rows (TDRCoordinatorNavigation.cpp): Shift-click on a stacked note with selected
    // notes of its stack selects the run from the nearest selected note to it (upwards first); on
    // a note already selected the selected run at the top of that side is dropped. Up and Down
    // walk the stack from the selection's top-most or bottom-most note; Left and Right go to the
    // lowest index whose frame stands exactly 35 points beside the selection's left-most or
    // right-most frame. Anything else: none or -1.
    //
    // Resizing (TDRCoordinatorResizingReports.cpp): the edited note's growth in board points moves
    // the notes stacked below it on the own canvas (no undo, no reload). A resize's start records
    // the widths and positions of the note and its stack, or of the selection and each selected
    // note's stack when the note is selected; its end registers one step putting them all back
    // ("Change Note Width" or "Change Note Widths", not localised, full test) and always clears the
    // record; an end without a record registers nothing.

    qint64 willClickSelectedNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void thoughtGroupViewSelectionDidChange(const Notification& notification) override;
    std::optional<IndexSet> shiftClickSelectionForClickOnNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    qint64 nextNoteToSelectInDirection(TDRThoughtGroupView& view,
                                       TDRThoughtGroupViewConstants::TextDirection direction) override;
    void noteEditorDidChangeHeightAtIndex(TDRThoughtGroupView& view, qint64 index, double baselineChange) override;
    std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(TDRThoughtGroupView& view, bool& isMultiple) override;
    void willStartResizingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void didEndResizingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    std::optional<Color> textColorForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    qint64 borderThicknessForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    NoteBorderStyle borderTypeForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    std::optional<Color> borderColorForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    std::optional<Color> fillColorForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    NSTextAlignment textAlignmentForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    double textIndentForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    double defaultIndentIntervalForThoughtGroupView(TDRThoughtGroupView& view) override;
    bool canIndentNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    ArrowStyle arrowStyleForLineFromNoteAtIndex(TDRThoughtGroupView& view, qint64 fromIndex, qint64 toIndex) override;
    void textColorDidChangeToColor(TDRThoughtGroupView& view, const Color& color, qint64 index) override;
    bool fadeNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool noteHasShadowAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    std::unique_ptr<QMenu> contextualMenuForNoteIndexes(TDRThoughtGroupView& view, const IndexSet& indexes,
                                                        const QContextMenuEvent& event) override;
    std::optional<QString> toolTipForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool shouldEditNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void didEndEditingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void noteEditorDidReadSelectionFromPasteboard(TDRThoughtGroupView& view, TDRNoteEditor& textView) override;
    // The editor's refused paste: the alert that names the bound (alertPasteRefusal).
    void noteEditorDidRefusePaste(TDRThoughtGroupView& view, TDRNoteEditor& textView,
                                  const PasteRefusal& refusal) override;
    void thoughtGroupViewDidReceiveReturnKeyEvent(TDRThoughtGroupView& view,
                                                  Qt::KeyboardModifiers modifierFlags) override;
    void didReceiveTabKeyEvent(TDRThoughtGroupView& view, bool isBackTab, const IndexSet& indexes) override;

    // ===== Data source: notes described (TDRCoordinatorDataSource.cpp) =====================================

    // True for text without a colour of its own (and for an index without a note).
    bool removeTextColorWhenExportingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    // Always none: the canvas keeps its own drawing order.
    std::optional<std::vector<qint64>> noteIndexesInDrawingOrderFor(TDRThoughtGroupView& view,
                                                                    const IndexSet& indexesToInclude) override;
    // The note's, the store's and the data manager's own debug texts; for an index without a note
    // "Could not get debug description for note at index N".
    QString debugDescriptionFor(TDRThoughtGroupView& view, qint64 index) override;
    QString thoughtGroupViewDebugDescriptionForDataStore(TDRThoughtGroupView& view) override;
    QString thoughtGroupViewDebugDescriptionForDataManager(TDRThoughtGroupView& view) override;
    // A picture: "image", or "image - <file name>" looked up as a whole; a shape: "background
    // shape"; a text note: its text, or "empty note". All localised; "" without a note.
    QString accessibilityStringForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;

    // ===== Connection labels and stack order (TDRCoordinatorLabels.cpp) =====================================

    // The label between the two notes styled for drawing on their line: the default-font
    // preference (else NSFont::defaultFont()) at 0.6 times the smaller of the two notes' font
    // sizes (the base font's size for a missing note), rounded, at least the small system size;
    // tail truncation; no colour. None for one note twice or no label; an empty label text logs
    // "Label string is empty" (info) each time and answers none.
    std::optional<AttributedString> attributedLabelForConnectionFromNoteIndex(TDRThoughtGroupView& view,
                                                                              qint64 fromIndex,
                                                                              qint64 toIndex) override;
    // Keeps the pair as editedLabelNoteIndexes and asks the UI delegate to edit their label;
    // false for one note twice (nothing kept) and without a UI delegate (the pair kept).
    bool didDoubleClickLabelBetweenNoteAtIndex(TDRThoughtGroupView& view, qint64 index, qint64 otherIndex) override;
    // The order with each stack regrouped where its top note (among the given ones) stands, its
    // given notes from top to bottom (the asking canvas's direction order); stacked notes not
    // given stay out.
    std::vector<qint64> shouldUseTopToBottomNoteIndexOrder(TDRThoughtGroupView& view,
                                                           const std::vector<qint64>& indexes) override;
    // The stored labels, in stored order, whose two notes exist and are both among the indexes;
    // an empty list when none.
    std::optional<std::vector<Label>> labelsForNotesAt(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    // Each given label replaces the stored labels of the same note pair (a later one for the same
    // pair wins); pairs without a stored label are not added. One setLabels step with reload,
    // also when nothing matched.
    void updateLabels(TDRThoughtGroupView& view, const std::vector<Label>& labels) override;

    // The text of the label between the two selected notes; with other than two selected, the
    // refusal beep and none.
    std::optional<QString> labelForSelectedNotes() const;
    // The text of the label between the two notes, none without one. No beep.
    std::optional<QString> label(qint64 index, qint64 secondIndex) const;
    // editedLabelNoteIndexes becomes the selection when it holds two notes; else the refusal
    // beep, and the kept pair stays.
    void storeEditedLabelNoteIndexesForSelectedNotes();
    // True when the indexes differ; nothing else is checked.
    static bool canEditLabelConnectingNote(qint64 index, qint64 otherIndex) { return index != otherIndex; }
    // editedLabelNoteIndexes becomes the set of the two (one index when they are equal).
    void storeEditLabelNoteIndexes(qint64 firstIndex, qint64 secondIndex);
    // Sets (a text that is not empty) or clears the label between the notes at the indexes, in
    // either order: the label there leaves the list and the new one goes at its end. One step,
    // "Change Connection Label" (full test, not localised), whose inverse sets the old text (none
    // without a label); then the board reloads. A missing note logs the error "Could not
    // determine note IDs" and changes nothing: no step is registered.
    void setLabel(const std::optional<QString>& text, qint64 index, qint64 otherIndex);
    // Takes the last label joining the two unique ids (either order) out of the store's list;
    // labels without ids never match. No undo, no reload.
    void removeLabel(qint64 uniqueID, qint64 otherUniqueID);

    // ===== Picture notes (TDRCoordinatorImages.cpp) ==========================================================

    // Gives the picture note at the index the picture, position and width as one step with no
    // action name, whose inverse holds a copy of the old picture with the old position and width
    // (reload true). No notification. A missing note or one without a picture logs an empty error
    // line and changes nothing, registering nothing.
    void setImage(const Image& image, QPointF position, double width, qint64 index, bool reload);
    // The indexes of the set whose notes hold a picture; none for none.
    std::optional<IndexSet> indexesOfImages(const std::optional<IndexSet>& inNote) const;

    // ===== A new note at a double click (TDRCoordinatorDoubleClickNote.cpp) ====================================

    // A text note of the width at the click (6 points above it; 4 points inside its left edge, or
    // its right edge for right-aligned new notes, or centred on it: the preference
    // "ORLDefaultNoteAlignment"), added with addNote; joined to the given notes with the arrows of
    // the connection style, or, replacing the line between the two given notes, with that line's
    // arrows and label carried over to the new note. Joined, it is one step "Add Note", and a
    // note that carries no label logs "we have no label data" (info). Answers the last index.
    qint64 newNoteAtPosition(TDRThoughtGroupView& view, QPointF position, double width,
                             const std::optional<IndexSet>& connectToNotesAtIndexes, qint64 nearestConnectedNoteIndex,
                             bool replaceExistingConnections,
                             TDRThoughtGroupViewConstants::NoteConnectionStyle connectionType) override;

    // ===== Font sizes (TDRCoordinatorFontSizes.cpp) ====================================================
    // Only text notes change; picture notes, shapes and indexes without a note are passed over.
    // No notification. Each ends with the canvas's updateSelectedFont(). The notes stacked below a
    // note whose laid-out height changed follow it once the canvas has reloaded (direct writes;
    // so with reload false nothing moves). Run while undoing or redoing, each first ends an edit
    // in place (the canvas takes the focus), so the edited note changes too.

    // The direction of a one-point step.
    enum class FontChange { increase, decrease };

    // One point bigger; one point smaller, but never below 1 point. One step named "Make Font
    // Bigger" (localised) in both directions, whenever there is an undo manager; its inverse and
    // its redo give each note back the exact size it had, under the same name. An empty set still
    // makes a step.
    void increaseFontSizeOfNotes(const IndexSet& indexes, bool reload);
    void decreaseFontSizeOfNotes(const IndexSet& indexes, bool reload);
    void changeFontSizeOfNotes(const IndexSet& indexes, FontChange change, bool reload);
    // Size k for the k-th smallest index when there are as many sizes as indexes, else the first
    // size for all (0 or less is stored as 12). The note edited in place keeps its size. With the
    // canvas auto-sizing notes, a note fitted to one line before the change is refitted to its
    // text: right-aligned it keeps its right edge, centred its centre (natural alignment counts as
    // right on a right-to-left board, else left). One step "Change Font Size" (not localised,
    // named unless undoing) whose inverse gives back each index's old size. No sizes or no indexes:
    // nothing at all. With reload, an editor in place is put back over its note before the reload.
    void setFontSizes(const std::vector<double>& sizes, const IndexSet& indexes, bool reload);

    // ===== Per-note properties (TDRCoordinatorNoteProperties.cpp) =========================================
    // The flags and the border thickness: value k for the k-th smallest index, else the first
    // (false or 0 for an empty list), written to every kind of note. The old values of the notes
    // at the indexes (of every note of the board for an empty set) go to the inverse. One step
    // named singular for exactly one index, else plural (localised), under the full test; with
    // reload the visible rectangle is redrawn; notesInMainWindowDidUpdateStyleAttributesNotification
    // ("NoteIndexes": the indexes given) is posted always. An empty set changes nothing but is
    // still a step and a notification.

    // "Fade Setting" / "Fade Settings".
    void setFadeValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload);
    // "Shadow Setting" / "Shadow Settings".
    void setShadowValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload);
    // Written to every note at the indexes, whatever its kind; "Magnetic Shape Setting" /
    // "Magnetic Shape Settings".
    void setStickyValues(const std::vector<bool>& values, const IndexSet& indexes, bool reload);
    // Kept within 0 to 5; "Change Border" / "Change Borders".
    void setBorderThicknesses(const std::vector<qint64>& thicknesses, const IndexSet& indexes, bool reload);
    // Text notes only: level k for the k-th note found (every kind counts), else the first; the
    // note edited in place also gets the editor's indent (level × TDRDataManager::defaultIndentLevel
    // points). One step "Change Indent Level" (not localised, full test); a board reload with
    // reload; stacks follow height changes; no notification. No levels or no indexes: nothing.
    void setIndentLevels(const std::vector<qint64>& levels, const IndexSet& indexes, bool reload);

    // ===== Text and fill colours, alignments (TDRCoordinatorAppearance.cpp) ==============================
    // Colour k for the k-th smallest index, else the first colour; none or an empty list gives no
    // colour. Redraws when asked, and posts notesInMainWindowDidUpdateStyleAttributesNotification
    // with "NoteIndexes".

    // Text notes only; the note edited in place gets the colour in its editor too. The inverse
    // gives back each index's old colour (none for none); "Change Text Color" (localised) whenever
    // there is an undo manager, while undoing and redoing too.
    void setTextColors(const std::optional<std::vector<std::optional<Color>>>& colors, const IndexSet& indexes,
                       bool reload);
    // One colour for every note of the set; none clears them.
    void setTextColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload);
    // Every kind of note. The old fills of the notes at the indexes (of the whole board for an
    // empty set) go to the inverse; "Change Fill Color" (not localised, full test).
    void setFillColors(const std::optional<std::vector<std::optional<Color>>>& colors, const IndexSet& indexes,
                       bool reload);
    // One fill for every note of the set; none takes the fill away.
    void setFillColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload);
    // Text notes only: alignment k for the k-th note found (every kind counts, an index without a
    // note does not), else the first; the note edited in place gets it in its editor too. One
    // step "Change Text Alignment" (not localised, full test) whose inverse gives back every
    // found note's old alignment. With reload a board reload; then, whatever reload says, the
    // stacks below the notes follow their height changes. No alignments or no indexes: nothing at
    // all.
    void setAlignments(const std::vector<NSTextAlignment>& alignments, const IndexSet& indexes, bool reload);

    // ===== Borders (TDRCoordinatorBorders.cpp) ===========================================================
    // Every kind of note. Value k for the k-th smallest index on the board, else the first; the
    // old values of the notes at the indexes (of the whole board for an empty set) go to the
    // inverse. Names are localised, singular for exactly one index, else plural, under the full
    // test. Redraws when asked, and posts notesInMainWindowDidUpdateStyleAttributesNotification
    // with "NoteIndexes".

    // Rounded for an empty list. "Change Border Style" / "Change Border Styles".
    void setBorderTypes(const std::vector<NoteBorderStyle>& styles, const IndexSet& indexes, bool reload);
    // None or an empty list clears the colours; a colour given to a note of thickness 0 gives it
    // thickness 1. The inverse is setBorderThicknesses with the old thicknesses and colours.
    // "Change Border" / "Change Borders".
    void setBorderColors(const std::optional<std::vector<std::optional<Color>>>& colors, const IndexSet& indexes,
                         bool reload);
    // Thickness k (0 for an empty list) kept within 0 to 5, also when an undo brings it; colour k
    // (none or an empty list clears). Its own inverse. "Change Border" / "Change Borders".
    void setBorderThicknesses(const std::vector<qint64>& thicknesses,
                              const std::optional<std::vector<std::optional<Color>>>& colors, const IndexSet& indexes,
                              bool reload);

    // ===== The note-style list (TDRCoordinatorNoteStyleList.cpp) ============================================

    // Replaces the document's style list (none: the list stays) as one step "Change Note Styles"
    // (localised, named unless undoing) whose inverse puts back the list as it was; posts
    // noteStylesDidChangeNotification (no user info) when a list was given. A step also for none.
    void setNoteStylesWithUndo(const std::optional<std::vector<DataStore::NoteStyle>>& styles);
    // The list without every style of that unique id, as one such step, also when none has it.
    // The board's notes keep their look.
    void deleteNoteStyle(const QString& uniqueID);
    // Whether a style of the document has exactly that shortcut (letter case counts); never for
    // the empty shortcut.
    bool shortcutInUse(const QString& shortcut) const;
    // The styles, in order, without those whose shortcut is exactly `shortcut`.
    static std::vector<DataStore::NoteStyle>
    stylesNotMatchingShortcut(const QString& shortcut, const std::vector<DataStore::NoteStyle>& styles);
    // The styles, in order, with the shortcut taken away from those that had exactly `shortcut`.
    static std::vector<DataStore::NoteStyle>
    removeShortCutFromStyles(const QString& shortcut, const std::vector<DataStore::NoteStyle>& styles);

    // ===== The note-styles table's drag and drop (TDRCoordinatorStyleDragAndDrop.cpp) =====================
    // The table's row 0 is the default style, row r the document's style r - 1. A style dragged out
    // carries a TDRNotesTransportItem under both PasteboardTypeIdentifier::TDRNoteStyle and
    // ::TDRNotes (as MIME types, Extensions/TypeIdentifiers.h); a board's note drag carries one
    // under TDRNotes only. Each call reads the data afresh; nothing is kept between them.

    // The table as a drag over it or a drop on it sees it. Validation may retarget the drop to the
    // whole table, writing row -1 and `on` back into the record.
    struct NoteStylesTableDrop {
        enum class Operation { on, above };
        bool sourceIsThisTable = false; // the drag came out of this very table
        qint64 row = -1;
        Operation operation = Operation::on;
        quint64 drag = 0; // which drag over the table, as TDRDropInfo::drag
        friend bool operator==(const NoteStylesTableDrop&, const NoteStylesTableDrop&) = default;
    };
    enum class DragOperation : qint64 { none = 0, copy = 1, link = 2, generic = 4 };

    // Puts the style at the index (none for -1 or any index outside the list) on `to`, replacing
    // what it held: a new default text note dressed in the style, from this canvas, dragged at 0,
    // from the styles table, with the style. False, with `to` left empty, when the payload cannot
    // be encoded (logged); true otherwise.
    bool writeStyle(qint64 from, QMimeData& to);
    // A style from another table: copy, on the whole table. A note drag of exactly one note that
    // names the note under the pointer: generic on a style row, else copy on the whole table (a
    // drop between rows or on the default row). Everything else, a style from this table and a
    // drag of several notes included, none. Unreadable payloads are logged.
    DragOperation dragOperation(NoteStylesTableDrop& table, const QMimeData& info);
    // A dragged style is added to the end of the list (one step; a fresh unique id when the
    // document already holds its id). A note asks the UI delegate for a new style (on the whole
    // table, the default row or between rows) or to redefine the style of the row it fell on,
    // and answers true, with or without a delegate. False, logged when unreadable, for anything
    // else.
    bool acceptDrop(const NoteStylesTableDrop& table, const QMimeData& info);

    // ===== Copy and cut of notes (TDRCoordinatorCopy.cpp); paste of other programs' content
    // (TDRCoordinatorPasteForeign.cpp, TDRCoordinatorPasteFiles.cpp) ====================================

    // The selection with the items of its sticky shapes, copied to the clipboard; a beep for none.
    void copy(const void* sender = nullptr);
    // Copy, then the copied notes removed as one step "Cut Note(s)" (main table). A beep, and
    // nothing removed, for no selection, a locked canvas, or when the notes' own forms could not
    // be written.
    void cut(const void* sender = nullptr);
    // Puts the notes on the clipboard: declares TDRInternal, then text (string, RTF, RTFD) when
    // there is some and TIFF for one image note; writes them (and the rich text as HTML), the
    // transport item as JSON, and appends TDRInternalV1. A beep for an empty set. Answers whether
    // one of the notes' own forms was written.
    bool copyNotes(const IndexSet& at, QSizeF mouseOffset);

    // Makes notes of what another program put on the pasteboard: files (pictures and text
    // documents), else a TIFF picture, else RTF, else plain text, the first kind offered deciding
    // alone. One step "Paste Note(s)" (main table), stacked under the selected note when
    // `canStack`; true only when a note was added. Never beeps; files that make no note are
    // named in one alert, with why (tellUnreadFiles), whether or not others did. A picture or text
    // past its bounds (TDRForeignPasteContent.h) makes nothing, and the alert names the bound.
    bool pasteText(const Pasteboard& from, QPointF at, bool center, bool canStack);
    // The notes of pasted files (TDRCoordinatorPasteFiles.cpp), read within what one paste may take
    // in (TDRDroppedFileReader.h), the first placed as one pasted note and each next one 50 points
    // right and down; text notes `width` wide. The files that make none go to `unread`.
    DataStore::Notes pastedFileNotes(const QStringList& files, QPointF at, bool center, double width,
                                     std::vector<UnreadFile>& unread);
    // Where a pasted note goes: centred on the spot for a new note (`center`), else with its text
    // beginning at `originalPosition`.
    QPointF positionAdjustedForCentering(const TDRNote& note, QPointF originalPosition, bool center) const;

    // ===== Notes dragged from and dropped on the board (TDRCoordinatorDragSource.cpp,
    // TDRCoordinatorDropValidation.cpp, TDRCoordinatorDrop.cpp, TDRCoordinatorDropWithinBoard.cpp,
    // TDRCoordinatorDropImageAndLink.cpp, TDRCoordinatorDropText.cpp, TDRCoordinatorDropFiles.cpp,
    // TDRCoordinatorDropDraftwellCards.cpp, TDRCoordinatorDropDraftwellNotes.cpp) =======================

    // The types paste takes, in order of preference: TDRInternal, TDRInternalV1, file URL, TIFF,
    // RTF, plain text.
    static QStringList allowedPasteTypes();

    // Writes the notes at the indexes, pressed at `draggedNote`, to the drag pasteboard: declares
    // TDRNotes, TDRFlat and TDRStructured, then fills them (the transport item of deep copies, the
    // flat list, the note tree) and appends TDRStructuredV1; records draggedNoteIndexes and
    // draggedConnectionsIndexes. False, with the declared types left empty and the dragged sets
    // unchanged, when the pressed note is missing or not among the notes, or copying fails.
    bool writeNotes(const IndexSet& indexes, qint64 draggedNote, Pasteboard& to, QPointF mouseLocation);
    // For other programs: the flat list under TDRFlat and the note trees under TDRStructured and
    // TDRStructuredV1; a form that cannot be made is left without data.
    void writeDraggedNotesForOtherPrograms(const IndexSet& indexes, Pasteboard& to, QPointF mouseLocation);
    // The dragged notes less those carried only because they lie on a dragged shape (kept when
    // pressed or selected).
    void setupDraggedConnectionsIndexes(const IndexSet& indexes, qint64 draggedNoteIndex);

    // What a drop at the note (-1: empty board) would do; may clear the canvas's drop highlight.
    DragOperation dropOperation(TDRThoughtGroupView& view, const TDRDropInfo& info, qint64 insideNoteAt);
    // The item of a dragged style as a drop onto a note reads it: counted first, and decoded only
    // when one drop may add its notes.
    static DraggedItem droppedStyleItem(const Pasteboard& pasteboard);
    // Whether a drag's source is this coordinator's canvas.
    bool isOwnCanvasSource(const QObject* source) const;
    // Qt's action for an operation: copy, link, move for generic, nothing for none.
    static Qt::DropActions dropActions(DragOperation operation);

    // The key state a drop reads.
    struct DropKeys {
        bool option = false;
        bool command = false;
        bool shift = false;
    };
    // Notes dragged on this board, dropped with the pointer at `position` less the offset of the
    // pressed note (`origin`): link, copy or move.
    bool acceptNotesDroppedWithinBoard(QPointF origin, qint64 insideNoteAt, qint64 indexOfNoteForNewPosition,
                                       DropKeys keys);
    // Notes from another board or the styles table, placed at `origin`; keys read from `modifiers`.
    bool acceptNotesDroppedFromElsewhere(const Pasteboard& pasteboard, QPointF origin,
                                         Qt::KeyboardModifiers modifiers, bool fromCanvas);
    // Files from the desktop (TDRCoordinatorDropFiles.cpp): one text document goes to the UI
    // delegate's import-and-split (false without a delegate); others become picture notes in a
    // cascade, text notes of their contents and link notes in a column, "Import File(s)",
    // selected. False, nothing changed, without a file list or when no note was made.
    bool acceptFilesDrop(TDRThoughtGroupView& view, const Pasteboard& pasteboard, QPointF position);
    // Draftwell's freeform cards (TDRCoordinatorDropDraftwellCards.cpp), laid out as on its card
    // board around the dragged card at the point less 10, "Import Note(s)", selected.
    bool acceptDraftwellCardsDrop(TDRThoughtGroupView& view, const Pasteboard& pasteboard, QPointF position);
    // Draftwell's note objects (TDRCoordinatorDropDraftwellNotes.cpp), placed as dropped files
    // are, "Import File(s)", selected.
    bool acceptDraftwellNotesDrop(TDRThoughtGroupView& view, const Pasteboard& pasteboard, QPointF position);
    // Rich text with attachments (TDRCoordinatorDropText.cpp): a lone picture attachment becomes
    // a picture note at the point less 10, anything else one text note; "Import Note", alone
    // selected. False for missing or unreadable data.
    bool acceptRichTextWithAttachmentsDrop(const Pasteboard& pasteboard, QPointF position);
    // RTF when offered (unreadable: false, the plain text not tried), else the plain text: one
    // text note at the point less the padding, "Import Note", alone selected.
    bool acceptTextDrop(const Pasteboard& pasteboard, QPointF position);
    // Whether the dropped text has more lines than maximumPastedLineCount; then it is refused
    // with the alert that names the bound.
    bool refusesTooManyLines(QStringView text);
    // A text note with the text at the point less the padding, of the default width; null without
    // a canvas.
    std::shared_ptr<TDRNote> droppedTextNote(const AttributedString& text, QPointF position);
    // Adds the notes a drop made (at least one) as one step with the singular or plural name
    // (unless undoing or redoing) and selects them alone.
    void addDroppedNotes(const Notes& notes, const char* singular, const char* plural);
    // Makes the notes, found on the board by their ids, the selection.
    void selectDroppedNotes(const Notes& notes);
    // The link outcome: the dragged notes that count for connections against the target, by the
    // keys, in one setConnections.
    bool linkDroppedNotes(qint64 target, DropKeys keys);
    // The copy outcome: copies at the positions (shifted with the board when given), with fresh
    // ids and only their inner links and labels, "Copy Note(s)", selected.
    bool copyDroppedNotes(const std::vector<QPointF>& positions, std::optional<QPointF> shift);
    // A picture (TIFF or any image) becomes an image note at the point less 10; false when the
    // data is no picture.
    bool acceptImageDrop(const Pasteboard& pasteboard, QPointF position);
    // A URL becomes a linked text note at the point less the padding; false without a URL.
    bool acceptLinkDrop(const Pasteboard& pasteboard, QPointF position);

    // What a paste or a drop brought more of than one may add (Extensions/ImportLimits.h), or the
    // connections a command, a paste or a drop would give the board past what a board holds
    // (Extensions/ConnectionCount.h).
    enum class RefusedInput { pastedNotes, droppedNotes, droppedCards, pastedFiles, droppedFiles,
                              droppedText, droppedLines, pastedNotesText, droppedNotesText, connections,
                              pastedConnections, droppedConnections };
    // Whether `count` passes `limit` (dropped text in bytes, notes' text in characters); then the paste or drop is refused as a
    // whole, before any note is made, and the UI delegate shows an alert that names the limit
    // (without a delegate the warning goes to the log) (TDRCoordinatorInputLimits.cpp).
    bool refusesOverLimit(RefusedInput what, qsizetype count, qsizetype limit);
    // The alert of a refused paste or drop through the UI delegate, else a warning in the log.
    void tellRefusal(const QString& title, const QString& message);
    // One such alert naming the files a drop or a paste of files did not read, and why
    // (TDRDroppedFileReader.h); it counts as a refusal.
    void tellUnreadFiles(const char* title, const std::vector<UnreadFile>& files);
    // The alert of a paste refused whole for passing a bound (Extensions/PasteRefusal.h), which
    // names the bound and what the clipboard held (TDRCoordinatorInputLimits.cpp).
    void alertPasteRefusal(const PasteRefusal& refusal);
    // Whether the clipboard data's transport item (its JSON form, else the legacy archive) holds
    // more notes than one paste may add, counted without decoding them; refused as above.
    bool refusesTooManyPastedNotes(const QByteArray& data);
    // Whether the notes' text together (their characters) passes maximumArrivingNoteCharacters;
    // refused as above as `what` (pastedNotesText or droppedNotesText), before any is laid out.
    bool refusesTooMuchNoteText(const std::vector<std::shared_ptr<TDRNote>>& notes, RefusedInput what);
    // Whether the notes arriving (a paste, a drop, dropped copies), with the links among them they
    // keep, would give the board more connections than a board holds (Extensions/ConnectionCount.h);
    // refused as above as `what` (pastedConnections or droppedConnections), naming the bound,
    // before their ids are renumbered.
    bool refusesTooManyArrivingConnections(const std::vector<std::shared_ptr<TDRNote>>& notes, RefusedInput what);
    // The connections the board holds: the store keeps each on both its notes.
    qint64 connectionsOfBoard() const;
    // The board's own notes not found on the clipboard: the beep, or the alert of a payload the
    // pasteboard refused for its size (`refusedBytes` more than 0).
    void refuseInternalData(qsizetype refusedBytes);
    // Paste of what another program put on the clipboard (pasteText); when it makes no note and
    // no limit has already said why, the UI delegate tells the user there was nothing to paste.
    void pasteForeignContent(const Pasteboard& from, QPointF at, bool center, bool canStack);

    // ===== Split and merge, pasted text, text attributes, alignment and indent ===========================
    // (TDRCoordinatorSplitMerge.cpp, TDRCoordinatorPastedText.cpp, TDRCoordinatorTextAttributeCommands.cpp)
    // Menu commands; the sender is ignored. A command that cannot apply plays the refusal beep
    // and changes nothing.

    // Cuts the note edited in place at the caret: the text after it (without its leading
    // whitespace), or the selected text, becomes a new note 6 points under the edited one, as
    // wide and with its look, which opens for editing; the old stack continues below it. The
    // cut itself is the editor's; the board's step "Split Note" (main table) holds the
    // shortened text, the new note and the moved stack. Refused on a locked board, without an
    // edit, or with the caret or selection at either end of the text. The edited note is never
    // emptied: blanks before the caret stay when nothing else precedes them.
    void splitNote(const void* sender = nullptr);
    // Joins the selected text notes into the lowest selected one: its text, then the others'
    // (nearest first, empty ones left out) a line each; the lines to outside notes pass to it,
    // the others are removed and their stack gaps closed. One step "Merge Notes" (main table);
    // the survivor is selected alone. An edit in place ends first, even when refused. Refused
    // on a locked board, with fewer than two notes or with a picture or shape among them.
    void mergeSelectedNotes(const void* sender = nullptr);

    // With a caret in the note editor, the editor's own command. Else each selected text note's
    // whole text toggles on its own (by its first character), the editor's selection too while
    // editing, as one step "Underline" / "Strikethrough" (main table, named unless undoing),
    // then a reload. Refused on a locked board or with nothing selected.
    void underline(const void* sender = nullptr);
    void strikethrough(const void* sender = nullptr);
    // setAlignments with the one alignment over the selection, named "Align Text Left", "Center
    // Text", "Justify Text" or "Align Text Right" (main table) without a test.
    void alignNotesTextLeft(const void* sender = nullptr);
    void alignNotesTextCenter(const void* sender = nullptr);
    void alignNotesTextJustified(const void* sender = nullptr);
    void alignNotesTextRight(const void* sender = nullptr);
    // setIndentLevels over the selection: each note one level more, one level less (never below
    // 0, still a step), or all at 0.
    void increaseIndentLevel(const void* sender = nullptr);
    void decreaseIndentLevel(const void* sender = nullptr);
    void removeIndents(const void* sender = nullptr);

    // ===== The application's forms with plain values (Classes/qt/TDRCoordinatorBridging*.cpp) ==============
    // Each converts plain Qt values and calls the operation named; nothing of their own is undone,
    // named, redrawn or posted. A missing index set, dictionary or text counts as empty. Forms whose
    // argument lists would make a braced list ambiguous beside the typed operation are named
    // bridged....

    // Lists of numbers (TDRCoordinatorBridging.cpp). A missing list counts as empty. Elements that
    // are no number (a Boolean counts as 1 or 0) are left out, so the list can come out shorter;
    // numbers become integers by dropping the fraction, within ±2^53.
    void bridgedSetFontSizes(const std::optional<QVariantList>& sizes, const std::optional<IndexSet>& indexes,
                             bool reload);
    // A flag is any number but 0.
    void bridgedSetFadeValues(const std::optional<QVariantList>& values, const std::optional<IndexSet>& indexes,
                              bool reload);
    void bridgedSetShadowValues(const std::optional<QVariantList>& values, const std::optional<IndexSet>& indexes,
                                bool reload);
    void bridgedSetStickyValues(const std::optional<QVariantList>& values, const std::optional<IndexSet>& indexes,
                                bool reload);
    void bridgedSetBorderThicknesses(const std::optional<QVariantList>& thicknesses,
                                     const std::optional<IndexSet>& indexes, bool reload);
    void bridgedSetIndentLevels(const std::optional<QVariantList>& levels, const std::optional<IndexSet>& indexes,
                                bool reload);

    // Appearance (TDRCoordinatorBridging.cpp). A colour list holds Color or valid QColor values;
    // a missing list, or one with any other element, is no list, which clears the colours.
    void bridgedSetTextColors(const std::optional<QVariantList>& colors, const std::optional<IndexSet>& indexes,
                              bool reload);
    // Each element that is a number (not a Boolean) is the alignment of its integer value, in
    // order; anything else is left out.
    void bridgedSetAlignments(const std::optional<QVariantList>& alignments, const std::optional<IndexSet>& indexes,
                              bool reload);
    // Every element must be an integer (a number without a fraction, not a Boolean): 0 to 4 as
    // they are, any other rounded. A missing list or any other element logs one information line
    // and changes nothing.
    void bridgedSetBorderTypes(const std::optional<QVariantList>& types, const std::optional<IndexSet>& indexes,
                               bool reload);
    void bridgedSetBorderColors(const std::optional<QVariantList>& colors, const std::optional<IndexSet>& indexes,
                                bool reload);
    void bridgedSetFillColors(const std::optional<QVariantList>& colors, const std::optional<IndexSet>& indexes,
                              bool reload);

    // Note styles (TDRCoordinatorBridgingStyles.cpp). A style dictionary is read by
    // NoteStyle(QVariantMap) and never fails; a flat attributes dictionary gives both the flags
    // (NoteStyle::IncludedAttributes::from) and the values (NoteStyle::Attributes::from) of a new
    // style. A nested dictionary may be a QVariantMap or a QVariantHash.

    // canApply over the canvas's selection (none without a canvas).
    bool canApplyNoteStyleAttributesToCurrentSelectionWithStyleAttribs(
        const std::optional<QVariantMap>& styleAttribs) const;
    bool canApplyNoteStyleAttributes(const std::optional<QVariantMap>& styleAttribs,
                                     const std::optional<IndexSet>& toNotesAt) const;
    // A new style with the name and the shortcut (none: empty); nothing without attributes or a
    // name.
    void addNoteStyleAttributes(const std::optional<QVariantMap>& attributes, const std::optional<QString>& name,
                                const std::optional<QString>& shortcut);
    // The styles of the unique id are replaced by a new style (a new unique id of its own) with
    // the name and shortcut; nothing without attributes.
    void redefineNoteStyleAttributesWithUniqueID(const std::optional<QString>& uniqueID,
                                                 const std::optional<QVariantMap>& newAttributes,
                                                 const std::optional<QString>& newName,
                                                 const std::optional<QString>& shortcut);
    // The elements that hold NoteStyle values (QVariant::fromValue, as the application carries
    // what TDRDataManager::noteStyles reads) are imported in order; every other element is passed
    // over. Nothing for a missing or empty list.
    void bridgedImportNoteStyles(const std::optional<QVariantList>& styles, bool overwriteExisting);
    // Each element that is a dictionary is read as a style dictionary, in order; others are
    // passed over. Nothing for a missing list.
    void bridgedSetStyleAttributes(const std::optional<QVariantList>& styles,
                                   const std::optional<std::vector<AttributedString>>& attributedStrings,
                                   const std::optional<IndexSet>& forNotesAt);
    void bridgedSetStyleAttributes(const std::optional<QVariantList>& styles,
                                   const std::optional<IndexSet>& forNotesAt);
    // The dictionary under "Attributes" gives the values of a new style, whose parts stay a new
    // style's whatever flags the dictionary holds. Nothing without it or without a note.
    void bridgedApplyStyle(const std::optional<QVariantMap>& style, const std::shared_ptr<TDRNote>& to);
    // The raw border style named by the text under "BorderStyle" (any letter case); 0 (rounded)
    // when there is no text there.
    static qint64 borderStyleIntegerFrom(const std::optional<QVariantMap>& attributes);
    // A missing text counts as the empty text.
    void deleteNoteStyleWithUniqueID(const std::optional<QString>& uniqueID);
    bool shortcutInUseByNoteStyles(const std::optional<QString>& shortcut) const;

    // Notes, labels and positions (TDRCoordinatorBridgingNotes.cpp). A label dictionary maps
    // "id,id" keys to label texts (entries whose value is no text are left out); none or an empty
    // one gives no labels.
    void bridgedInsertNotes(const Notes& notes, const std::optional<IndexSet>& indexes, bool fixBackLinks,
                            const std::optional<IndexSet>& pointFromNoteIDs, const std::optional<QVariantMap>& labels,
                            bool reload);
    void bridgedSetLabels(const std::optional<QVariantMap>& labels, bool reload);
    void bridgedSetConnections(const std::vector<IndexSet>& connections,
                               const std::vector<IndexSet>& directionalConnections,
                               const std::optional<IndexSet>& indexes, const std::optional<QVariantMap>& labels,
                               bool reload);
    // The direction's number 0 to 3 (any other: none). The new position; the flag, when given,
    // receives whether it moved.
    QPointF adjustedPositionForNewConnectedNoteWithPosition(QPointF position, qint64 direction,
                                                            bool* didChangePosition) const;
    // Points are QPointF or QPoint elements. None, with the out-set left alone, for a missing or
    // unreadable list or a missing index set; else the positions as QPointF elements, and the
    // out-set, when given, receives the updated indexes.
    std::optional<QVariantList> updatedPositionsIncludingEnclosedItemsFromPositions(
        const std::optional<QVariantList>& positions, const std::optional<IndexSet>& indexes,
        IndexSet* updatedIndexes) const;

    // Stacking (TDRCoordinatorBridgingStacking.cpp). The order is a list of numbers (elements that
    // are no number are left out, so such an order falls back to the nearest-first order); new
    // positions are QPointF or QPoint elements, and a missing list, or one with any other element,
    // is no new positions.
    void bridgedStackNotes(const std::optional<IndexSet>& notes, qint64 belowNoteAt,
                           const std::optional<QVariantList>& ordered);
    void bridgedAdjustStackedPositionsForNotesBeingRemoved(const std::optional<IndexSet>& indexes,
                                                           const std::optional<QVariantList>& newPositions,
                                                           bool reload);

    // ===== Connection commands (TDRCoordinatorConnectionCommands.cpp) ======================================
    // Menu commands; the sender is ignored. Each starts alike: a locked board gets the refusal beep
    // (an edit in place goes on); otherwise an edit in place ends before the selection is read,
    // then a selection too small for the command gets the beep. Each builds the complete new
    // connection and arrow sets of the notes it touches and hands them to one setConnections
    // call with reload, so it is one "Change Connections" step, or none when nothing changes.
    // The kind of a note plays no part.

    // A line from the first selected note to each other selected note (two or more selected; the
    // first selected note must be one of them); each other note keeps its lines; no arrow stays
    // between selected notes. Links to notes outside the selection stay.
    void connectSelectedNotes(const void* sender = nullptr);
    // The same, with an arrow from the first selected note to each of the others.
    void connectSelectedNotesWithArrow(const void* sender = nullptr);
    // A plain line between every two selected notes (two or more).
    void connectAllSelectedNotes(const void* sender = nullptr);
    // Arrows between selected notes become plain lines (two or more).
    void removeArrowsFromSelectedNotes(const void* sender = nullptr);
    // One selected note loses every line and arrow, to unselected notes too, and the notes joined
    // to it lose theirs towards it; two or more lose only the lines and arrows among them (nothing
    // when an index holds no note). Labels of removed lines go with them.
    void disconnectSelectedNotes(const void* sender = nullptr);

    // ===== Selection commands (TDRCoordinatorSelectionCommands.cpp) ===========================================
    // Menu commands; the sender is ignored. They end an edit in place, then add what they find to
    // the canvas's selection (extending it), also on a locked board; nothing is undoable. An
    // empty selection gets the refusal beep.

    // The notes stacked below the selected notes; the beep when a background shape is selected.
    void selectNotesStackedBelow(const void* sender = nullptr);
    // The notes directly connected to the selected notes (one step of connections).
    void selectConnectedNotes(const void* sender = nullptr);
    // What lies in the selected background shapes, each shape taken as magnetic; the beep when a
    // selected note is not a background shape.
    void selectShapesAndEnclosedNotes(const void* sender = nullptr);
    // Every note connected to a selected note, however indirectly, then the stacks below all of
    // them (whose own connections are not followed).
    void selectCurrentCluster(const void* sender = nullptr);

    // ===== Drawing order (TDRCoordinatorDrawingOrder.cpp) ===================================================

    // Which end of the drawing order the selected notes go to.
    enum class Presentation { front, back };

    // Menu commands; the sender is ignored. The selected notes move, in their order, to the end
    // (front: drawn last) or the start (back) of the drawing order through moveNotes with reload,
    // as one step named "Send To Front" or "Send To Back" (main table); the same notes stay
    // selected. A locked board or an empty selection: the refusal beep. An edit in place ends
    // first. Background shapes still draw beneath every other note.
    void bringToFront(const void* sender = nullptr);
    void sendToBack(const void* sender = nullptr);
    // ===== Connected notes and the gap kept after their edit (TDRCoordinatorAddConnectedNote.cpp,
    // TDRCoordinatorEndOfEditGap.cpp) ===================================================================

    enum class ConnectedNoteDirection { left, right, above, below };

    // The menu command: the sender's tag 0 to 3 adds a note left of, right of, above or below the
    // selection, 4 to 7 the same with arrows from the selected notes to it. Another tag, or no
    // sender (a sender without a tag), logs the error "Tag out of bounds" and changes nothing.
    void addConnectedNote(const CommandSender* sender);
    // A new text note 35 points beside the selection on that side, at the top or left edge of the
    // reference note (the selection's outermost note on that side, the lower index on a tie),
    // pushed further out past notes already hanging there; a note that would cross the board's top
    // or left edge shifts the whole board so that it lands 20 points inside. Every selected note
    // gets a line to it (and an arrow when asked); with one selected note that is no shape and
    // "ORLUseSelectedNoteStyleForNewNotes" on, it takes that note's look at the default width. The
    // stack above (below) the reference note moves along with a note added above (below) that was
    // not pushed. One step "Add Note" (the application's table, named unless undoing); the note is
    // then selected and edited. With the canvas auto-sizing notes, a note added left, right or
    // above leaves its side, the reference frame and its unique id pending for the end of its
    // edit. A locked board or an empty selection: the refusal beep only.
    void addConnectedNote(TDRThoughtGroupViewConstants::TextDirection to, bool shouldBePointedTo = false);
    // The pending note's unique id; none when nothing is pending.
    std::optional<qint64> newConnectedNoteUniqueID() const { return m_newConnectedNoteUniqueID; }
    // The end of an edit reported by the canvas (didEndEditingNoteAtIndex): a pending connected
    // note is moved back to 35 points from its reference note where auto-fit narrowed it (left or
    // right; only below the default width) or grew it towards the note (above; the whole board
    // moves down when its top would leave the board, to land at 20), as one setPositions without
    // reload; then the pair is consumed (side none, zero frame). A report naming another note
    // consumes the pair and moves nothing; one for an index without a note, or with nothing
    // pending, changes nothing.

    // ===== Arranging the selection: stack, align, distribute, centre in a shape, same size,
    // text direction (TDRCoordinatorAlignment.cpp, …Distribution.cpp, …CentreInShape.cpp,
    // …SameSize.cpp) =========================================================================
    // Menu commands on the selection. Each beeps (Agnostic::refuseToComply) on a locked board and
    // ends an edit in place before it reads positions. Moves go through
    // updatedPositionsIncludingEnclosedItems and one setPositions call with reload, so items stuck
    // to a moved magnetic shape follow it and the move is one step.

    // The two axes distribution and one-axis centring work along.
    enum class Orientation { horizontally, vertically };

    // stackNotes over the selection under the first selected note (the sender is ignored).
    void stackSelectedNotes(const void* sender = nullptr);
    // The sender's tag (a menu item or a control only) chooses the edge: 0 left, 1 right, 2 top,
    // 3 bottom, 4 centre horizontally, 5 centre vertically; anything else or no sender beeps.
    // Each other selected note takes the first selected note's edge (right: by its model width);
    // nothing is made integral; "Align Notes" (main table) names the step, also when nothing
    // moved. Fewer than two notes beep.
    void alignSelectedNotes(const CommandSender* sender);
    // Tag 0 horizontally, 1 vertically; anything else does nothing, silently. The notes, ordered
    // by their near edge, get equal gaps over the extent of their union, the first staying; the
    // coordinate along the axis is rounded (halves away from zero). An empty selection beeps.
    void distributeSelectedNotes(const CommandSender* sender);
    // The one selected note centred on both axes in the shape that encloses it (the front-most
    // shape it overlaps; a shape must lie wholly inside); "Center in Background Shape". Beeps
    // without exactly one selected note or without such a shape.
    void centerInBackgroundShape(const void* sender = nullptr);
    // Each selected note that is no shape (only shapes selected: each shape) centred on one axis
    // in its own enclosing shape; notes without one stay. "Center Horizontally in Background
    // Shape" and "Center Vertically in Background Shape". Nothing selected beeps.
    void centerHorizontallyInBackgroundShape(const void* sender = nullptr);
    void centerVerticallyInBackgroundShape(const void* sender = nullptr);
    // Every selected note takes the first selected note's width, positions kept, stacks following
    // the height changes; the width setter's step "Change Note Widths". Fewer than two beep.
    void makeNotesSameWidth(const void* sender = nullptr);
    // Selected shapes take the first selected note's height (a shape: its shape height; a picture:
    // its laid-out height); other pictures scale to that height at their own proportions. One
    // step "Change Heights" (main table). Fewer than two notes or a text note among them beep; a
    // picture with a zero width or height keeps its size.
    void makeNotesSameHeight(const void* sender = nullptr);
    // Flips usesRightToLeftTextDirection (its setter's undoable step) after ending an edit.
    void toggleRightToLeft(const void* sender = nullptr);

    // ===== Font commands and the document font (TDRCoordinatorFontCommands.cpp,
    //       TDRCoordinatorDefaultFont.cpp) ===================================================================
    // They work on the stored texts of the selected notes; picture notes, background shapes and
    // empty texts are passed over. A note keeps only the bold and italic traits of its runs.

    // The font action codes of changeFontWithAction: add or take away italic and bold (the
    // NSFontManager masks), or only take them away; any other code converts every run with the
    // shared font manager (Platform/FontManager.h).
    static constexpr qint64 removeItalicFontAction = 101;
    static constexpr qint64 removeBoldFontAction = 102;

    // From the font manager: nothing unless it is adding a trait; from any other sender,
    // changeFontWithAction(0).
    void changeFont(const CommandSender& sender);
    // From a menu item: changeFontWithAction with its tag; any other sender: nothing.
    void changeFontTrait(const CommandSender& sender);
    // Over the selected notes in ascending order: 1 (2) adds italic (bold) to each note until the
    // first one that is italic (bold) throughout, and from that one on takes it away; 101 and 102
    // take it away; any other code converts the font of every run with the font manager. A note
    // that the canvas fits to one line is refitted around its alignment (a centred one keeps its
    // centre, unrounded; a right-aligned one its right edge). One step "Font Attributes"
    // (localised, named unless undoing); then a reload, the stacks below the notes follow their
    // heights (no step of their own) and the canvas updates the selected font. Nothing at all for
    // an empty selection.
    void changeFontWithAction(qint64 action);
    // NSFontManager::boldFontMask when every selected note is bold throughout, else unboldFontMask,
    // combined with italicFontMask or unitalicFontMask alike. An empty text counts as both; a
    // selected picture note, shape or index without a note counts against both; an empty selection
    // is bold and italic.
    unsigned fontTraitMaskForSelectedNotes() const;

    // The document font (none: NSFont::defaultFont(0)). The same font does nothing at all.
    // Otherwise an edit in place ends; the undo step sets the old font back the same way; the font
    // is stored and written into the canvas's default note attributes, the board reloads and every
    // stack follows the notes' new heights (direct writes); "Change Document Font" (localised)
    // unless undoing; mainWindowDidChangeDefaultFontNotification is posted, also on undo and redo.
    void setDefaultFontWith(const std::optional<QFont>& font);

    // ===== Colour, border and toggle commands (TDRCoordinatorColorCommands.cpp) ===========================
    // Menu and panel commands on the selection; each ends in one undoable setter with reload.

    // The colour panel's pick (a sender of kind colorPanel with its QColor) to the fill, the text
    // or the border of the selected notes by colorChangeMode() (a border colour gives a note of
    // thickness 0 thickness 1), then a redraw in every mode, none included. Silently nothing while
    // another window than the canvas's or the colour panel is active, for any other sender, and on
    // a locked board (the panel may stay open over one).
    void changeColor(const CommandSender& sender);
    // The selected notes lose their text, fill or border colour (thicknesses stay). A locked
    // board: the refusal beep.
    void clearTextColor(const void* sender = nullptr);
    void clearFillColor(const void* sender = nullptr);
    void clearBorderColor(const void* sender = nullptr);
    // The sender's tag (a control or a menu item; any other sender: silently nothing, tested
    // before the lock) as the border thickness, kept within 0 to 5, or as the border style (a
    // number that names none: rounded). A locked board: the refusal beep.
    void changeBorder(const CommandSender& sender);
    void changeBorderType(const CommandSender& sender);
    // The window controller opens the colour panel for borders itself: nothing here.
    void changeBorderColor(const void* sender = nullptr);
    // Every selected note takes the opposite of the first selected note's flag. The refusal beep
    // on a locked board or an empty selection, and for the magnetic flag without a background
    // shape among them; silently nothing without a note at the first selected index.
    void toggleFade(const void* sender = nullptr);
    void toggleShadow(const void* sender = nullptr);
    void toggleStickyShape(const void* sender = nullptr);
    // colorChangeMode() back to none, for every window.
    static void resetColorChangeMode();

    // ===== The contextual menu's notes (TDRCoordinatorContextualConnectedNote.cpp) ===================
    // A text note whose text begins at contextualMenuLocation(), at the canvas's default note width;
    // with "ORLUseSelectedNoteStyleForNewNotes" on, it takes the first selected note's look. Not on
    // the board yet. None (and the error "Contextual menu location has been lost") without a location.
    std::shared_ptr<TDRNote> newNoteAtContextualMenuLocation() const;
    // A locked board beeps; otherwise that note joins the board as "Add Note" and is edited in
    // place. Without a menu location the error "Could not create new note" and no change.
    void addNewNoteFromContextualMenu(const void* sender = nullptr);
    // A locked board beeps; otherwise the sender's tag 0 to 3 (menu item or control) gives the
    // connection style 1 to 4, anything else style 0 (a plain line).
    void addNewConnectedNoteFromContextualMenu(const CommandSender* sender);
    // With exactly one selected note (else nothing, no beep): a note at the menu location joined
    // to it, arrows by the style, as one step "Add New Connected Note"; then edited in place.
    void addNewConnectedNoteWith(TDRThoughtGroupViewConstants::NoteConnectionStyle style);
    // A locked board beeps; otherwise a background shape: around the selection and behind it when
    // the menu was opened on a selected note, else at the menu location less the text padding with
    // the default shape size, on top; "Add Background Shape"; then it alone is selected. Without a
    // menu location the error "Contextual menu location has been lost" and no change.
    void addNewBackgroundShapeFromContextualMenu(const void* sender = nullptr);
    // copyNotes of the selection with the items stuck to its magnetic shapes, the mouse offset
    // being the menu location less the corner of their union frame. Nothing selected beeps; no
    // menu location logs the error above.
    void copyFromContextualMenu(const void* sender = nullptr);
    // Paste at the menu location: notes by their mouse offset, never stacked, the point not moved
    // aside; other content through pasteText at the location, not centred. A locked board or
    // nothing to paste beeps; no menu location logs the error above.
    void pasteFromContextualMenu(const void* sender = nullptr);

    // ===== Paste of notes and note styles (TDRCoordinatorPasteNotes.cpp,
    // TDRCoordinatorNoteStyleClipboard.cpp) ===============================================================

    // The general pasteboard's first type of allowedPasteTypes(): notes (TDRInternal, else
    // TDRInternalV1) around the centre of the visible rectangle, moved 20 points right and down
    // for each earlier paste found exactly there, stacked below a selected note; anything else
    // through pasteText, centred. A locked board or nothing to paste beeps.
    void paste(const void* sender = nullptr);
    // The transport item's JSON form, else its legacy keyed archive; neither logs "Could not get
    // item from internal clipboard data", beeps and changes nothing.
    void pasteNotes(const QByteArray& data, QPointF at, bool useMouseOffset, bool canStack);
    // The item's notes (rewritten in place) with fresh ids, their corner at `at` less the mouse
    // offset (useMouseOffset) or the centre offset, never below 0; links and labels only among
    // them; with canStack, stacked below a selected note that is no shape. One step, "Paste
    // Note" or "Paste Notes" (main table), that also holds the labels and the stacking; the
    // pasted notes become the selection. No notes: the refusal beep.
    void pasteNotes(const TDRNotesTransportItem& item, QPointF at, bool useMouseOffset, bool canStack);

    // The first selected note's style (default parts) alone on the general pasteboard. Nothing
    // selected beeps; no note there logs "Could not find note to copy style from".
    void copyNoteStyle(const void* sender = nullptr);
    // The pasteboard's style on every selected note as one step "Paste Note Style"
    // (setStyleAttributes). A locked board: nothing; nothing selected beeps; no style logs
    // "Pasteboard has no pasteable note styles" or "Could not get attributes from note during
    // paste".
    void pasteNoteStyle(const void* sender = nullptr);

private:
    // Copies of the notes at the indexes as undo puts them back, in index order, their positions
    // exact; none when an index has no note or the notes cannot be copied
    // (TDRCoordinatorRemoving.cpp).
    static std::optional<Notes> copiesOfNotes(const DataStore& store, const IndexSet& indexes);
    // An arrow as the ids of the note it starts at and the note it points to.
    using Arrow = std::pair<qint64, qint64>;
    // The arrows pointing to the notes at the indexes from the notes they are connected to: every
    // arrow putting them back can give back (TDRCoordinatorAdding.cpp).
    static std::vector<Arrow> arrowsInto(const DataStore& store, const IndexSet& indexes);
    // Whether an arrow is one of these, as the arrows undo gives back.
    static std::function<bool(qint64, qint64)> isAmong(std::vector<Arrow> arrows);
    // insertNotes, an arrow going back from a connected note to an inserted one where
    // arrowBack(from id, to id) says so.
    void insertNotesGivingArrowsBack(const Notes& notes, const IndexSet& indexes, bool fixBackLinks,
                                     const std::function<bool(qint64, qint64)>& arrowBack,
                                     std::optional<std::vector<Label>> labels, bool reload);
    // The paste point moved 20 points right and down while the item's notes, placed by its centre
    // offset, would land exactly on a note of the board (TDRCoordinatorPasteNotes.cpp).
    void adjustOffset(QPointF& point, const TDRNotesTransportItem& noteData) const;
    // The unique id of the connected note whose end-of-edit gap is pending.
    std::optional<qint64> m_newConnectedNoteUniqueID;
    // The two carrying moves' common form (TDRCoordinatorStacking.cpp).
    void moveNotesCurrentlyStackedNearNote(qint64 at, qint64 to, DataStore::NoteStackDirection direction, bool reload);
    // A note of the size in the visible part of the board (TDRCoordinatorPlacement.cpp).
    QPointF positionForNewNote(QSizeF size) const;

    // Where the new-note command puts its note: `position` is none only when the anchor is a
    // note and nothing is selected (nothing is added then); a free spot at (0, 0) still counts.
    struct NewNoteGeometryInfo {
        std::optional<QPointF> position;
        double width = 0.0;
        bool addedBeneathExistingNote = false;
    };
    NewNoteGeometryInfo newNoteGeometryInfo() const;

    // Joins the note just added at newIndex to the notes at `joined`, carrying a replaced line's
    // arrows and label (TDRCoordinatorDoubleClickNote.cpp).
    void joinNewNote(const TDRNote& note, qint64 newIndex, const IndexSet& joined, qint64 nearestIndex, bool replace,
                     TDRThoughtGroupViewConstants::NoteConnectionStyle style);
    // A one-point step as the sizes it leads to, one per index on the board (TDRCoordinatorFontSizes.cpp):
    // writes them to the text notes, and its inverse writes the sizes they replaced, both named
    // "Make Font Bigger".
    void setFontSizesOfStep(const std::vector<double>& sizes, const IndexSet& indexes, bool reload);
    // While the undo manager undoes or redoes, the canvas takes the focus, ending an edit in place.
    void endEditingWhileUndoingOrRedoing(const std::shared_ptr<UndoManager>& undoManager);

    // The note at the index in the store; null without a store or a note there.
    std::shared_ptr<TDRNote> noteAt(qint64 index) const;
    // The same for a query answered before anything else runs: no count of the manager, the store
    // or the note changes, as a layout asks every note of the board several of them. `store`, when
    // given, receives the store it was found in (null without one).
    TDRNote* noteForQuery(qint64 index, const DataStore** store = nullptr) const;
    // Whether `view` is the canvas of this coordinator's data manager.
    bool isOwnCanvas(const TDRThoughtGroupView& view) const;
    // Logs, once per coordinator, that an operation found no data manager or no canvas to drive.
    void reportUnusable(const char* what) const;
    // The two connect commands' work (TDRCoordinatorConnectionCommands.cpp).
    void connectSelectedNotes(bool withArrow);
    // Both drawing-order commands (TDRCoordinatorDrawingOrder.cpp).
    void bringOrSendTo(Presentation presentation);

    // Arranging the selection (TDRCoordinatorAlignment.cpp, …Distribution.cpp, …CentreInShape.cpp).
    void alignSelectedNotes(TDRNoteAlignment alignment); // TDRNote::Alignment
    void distributeSelectedNotes(bool vertically = false);
    void centerInBackgroundShape(Orientation orientation);
    // The selected indexes whose note exists and is not a background shape.
    IndexSet selectedNoteIndexesExcludingBackgroundShapes() const;
    // The planned positions with the items stuck to moved magnetic shapes, applied as one move.
    void moveNotesIncludingEnclosedItems(const std::vector<QPointF>& positions, const IndexSet& indexes);
    // The tag of a menu item or a control; none for any other sender or none.
    // The colour, border and toggle commands' single-value forms (TDRCoordinatorColorCommands.cpp).
    void changeColor(const Color& color);
    void changeBorder(qint64 thickness);
    void changeBorderType(NoteBorderStyle style);
    void setBorderThickness(qint64 thickness, const IndexSet& indexes, bool reload);
    void setFade(bool value, const IndexSet& indexes, bool reload);
    void setShadow(bool value, const IndexSet& indexes, bool reload);
    void setSticky(bool value, const IndexSet& shapeIndexes, bool reload);
    void setBorderType(NoteBorderStyle style, const IndexSet& indexes, bool reload);
    void setBorderColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload);
    enum class NoteFlag { fade, shadow, sticky };
    void toggleFlag(NoteFlag flag);

    // A note the note editor pushed down while the user typed (TDRCoordinatorResizingReports.cpp):
    // where it was before the edit and where the pushes left it. The edit's text step puts it back
    // on undo; it is no step of its own.
    struct EditPush {
        std::weak_ptr<TDRNote> note;
        qint64 index = -1;
        QPointF origin;
        QPointF pushedTo;
    };
    // The pushes of the edit of `edited` that still hold (each note where they left it); forgets
    // them all.
    std::vector<EditPush> takeEditPushes(const std::shared_ptr<TDRNote>& edited);

    std::weak_ptr<TDRDataManager> m_dataManager;
    std::weak_ptr<TDRNote> m_pushingNote; // the note under edit whose growth made m_editPushes
    std::vector<EditPush> m_editPushes;
    bool m_isCreatingDragInfo = false;
    ResizingUndoInfo m_resizingUndoInfo;
    // The undo manager holding one group open from the start of an interactive resize to its end.
    std::weak_ptr<UndoManager> m_resizeUndoGroup;
    std::optional<IndexSet> m_editedLabelNoteIndexes;
    std::optional<QPointF> m_contextualMenuLocation;
    // Pastes and drops refused for a limit so far, so a paste that was refused is not also said
    // to have found nothing.
    quint64 m_inputRefusals = 0;
    // What validation read of the item of the drag under way, over a note (a style's) and over
    // the styles table (a note's), kept until that drag drops or another begins.
    DraggedItemMemo m_styleDraggedOverNotes;
    DraggedItemMemo m_noteDraggedOverStyles;
    // Not yet computed: nullopt; a kept none: an engaged null.
    std::optional<std::shared_ptr<UndoManager>> m_undoManager;
    std::weak_ptr<UndoManager> m_editRunWatched; // the undo manager whose runs end with a layout
    // The edit run the layout may wait for (watched from now on); false outside one.
    bool layoutWaitsForEditRun();
    std::optional<TDRThoughtGroupViewConstants::TextDirection> m_newConnectedNoteAdjustmentType;
    std::optional<QRectF> m_referenceRectForLeftConnectedNote;
    std::weak_ptr<TDRCoordinatorUIDelegate> m_uiDelegate;
    IndexSet m_draggedNoteIndexes;
    IndexSet m_draggedConnectionsIndexes;

    mutable bool m_reportedNoDataManager = false;
    mutable bool m_reportedNoCanvas = false;
};

} // namespace tdr
