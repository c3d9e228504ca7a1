/*
 * Checks how colours and images become single JSON values: base64 text of a keyed archive, written
 * by a wrapper's encode and read back by its decode. The helpers build inputs that fail at a
 * chosen stage, such as a well-formed archive with nothing inside. The plain wrappers report such
 * input by throwing, while the optional ones give none and leave the log empty. The unarchiver is
 * also called directly, so that its results can be held against the wrappers'.
 */
#include "Extensions/Archivable.h"
#include "Extensions/CodableWrappers.h"
#include "Platform/Color.h"
#include "Platform/DecodingError.h"
#include "Platform/Image.h"
#include "support/TestSupport.h"

#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;

namespace {

QJsonValue base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// A valid archive that holds no object.
QByteArray emptyArchive()
{
    // The envelope has to be complete, with its archiver name, version and CBOR signature tag, so
    // that only the null root is unusual. The failure then comes from the wrapper finding no
    // object, not from the unarchiver refusing the format.
    QCborMap envelope;
    envelope.insert(QStringLiteral("archiver"), QStringLiteral("TandKit"));
    envelope.insert(QStringLiteral("version"), 1);
    envelope.insert(QStringLiteral("root"), QCborValue(nullptr));
    return QCborValue(QCborKnownTags::Signature, envelope).toCbor();
}

// Passes only if decode throws a DecodingError of the given kind. An empty description means the
// text is not compared, so callers that care only about the kind can leave it out.
template <typename Wrapper>
void expectDecodingError(const QJsonValue& value, DecodingError::Kind kind, const QString& description = QString())
{
    try {
        Wrapper::decode(value);
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), kind);
        if (!description.isEmpty()) {
            EXPECT_EQ(error.description(), description);
        }
    }
}

} // namespace

TEST(CodableWrappers, ColourIsOneBase64DataValue)
{
    const Color colour = Color::rgb(0.1, 0.2, 0.3, 0.4);
    const QJsonValue coded = CodableColor(colour).encode();
    ASSERT_TRUE(coded.isString());
    // Unpacking the text by hand shows that it is the archive's bytes in base64 and nothing more,
    // which a round trip through the wrapper alone would not reveal.
    EXPECT_EQ(unarchive<Color>(QByteArray::fromBase64(coded.toString().toLatin1())), colour);
    EXPECT_EQ(CodableColor::decode(coded).wrappedValue(), colour);

    // Inside a record, through JSON text.
    const QJsonObject record{{"backgroundColor", coded}};
    // Writing the record out as text and parsing it again shows that the value survives real JSON,
    // not just a copy of the object in memory.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(record).toJson()).object();
    EXPECT_EQ(CodableColor::decode(reread.value("backgroundColor")).wrappedValue(), colour);
}

TEST(CodableWrappers, PlainWrappersFailWithTheirOwnTextsWhenTheArchiveHoldsNothing)
{
    expectDecodingError<CodableColor>(base64(emptyArchive()), DecodingError::Kind::dataCorrupted,
                                      QStringLiteral("Could not decode colour"));
    expectDecodingError<CodableImage>(base64(emptyArchive()), DecodingError::Kind::dataCorrupted,
                                      QStringLiteral("Could not decode image"));
}

TEST(CodableWrappers, PlainWrappersPassOnTheCodersAndTheUnarchiversErrors)
{
    // The kind tells the cases apart: a number or an object is the wrong type, null is a missing
    // value, and text that is not base64 is corrupted data.
    expectDecodingError<CodableColor>(QJsonValue(42), DecodingError::Kind::typeMismatch);
    expectDecodingError<CodableColor>(QJsonObject(), DecodingError::Kind::typeMismatch);
    expectDecodingError<CodableColor>(QJsonValue(), DecodingError::Kind::valueNotFound);
    expectDecodingError<CodableColor>(QJsonValue(QStringLiteral("**not base64**")), DecodingError::Kind::dataCorrupted);

    // Damaged bytes and an archive of another class: the unarchiver's own error, unchanged.
    const QByteArray picture = *archived(Image(QImage(1, 1, QImage::Format_ARGB32)));
    // The first bytes are no archive at all; the second are a valid archive, but of an image.
    for (const QByteArray& bytes : {QByteArray("damaged"), picture}) {
        QString reason;
        // The unarchiver runs first on the same bytes to supply the expected message, so its
        // wording is not repeated here.
        KeyedUnarchiver::unarchivedObject<Color>(bytes, &reason);
        try {
            CodableColor::decode(base64(bytes));
            ADD_FAILURE() << "decoded";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.message(), reason);
        }
    }
}

