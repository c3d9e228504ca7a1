#pragma once
// The board's shared vocabulary: note border styles and their names, the canvas's notification
// names, note kinds, connection styles, directions, the kinds of selection, drag and resize, the
// fixed note geometry values, and two layout numbers for imported text.
//
// The canvas class derives from TDRThoughtGroupViewConstants, so every name here is also
// TDRThoughtGroupView::name; code below the views (models, data store, coordinator) uses the
// constants struct and does not need the canvas. Border styles (Extensions/NoteBorderStyle.h) stay
// at namespace level as well, because the model and the file formats store them.
#include "Extensions/NoteBorderStyle.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tdr {

struct TDRThoughtGroupViewConstants {
    using NoteBorderStyle = tdr::NoteBorderStyle;
    using NoteBorderStyleName = tdr::NoteBorderStyleName;

    // Notifications the canvas posts on the default centre, with itself as sender. Each constant is
    // both the name the canvas posts with and the text the application observes.
    // The selected note indexes changed; user info "OldSelection": the previous index set.
    static constexpr QLatin1String selectionDidChangeNotification{"TDRThoughtGroupViewSelectionDidChangeNotification"};
    // At the end of reloadData.
    static constexpr QLatin1String didReloadNotification{"TDRThoughtGroupViewDidReloadNotification"};
    // After a new scale has been applied and the canvas has reloaded.
    static constexpr QLatin1String scaleDidChangeNotification{"TDRThoughtGroupViewScaleDidChangeNotification"};
    // After the shared selected font has been set from the delegate's answer.
    static constexpr QLatin1String didUpdateSelectedFontNotification{
        "TDRThoughtGroupViewDidUpdateSelectedFontNotification"};
    // Movement mode of the arrow keys really changed on an editable canvas.
    static constexpr QLatin1String didChangeArrowKeysBehaviorNotification{
        "TDRThoughtGroupViewDidChangeArrowKeysBehaviorNotification"};
    // Just before the index of the note edited in place changes.
    static constexpr QLatin1String editedNoteDidChangeNotification{
        "TDRThoughtGroupViewEditedNoteDidChangeNotification"};
    // The text in the note editor changed during an edit (typed, pasted, formatted, undone): the
    // note does not hold it until the edit ends. Not for loading the editor or emptying it.
    static constexpr QLatin1String noteEditorTextDidChangeNotification{
        "TDRThoughtGroupViewNoteEditorTextDidChangeNotification"};

    // The kinds of note, as an option set. Every note is exactly one kind; sets of kinds filter
    // hit-testing, marquee selection, drawing orders and exports. Any raw value makes a set:
    // NoteType{raw}.
    enum class NoteType : std::int64_t {
        image = 1,
        backgroundShape = 2,
        text = 4,
        all = 7,
    };
    friend constexpr NoteType operator|(NoteType a, NoteType b) { return NoteType(rawValue(a) | rawValue(b)); }
    friend constexpr NoteType operator&(NoteType a, NoteType b) { return NoteType(rawValue(a) & rawValue(b)); }
    friend constexpr std::int64_t rawValue(NoteType set) { return static_cast<std::int64_t>(set); }
    // True when every kind of `members` is in `set`.
    friend constexpr bool contains(NoteType set, NoteType members) { return (set & members) == members; }

    // How a note created from existing notes is joined to them. The new note is always connected to
    // them; the style decides only the arrows.
    enum class NoteConnectionStyle : std::int64_t {
        none = 0,
        line = 1,
        arrowToNewNote = 2,   // each existing note points to the new one
        arrowFromNewNote = 3, // the new note points to each existing one
        arrowsBothWays = 4,
    };
    friend constexpr std::int64_t rawValue(NoteConnectionStyle style) { return static_cast<std::int64_t>(style); }

    // Which connections one drawing pass draws.
    enum class NoteConnectionDrawingMethod {
        betweenAll,
        betweenShapesOnly,             // both ends background shapes
        betweenNotesAndNotesAndShapes, // at least one end not a background shape
    };

    // Directions of keyboard moves, selections and connected-note placement. The numbers are the ones
    // the delegate and the application exchange.
    enum class TextDirection : int {
        none = -1,
        left = 0,
        right = 1,
        top = 2,
        bottom = 3,
    };

