/*
 * Writes a colour as three device RGB numbers and reads such a text back. Both directions go
 * through std::optional: a colour that cannot be converted gives empty text, and a text that does
 * not split into exactly three numbers gives no colour. Alpha is not written, so a translucent
 * colour comes back opaque.
 */
#include "Extensions/ValueTextForms.h"

#include "Extensions/SimpleLogger.h"
#include "Platform/Color.h"
#include "Platform/ValueTextBuilder.h"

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
    // Exactly three parts between single spaces.
    const QStringView view(text);
    const qsizetype firstSpace = view.indexOf(QLatin1Char(' '));
    // A missing first space carries through as -1, so one test covers both. Doubled spaces are not
    // merged: "1.0  0.5" splits into "1.0", "" and "0.5", and the empty part then fails as a
    // number.
    const qsizetype secondSpace = firstSpace < 0 ? -1 : view.indexOf(QLatin1Char(' '), firstSpace + 1);
    if (secondSpace < 0 || view.indexOf(QLatin1Char(' '), secondSpace + 1) >= 0)
        return std::nullopt;
    const QStringView parts[3] = {view.first(firstSpace), view.sliced(firstSpace + 1, secondSpace - firstSpace - 1),
                                  view.sliced(secondSpace + 1)};
    std::optional<double> components[3];
    bool readable = true;
    // The loop runs on after a bad part so that each unreadable one is logged, not just the first.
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
