#pragma once
// An edit in place: the editor put over a text note and loaded with its text, font steps on the
// selection (the edited note brought along), and the end of the edit with the text written back
// through the data source. The editor itself, the edited note's index, editability and the
// editor's undo manager are the canvas's published properties; what lives only while an edit
// starts, runs and ends is kept here.
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/TextAttributes.h"

#include <QPointF>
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
    // Puts the editor over a text note (TDRThoughtGroupView::editNote says how).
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
    // The editor lost the focus (TDRThoughtGroupView::textDidEndEditing says how).
    void textDidEndEditing(TDRNoteEditor* editor, QWidget* newFocus);
    // Ends an edit under way without storing its text (TDRThoughtGroupView::discardEditing).
    void discardEditing();
    // The board point of the mouse press the canvas is handling, none outside one.
    void setMousePressBeingHandled(std::optional<QPointF> point) { m_mousePressBeingHandled = point; }
    // The editor's undo manager: noteUndoManager for the canvas's editor, none for another.
    UndoManager* undoManagerFor(const QWidget* textView) const;
    // The editor's rich text as the note stores it, `stored` being the note's text now: fonts
    // consolidated to the default family, and the contrasting colour the edit began with taken off
    // again when the note has no colour of its own.
    AttributedString noteEditorTextForStoring(const TDRNoteEditor& editor, const AttributedString& stored) const;
    // A plain click on a link in the edited text: a web link opens (LinkOpening: asking first for
    // schemes other than http, https and mailto), answering whether it opened; a link given as text
    // is left to the editor (false).
    static bool clickedOnLink(const TextLink& link);
    // Return (keypad = false) or keypad Enter in the editor: true when it ended the edit instead of
    // breaking the line (Return only with returnEndsEditing).
    bool noteEditorInsertNewlineEndsEditing(const QWidget* textView, bool keypad);

private:
    void loadNoteEditor(TDRNoteEditor& editor, qint64 index, const AttributedString& text, const QRectF& frame);
    void colourNoteEditorRichText(TDRNoteEditor& editor, qint64 index, const AttributedString& text);
    void colourNoteEditorPlainText(TDRNoteEditor& editor, qint64 index);
    void placeNoteEditorCaret(TDRNoteEditor& editor, const QInputEvent& event);
    void writeBackEditedText(TDRNoteEditor& editor, qint64 index, bool handleClick, bool& noteRemoved);
    // The press being handled hit the note's left or right resize handle.
    bool endsAtResizeHandle(qint64 index) const;

    TDRThoughtGroupView& m_view;
    std::optional<QPointF> m_mousePressBeingHandled;
    bool m_isEndingEdit = false; // hiding the editor moves the focus again
    bool m_noteEditorFontSizeDidChangeWhileEditing = false;
};

} // namespace tdr
