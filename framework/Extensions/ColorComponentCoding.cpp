/*
 * Writes a colour into a JSON object as separate numeric components and reads it back. Both
 * directions take their key names from one function, so the spellings cannot drift apart. Writing
 * first converts to device RGB and throws if that is impossible; reading checks each component's
 * presence and type, and the first failure ends the call.
 */
#include "Extensions/ColorComponentCoding.h"

#include "Platform/Color.h"
#include "Platform/DecodingError.h"

#include <QJsonObject>
#include <QJsonValue>

namespace tdr {

namespace {

const char* const encodingErrorText = "Encountered an error when converting the color for encoding.";

double decodeComponent(const QJsonObject& container, Agnostic::ColorCodingKeys key)
{
    const QString name = stringValue(key);
    // One lookup serves three distinct failures, tested in order: absent key, explicit null, then
    // any other type. Null must come before the number test, which would otherwise report it as a
    // type mismatch.
    const auto found = container.constFind(name);
    if (found == container.constEnd())
        throw DecodingError(DecodingError::Kind::keyNotFound,
                            QStringLiteral("No value associated with key \"%1\".").arg(name));
    if (found->isNull())
        throw DecodingError(DecodingError::Kind::valueNotFound,
                            QStringLiteral("Expected a number for key \"%1\" but found null.").arg(name));
    if (!found->isDouble())
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            QStringLiteral("Expected a number for key \"%1\".").arg(name));
    return found->toDouble();
}

} // namespace

QString stringValue(Agnostic::ColorCodingKeys key)
{
    switch (key) {
    case Agnostic::ColorCodingKeys::red:
        return QStringLiteral("red");
    case Agnostic::ColorCodingKeys::green:
        return QStringLiteral("green");
    case Agnostic::ColorCodingKeys::blue:
        return QStringLiteral("blue");
    case Agnostic::ColorCodingKeys::alpha:
        return QStringLiteral("alpha");
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets the
    // compiler warn about a newly added key.
    return QString();
}

std::optional<Agnostic::ColorCodingKeys> colorCodingKey(const QString& text)
{
    // Searches by comparing against stringValue, so a new key must also be added to this list to
    // be found.
    for (auto key : {Agnostic::ColorCodingKeys::red, Agnostic::ColorCodingKeys::green,
                     Agnostic::ColorCodingKeys::blue, Agnostic::ColorCodingKeys::alpha}) {
        if (stringValue(key) == text)
            return key;
    }
    return std::nullopt;
}

QString Agnostic::EncodingError::errorDescription() const
{
    return QString::fromLatin1(encodingErrorText);
}

const char* Agnostic::EncodingError::what() const noexcept
{
    // Returns the literal itself, which needs no allocation and stays valid after the exception is
    // gone.
    return encodingErrorText;
}

void Agnostic::encodeColor(const Color& color, QJsonObject& encoder, bool includeAlpha)
{
    // Conversion comes before the first insert, so a failure leaves the caller's object untouched.
    // Other entries already in the object are kept; entries under the same names are replaced.
    const std::optional<Color> rgb = color.usingSpace(Color::Space::deviceRGB);
    if (!rgb)
        throw EncodingError(EncodingError::Kind::failedToConvertColor);
    encoder.insert(stringValue(ColorCodingKeys::red), rgb->red());
    encoder.insert(stringValue(ColorCodingKeys::green), rgb->green());
    encoder.insert(stringValue(ColorCodingKeys::blue), rgb->blue());
    if (includeAlpha)
        encoder.insert(stringValue(ColorCodingKeys::alpha), rgb->alpha());
}

Color Agnostic::decodeColor(const QJsonValue& decoder, bool includeAlpha)
{
    if (!decoder.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an object for a colour."));
    const QJsonObject container = decoder.toObject();
    // Separate statements fix the reading order, so an object lacking both red and blue reports
    // red.
    const double red = decodeComponent(container, ColorCodingKeys::red);
    const double green = decodeComponent(container, ColorCodingKeys::green);
    const double blue = decodeComponent(container, ColorCodingKeys::blue);
    // Without includeAlpha an alpha entry is neither read nor checked, and the colour is opaque.
    // Components are passed on without a range check.
    const double alpha = includeAlpha ? decodeComponent(container, ColorCodingKeys::alpha) : 1.0;
    return Color::rgb(red, green, blue, alpha);
}

} // namespace tdr
