/*
 * Turns texts, fonts and colours into short readable strings for logging. Font sizes, components
 * and picture sizes go through numberText(), so numbers read alike. The colour form starts with
 * the space, which keeps device and plain RGB with equal components apart, and a pattern is
 * described by its picture instead of components.
 */
#include "Platform/DebugDescription.h"

#include "Platform/Color.h"
#include "Platform/FontUtilities.h"
#include "Platform/Image.h"

namespace tdr {

QString debugText(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case 0: out += QStringLiteral("\\0"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString debugText(const QFont& font)
{
    // Both values go in with one arg call, so a family name containing %2 is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2 pt.").arg(font.family(), numberText(fontSize(font)));
}

QString debugText(const Color& color)
{
    switch (color.space()) {
    case Color::Space::deviceRGB:
    case Color::Space::plainRGB:
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(color.space() == Color::Space::deviceRGB ? QStringLiteral("Device RGB") : QStringLiteral("RGB"),
                 numberText(color.red()), numberText(color.green()), numberText(color.blue()), numberText(color.alpha()));
    case Color::Space::gray:
        return QStringLiteral("Gray %1 %2").arg(numberText(color.white()), numberText(color.alpha()));
    case Color::Space::pattern:
        break;
    }
    const std::shared_ptr<const Image>& image = color.patternImage();
    if (!image)
        return QStringLiteral("Pattern (no picture)");
    return QStringLiteral("Pattern %1 x %2 %3")
        .arg(numberText(image->size().width()), numberText(image->size().height()), image->originalFormat());
}

} // namespace tdr
