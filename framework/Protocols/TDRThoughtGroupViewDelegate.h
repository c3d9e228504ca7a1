#pragma once
// What the board canvas (TDRThoughtGroupView) asks of its delegate about each note's appearance,
// and what it reports of the user's actions.
//
// Every operation is required and the order below is the published order. Each is named by the
// first label of its selector after the canvas argument; the canvas is the first argument of all
// but thoughtGroupViewSelectionDidChange, which gets the notification the canvas posted. The
// canvas asks the styling questions again on every layout and drawing pass and keeps no answer
// beyond what its layout bakes into the note rectangles. Main thread only.
#include "Protocols/TDRTGVConstants.h"

#include <QString>
#include <QtGlobal>
#include <qnamespace.h>

#include <cstdint>
#include <memory>
#include <optional>

class QContextMenuEvent;
class QFont;
class QMenu;

namespace tdr {

class Color;
class IndexSet;
class TDRNoteEditor;
class TDRThoughtGroupView;
struct Notification;
struct PasteRefusal;
enum class ArrowStyle : std::int64_t;
enum class NSTextAlignment : int;

class TDRThoughtGroupViewDelegate {
public:
    virtual ~TDRThoughtGroupViewDelegate() = default;

    // 1. A single click on a note is about to act: the note it acts on. Another index replaces
    //    the clicked one; -1 with neither Shift nor Ctrl held clears the selection.
    virtual qint64 willClickSelectedNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 2. Every selection change of the canvas ("OldSelection" in the user info holds the previous
    //    selection). The canvas forwards it once the delegate is set.
    virtual void thoughtGroupViewSelectionDidChange(const Notification& notification) = 0;
    // 3. Shift-click on a note: a non-empty answer becomes the selection; none or an empty set
    //    leaves the click to the canvas.
    virtual std::optional<IndexSet> shiftClickSelectionForClickOnNoteAtIndex(TDRThoughtGroupView& view,
                                                                             qint64 index) = 0;
    // 4. The note to select next in a direction; -1 leaves the choice to the canvas.
    virtual qint64 nextNoteToSelectInDirection(TDRThoughtGroupView& view,
                                               TDRThoughtGroupViewConstants::TextDirection direction) = 0;
    // 5. The in-place editor changed height: the new height minus the note's laid-out height.
    virtual void noteEditorDidChangeHeightAtIndex(TDRThoughtGroupView& view, qint64 index, double baselineChange) = 0;
    // 6. The selection's font for the font panel, or none; `isMultiple` is set when the
    //    selection holds more than one font.
    virtual std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(TDRThoughtGroupView& view,
                                                                          bool& isMultiple) = 0;
    // 7. An interactive resize of the note begins.
    virtual void willStartResizingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 8. The interactive resize of the note ended.
    virtual void didEndResizingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 9. The note's own text colour, or none.
    virtual std::optional<Color> textColorForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 10. Border width in points.
    virtual qint64 borderThicknessForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 11. Border style.
    virtual NoteBorderStyle borderTypeForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 12. Border colour, or none.
    virtual std::optional<Color> borderColorForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 13. Fill colour, or none.
    virtual std::optional<Color> fillColorForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 14. Paragraph alignment of the note's text.
    virtual NSTextAlignment textAlignmentForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 15. Whether fitting the note's width to its text may move it sideways.
    virtual bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 16. Head indent of the note's text in points.
    virtual double textIndentForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 17. Width of one indent step.
    virtual double defaultIndentIntervalForThoughtGroupView(TDRThoughtGroupView& view) = 0;
    // 18. Asked on Tab with a non-empty selection on an editable canvas; false drops the key.
    virtual bool canIndentNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) = 0;
    // 19. Arrow heads of the connection between the two notes.
    virtual ArrowStyle arrowStyleForLineFromNoteAtIndex(TDRThoughtGroupView& view, qint64 fromIndex,
                                                        qint64 toIndex) = 0;
    // 20. Declared for adopters; the canvas never sends it.
    virtual void textColorDidChangeToColor(TDRThoughtGroupView& view, const Color& color, qint64 index) = 0;
    // 21. Whether the note is drawn faded.
    virtual bool fadeNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 22. Whether the note casts a shadow.
    virtual bool noteHasShadowAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 23. The contextual menu for the clicked notes, or none; the canvas owns the menu it gets.
    virtual std::unique_ptr<QMenu> contextualMenuForNoteIndexes(TDRThoughtGroupView& view, const IndexSet& indexes,
                                                                const QContextMenuEvent& event) = 0;
    // 24. Tool tip text of a note, or none.
    virtual std::optional<QString> toolTipForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 25. Asked before in-place editing starts; false refuses the edit.
    virtual bool shouldEditNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 26. In-place editing of the note ended.
    virtual void didEndEditingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 27. The note editor pasted from the clipboard.
    virtual void noteEditorDidReadSelectionFromPasteboard(TDRThoughtGroupView& view, TDRNoteEditor& textView) = 0;
    // 28. Return was pressed while the canvas itself had the keyboard focus.
    virtual void thoughtGroupViewDidReceiveReturnKeyEvent(TDRThoughtGroupView& view,
                                                          Qt::KeyboardModifiers modifierFlags) = 0;
    // 29. Tab (when canIndentNotesAtIndexes allowed it) or Shift-Tab on the selection.
    virtual void didReceiveTabKeyEvent(TDRThoughtGroupView& view, bool isBackTab, const IndexSet& indexes) = 0;
    // 30. The note editor refused a paste or a drop whole, as it passed a bound: tell the user
    //     which (the editor read nothing).
    virtual void noteEditorDidRefusePaste(TDRThoughtGroupView& view, TDRNoteEditor& textView,
                                          const PasteRefusal& refusal) = 0;

protected:
    TDRThoughtGroupViewDelegate() = default;
    TDRThoughtGroupViewDelegate(const TDRThoughtGroupViewDelegate&) = default;
    TDRThoughtGroupViewDelegate& operator=(const TDRThoughtGroupViewDelegate&) = default;
};

} // namespace tdr
