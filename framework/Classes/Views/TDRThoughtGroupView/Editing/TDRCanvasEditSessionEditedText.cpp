// The text an edit starts from and the colours the editor shows it in.
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdio>

namespace tdr {

// Called by editNote once editedNoteIndex is set, since the colour step below asks for the fill of
// that index and not of `index`.
AttributedString TDRCanvasEditSession::attributedStringForNoteBeingEdited(qint64 index) const
{
    // The empty text returned here also keeps editNote from widening the note, as it calls adjust
    // only for text that is not empty.
    if (!m_view.dataSource()) {
        std::fputs("attributedStringForNoteBeingEdited(at:) There is no datasource\n", stdout);
        std::fflush(stdout);
        return AttributedString();
    }
    // A copy of whatever the data source answers: recolouring it never reaches the source's own
    // text, and no kind of answer leaves the editor empty.
    AttributedString text = m_view.isRichText()
        ? m_view.dataSource()->attributedStringValueForNoteAtIndex(m_view, index)
        : AttributedString(m_view.dataSource()->stringValueForNoteAtIndex(m_view, index), m_view.defaultNoteAttributes());
    // The emptiness test comes first because attributes(0) needs a character. That first character
    // decides for the whole text: if it has a colour, later runs without one stay as they are.
    if (!text.isEmpty() && !text.attributes(0).foregroundColor)
        setForegroundColor(text, adjustedForegroundColorForNoteBeingEdited());
    return text;
}

// noteEditorTextForStoring calls this again at the end of an edit and strips the runs whose colour
// equals the result, so it must give the same colour then as at the start. editedNoteIndex
// therefore has to stay set until the text is written back.
Color TDRCanvasEditSession::adjustedForegroundColorForNoteBeingEdited() const
{
    std::optional<Color> base =
        m_view.delegate() ? m_view.delegate()->fillColorForNoteAtIndex(m_view, m_view.editedNoteIndex()) : std::nullopt;
    if (!base) {
        const TDRCanvasRenderer& renderer = m_view.renderer();
        base = renderer.hasPatternImageBackground()
            ? renderer.backgroundColorPatternImageAverageColor().value_or(Color::blackColor())
                                           : m_view.backgroundColor();
    }
    return contrastingLabelColor(*base);
}

// Expects the text attributedStringForNoteBeingEdited made, already loaded into the editor's
// document. The first character's colour, or the note's own attributes when there is no text, sets
// the caret and selection colours.
void TDRCanvasEditSession::colourNoteEditorRichText(TDRNoteEditor& editor, qint64 index, const AttributedString& text)
{
    const TextAttributes base = text.isEmpty() ? m_view.attributesForNote(index) : text.attributes(0);
    Color colour;
    if (base.foregroundColor) {
        colour = *base.foregroundColor;
    } else {
        // The same fill or background colour that loadNoteEditor puts behind the text, so the
        // caret contrasts with what the editor shows.
        const std::optional<Color> fill =
            m_view.delegate() ? m_view.delegate()->fillColorForNoteAtIndex(m_view, m_view.editedNoteIndex()) : std::nullopt;
        colour = contrastingLabelColor(fill.value_or(m_view.backgroundColor()));
    }
    // An empty document has no run to carry font and colour, so they are given as typing
    // attributes for the first characters typed.
    if (text.isEmpty()) {
        TextAttributes typing = base;
        typing.foregroundColor = colour;
        editor.setTypingAttributes(typing);
    }
    editor.setInsertionPointColor(colour);
    // The system's colours for selected text, with black text where they would not show on white.
    const QPalette system = QGuiApplication::palette();
    editor.setSelectedTextColors(system.color(QPalette::Active, QPalette::Highlight),
                                 contrastsWithWhite(colour) ? system.color(QPalette::Active, QPalette::HighlightedText)
                                                            : QColor(Qt::black));
}

// Font and colour here are for display only: ending a plain-text edit stores toPlainText, which
// carries neither.
void TDRCanvasEditSession::colourNoteEditorPlainText(TDRNoteEditor& editor, qint64 index)
{
    const TextAttributes attributes = m_view.attributesForNote(index);
    const Color colour = attributes.foregroundColor.value_or(m_view.defaultTextColorForNote(index));
    editor.setTextFont(attributes.font.value_or(NSFont::defaultFont(0)));
    editor.setTextColor(colour);
    editor.setInsertionPointColor(colour);
}

} // namespace tdr
