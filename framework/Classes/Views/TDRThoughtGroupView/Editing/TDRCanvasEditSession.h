#pragma once
// An edit in place: the editor put over a text note and loaded with its text, font steps on the
// selection (the edited note brought along), and the end of the edit with the text written back
// through the data source. The editor itself, the edited note's index, editability and the
// editor's undo manager are the canvas's published properties; what lives only while an edit
// starts, runs and ends is kept here, with the editor the canvas made and the watch on its frame.
//
// The canvas has a single in-place editor, made with the canvas (createNoteEditor) and kept
// outside the widget tree between edits (an edit makes it a child of the canvas). Assigning
// noteEditor only stores; the canvas does not take ownership of an editor given there. The
// editor's own undo history (noteUndoManager) is made with it: the editor document's undo stack
// offered as an UndoManager (TextDocumentUndoManager), emptied when an edit ends.
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/TextAttributes.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <optional>

class QInputEvent;
class QWidget;

namespace tdr {

class TDRNoteEditor;
class TDRThoughtGroupView;
class UndoManager;

class TDRCanvasEditSession {
public:
    explicit TDRCanvasEditSession(TDRThoughtGroupView& view);
    TDRCanvasEditSession(const TDRCanvasEditSession&) = delete;
    TDRCanvasEditSession& operator=(const TDRCanvasEditSession&) = delete;

    // ---- Starting (TDRCanvasEditSession.cpp, ...EditedText.cpp)
    // Puts the editor over a text note and gives it the keyboard focus: nothing on a static
    // preview, during a quick zoom, or for an index that names no laid-out text note. A running
    // edit is ended first (the canvas takes the focus, which commits it); should that change the
    // number of notes, the index may name another note and nothing more happens. With `select` the
    // note becomes the selection, then the delegate may refuse (no delegate refuses):
    // editedNoteIndex is then -1. Otherwise the note becomes editedNoteIndex, scrolls into view
    // when wholly out of it, and the editor is loaded with attributedStringForNoteBeingEdited,
    // coloured, placed on the note's text rectangle (widened when `resize` allows, see adjust) at
    // the zoom, editable as the canvas is, with all its text selected, a child of the canvas sized
    // to its text, and takes the focus; the board reloads. A mouse `event` puts the caret at the
    // nearest character edge to where it happened instead of selecting all. The note's history in
    // the editor starts empty.
    void editNote(qint64 index, const QInputEvent* event, bool select, bool resize);
    // The text the editor starts from: a copy of the data source's text (rich text), or its string
    // in defaultNoteAttributes (plain text), coloured adjustedForegroundColorForNoteBeingEdited
    // all over when its first character has no colour. Without a data source a line goes to
    // standard output and the text is empty.
    AttributedString attributedStringForNoteBeingEdited(qint64 index) const;
    // The contrasting label colour (black or white) of the edited note's fill, else of the pattern
    // background's average colour (black without one), else of the background colour.
    Color adjustedForegroundColorForNoteBeingEdited() const;
    // Widens the text rectangle of a note showing one line of `string` to defaultNoteWidth (less
    // the padding), at most to one padding short of the canvas's right edge, and raises
    // `changedWidth`; a right-aligned note keeps its right edge and a centred one its centre when
    // the delegate lets auto-sizing move it sideways; a rectangle that would start left of the
    // board ends where it did and starts one padding in. A note of more lines keeps its width.
    void adjust(QRectF& textRect, const AttributedString& string, qint64 index, bool& changedWidth) const;

    // ---- Font sizes of the selection (TDRCanvasEditSessionFontSizes.cpp)
    enum class TZRelativeSize { bigger, smaller };
    // One font step on the selected notes as one undo group of the document: with auto-sizing,
    // pictures 10 points wider or narrower (never below 20), notes fitted to one line recorded
    // before the data source's step and re-fitted after it (growing for bigger, shrinking for
    // smaller, anchored by their alignment); the editor brought to the note's new size (a size of
    // 0 ends the edit) and put on the new text rectangle; one reload, then updateSelectedFont.
    // Nothing on a locked board, a static preview or without a data source.
    void changeFontToSize(TZRelativeSize size);
    // Every run of the edited text at `size` (one step of the editor's history); an empty text
    // gets it for typing. Raises noteEditorFontSizeDidChangeWhileEditing; nothing without an edit.
    void updateNoteEditorFontToHaveSize(double size);
    // The edited text's size changed during the edit: ending it fits the note even when the
    // characters are the same.
    bool noteEditorFontSizeDidChangeWhileEditing() const { return m_noteEditorFontSizeDidChangeWhileEditing; }
    void setNoteEditorFontSizeDidChangeWhileEditing(bool changed) { m_noteEditorFontSizeDidChangeWhileEditing = changed; }

