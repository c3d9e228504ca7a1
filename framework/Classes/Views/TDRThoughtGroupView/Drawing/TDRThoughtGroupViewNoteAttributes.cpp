// What a note is and how its plain text looks: its kind, its text attributes, its default text
// colour and alignment, and the height of a new one-line note.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

namespace {

// The one letter a line's height is measured with; one object, so measuring memos know it again.
const QString& oneLetter()
{
    static const QString letter = QStringLiteral("H");
    return letter;
}

} // namespace

TDRThoughtGroupView::NoteType TDRThoughtGroupView::noteType(qint64 index) const
{
    if (!m_dataSource)
        return NoteType::text;
    if (m_dataSource->isBackgroundShapeAtIndex(asked(), index))
        return NoteType::backgroundShape;
    if (m_dataSource->isImageNoteAtIndex(asked(), index))
        return NoteType::image;
    return NoteType::text;
}

TextAttributes TDRThoughtGroupView::attributesForNote(qint64 index) const
{
    TextAttributes attributes = m_defaultNoteAttributes;
    const double size = m_dataSource ? m_dataSource->fontSizeOfNoteAtIndex(asked(), index) : 0.0;
    if (size > 0.0)
        attributes.font = attributes.font ? fontWithSize(*attributes.font, size) : NSFont::defaultFont(size);
    if (m_delegate) {
        if (const std::optional<Color> color = m_delegate->textColorForNoteAtIndex(asked(), index))
            attributes.foregroundColor = asked().performAsCurrentDrawingAppearance([&color] { return *color; });
    }
    // A copy of the default style, or a new one; the default attributes keep theirs.
    ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle());
    if (m_delegate) {
        style.alignment = m_delegate->textAlignmentForNoteAtIndex(asked(), index);
        const double indent = m_delegate->textIndentForNoteAtIndex(asked(), index);
        if (indent > -1.0) {
            style.firstLineHeadIndent = indent;
            style.headIndent = indent;
        }
    }
    attributes.paragraphStyle = style;
    return attributes;
}

Color TDRThoughtGroupView::defaultTextColorForNote(qint64 index) const
{
    if (m_defaultNoteAttributes.foregroundColor)
        return *m_defaultNoteAttributes.foregroundColor;
    if (m_delegate) {
        if (const std::optional<Color> fill = m_delegate->fillColorForNoteAtIndex(asked(), index))
            return contrastingLabelColor(asked().performAsCurrentDrawingAppearance([&fill] { return *fill; }));
    }
    if (hasPatternImage(m_backgroundColor))
        return Color::blackColor();
    return contrastingLabelColor(m_backgroundColor);
}

NSTextAlignment TDRThoughtGroupView::textAlignment(qint64 index) const
{
    const NSTextAlignment alignment =
        m_delegate ? m_delegate->textAlignmentForNoteAtIndex(asked(), index) : NSTextAlignment::natural;
    if (alignment != NSTextAlignment::natural)
        return alignment;
    return m_usesRightToLeftTextDirection ? NSTextAlignment::right : NSTextAlignment::left;
}

std::optional<double> TDRThoughtGroupView::defaultNewNoteHeight(double fontSize) const
{
    const double size = fontSize > 0.0 ? fontSize : 12.0;
    TextAttributes attributes = m_defaultNoteAttributes;
    // Qt always makes a font, so there is always an answer here.
    attributes.font = attributes.font ? fontWithSize(*attributes.font, size) : NSFont::defaultFont(size);
    return heightForNote(attributes, m_defaultNoteWidth - 2 * m_textNotePadding.width());
}

double TDRThoughtGroupView::defaultNewNoteHeight() const
{
    return heightForNote(m_defaultNoteAttributes, m_defaultNoteWidth - 2 * m_textNotePadding.width());
}

// ---- Measuring ----------------------------------------------------------------------------------------

double TDRThoughtGroupView::heightForNote(const TextAttributes& attributes, double width) const
{
    return m_layout->measuredHeight(oneLetter(), attributes, width) + 2 * m_textNotePadding.height();
}

} // namespace tdr