    // How a marquee drag acts on the selection.
    enum class SelectionType {
        selectCurrentOnly,
        addToSelection,
        subtractFromSelection,
    };

    // What a mouse drag that began on the canvas does.
    enum class TDRThoughtGroupDragType {
        marqueeSelect,
        dragNotes,
        resizeNote,
    };

    // The edge or corner an interactive resize moves; none means no resize.
    enum class ResizeType {
        none,
        left,
        right,
        top,
        bottom,
        topLeft,
        topRight,
        bottomLeft,
        bottomRight,
    };

    // ---- Note geometry, in board points; each is also the canvas's class getter of that name ----
    // Horizontal padding of a background shape.
    static constexpr double noteGeometryShapeXPadding = 5.0;
    static constexpr double noteGeometryMinimumNoteWidth = 20.0;
    static constexpr double noteGeometryMinimumShapeHeight = 20.0;
    static constexpr double noteGeometryMaximumBorderThickness = 5.0;
    // The selection outline.
    static constexpr double noteGeometrySelectionBorderThickness = 3.0;
    // The rounded border's corners.
    static constexpr double noteGeometryBorderCornerRadius = 11.0;
    // Tooth length and depth of the jagged border; bubble width of the cloud border.
    static constexpr double noteGeometryBorderZig = 12.0;
    static constexpr double noteGeometryBorderZag = 4.0;
    static constexpr double noteGeometryBorderBubble = 10.0;
    // The corner zone in which a drag resizes a note.
    static constexpr double noteGeometryCornerDragZoneSize = 16.0;
    // Margin around the notes in the picture of the whole board.
    static constexpr double noteGeometryImageMapBorder = 10.0;

    // The gap the text import leaves between one new note and the next placed below it.
    static constexpr double stackTolerance = 6.0;
    // The smallest width of a note made by the text import.
    static constexpr double textImportWidth = 400.0;
};

inline constexpr std::array<TDRThoughtGroupViewConstants::ResizeType, 9> allResizeTypes = {
    TDRThoughtGroupViewConstants::ResizeType::none,       TDRThoughtGroupViewConstants::ResizeType::left,
    TDRThoughtGroupViewConstants::ResizeType::right,      TDRThoughtGroupViewConstants::ResizeType::top,
    TDRThoughtGroupViewConstants::ResizeType::bottom,     TDRThoughtGroupViewConstants::ResizeType::topLeft,
    TDRThoughtGroupViewConstants::ResizeType::topRight,   TDRThoughtGroupViewConstants::ResizeType::bottomLeft,
    TDRThoughtGroupViewConstants::ResizeType::bottomRight,
};

// The connection style for a stored or passed number 0 to 4; none for any other number.
std::optional<TDRThoughtGroupViewConstants::NoteConnectionStyle> noteConnectionStyleFromRawValue(std::int64_t rawValue);

// The style a double-click sends: Command and Shift both ways, else Command and Option arrow from the
// new note, else Option arrow to it, else Command a plain line, else none.
TDRThoughtGroupViewConstants::NoteConnectionStyle noteConnectionStyleForDoubleClick(bool command, bool shift,
                                                                                    bool option);

// The style the contextual menu sends: tags 0 to 3 give line to arrowsBothWays, any other tag none.
TDRThoughtGroupViewConstants::NoteConnectionStyle noteConnectionStyleForMenuItemTag(std::int64_t tag);

// A marquee replaces the selection with Shift and Option both held or both not held, adds with
// Shift alone and subtracts with Option alone.
TDRThoughtGroupViewConstants::SelectionType selectionTypeForModifiers(bool shift, bool option);

// -1 for none, 0 to 3 for left, right, top, bottom.
constexpr int toInt(TDRThoughtGroupViewConstants::TextDirection direction) { return static_cast<int>(direction); }

// Left for 0, right for 1, top for 2, bottom for 3; none for every other number, -1 included.
std::optional<TDRThoughtGroupViewConstants::TextDirection> textDirectionFromInt(std::int64_t value);

// Left and right swap, top and bottom swap; none stays none.
TDRThoughtGroupViewConstants::TextDirection opposite(TDRThoughtGroupViewConstants::TextDirection direction);

} // namespace tdr
