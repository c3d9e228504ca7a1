#pragma once
// The text in which a document window's frame is kept in the state file (its "WindowFrame"
// element, InterfaceUISettings::windowFrame): the frame's left, top, width and height in whole
// device-independent pixels, separated by single blanks: "120 80 1024 768".
//
// The text comes back from a file the user can edit, so the reader only answers frames a window
// can take; anything else is no frame, and the window keeps the frame it has.
#include <QString>
#include <optional>

class QRectF;

namespace tdr {

// The largest coordinate or extent of a restored frame: Qt's largest widget size.
inline constexpr double maximumSavedFrameExtent = 16777215.0;

// Each value rounded to a whole number (halves away from zero).
QString savedFrameString(const QRectF& frame);

// Four numbers separated by blanks (runs of blanks and blanks at either end are allowed), or
// none: another count of parts, a part that is not a finite number, a width or height that is not
// above 0, or an edge or extent beyond maximumSavedFrameExtent either way.
std::optional<QRectF> savedFrame(const QString& text);

} // namespace tdr
