/*
 * Checks how index sets are written to JSON and read back, as an object whose "indexes" list holds
 * runs of a location and a length. The helpers run() and runs() build that shape by hand, so the
 * encoder and the decoder are each compared with a form that neither of them produced. The tests
 * go from writing, through a round trip as text, to input that is unordered or malformed.
 */
#include "Extensions/IndexSetCoding.h"

#include "Platform/DecodingError.h"
#include "Platform/IndexSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();

QJsonObject run(qint64 location, qint64 length)
{
    return {{"location", location}, {"length", length}};
}

QJsonObject runs(const QJsonArray& list)
{
    return {{"indexes", list}};
}

} // namespace

TEST(IndexSetCoding, RunsAsLocationAndLength)
{
    EXPECT_EQ(encodeIndexSet({3, 12, 13, 14, 15}), runs({run(3, 1), run(12, 4)}));
    EXPECT_EQ(encodeIndexSet({}), runs({}));
    // 2^63 members need two runs.
    EXPECT_EQ(encodeIndexSet(IndexSet::fromRange(0, largest)), runs({run(0, largest), run(largest, 1)}));
}

TEST(IndexSetCoding, WrittenSetsReadBackThroughJSONText)
{
    // The sets reaching up to largest need exact integers: a double would round 2^63 - 1 up to
    // 2^63.
    for (const IndexSet& set : {IndexSet(), IndexSet{0}, IndexSet{3, 12, 13}, IndexSet::fromRange(0, largest),
                                IndexSet::fromRange(5, largest), IndexSet{largest}}) {
        const QByteArray text = QJsonDocument(encodeIndexSet(set).toObject()).toJson();
        EXPECT_EQ(decodeIndexSet(QJsonDocument::fromJson(text).object(), "ids"), set) << text.constData();
    }
}

TEST(IndexSetCoding, RunsInAnyOrderMergeAndEmptyRunsAddNothing)
{
    // The runs 10-11 and 11-15 overlap, and 11 must be counted once; the run of length 0 at 0 must
    // not add 0.
    EXPECT_EQ(decodeIndexSet(runs({run(10, 2), run(0, 0), run(2, 3), run(11, 5)}), "ids"), (IndexSet{2, 3, 4, 10, 11, 12, 13, 14, 15}));
}

TEST(IndexSetCoding, MalformedValuesRaise)
{
    const std::vector<std::pair<const char*, QJsonValue>> cases{
        {"not an object", QJsonArray{1, 2}},
        {"no indexes", QJsonObject()},
        {"indexes not a list", QJsonObject{{"indexes", 3}}},
        {"a run not an object", runs({3})},
        {"a run without length", runs({QJsonObject{{"location", 3}}})},
        {"a negative location", runs({run(-1, 2)})},
        {"a negative length", runs({run(4, -2)})},
        {"past the largest integer", runs({run(largest, 2)})},
        {"a fractional location", runs({QJsonObject{{"location", 2.5}, {"length", 1}}})},
    };
    // Each value breaks one rule. In "past the largest integer" location and length are valid
    // alone, but the run's last member would be largest + 1.
    for (const auto& [name, value] : cases)
        EXPECT_THROW(decodeIndexSet(value, "ids"), DecodingError) << name;
}
