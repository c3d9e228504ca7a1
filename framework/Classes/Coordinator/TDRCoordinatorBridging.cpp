// The application's forms of the coordinator's setters: plain values in, converted, and handed to
// the operation of the same name. Nothing here keeps state, registers undo or posts.
#include "Classes/Coordinator/TDRCoordinator.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Numbers and Booleans; any other element is no number.
std::optional<double> number(const QVariant& value)
{
    // The choice goes by the stored type, not by whether QVariant could convert the value: the
    // text "12" falls to the default and yields none. A 64-bit integer beyond 2^53 may be rounded
    // on its way to double.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

// Elements that are no numbers are dropped, not replaced, so the result can be shorter than the
// list and later values move up: [12, "x", 14] gives {12, 14}. An absent list gives the same empty
// vector as an empty one.
std::vector<double> doubles(const std::optional<QVariantList>& values)
{
    std::vector<double> result;
    for (const QVariant& value : values.value_or(QVariantList())) {
        if (const std::optional<double> converted = number(value))
            result.push_back(*converted);
    }
    return result;
}

// Built on doubles(), so it drops the same elements. Only zero and false give false; 0.5, -1 and
// even a NaN give true, since each differs from 0.0.
std::vector<bool> flags(const std::optional<QVariantList>& values)
{
    std::vector<bool> result;
    for (double value : doubles(values))
        result.push_back(value != 0.0);
    return result;
}

// The fraction dropped; kept within ±2^53 so that no conversion overflows. Not a number: left out.
std::vector<qint64> integers(const std::optional<QVariantList>& values)
{
    constexpr double limit = 9007199254740992.0;
    std::vector<qint64> result;
    for (double value : doubles(values)) {
        // The NaN test has to come before the cast: clamp lets a NaN through, and turning it into
        // qint64 is undefined. Infinities need no test, as clamp brings them to the limit.
        // Truncation goes towards zero, so 2.9 gives 2 and -2.9 gives -2.
        if (!std::isnan(value))
            result.push_back(qint64(std::clamp(std::trunc(value), -limit, limit)));
    }
    return result;
}

} // namespace

void TDRCoordinator::bridgedSetFontSizes(const std::optional<QVariantList>& sizes,
                                         const std::optional<IndexSet>& indexes, bool reload)
{
    // An absent index set reaches the setter as an empty one, so the setter cannot tell the two
    // apart; the other setters here do the same. Sizes keep their fractions.
    setFontSizes(doubles(sizes), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetFadeValues(const std::optional<QVariantList>& values,
                                          const std::optional<IndexSet>& indexes, bool reload)
{
    setFadeValues(flags(values), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetShadowValues(const std::optional<QVariantList>& values,
                                            const std::optional<IndexSet>& indexes, bool reload)
{
    setShadowValues(flags(values), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetStickyValues(const std::optional<QVariantList>& values,
                                            const std::optional<IndexSet>& indexes, bool reload)
{
    setStickyValues(flags(values), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetBorderThicknesses(const std::optional<QVariantList>& thicknesses,
                                                 const std::optional<IndexSet>& indexes, bool reload)
{
    // Whole numbers only: a thickness of 1.5 arrives as 1, and negative values keep their sign.
    setBorderThicknesses(integers(thicknesses), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::bridgedSetIndentLevels(const std::optional<QVariantList>& levels,
                                            const std::optional<IndexSet>& indexes, bool reload)
{
    setIndentLevels(integers(levels), indexes.value_or(IndexSet()), reload);
}

void TDRCoordinator::deleteNoteStyleWithUniqueID(const std::optional<QString>& uniqueID)
{
    // An absent id is passed on as a null QString, which compares equal to an empty one.
    deleteNoteStyle(uniqueID.value_or(QString()));
}

bool TDRCoordinator::shortcutInUseByNoteStyles(const std::optional<QString>& shortcut) const
{
    return shortcutInUse(shortcut.value_or(QString()));
}

} // namespace tdr
