// Whether a note has the size auto-fit would give it. The document records the answers of
// isAutoFittedItemAtIndex and fits recorded items again after loading; styles and font sizes keep
// one-line notes fitted. Nothing here changes anything.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/MeasuredHeightMemo.h"
#include "Platform/AttributedString.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <cmath>

namespace tdr {

bool TDRThoughtGroupView::isAutoFittedItemAtIndex(qint64 index) const
{
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect)
        return false;
    switch (noteType(index)) {
    case NoteType::backgroundShape: {
        const std::optional<IndexSet> stuck = indexesOfItemsStuckToBackgroundShape(index, true);
        if (!stuck || stuck->isEmpty())
            return false;
        // Sizes only, to whole points: a shape moved away from its items still counts.
        const QRectF enclosing = backgroundShapeRectEnclosingNotes(*stuck);
        return std::floor(enclosing.width()) == std::floor(rect->width())
            && std::floor(enclosing.height()) == std::floor(rect->height());
    }
    case NoteType::text:
        // Remembered while the text stays as it is: every save asks every note.
        return std::floor(widthForNoteText(fittedNoteText(index), 0.0)) == std::floor(rect->width());
    default:
        return false;
    }
}

bool TDRThoughtGroupView::isSingleLineAutoFittedNote(qint64 index) const
{
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect)
        return false;
    // The data source always answers a formatted text (an empty one for a note without text).
    const AttributedString text =
        m_dataSource ? m_dataSource->attributedStringValueForNoteAtIndex(asked(), index) : AttributedString();
    const double width = rect->width();
    return heightForNote(text, width) == unwrappedNoteHeight(text) && widthForNote(text, 0.0) == width;
}

bool TDRThoughtGroupView::textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const
{
    const AttributedString text = std::holds_alternative<AttributedString>(value)
                                      ? std::get<AttributedString>(value)
                                      : AttributedString(std::get<QString>(value), attributesForNote(index));
    const double width = m_dataSource ? m_dataSource->widthOfNoteAtIndex(asked(), index) : 0.0;
    return heightForNote(text, width) == unwrappedNoteHeight(text) && widthForNote(text, 0.0) == width;
}

} // namespace tdr
