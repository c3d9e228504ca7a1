/*
 * Checks Label, a text tied to a set of note ids, in each form it is written: a dictionary key, a
 * dictionary of several labels, an XML element and a JSON object. XML and JSON are taken through
 * serialised bytes and parsed again, so escaping and number precision are covered as well as the
 * objects in memory. The key form loses ids, because it holds just the two ends of the set,
 * whereas JSON has to give back an equal label. The tests are independent of each other and share
 * the constant and the helper at the top.
 */
#include "Classes/DataManager/DataStore/Label.h"

#include "Extensions/XMLElement.h"
#include "Platform/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

namespace {

// This value has no exact representation as a double, so a form that passed ids through floating
// point would change it.
constexpr qint64 largest = std::numeric_limits<qint64>::max();

// The element as another program would see it: written out and parsed again.
XMLElement reread(const XMLElement& element)
{
    std::optional<XMLElement> parsed = XMLElement::fromXMLString(QString::fromUtf8(element.xmlData()));
    // An ASSERT macro cannot stand in a function that returns a value, so a failed parse is
    // recorded here and a placeholder element lets the caller finish.
    EXPECT_TRUE(parsed);
    return parsed ? *parsed : XMLElement("none");
}

} // namespace

TEST(Label, NewLabelsAndEquality)
{
    EXPECT_EQ(Label().string(), QString());
    EXPECT_TRUE(Label().connectedNoteIDs().isEmpty());
    EXPECT_EQ(Label(), Label(QString(), IndexSet()));

    // The same two ids go in in opposite orders: equality has to depend on the members of the set,
    // not on how it was filled.
    IndexSet threeThenTwelve;
    threeThenTwelve.insert(3);
    threeThenTwelve.insert(12);
    IndexSet twelveThenThree;
    twelveThenThree.insert(12);
    twelveThenThree.insert(3);
    EXPECT_EQ(Label("why", threeThenTwelve), Label("why", twelveThenThree));
    EXPECT_NE(Label("Why", {3, 12}), Label("why", {3, 12}));
    EXPECT_NE(Label("why", {3, 12}), Label("why", {3, 13}));
    // Canonically equivalent texts are equal: é precomposed and e with a combining accent.
    EXPECT_EQ(Label(QStringLiteral("caf\u00e9"), {1, 2}), Label(QStringLiteral("cafe\u0301"), {1, 2}));
}

