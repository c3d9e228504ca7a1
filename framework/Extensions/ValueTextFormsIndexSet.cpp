#include "Extensions/ValueTextForms.h"

#include "Extensions/ValueTextBuilder.h"

#include "Platform/IndexSet.h"

#include <QList>

namespace tdr {

QString xmlString(const IndexSet& set)
{
    ValueTextBuilder text;
    bool first = true;
    for (const IndexSet::Range& run : set.ranges()) {
        if (!first)
            text.append(',');
        first = false;
        text.appendInteger(run.first);
        if (run.last != run.first) {
            text.append(run.last - run.first == 1 ? ',' : '-');
            text.appendInteger(run.last);
        }
    }
    return text.toString();
}

template <>
std::optional<IndexSet> fromString<IndexSet>(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    std::vector<IndexSet::Range> runs;
    for (QStringView part : QStringView(compact).split(QLatin1Char(','))) {
        // Pieces hold no minus sign (the text is split at every dash), so what reads is never negative.
        const qsizetype firstDash = part.indexOf(QLatin1Char('-'));
        const qsizetype lastDash = part.lastIndexOf(QLatin1Char('-'));
        const auto first = integerFromText(firstDash < 0 ? part : part.left(firstDash));
        const auto last = integerFromText(lastDash < 0 ? part : part.mid(lastDash + 1));
        if (first && last && *first <= *last)
            runs.push_back({*first, *last});
    }
    return IndexSet::fromRanges(std::move(runs)); // parts may come in any order
}

} // namespace tdr
