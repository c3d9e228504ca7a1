// Counting a top-level array's elements in JSON text without parsing it: the count agrees with the
// parser on every shape an element can take, keys are compared as the parser decodes them, and
// text that is no object, or has no array under the key, gives none.
#include "Extensions/JSONScanning.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

std::optional<qsizetype> notesIn(const QByteArray& json)
{
    return jsonTopLevelArrayLength(json, QLatin1StringView("notes"));
}

TEST(JSONScanning, CountsAgreeWithTheParser)
{
    const QByteArray cases[] = {
        R"({"notes":[]})",
        R"({"notes":[ ]})",
        R"({"notes":[{}]})",
        R"({"notes":[1,"two",null,true,false,-3.5e2]})",
        R"({"notes":[[1,2,[3,4]],{"a":[5,6],"b":{"c":7}},8]})",
        // Brackets, braces, commas and escaped quotes inside strings are text.
        R"({"notes":["a,b","[","]}","{",  "say \"hi\", then [go]", "\\", "\\\""]})",
        // Other members before and after, holding arrays and objects of their own.
        R"({"labels":[1,2,3],"centerOffset":[0,0],"notes":[{"string":"x,y"},{}],"style":{"notes":[1]}})",
        " \n\t{ \"notes\" :\r\n [ {} ,\n {} ] , \"x\" : 1 }",
        "\xEF\xBB\xBF{\"notes\":[1,2]}",
        // A key spelled with escapes is the same key.
        R"({"no\u0074es":[1,2,3]})",
    };
    for (const QByteArray& json : cases) {
        const QJsonDocument parsed = QJsonDocument::fromJson(json);
        ASSERT_TRUE(parsed.isObject()) << json.constData();
        EXPECT_EQ(notesIn(json), parsed.object().value(QStringLiteral("notes")).toArray().size()) << json.constData();
    }
}

TEST(JSONScanning, NoArrayUnderTheKeyGivesNone)
{
    for (const QByteArray& json : {QByteArray(R"([{"notes":[1]}])"), QByteArray(R"({"note":[1]})"),
                                   QByteArray(R"({"notes":{"0":1}})"), QByteArray(R"({"notes":"[1,2]"})"),
                                   QByteArray(R"({"other":{"notes":[1]}})"), QByteArray(R"({})"), QByteArray(),
                                   QByteArray("not json"), QByteArray(R"({"notesX":[1], "xnotes":[1]})")}) {
        EXPECT_EQ(notesIn(json), std::nullopt) << json.constData();
    }
}

TEST(JSONScanning, TextCutShortIsCountedAsFarAsItGoes)
{
    EXPECT_EQ(notesIn(R"({"notes":[{},{},{})"), 3);
    EXPECT_EQ(notesIn(R"({"notes":[{},{"a":"unterminated)"), 2);
    // A key given twice: the longer list counts.
    EXPECT_EQ(notesIn(R"({"notes":[1,2,3],"notes":[1]})"), 3);
    EXPECT_EQ(notesIn(R"({"notes":[1],"notes":[1,2,3]})"), 3);
}

// One escape early in a long list must not throw the count off for every note after it: the
// scanner's idea of what is inside a string would flip at each quote that follows.
TEST(JSONScanning, AnEscapeInTheFirstNoteLeavesTheRestCounted)
{
    const QByteArray escapes[] = {R"(\")", R"(\\)", R"(\\\")", R"(\u0022)", R"(\/)", R"(x\"],[{)"};
    for (const QByteArray& escape : escapes) {
        QByteArray json = R"({"notes":[{"string":"a)" + escape + R"(b","width":100})";
        for (int k = 1; k < 20001; ++k)
            json += R"(,{"string":"n)" + QByteArray::number(k) + R"(","width":100})";
        json += "]}";
        ASSERT_TRUE(QJsonDocument::fromJson(json).isObject()) << escape.constData();
        EXPECT_EQ(notesIn(json), 20001) << escape.constData();
    }
}

} // namespace
