/*
 * Checks the coding of a colour as separate red, green, blue and optional alpha numbers in a JSON
 * object. Encoding adds keys to an object the caller owns, and decoding reads them back as plain
 * RGB. The caller's flag decides on both sides whether alpha takes part, so the two sides must
 * agree on it. Failures are thrown: an encoding error for a colour without components, and the
 * decoder's own errors for unusable input.
 */
#include "Extensions/ColorComponentCoding.h"
#include "Platform/Color.h"
#include "Platform/DecodingError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;

TEST(ColorComponentCoding, KeysAreMadeFromTheirExactTextOnly)
{
    EXPECT_EQ(stringValue(Agnostic::ColorCodingKeys::red), QStringLiteral("red"));
    EXPECT_EQ(stringValue(Agnostic::ColorCodingKeys::alpha), QStringLiteral("alpha"));
    EXPECT_EQ(colorCodingKey(QStringLiteral("green")), Agnostic::ColorCodingKeys::green);
    EXPECT_EQ(colorCodingKey(QStringLiteral("blue")), Agnostic::ColorCodingKeys::blue);
    // Matching is case-sensitive, and the text of a number does not name a key either.
    EXPECT_FALSE(colorCodingKey(QStringLiteral("Red")));
    EXPECT_FALSE(colorCodingKey(QStringLiteral("0")));
}

TEST(ColorComponentCoding, EncodesDeviceRgbNumbersWithOrWithoutAlpha)
{
    // These components are exact binary fractions, so the objects can be compared without a
    // tolerance.
    const Color colour = Color::deviceRGB(1.0, 0.5, 0.25, 0.5);
    QJsonObject withAlpha;
    Agnostic::encodeColor(colour, withAlpha, true);
    EXPECT_EQ(withAlpha, (QJsonObject{{"red", 1.0}, {"green", 0.5}, {"blue", 0.25}, {"alpha", 0.5}}));

    QJsonObject withoutAlpha;
    // Without the flag the alpha key is absent, although this colour's alpha is 0.5; the value is
    // dropped, not written as 1.
    Agnostic::encodeColor(colour, withoutAlpha, false);
    EXPECT_EQ(withoutAlpha, (QJsonObject{{"red", 1.0}, {"green", 0.5}, {"blue", 0.25}}));

    QJsonObject gray;
    // A gray has one component, which is converted to three equal RGB numbers.
    Agnostic::encodeColor(Color::gray(0.75), gray, false);
    EXPECT_EQ(gray, (QJsonObject{{"red", 0.75}, {"green", 0.75}, {"blue", 0.75}}));
}

TEST(ColorComponentCoding, PatternCannotBeEncodedAndLeavesTheEncoderUntouched)
{
    // The key already present lets the last check show both that nothing was added and that
    // nothing was removed.
    QJsonObject encoder{{"other", 1}};
    try {
        Agnostic::encodeColor(Color::pattern(nullptr), encoder, true);
        FAIL() << "a pattern has no components";
    } catch (const Agnostic::EncodingError& error) {
        EXPECT_EQ(error.kind(), Agnostic::EncodingError::Kind::failedToConvertColor);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Encountered an error when converting the color for encoding."));
        EXPECT_TRUE(error == Agnostic::EncodingError());
    }
    EXPECT_EQ(encoder, (QJsonObject{{"other", 1}}));
}

TEST(ColorComponentCoding, DecodesIntoPlainRgb)
{
    // The extra "name" key must be ignored, and without the flag the colour comes out opaque.
    const QJsonObject threeNumbers{{"red", 1.0}, {"green", 0.5}, {"blue", 0.25}, {"name", "extra"}};
    const Color opaque = Agnostic::decodeColor(threeNumbers, false);
    EXPECT_EQ(opaque, Color::rgb(1.0, 0.5, 0.25, 1.0));

    QJsonObject fourNumbers = threeNumbers;
    fourNumbers.insert("alpha", 0.5);
    EXPECT_EQ(Agnostic::decodeColor(fourNumbers, true), Color::rgb(1.0, 0.5, 0.25, 0.5));

    // Round trip with the same flag on both sides.
    QJsonObject encoded;
    // Encoded from device RGB, the numbers are expected back as a plain RGB colour.
    Agnostic::encodeColor(Color::deviceRGB(0.1, 0.2, 0.3, 0.4), encoded, true);
    EXPECT_EQ(Agnostic::decodeColor(encoded, true), Color::rgb(0.1, 0.2, 0.3, 0.4));
}

TEST(ColorComponentCoding, DecodingFailuresAreTheDecodersErrors)
{
    struct Case {
        const char* name;
        // Held as a general JSON value rather than an object, so that an array can be tried as
        // well.
        QJsonValue decoder;
        bool includeAlpha;
        DecodingError::Kind kind;
    };
    // An absent key and a key holding null are different failures. The text "1" is not converted
    // to a number, and an array of three numbers is not read by position.
    const Case cases[] = {
        {"alpha missing", QJsonObject{{"red", 1}, {"green", 1}, {"blue", 1}}, true, DecodingError::Kind::keyNotFound},
        {"blue missing", QJsonObject{{"red", 1}, {"green", 1}}, false, DecodingError::Kind::keyNotFound},
        {"text component", QJsonObject{{"red", "1"}, {"green", 1}, {"blue", 1}}, false, DecodingError::Kind::typeMismatch},
        {"null component", QJsonObject{{"red", 1}, {"green", QJsonValue()}, {"blue", 1}}, false,
         DecodingError::Kind::valueNotFound},
        {"not an object", QJsonArray{1, 1, 1}, false, DecodingError::Kind::typeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Agnostic::decodeColor(c.decoder, c.includeAlpha);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}
