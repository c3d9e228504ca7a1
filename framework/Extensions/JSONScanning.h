#pragma once
// Looking at the shape of JSON text from outside before it is parsed: building a document of a
// million small objects takes seconds and gigabytes, while one pass over the bytes takes a blink
// and nothing. The text is not checked as JSON here; the parser still does that.
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QtGlobal>

#include <optional>

namespace tdr {

// How many elements the array under `key` in the text's top-level object holds (for a key given
// more than once, the largest); none when the text is no object or has no array under the key.
// Text that ends early is counted as far as it goes, so that what is cut off after a million
// elements still shows them. Keys are compared after their escapes are decoded.
std::optional<qsizetype> jsonTopLevelArrayLength(QByteArrayView json, QLatin1StringView key);

} // namespace tdr
