// The order in which styles read from a document or the default note styles file are listed.
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include <QList>

#include <algorithm>
#include <numeric>

namespace tdr {

void NoteStyle::sortByName(std::vector<NoteStyle>& styles)
{
    // Each name is composed and widened once, not at every comparison.
    std::vector<QList<uint>> keys;
    keys.reserve(styles.size());
    for (const NoteStyle& style : styles)
        keys.push_back(style.name().normalized(QString::NormalizationForm_C).toUcs4());
    std::vector<size_t> order(styles.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
        return std::lexicographical_compare(keys[a].cbegin(), keys[a].cend(), keys[b].cbegin(), keys[b].cend());
    });
    std::vector<NoteStyle> sorted;
    sorted.reserve(styles.size());
    for (size_t index : order)
        sorted.push_back(std::move(styles[index]));
    styles = std::move(sorted);
}

} // namespace tdr
