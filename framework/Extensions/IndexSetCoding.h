#pragma once
// The coded form of an index set inside our JSON records: an object whose "indexes" member lists
// the set's runs, each as an object with its "location" (first member) and "length".
//   {"indexes": [{"location": 3, "length": 1}, {"location": 12, "length": 4}]}
// A run too long for a 64-bit length (0 through the largest integer) is written as two runs.
#include <QJsonValue>

namespace tdr {

class IndexSet;

QJsonValue encodeIndexSet(const IndexSet& set);

// Raises DecodingError when the value is not of that shape, or a run has a negative location or
// length or reaches past the largest integer. Runs may come in any order and overlap; an empty
// run adds nothing. `key` names the member being read, for messages.
IndexSet decodeIndexSet(const QJsonValue& value, const char* key);

} // namespace tdr
