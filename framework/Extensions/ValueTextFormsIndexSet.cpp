#include "Extensions/ValueTextForms.h"

#include "Platform/IndexSet.h"

#include <QList>

namespace tdr {

QString xmlString(const IndexSet& set)
{
    QString text;
    for (const IndexSet::Range& run : set.ranges()) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        if (run.first == run.last)
            text += QString::number(run.first);
        else if (run.last - run.first == 1)
            text += QString::number(run.first) + QLatin1Char(',') + QString::number(run.last);
        else
            text += QString::number(run.first) + QLatin1Char('-') + QString::number(run.last);
    }
    return text;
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
