// The run record's style vocabulary and its JSON form.
#include "Classes/Models/TDRNote.h"

#include "Platform/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;
using AttributeRun = TDRNote::AttributeRun;
using Style = TDRNote::Style;

namespace {

QJsonValue parsed(const char* json)
{
    // QJsonDocument reads only an object or an array at the top level, so the text is wrapped in
    // an array and the first element taken. That way a case can be any JSON value. A malformed
    // text ends up as an undefined value, not as an error.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

} // namespace

TEST(TDRNoteAttributeRun, StyleRawValuesAreExact)
{
    const std::pair<Style, const char*> styles[] = {
        {Style::underline, "Underline"}, {Style::strikethrough, "Strikethrough"}, {Style::bold, "Bold"}, {Style::italic, "Italic"}};
    for (const auto& [style, text] : styles) {
        EXPECT_EQ(rawValue(style), QLatin1String(text));
        EXPECT_EQ(noteStyleFromRawValue(QLatin1String(text)), style);
    }
    // The match is exact: a different case, a trailing space or a null string names no style.
    EXPECT_FALSE(noteStyleFromRawValue(QStringLiteral("bold")));
    EXPECT_FALSE(noteStyleFromRawValue(QStringLiteral("Bold ")));
    EXPECT_FALSE(noteStyleFromRawValue(QString()));
}

TEST(TDRNoteAttributeRun, JSONWritesLinkAndRangeOnlyWhenPresent)
{
    EXPECT_EQ(AttributeRun{}.encode(), parsed(R"({"styles": []})").toObject());
    const AttributeRun full{{Style::bold, Style::italic}, QUrl(QStringLiteral("https://example.com/a b")), NSRange{3, 4}};
    // The link is written in encoded form, with the space as %20, and the range as an array of
    // location and length, not as the comma text that keyed archives use.
    EXPECT_EQ(full.encode(),
              parsed(R"({"styles": ["Bold", "Italic"], "link": "https://example.com/a%20b", "range": [3, 4]})").toObject());

    // {0, 0} is a range that is present, so it must come back as such and not as none.
    for (const AttributeRun& run : {AttributeRun{}, full, AttributeRun{{Style::underline}, std::nullopt, NSRange{0, 0}}})
        EXPECT_EQ(AttributeRun::decode(run.encode()), run);
}

TEST(TDRNoteAttributeRun, JSONReading)
{
    // null under link or range reads like a missing key; under styles it is an error, as the table
    // below shows.
    EXPECT_EQ(AttributeRun::decode(parsed(R"({"styles": ["Strikethrough"], "link": null, "range": null})")),
              (AttributeRun{{Style::strikethrough}}));
    // Numbers after the first two are ignored, here the 9.
    EXPECT_EQ(AttributeRun::decode(parsed(R"({"styles": [], "range": [2, 5, 9]})")), (AttributeRun{{}, std::nullopt, NSRange{2, 5}}));

    struct Failure {
        const char* json;
        DecodingError::Kind kind;
    };
    // A required key that is missing, null or of the wrong JSON type gives three different kinds.
    // A value of the right type with unusable content, such as an unknown style, a range of one
    // number or a fraction in it, counts as corrupted data. One unknown style fails the whole run
    // here, while the conversion from an archive object drops it.
    const Failure failures[] = {
        {R"({})", DecodingError::Kind::keyNotFound},
        {R"({"styles": null})", DecodingError::Kind::valueNotFound},
        {R"({"styles": "Bold"})", DecodingError::Kind::typeMismatch},
        {R"({"styles": ["Bold", "Heavy"]})", DecodingError::Kind::dataCorrupted},
        {R"({"styles": ["bold"]})", DecodingError::Kind::dataCorrupted},
        {R"({"styles": [1]})", DecodingError::Kind::typeMismatch},
        {R"({"styles": [], "link": "not a url"})", DecodingError::Kind::dataCorrupted},
        {R"({"styles": [], "link": ""})", DecodingError::Kind::dataCorrupted},
        {R"({"styles": [], "link": 3})", DecodingError::Kind::typeMismatch},
        {R"({"styles": [], "range": [1]})", DecodingError::Kind::dataCorrupted},
        {R"({"styles": [], "range": [1.5, 2]})", DecodingError::Kind::dataCorrupted},
        {R"({"styles": [], "range": "1,2"})", DecodingError::Kind::typeMismatch},
        {R"(["Bold"])", DecodingError::Kind::typeMismatch},
    };
    for (const Failure& f : failures) {
        try {
            AttributeRun::decode(parsed(f.json));
            // Reached only when decode did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << f.json << " was read";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), f.kind) << f.json << ": " << error.description().toStdString();
        }
    }
}
