#include "Extensions/ValueTextForms.h"

#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextBuilder.h"
#include "Platform/Color.h"

namespace tdr {

QString xmlString(const Color& color)
{
    const std::optional<Color> device = color.usingSpace(Color::Space::deviceRGB);
    if (!device) {
        logger.error(QStringLiteral("Could not convert to colorspace"));
        return QString();
    }
    // A negative zero is written "0.0", as by every number form of the files.
    const auto component = [](double value) { return value == 0.0 ? 0.0 : value; };
    ValueTextBuilder text;
    text.appendNumber(component(device->red()));
    text.append(' ');
    text.appendNumber(component(device->green()));
    text.append(' ');
    text.appendNumber(component(device->blue()));
    return text.toString();
}

template <>
std::optional<Color> fromString<Color>(const QString& text)
{
    const QList<QStringView> parts = QStringView(text).split(QLatin1Char(' '));
    if (parts.size() != 3)
        return std::nullopt;
    std::optional<double> components[3];
    bool readable = true;
    for (int i = 0; i < 3; ++i) {
        components[i] = numberFromText(parts[i]);
        if (!components[i]) {
            logger.error(QStringLiteral("Cannot get value from ") + parts[i].toString());
            readable = false;
        }
    }
    if (!readable)
        return std::nullopt;
    return Color::deviceRGB(*components[0], *components[1], *components[2], 1.0);
}

} // namespace tdr
