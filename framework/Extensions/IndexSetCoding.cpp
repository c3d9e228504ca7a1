#include "Extensions/IndexSetCoding.h"

#include "Extensions/JSONValues.h"
#include "Platform/IndexSet.h"

#include <QJsonArray>
#include <limits>

namespace tdr {

namespace {

const QString indexesKey = QStringLiteral("indexes");
const QString locationKey = QStringLiteral("location");
const QString lengthKey = QStringLiteral("length");

constexpr IndexSet::Index largestIndex = std::numeric_limits<IndexSet::Index>::max();

QJsonObject run(IndexSet::Index location, IndexSet::Index length)
{
    return {{locationKey, qint64(location)}, {lengthKey, qint64(length)}};
}

} // namespace

QJsonObject encodeIndexSet(const IndexSet& set)
{
    QJsonArray runs;
    for (const IndexSet::Range& range : set.ranges()) {
        // Only 0 to the largest integer has a length beyond 64 bits: its last member goes alone.
        if (range.first == 0 && range.last == largestIndex) {
            runs.append(run(0, largestIndex));
            runs.append(run(largestIndex, 1));
        } else {
            runs.append(run(range.first, range.last - range.first + 1));
        }
    }
    return {{indexesKey, runs}};
}

IndexSet decodeIndexSet(const QJsonValue& value, const char* key)
{
    const QJsonObject object = objectValue(value, key);
    const QJsonValue list = object.value(indexesKey);
    if (!list.isArray())
        throwMismatch("an array of ranges", list, key);
    std::vector<IndexSet::Range> ranges;
    for (const QJsonValue element : list.toArray()) {
        const QJsonObject range = objectValue(element, key);
        const qint64 location = integerFrom(range.value(locationKey), key);
        const qint64 length = integerFrom(range.value(lengthKey), key);
        if (location < 0 || length < 0 || (length > 0 && length - 1 > largestIndex - location))
            throwCorrupted(QStringLiteral("Invalid range %1, %2 for key \"%3\".").arg(location).arg(length).arg(QLatin1StringView(key)));
        if (length > 0)
            ranges.push_back({location, location + (length - 1)});
    }
    return IndexSet::fromRanges(std::move(ranges));
}

} // namespace tdr
