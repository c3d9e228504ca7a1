// The application's face of the canvas: plain values in and out, forwarded to the canvas's own
// operations. Nothing here keeps state.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/NSRange.h"

namespace tdr {

namespace {

// The platform's text-movement codes for the arrow keys.
constexpr int leftTextMovement = 0x13;
constexpr int rightTextMovement = 0x14;
constexpr int upTextMovement = 0x15;
constexpr int downTextMovement = 0x16;

} // namespace

std::optional<QString> TDRThoughtGroupView::string(const IndexSet& indexes,
                                                   const std::optional<QString>& separator) const
{
    return stringInfo(indexes, separator, std::nullopt).string;
}

std::optional<AttributedString> TDRThoughtGroupView::attributedString(const IndexSet& indexes,
                                                                      const std::optional<QString>& separator) const
{
    return stringInfo(indexes, separator, std::nullopt).attributedString;
}

double TDRThoughtGroupView::defaultNewNoteHeightForFontSize(double fontSize) const
{
    // Never zero: a caller tells "no height" by the not-found value.
    return defaultNewNoteHeight(fontSize).value_or(double(NSNotFound));
}

IndexSet TDRThoughtGroupView::indexesOfItemsStuckToBackgroundShapeAtIndex(qint64 index,
                                                                         bool treatAllShapesAsSticky) const
{
    return indexesOfItemsStuckToBackgroundShape(index, treatAllShapesAsSticky).value_or(IndexSet());
}

std::optional<QString> TDRThoughtGroupView::stringForNotesAtIndexes(const IndexSet& indexes,
                                                                    const std::optional<QString>& separator) const
{
    return string(indexes, separator);
}

std::optional<AttributedString> TDRThoughtGroupView::attributedStringForNotesAtIndexes(
    const IndexSet& indexes, const std::optional<QString>& separator) const
{
    return attributedString(indexes, separator);
}

void TDRThoughtGroupView::bridgedSetScaleFactor(double scale)
{
    setScaleFactor(scale, true, false);
}

void TDRThoughtGroupView::setNoteEditorAlignmentWith(int alignment)
{
    const bool named = alignment >= int(NSTextAlignment::left) && alignment <= int(NSTextAlignment::natural);
    setNoteEditorAlignment(named ? NSTextAlignment(alignment) : NSTextAlignment::natural);
}

// The platform's left, right, up and down text movements (0x13 to 0x16) as the directions left,
// right, top and bottom; any other code answers an empty array.
std::vector<qint64> TDRThoughtGroupView::indexArrayFromIndexes(const IndexSet& indexes, int textMovement) const
{
    switch (textMovement) {
    case leftTextMovement: return indexArray(indexes, TextDirection::left);
    case rightTextMovement: return indexArray(indexes, TextDirection::right);
    case upTextMovement: return indexArray(indexes, TextDirection::top);
    case downTextMovement: return indexArray(indexes, TextDirection::bottom);
    default: return {};
    }
}

} // namespace tdr
