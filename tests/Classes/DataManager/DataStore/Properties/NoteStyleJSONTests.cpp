/*
 * Pins down the JSON form of a note style: the keys it writes, how each value is coded, and how
 * strictly it is read back. Most tests encode a valid style, change one thing in the resulting
 * object and decode it, so a result can be traced to that change. Structure, flags and plain
 * values fail with a specific error kind, while colours are read leniently and end up unset.
 * Encoding has a failure of its own, for numbers that JSON cannot hold.
 */
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Extensions/Archivable.h"
#include "Platform/DecodingError.h"
#include "Platform/EncodingError.h"
#include "Platform/Image.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tdr;

namespace {

// Serialises to bytes and parses them again, so the round trip covers the number and string forms
// of real JSON text and not just the object in memory. Text that failed to parse would come back
// as an empty object.
QJsonObject throughText(const QJsonObject& object)
{
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).object();
}

// Sets all sixteen attributes, mixing true and false so that a false can be told apart from an
// unset value. The numbers 13.37 and 120.123 would expose rounding to tenths, and -1 a reader that
// takes only positive indents.
NoteStyle fullStyle()
{
    NoteStyle style;
    style.setName(QStringLiteral("Everything"));
    style.setKeyboardShortcut(QStringLiteral("e"));
    style.setIncludedAttributes({.bodyStyle = false, .fadedSetting = true, .magneticSetting = true});
    style.setAttributes({.fontSize = 13.37,
                         .textColor = Color::rgb(1, 0, 0),
                         .borderThickness = 3,
                         .borderType = NoteBorderStyle::unnamedRounded,
                         .borderColor = Color::gray(0.25),
                         .fillColor = Color::deviceRGB(0.2, 0.4, 0.6, 0.5),
                         .alignment = NSTextAlignment::natural,
                         .indentLevel = -1,
                         .size = QSizeF(120.123, 80),
                         .faded = true,
                         .magnetic = false,
                         .shadow = true,
                         .isBold = false,
                         .isItalic = true,
                         .isUnderlined = false,
                         .isStruckthrough = true});
    return style;
}

// The encoded form of a new style with one change made to it.
QJsonObject changed(const std::function<void(QJsonObject& style)>& change)
{
    // Starting from a complete encoding means that a decode failure can only come from the change.
    QJsonObject object = NoteStyle().encode();
    change(object);
    return object;
}

// QJsonObject hands out nested objects by value, so the edited copy has to be inserted again;
// without that the change would be lost.
void changeAttributes(QJsonObject& style, const std::function<void(QJsonObject&)>& change)
{
    QJsonObject attributes = style.value("attributes").toObject();
    change(attributes);
    style.insert("attributes", attributes);
}

void changeFlags(QJsonObject& style, const std::function<void(QJsonObject&)>& change)
{
    QJsonObject flags = style.value("includedAttributes").toObject();
    change(flags);
    style.insert("includedAttributes", flags);
}

// Gives the kind of the decoding error, or nullopt when the value decodes. An exception of another
// type is not caught and fails the calling test.
std::optional<DecodingError::Kind> failureOf(const QJsonValue& value)
{
    try {
        NoteStyle::decode(value);
        return std::nullopt;
    } catch (const DecodingError& error) {
        return error.kind();
    }
}

} // namespace

TEST(NoteStyleJSON, NewStyleWritesEveryKeyAndOnlyTheColoursOfItsValues)
{
    const NoteStyle style;
    const QJsonObject object = style.encode();
    EXPECT_EQ(object.keys(), (QStringList{"attributes", "id", "includedAttributes", "keyboardShortcut", "name", "uniqueID"}));
    // The id is written in upper case without braces, whereas QUuid gives lower case by itself.
    EXPECT_EQ(object.value("id").toString(), style.id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value("uniqueID").toString(), style.uniqueID());
    // An empty shortcut is still written, because the decoder requires the key.
    EXPECT_EQ(object.value("keyboardShortcut"), QJsonValue(""));
    EXPECT_EQ(object.value("includedAttributes").toObject(),
              (QJsonObject{{"fontStyle", true}, {"textAlignmentAndIndent", true}, {"bodyStyle", true}, {"textColor", true},
                           {"fadedSetting", false}, {"sizeSetting", false}, {"magneticSetting", false}}));
    // An absent colour is an empty object under its key.
    EXPECT_EQ(object.value("attributes").toObject(),
              (QJsonObject{{"textColor", QJsonObject()}, {"borderColor", QJsonObject()}, {"fillColor", QJsonObject()}}));
}

