/*
 * Turns the record of stacks and auto-fitted ids into JSON and back, both ways through the shared
 * index set coding and the same two keys.
 */
#include "Classes/DataManager/DataStore/NoteFittingAdjustments.h"

#include "Extensions/IndexSetCoding.h"
#include "Extensions/JSONDecoding.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tdr {

namespace {
namespace Keys {
constexpr char stacks[] = "stacks";
constexpr char autoFittedIDs[] = "autoFittedIDs";
} // namespace Keys
} // namespace

NoteFittingAdjustments::NoteFittingAdjustments(std::vector<IndexSet> stacks, IndexSet autoFittedIDs)
    : m_stacks(std::move(stacks)), m_autoFittedIDs(std::move(autoFittedIDs))
{
}

QJsonObject NoteFittingAdjustments::encode() const
{
    QJsonArray stacks;
    // The stacks keep their order, which matters because equality compares them one by one in
    // sequence. With no stacks an empty array is still written, so the key that decoding requires
    // is there.
    for (const IndexSet& stack : m_stacks)
        stacks.append(encodeIndexSet(stack));
    return {{QLatin1StringView(Keys::stacks), stacks}, {QLatin1StringView(Keys::autoFittedIDs), encodeIndexSet(m_autoFittedIDs)}};
}

NoteFittingAdjustments NoteFittingAdjustments::decode(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject object = objectValue(value, "NoteFittingAdjustments");
    std::vector<IndexSet> stacks;
    // A missing key stops decoding before any record is built, so a caller gets a whole record or
    // none.
    for (const QJsonValue& stack : arrayFrom(required(object, Keys::stacks), Keys::stacks))
        stacks.push_back(decodeIndexSet(stack, Keys::stacks));
    IndexSet autoFittedIDs = decodeIndexSet(required(object, Keys::autoFittedIDs), Keys::autoFittedIDs);
    return NoteFittingAdjustments(std::move(stacks), std::move(autoFittedIDs));
}

} // namespace tdr
