/*
 * Converts between an index set and a JSON object listing its runs as location and length. The set
 * keeps each run by its first and last member, so both directions convert between an inclusive end
 * and a length. Reading goes through the json helpers, and malformed input leaves by exception
 * before a set is built.
 */
#include "Extensions/IndexSetCoding.h"

#include "Extensions/JSONDecoding.h"
#include "Platform/IndexSet.h"

#include <QJsonArray>
#include <QJsonObject>

#include <limits>
#include <vector>

namespace tdr {

namespace {

namespace Keys {
constexpr char indexes[] = "indexes";
constexpr char location[] = "location";
constexpr char length[] = "length";
} // namespace Keys

constexpr IndexSet::Index largest = std::numeric_limits<IndexSet::Index>::max();

QJsonObject runObject(IndexSet::Index location, IndexSet::Index length)
{
    return {{QLatin1StringView(Keys::location), qint64(location)}, {QLatin1StringView(Keys::length), qint64(length)}};
}

} // namespace

QJsonValue encodeIndexSet(const IndexSet& set)
{
    QJsonArray runs;
    for (const IndexSet::Range& run : set.ranges()) {
        if (run.first == 0 && run.last == largest) { // 2^63 members: no 64-bit length holds it
            // The first run covers 0 through largest - 1, the second adds largest itself.
            runs.append(runObject(0, largest));
            runs.append(runObject(largest, 1));
        } else {
            runs.append(runObject(run.first, run.last - run.first + 1));
        }
    }
    return QJsonObject{{QLatin1StringView(Keys::indexes), runs}};
}

IndexSet decodeIndexSet(const QJsonValue& value, const char* key)
{
    using namespace json;
    const QJsonObject object = objectValue(value, key);
    const QJsonArray runs = arrayFrom(required(object, Keys::indexes), Keys::indexes);
    std::vector<IndexSet::Range> ranges;
    ranges.reserve(size_t(runs.size()));
    for (const QJsonValue& runValue : runs) {
        const QJsonObject run = objectValue(runValue, Keys::indexes);
        const qint64 location = integerFrom(required(run, Keys::location), Keys::location);
        const qint64 length = integerFrom(required(run, Keys::length), Keys::length);
        // Both sides are arranged so that neither overflows, as location + length could. Location
        // 1 with length largest passes (0 > 0 is false) and ends exactly at largest; location 2
        // gives 1 > 0 and is refused.
        if (location < 0 || length < 0 || (length > 0 && location - 1 > largest - length))
            corrupted(QStringLiteral("Range {%1, %2} is not a range of an index set.").arg(location).arg(length));
        // An empty run has no last member: location 4 with length 0 would give {4, 3}.
        if (length > 0)
            ranges.push_back({location, location + (length - 1)});
    }
    return IndexSet::fromRanges(std::move(ranges));
}

} // namespace tdr