TEST(NoteStyleJSON, SetValuesAreWrittenInTheirCodedForms)
{
    const QJsonObject attributes = fullStyle().encode().value("attributes").toObject();
    // One key for each of the sixteen attributes; unset values other than colours would have been
    // left out.
    EXPECT_EQ(attributes.size(), 16);
    // Both enums are stored as their raw numbers. That unnamedRounded and natural are both 4 is a
    // coincidence of two separate types.
    EXPECT_EQ(attributes.value("borderType"), QJsonValue(4));
    EXPECT_EQ(attributes.value("alignment"), QJsonValue(4));
    // A size is an array of width then height, kept at full precision.
    EXPECT_EQ(attributes.value("size"), (QJsonArray{120.123, 80.0}));
    EXPECT_EQ(attributes.value("indentLevel"), QJsonValue(-1));
    // A colour is stored as a base64 string around an archive, which keeps its kind and its alpha
    // of 0.5.
    const QByteArray fill = QByteArray::fromBase64(attributes.value("fillColor").toString().toLatin1());
    EXPECT_EQ(unarchive<Color>(fill), Color::deviceRGB(0.2, 0.4, 0.6, 0.5));
}

TEST(NoteStyleJSON, RoundTripGivesAnEqualStyleWithEveryField)
{
    for (const NoteStyle& style : {NoteStyle(), fullStyle()}) {
        const NoteStyle decoded = NoteStyle::decode(throughText(style.encode()));
        // This compares ids only, so the fields are checked one by one below.
        EXPECT_TRUE(decoded == style);
        EXPECT_EQ(decoded.id(), style.id());
        EXPECT_EQ(decoded.name(), style.name());
        EXPECT_EQ(decoded.uniqueID(), style.uniqueID());
        EXPECT_EQ(decoded.keyboardShortcut(), style.keyboardShortcut());
        EXPECT_EQ(decoded.includedAttributes(), style.includedAttributes());
        EXPECT_EQ(decoded.attributes(), style.attributes());
    }
}

// JSON has no NaN nor infinity (Qt would write null, which reads back as no number): such a
// style fails to encode, as a note does, rather than being written as something else.
TEST(NoteStyleJSON, ANumberThatIsNotFiniteFailsTheEncode)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each entry spoils one number, covering the font size and both the width and the height of
    // the size.
    const std::function<void(NoteStyle::Attributes&)> faults[] = {
        [&](NoteStyle::Attributes& a) { a.fontSize = nan; },
        [&](NoteStyle::Attributes& a) { a.fontSize = infinity; },
        [&](NoteStyle::Attributes& a) { a.size = QSizeF(nan, 10); },
        [&](NoteStyle::Attributes& a) { a.size = QSizeF(10, -infinity); },
    };
    for (const auto& fault : faults) {
        // A fresh style each time keeps one fault from hiding the next.
        NoteStyle style = fullStyle();
        NoteStyle::Attributes attributes = style.attributes();
        fault(attributes);
        style.setAttributes(attributes);
        EXPECT_THROW(style.encode(), EncodingError);
    }
}