    // ---- Ending (TDRCanvasEditSessionEnding.cpp)
    // The editor lost the focus to `newFocus` (may be null). Ignored for another editor, without a
    // data source, or for an edited index without a laid-out rectangle, and while the focus went to
    // a popup window other than the canvas's (the edit goes on). Otherwise the text is written back
    // through the data source as one undo step of the document (an emptied note removed, after the
    // delegate hears of it; nothing stored on a locked board), the note fitted to it, the editor
    // taken away and emptied, editedNoteIndex -1, the canvas focused, the note undo stack emptied
    // and the board reloaded. A press on the edited note's left or right resize handle (the press
    // being handled) commits the laid-out frame instead of fitting.
    void textDidEndEditing(TDRNoteEditor* editor, QWidget* newFocus);
    // Ends an edit under way without storing its text, as when the document reads its file again:
    // the editor taken away and emptied, editedNoteIndex -1, the note undo stack emptied, the canvas
    // focused. Nothing reaches the data source or the document's undo manager; the caller reloads.
    void discardEditing();
    // The board point of the mouse press the canvas is handling, none outside one.
    void setMousePressBeingHandled(std::optional<QPointF> point) { m_mousePressBeingHandled = point; }
    // The editor's undo manager: noteUndoManager for the canvas's editor, none for another.
    UndoManager* undoManagerFor(const QWidget* textView) const;
    // The editor's rich text as the note stores it, `stored` being the note's text now: fonts
    // consolidated to the default family, and the contrasting colour the edit began with taken off
    // again when the note has no colour of its own.
    AttributedString noteEditorTextForStoring(const TDRNoteEditor& editor, const AttributedString& stored) const;
    // The edited note's index and the editor's text as ending the edit would store it, for a save
    // to carry while the edit stays open; reads the editor and changes nothing. None outside an
    // edit, on a locked board, for plain text (nothing is stored then), while the text is empty
    // (the note would go) or the one the note stores.
    std::optional<TDRThoughtGroupViewInterface::TextBeingEdited> textBeingEdited() const;
    // A plain click on a link in the edited text: a web link opens (LinkOpening: asking first for
    // schemes other than http, https and mailto), answering whether it opened; a link given as text
    // is left to the editor (false).
    static bool clickedOnLink(const TextLink& link);
    // Return (keypad = false) or keypad Enter in the editor: true when it ended the edit instead of
    // breaking the line (Return only with returnEndsEditing).
    bool noteEditorInsertNewlineEndsEditing(const QWidget* textView, bool keypad);

    // ---- The editor in place (TDRThoughtGroupViewNoteEditor.cpp, ...Construction.cpp, ...Properties.cpp)
    // The editor createNoteEditor made, which the canvas owns; null for none.
    TDRNoteEditor* madeNoteEditor() const;
    void setMadeNoteEditor(TDRNoteEditor* editor);
    // Follows the current note editor's frame changes instead of the previous editor's: a change
    // of an editor in the widget tree goes to the frame follow-up (TDRCanvasFrameFollowing).
    void watchNoteEditorFrame(QWidget* previousEditor);
    // Teardown: stops watching the editor's frame, deletes the editor the canvas made, and leaves
    // an editor given from outside to its owner.
    void releaseNoteEditor();
    // The editor is shown over the canvas (an edit is under way).
    bool isNoteEditorPlaced() const;
    // The note editor's frame in board points.
    QRectF noteEditorFrame() const;

private:
    void loadNoteEditor(TDRNoteEditor& editor, qint64 index, const AttributedString& text, const QRectF& frame);
    void colourNoteEditorRichText(TDRNoteEditor& editor, qint64 index, const AttributedString& text);
    void colourNoteEditorPlainText(TDRNoteEditor& editor, qint64 index);
    void placeNoteEditorCaret(TDRNoteEditor& editor, const QInputEvent& event);
    // From the start of an edit to its end, each change of the editor's text is posted
    // (noteEditorTextDidChangeNotification).
    void watchTyping(TDRNoteEditor& editor);
    void stopWatchingTyping();
    void writeBackEditedText(TDRNoteEditor& editor, qint64 index, bool handleClick, bool& noteRemoved);
    // The press being handled hit the note's left or right resize handle.
    bool endsAtResizeHandle(qint64 index) const;

    TDRThoughtGroupView& m_view;
    std::optional<QPointF> m_mousePressBeingHandled;
    bool m_isEndingEdit = false; // hiding the editor moves the focus again
    bool m_noteEditorFontSizeDidChangeWhileEditing = false;
    QPointer<TDRNoteEditor> m_madeNoteEditor; // the editor createNoteEditor made, owned by the canvas
    QMetaObject::Connection m_noteEditorFrameWatch;
    QMetaObject::Connection m_typingWatch;
};

} // namespace tdr
