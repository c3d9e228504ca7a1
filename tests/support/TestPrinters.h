#pragma once
// How a failed comparison shows our values and Qt's: as text, not as bytes. The build puts this
// header in front of every test source, so each value prints the same way everywhere (a printer
// seen by one file and not by another would be two meanings of one template).
#include <iosfwd>

class QByteArray;
class QPointF;
class QRectF;
class QSizeF;
class QString;

namespace tdr {
class Color;
class IndexSet;
struct NSRange;
} // namespace tdr

// "text" with special characters as backslash sequences.
void PrintTo(const QString& text, std::ostream* out);
// Printable ASCII as it is, everything else as \xNN, with the size.
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(const QPointF& point, std::ostream* out);
void PrintTo(const QSizeF& size, std::ostream* out);
void PrintTo(const QRectF& rect, std::ostream* out);

namespace tdr {
void PrintTo(const NSRange& range, std::ostream* out);
void PrintTo(const IndexSet& set, std::ostream* out);
void PrintTo(const Color& color, std::ostream* out);
} // namespace tdr
