/*
 * Checks that NoteFittingAdjustments, which holds stacks of ids and a set of auto-fitted ids,
 * survives being written as JSON text and read again, and that decoding throws on incomplete or
 * misshapen input.
 */
#include "Classes/DataManager/DataStore/NoteFittingAdjustments.h"

#include "Platform/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

NoteFittingAdjustments reread(const NoteFittingAdjustments& record)
{
    return NoteFittingAdjustments::decode(QJsonDocument::fromJson(QJsonDocument(record.encode()).toJson()).object());
}

} // namespace

TEST(NoteFittingAdjustments, ANewRecordEncodesEmptyAndComesBackEmpty)
{
    const QJsonObject written = NoteFittingAdjustments().encode();
    EXPECT_EQ(written.value("stacks"), QJsonArray());
    // The id set is an object around an array, and it is written even when empty, because decoding
    // requires the key.
    EXPECT_EQ(written.value("autoFittedIDs"), QJsonObject({{"indexes", QJsonArray()}}));
    EXPECT_EQ(reread(NoteFittingAdjustments()), NoteFittingAdjustments());
}

TEST(NoteFittingAdjustments, StacksAndIdsRoundTripInOrder)
{
    // Id 7 is in two stacks, so stacks that overlap must come back unmerged.
    const NoteFittingAdjustments record({{4, 9}, {7}, {2, 3, 7}}, {2, 5, 6});
    EXPECT_EQ(reread(record), record);
    EXPECT_EQ(NoteFittingAdjustments({}, {1}).stacks().size(), 0u);
}

TEST(NoteFittingAdjustments, BothKeysAreRequired)
{
    for (const char* key : {"stacks", "autoFittedIDs"}) {
        // The record is built anew for each key, so just one is missing at a time.
        QJsonObject object = NoteFittingAdjustments({{1, 2}}, {1}).encode();
        object.remove(key);
        EXPECT_THROW(NoteFittingAdjustments::decode(object), DecodingError) << key;
    }
    QJsonObject wrongShape = NoteFittingAdjustments().encode();
    wrongShape.insert("stacks", QJsonObject());
    EXPECT_THROW(NoteFittingAdjustments::decode(wrongShape), DecodingError);
}
