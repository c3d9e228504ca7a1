#pragma once
// The text a connection label is drawn with, the same for every board source: the label in the
// base font at 0.6 of the smaller font size of its two notes (halves away from zero), never below
// the small interface size, cut at its tail when it does not fit.
#include "Platform/Color.h"

#include <QFont>
#include <QString>
#include <optional>

namespace tdr {

class AttributedString;

inline constexpr double connectionLabelSizeFactor = 0.6;

// The label's font size for notes of those two font sizes.
double connectionLabelFontSize(double fontSize, double otherFontSize);

// The label text with its font (the base font converted to the size only when it differs), the
// tail-truncating paragraph style, and the colour when one is given.
AttributedString connectionLabelText(const QString& text, const QFont& baseFont, double fontSize, double otherFontSize,
                                     const std::optional<Color>& color = std::nullopt);

} // namespace tdr
