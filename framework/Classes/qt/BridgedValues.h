#pragma once
// For the coordinator's application forms (TDRCoordinatorBridging*.cpp) only: the plain Qt values
// the application passes, read as the framework's types. Nothing here logs or fails; what does not
// fit is left out or answers none, as each function says.
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"

#include <QPointF>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace tdr::bridged {

// ---- Lists of numbers: the size, flag, thickness and indent forms ----
// Numbers and Booleans (1 or 0); any other element is left out, so the list may come out
// shorter. A missing list is empty.

std::vector<double> doubles(const std::optional<QVariantList>& values);
// A flag is any number but 0.
std::vector<bool> flags(const std::optional<QVariantList>& values);
// The fraction dropped, held within ±2^53; not-a-number left out.
std::vector<qint64> integers(const std::optional<QVariantList>& values);

// ---- Alignments and border styles ----

// Each element that is a number (never a Boolean, not NaN) as the alignment of its integer value
// (the fraction dropped, held within the range of the alignment's integer), in order; anything
// else is left out.
std::vector<NSTextAlignment> alignments(const std::optional<QVariantList>& values);
// 0 to 4 as they are, any other integer rounded.
NoteBorderStyle borderStyle(qint64 value);
// Every element read as an integer (a number without a fraction, never a Boolean), each a border
// style; none when the list is missing or any element is no such integer.
std::optional<std::vector<NoteBorderStyle>> borderStyles(const std::optional<QVariantList>& values);

// ---- Colours and points ----

// Each element a Color or a valid QColor; none when the list is missing or any element is no
// colour.
std::optional<std::vector<std::optional<Color>>> colors(const std::optional<QVariantList>& values);
// Each element a QPointF or QPoint; none when the list is missing or any element is no point.
std::optional<std::vector<QPointF>> points(const std::optional<QVariantList>& values);
// QPointF elements.
QVariantList pointList(const std::vector<QPointF>& points);

// ---- Dictionaries ----

// A QVariantMap, or a QVariantHash as a map; none for anything else.
std::optional<QVariantMap> dictionary(const QVariant& value);
// The entries whose value is text; none for a missing dictionary.
std::optional<Label::Dictionary> labelDictionary(const std::optional<QVariantMap>& labels);

} // namespace tdr::bridged