TEST(Label, KeyText)
{
    struct Case {
        IndexSet ids;
        QString key;
    };
    // The key joins the first and the last id, so {2, 9, 14} gives "2,14" and the 9 is lost. A
    // single id serves as both ends, and an empty set gives an empty key.
    const std::vector<Case> cases{
        {{3, 12}, "3,12"},
        {{5}, "5,5"},
        {{2, 9, 14}, "2,14"},
        {{}, ""},
        {IndexSet::fromRange(0, largest), "0,9223372036854775807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Label("x", c.ids).key(), c.key) << qPrintable(c.key);
}

TEST(Label, FromADictionaryEntry)
{
    struct Case {
        QString key;
        IndexSet ids;
    };
    // Reading accepts more than key() writes: a dash gives a range, spaces around numbers are
    // ignored, and a part that is no number is dropped while the rest stays, so "7,a" still gives
    // {7}.
    const std::vector<Case> cases{
        {"3,12", {3, 12}},
        {"", {}},
        {"7,a", {7}},
        {"a,7", {7}},
        {" 3 , 12 ", {3, 12}},
        {"0-9223372036854775806", IndexSet::fromRange(0, largest - 1)},
        {"nonsense", {}},
    };
    for (const Case& c : cases) {
        const Label label = Label::fromKey(c.key, QStringLiteral("text"));
        EXPECT_EQ(label.string(), QStringLiteral("text")) << qPrintable(c.key);
        EXPECT_EQ(label.connectedNoteIDs(), c.ids) << qPrintable(c.key);
    }
    // A label without ids comes back from its own key.
    EXPECT_EQ(Label::fromKey(Label("alone").key(), "alone"), Label("alone"));
}

TEST(Label, DictionaryFormKeepsTheLaterOfTwoLabelsOnOnePair)
{
    // {3, 12} and {12, 3} are one set with the key "3,12", so "second" replaces "first" and three
    // labels leave two entries.
    const Label::Dictionary dictionary = Label::dictionary({Label("first", {3, 12}), Label("other", {1, 2}), Label("second", {12, 3})});
    EXPECT_EQ(dictionary, (Label::Dictionary{{"3,12", "second"}, {"1,2", "other"}}));
}

TEST(Label, DictionaryFormLeavesOutALabelWithoutIds)
{
    // The key "x,y" yields no ids, so that label is left out just like one built without them,
    // instead of both competing for the empty key.
    const Label::Dictionary dictionary =
        Label::dictionary({Label("no pair"), Label("pair", {4, 5}), Label::fromKey("x,y", "unreadable key")});
    EXPECT_EQ(dictionary, (Label::Dictionary{{"4,5", "pair"}}));
    EXPECT_TRUE(Label::dictionary({Label("no pair")}).isEmpty());
}

TEST(Label, LabelElement)
{
    struct Case {
        IndexSet ids;
        QString value;
    };
    // Unlike the key, the attribute holds the whole set. A run of three ids is shortened to "1-3",
    // but two neighbours stay "4,5", and a single id is not doubled.
    const std::vector<Case> cases{
        {{4, 5}, "4,5"}, {{3, 12}, "3,12"}, {{7}, "7"}, {{1, 2, 3}, "1-3"}, {{1, 2, 3, 9}, "1-3,9"},
    };
    for (const Case& c : cases) {
        const XMLElement element = reread(Label(QStringLiteral("a < b & c"), c.ids).asXml());
        EXPECT_EQ(element.name(), QStringLiteral("Label"));
        EXPECT_EQ(element.attributes(), (QList<XMLAttribute>{{"IDs", c.value}}));
        EXPECT_EQ(element.stringValue(), QStringLiteral("a < b & c"));
        // The text is one child node, even with escaped characters in it; an empty text adds no
        // node at all, as checked after the loop.
        EXPECT_EQ(element.childCount(), 1);
    }
    EXPECT_EQ(Label(QString(), {1, 2}).asXml().childCount(), 0);
}

TEST(Label, LabelTextPassesTheXMLValidFilter)
{
    // XML 1.0 allows neither U+0001 nor U+FFFE, so both must go. The emoji is a surrogate pair in
    // a QString and must survive, so the filter cannot judge each half by itself.
    const Label label(QStringLiteral("be\u0001fore\uFFFEafter\U0001F600"), {1, 2});
    const QByteArray xml = label.asXml().xmlData();
    const XMLElement element = reread(label.asXml());
    EXPECT_EQ(element.stringValue(), QStringLiteral("beforeafter\U0001F600")) << xml.constData();
}

TEST(Label, JSONFormRoundTrips)
{
    for (const Label& label : {Label("a \"quoted\" text", {3, 12}), Label(), Label("all", IndexSet::fromRange(0, largest))}) {
        const QByteArray json = QJsonDocument(label.encode()).toJson();
        EXPECT_EQ(Label::decode(QJsonDocument::fromJson(json).object()), label) << json.constData();
    }
    const QJsonObject written = Label("t", {3, 12}).encode();
    EXPECT_EQ(written.keys(), (QStringList{"connectedNoteIDs", "string"}));
}

TEST(Label, JSONFormRequiresBothMembers)
{
    // Each bad object below differs from this valid one in one member, so the kind of error can be
    // traced to that change.
    const QJsonObject ids = Label("t", {3}).encode();
    struct Case {
        const char* name;
        QJsonValue value;
        DecodingError::Kind kind;
    };
    QJsonObject missingIDs = ids;
    missingIDs.remove("connectedNoteIDs");
    QJsonObject nullString = ids;
    nullString.insert("string", QJsonValue::Null);
    QJsonObject numberString = ids;
    numberString.insert("string", 4);
    QJsonObject badIDs = ids;
    badIDs.insert("connectedNoteIDs", QJsonArray{3});
    const std::vector<Case> cases{
        {"no ids", missingIDs, DecodingError::Kind::keyNotFound},
        {"null text", nullString, DecodingError::Kind::valueNotFound},
        {"a number as text", numberString, DecodingError::Kind::typeMismatch},
        {"ids of another shape", badIDs, DecodingError::Kind::typeMismatch},
        {"not an object", QJsonValue("label"), DecodingError::Kind::typeMismatch},
    };
    for (const Case& c : cases) {
        try {
            Label::decode(c.value);
            // Reached when decode() does not throw; the failure is recorded without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
        }
    }

    // Unknown members are ignored, not refused.
    QJsonObject extra = ids;
    extra.insert("colour", "red");
    EXPECT_EQ(Label::decode(extra), Label("t", {3}));
}