TEST(NoteStyleJSON, RequiredKeysAndTypesFailTheDecode)
{
    using Kind = DecodingError::Kind;
    // A failure of nullopt means that the value must decode.
    struct Case {
        const char* what;
        QJsonValue value;
        std::optional<Kind> failure;
    };
    auto removeStyleKey = [](const char* key) { return changed([key](QJsonObject& o) { o.remove(key); }); };
    auto removeFlag = [](const char* key) {
        return changed([key](QJsonObject& o) { changeFlags(o, [key](QJsonObject& f) { f.remove(key); }); });
    };
    // Adds or replaces one entry among the attributes. A new style has only its three colour keys
    // there, so for other keys this adds the value.
    auto setValue = [](const char* key, const QJsonValue& value) {
        return changed([key, value](QJsonObject& o) { changeAttributes(o, [&](QJsonObject& a) { a.insert(key, value); }); });
    };
    auto removeValue = [](const char* key) {
        return changed([key](QJsonObject& o) { changeAttributes(o, [key](QJsonObject& a) { a.remove(key); }); });
    };
    // A well-formed archive that holds an image, used below where a colour is expected.
    const QByteArray picture = *archived(Image(QImage(1, 1, QImage::Format_ARGB32)));

    // Top-level keys, flags and the three colour keys must be present. Once its key exists, a
    // colour may hold anything, even a number or another archive. Other attributes may be missing
    // or null, but a wrong JSON type is a typeMismatch and a number that does not fit is
    // dataCorrupted: a thickness of 2.5 fails while 2.0 passes, and border type 4 passes while 5
    // and -1 fail. A size array with one number lacks its height, hence valueNotFound. Ids are
    // accepted in lower case and as nil, but not in braces.
    const std::vector<Case> cases = {
        {"not an object", QJsonValue(3), Kind::typeMismatch},
        {"no id", removeStyleKey("id"), Kind::keyNotFound},
        {"no name", removeStyleKey("name"), Kind::keyNotFound},
        {"no flags", removeStyleKey("includedAttributes"), Kind::keyNotFound},
        {"no values", removeStyleKey("attributes"), Kind::keyNotFound},
        {"no unique id", removeStyleKey("uniqueID"), Kind::keyNotFound},
        {"no shortcut", removeStyleKey("keyboardShortcut"), Kind::keyNotFound},
        {"null name", changed([](QJsonObject& o) { o.insert("name", QJsonValue::Null); }), Kind::valueNotFound},
        {"name as a number", changed([](QJsonObject& o) { o.insert("name", 7); }), Kind::typeMismatch},
        {"id no UUID", changed([](QJsonObject& o) { o.insert("id", "not-a-uuid"); }), Kind::dataCorrupted},
        {"id in braces", changed([](QJsonObject& o) { o.insert("id", QUuid::createUuid().toString()); }), Kind::dataCorrupted},
        {"id in lower case", changed([](QJsonObject& o) { o.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces)); }), std::nullopt},
        {"nil id", changed([](QJsonObject& o) { o.insert("id", "00000000-0000-0000-0000-000000000000"); }), std::nullopt},
        {"no font-style flag", removeFlag("fontStyle"), Kind::keyNotFound},
        {"no magnetic flag", removeFlag("magneticSetting"), Kind::keyNotFound},
        {"flag as a number",
         changed([](QJsonObject& o) { changeFlags(o, [](QJsonObject& f) { f.insert("bodyStyle", 1); }); }), Kind::typeMismatch},
        {"no fill colour", removeValue("fillColor"), Kind::keyNotFound},
        {"no text colour", removeValue("textColor"), Kind::keyNotFound},
        {"fill colour as a number", setValue("fillColor", 12), std::nullopt},
        {"fill colour as null", setValue("fillColor", QJsonValue::Null), std::nullopt},
        {"fill colour as another archive", setValue("fillColor", QString::fromLatin1(picture.toBase64())), std::nullopt},
        {"border type 4", setValue("borderType", 4), std::nullopt},
        {"border type 5", setValue("borderType", 5), Kind::dataCorrupted},
        {"border type -1", setValue("borderType", -1), Kind::dataCorrupted},
        {"border type as text", setValue("borderType", "Cloud"), Kind::typeMismatch},
        {"font size as text", setValue("fontSize", "12"), Kind::typeMismatch},
        {"font size as null", setValue("fontSize", QJsonValue::Null), std::nullopt},
        {"thickness not whole", setValue("borderThickness", 2.5), Kind::dataCorrupted},
        {"thickness as a whole double", setValue("borderThickness", 2.0), std::nullopt},
        {"alignment out of range of its type", setValue("alignment", 1e12), Kind::dataCorrupted},
        {"size with one number", setValue("size", QJsonArray{3.0}), Kind::valueNotFound},
        {"size as an object", setValue("size", QJsonObject{{"width", 1}, {"height", 2}}), Kind::typeMismatch},
        {"shadow as text", setValue("shadow", "Yes"), Kind::typeMismatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.value), c.failure) << c.what;
}

TEST(NoteStyleJSON, LenientColoursAndOptionalValuesReadAsUnset)
{
    QJsonObject object = fullStyle().encode();
    // The colour keys are overwritten rather than removed, since removing one would fail the
    // decode. The font size and size are removed and the shadow set to null, the two ways an
    // optional value can be absent.
    changeAttributes(object, [](QJsonObject& a) {
        a.insert("fillColor", 12);
        a.insert("textColor", QJsonObject());
        a.insert("borderColor", "bm90IGFuIGFyY2hpdmU=");
        a.remove("fontSize");
        a.remove("size");
        a.insert("shadow", QJsonValue::Null);
    });
    const NoteStyle::Attributes values = NoteStyle::decode(object).attributes();
    EXPECT_FALSE(values.fillColor);
    EXPECT_FALSE(values.textColor);
    EXPECT_FALSE(values.borderColor);
    EXPECT_FALSE(values.fontSize);
    EXPECT_FALSE(values.size);
    EXPECT_FALSE(values.shadow);
    // An untouched value survives, so one unreadable colour does not discard its neighbours.
    EXPECT_EQ(values.borderThickness, 3);
}
