#pragma once
// User-perceived characters: the extended grapheme clusters of a text.
#include <QList>
#include <QStringView>

namespace tdr {

// Every position in `text` where a user-perceived character starts, followed by the text's
// length: 0 and text.size() are always in the list (just 0 for the empty text).
QList<qsizetype> graphemeBoundaries(QStringView text);

// The number of user-perceived characters of `text`.
qsizetype graphemeCount(QStringView text);

} // namespace tdr
