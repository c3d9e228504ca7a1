// The application's forms of the coordinator's setters: plain values in, converted, and handed to
// the operation of the same name. Nothing here keeps state, registers undo or posts. This file: the
// lists of numbers and the appearance setters; note styles in TDRCoordinatorBridgingStyles.cpp,
// notes, labels and positions in TDRCoordinatorBridgingNotes.cpp.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/qt/BridgedValues.h"

#include "Extensions/SimpleLogger.h"
#include "Platform/Color.h"

namespace tdr {

void TDRCoordinator::bridgedSetFontSizes(const std::optional<QVariantList>& sizes,
                                         const std::optional<IndexSet>& indexes, bool reload)
{
    // A missing list and an empty one look the same to setFontSizes. An unreadable element is
    // dropped without touching the indexes: 12, a text and 14 arrive as two sizes, with 14 in
    // second place.
    setFontSizes(bridged::doubles(sizes), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetFadeValues(const std::optional<QVariantList>& values,
                                          const std::optional<IndexSet>& indexes, bool reload)
{
    // Any number but 0 switches the flag on, so 0.5 and -1 both arrive as true.
    setFadeValues(bridged::flags(values), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetShadowValues(const std::optional<QVariantList>& values,
                                            const std::optional<IndexSet>& indexes, bool reload)
{
    setShadowValues(bridged::flags(values), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetStickyValues(const std::optional<QVariantList>& values,
                                            const std::optional<IndexSet>& indexes, bool reload)
{
    // An element that is neither number nor Boolean is left out instead of read as false, so fewer
    // flags than indexes can arrive.
    setStickyValues(bridged::flags(values), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetBorderThicknesses(const std::optional<QVariantList>& thicknesses,
                                                 const std::optional<IndexSet>& indexes, bool reload)
{
    // Fractions are cut, not rounded: 2.7 arrives as 2. A negative thickness is passed on as it
    // is.
    setBorderThicknesses(bridged::integers(thicknesses), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetIndentLevels(const std::optional<QVariantList>& levels,
                                            const std::optional<IndexSet>& indexes, bool reload)
{
    // No range of levels is enforced here beyond the ±2^53 of the conversion.
    setIndentLevels(bridged::integers(levels), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetTextColors(const std::optional<QVariantList>& colors,
                                          const std::optional<IndexSet>& indexes, bool reload)
{
    // One unreadable colour turns the whole list into none, and the setter is still called with
    // that none.
    setTextColors(bridged::colors(colors), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetAlignments(const std::optional<QVariantList>& alignments,
                                          const std::optional<IndexSet>& indexes, bool reload)
{
    // Booleans and NaN are dropped here, so the list can come out shorter than the one passed in.
    setAlignments(bridged::alignments(alignments), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetBorderTypes(const std::optional<QVariantList>& types,
                                           const std::optional<IndexSet>& indexes, bool reload)
{
    const std::optional<std::vector<NoteBorderStyle>> styles = bridged::borderStyles(types);
    // Stops before the setter when the list is missing or one element is no integer, so no border
    // type is changed in part. An empty list is readable and goes through, as does an unknown
    // integer such as 9, which arrives as rounded.
    if (!styles) {
        logger.info(QStringLiteral("Could not read the border types as a list of integers"));
        return;
    }
    setBorderTypes(*styles, indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetBorderColors(const std::optional<QVariantList>& colors,
                                           const std::optional<IndexSet>& indexes, bool reload)
{
    // Unlike the border types, an unreadable list is not logged or stopped here; it reaches
    // setBorderColors as none.
    setBorderColors(bridged::colors(colors), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetFillColors(const std::optional<QVariantList>& colors,
                                         const std::optional<IndexSet>& indexes, bool reload)
{
    // A missing index set becomes an empty one, while missing colours stay none, so the setter can
    // tell missing colours from an empty list but not missing indexes.
    setFillColors(bridged::colors(colors), indexes.value_or(IndexSet()), reload);
}

} // namespace tdr
