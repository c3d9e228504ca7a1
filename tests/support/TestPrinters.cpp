/*
 * Writes Qt's and the program's value types as text into the stream GoogleTest uses for its
 * failure messages. GoogleTest finds PrintTo through argument-dependent lookup, so each overload
 * stands in the namespace of its type: the Qt ones are global, the others are in tdr. Coordinates
 * go through one helper, so points, sizes and rectangles show their numbers alike.
 */
#include "support/TestPrinters.h"

#include "Extensions/DebugDescription.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Platform/NSRange.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdio>
#include <ostream>

namespace {
// Every digit of the double, so two values that differ in the last place print differently.
std::string exact(double value)
{
    return tdr::numberText(value).toStdString();
}
} // namespace

void PrintTo(const QString& text, std::ostream* out)
{
    *out << tdr::debugText(text).toStdString();
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    std::string text = "\"";
    for (const char c : bytes) {
        // char may be signed, so 0xE9 could arrive as a negative value; the unsigned copy makes
        // the range test below hold and keeps %02X to two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '"') {
            text += '\\';
            text += c;
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += c;
        } else {
            // An escape takes five bytes with its terminator: the byte 0x07 becomes \x07, four
            // characters.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    *out << text << "\" (" << bytes.size() << " bytes)";
}

void PrintTo(const QPointF& point, std::ostream* out)
{
    *out << "QPointF(" << exact(point.x()) << ", " << exact(point.y()) << ')';
}

void PrintTo(const QSizeF& size, std::ostream* out)
{
    *out << "QSizeF(" << exact(size.width()) << " x " << exact(size.height()) << ')';
}

void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "QRectF(" << exact(rect.x()) << ", " << exact(rect.y()) << ", " << exact(rect.width()) << " x "
         << exact(rect.height()) << ')';
}

namespace tdr {

void PrintTo(const NSRange& range, std::ostream* out)
{
    *out << "NSRange(" << range.location << ", " << range.length << ')';
}

void PrintTo(const IndexSet& set, std::ostream* out)
{
    *out << "IndexSet{" << xmlString(set).toStdString() << '}';
}

void PrintTo(const Color& color, std::ostream* out)
{
    *out << "Color(" << debugText(color).toStdString() << ')';
}

} // namespace tdr