TEST(CodableWrappers, ImagesRoundTrip)
{
    QImage bitmap(2, 2, QImage::Format_ARGB32);
    // The channels all differ and alpha is only 4. An eight-bit premultiplied format would turn
    // red into 1 * 4 / 255, which is 0, and lose the colour.
    bitmap.fill(qRgba(1, 2, 3, 4));
    const Image picture(bitmap);
    EXPECT_EQ(CodableImage::decode(CodableImage(picture).encode()).wrappedValue(), picture);
    EXPECT_EQ(CodableOptionalImage::decode(CodableOptionalImage(picture).encode()).wrappedValue(), picture);
}

TEST(CodableWrappers, OptionalWrappersHoldingNoneCodeAsAnEmptyObjectAndReadBackNone)
{
    EXPECT_FALSE(CodableOptionalColor().wrappedValue());
    // None is written as {} rather than null, and decode must take that same form back as none.
    EXPECT_EQ(CodableOptionalColor().encode(), QJsonValue(QJsonObject()));
    EXPECT_EQ(CodableOptionalImage(std::nullopt).encode(), QJsonValue(QJsonObject()));
    EXPECT_FALSE(CodableOptionalColor::decode(CodableOptionalColor().encode()).wrappedValue());

    const Color colour = Color::gray(0.3);
    EXPECT_EQ(CodableOptionalColor::decode(CodableOptionalColor(colour).encode()).wrappedValue(), colour);
}

TEST(CodableWrappers, OptionalWrappersNeverFailAndNeverLog)
{
    // A sound archive of the wrong class: the plain colour wrapper throws for it, the optional one
    // must give none.
    const QByteArray picture = *archived(Image(QImage(1, 1, QImage::Format_ARGB32)));
    // These go from wrong JSON types, through null and the undefined value that QJsonObject gives
    // for an absent key, to base64 that unpacks into bytes without a usable object.
    const QJsonValue unusable[] = {
        QJsonValue(42),
        QJsonValue(true),
        QJsonValue(QStringLiteral("some text")),
        QJsonValue(),
        QJsonValue(QJsonValue::Undefined),
        QJsonArray{1, 2},
        QJsonObject{{"red", 1}},
        base64(QByteArray("damaged bytes")),
        base64(emptyArchive()),
    };
    for (const QJsonValue& value : unusable) {
        // A QJsonDocument holds only an array or an object at its top, so the value is put in an
        // array to be printed.
        SCOPED_TRACE(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString());
        const QStringList log = captureLogLines([&] {
            EXPECT_FALSE(CodableOptionalColor::decode(value).wrappedValue());
            EXPECT_FALSE(CodableOptionalImage::decode(value).wrappedValue());
        });
        EXPECT_TRUE(log.isEmpty());
    }
    // A picture where a colour belongs.
    EXPECT_TRUE(captureLogLines([&] { EXPECT_FALSE(CodableOptionalColor::decode(base64(picture)).wrappedValue()); }).isEmpty());
}

TEST(CodableWrappers, WrappedValueCanBeReplaced)
{
    CodableColor wrapper(Color::gray(0));
    wrapper.setWrappedValue(Color::gray(1));
    EXPECT_EQ(wrapper.wrappedValue(), Color::gray(1));
    CodableOptionalColor optional(Color::gray(0));
    optional.setWrappedValue(std::nullopt);
    EXPECT_FALSE(optional.wrappedValue());
}
