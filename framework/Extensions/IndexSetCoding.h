#pragma once
// The JSON form of an index set inside our coded records: its runs, each as a start and a length,
// {"indexes": [{"location": 3, "length": 2}, {"location": 9, "length": 1}]}.
#include <QJsonObject>
#include <QJsonValue>

namespace tdr {

class IndexSet;

QJsonObject encodeIndexSet(const IndexSet& set);

// Runs may come in any order and overlap. Raises DecodingError for anything else: no "indexes"
// list, a run that is not two whole numbers, a negative start or length, or a run that passes the
// largest 64-bit integer.
IndexSet decodeIndexSet(const QJsonValue& value, const char* key);

} // namespace tdr
