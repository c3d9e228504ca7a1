#include "Extensions/ValueTextForms.h"

#include "Platform/IndexSet.h"
#include "Platform/ValueTextBuilder.h"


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
    // Blanks go first; most texts have none, and are read where they stand.
    QString compact;
    QStringView view(text);
    if (text.contains(QLatin1Char(' '))) {
        compact = text;
        compact.remove(QLatin1Char(' '));
        view = compact;
    }
    std::vector<IndexSet::Range> runs;
    runs.reserve(size_t(view.count(QLatin1Char(','))) + 1);
    for (qsizetype start = 0;;) {
        const qsizetype comma = view.indexOf(QLatin1Char(','), start);
        const QStringView part = view.sliced(start, (comma < 0 ? view.size() : comma) - start);
        // Pieces hold no minus sign (the text is split at every dash), so what reads is never negative.
        const qsizetype firstDash = part.indexOf(QLatin1Char('-'));
        const qsizetype lastDash = part.lastIndexOf(QLatin1Char('-'));
        const auto first = integerFromText(firstDash < 0 ? part : part.left(firstDash));
        const auto last = integerFromText(lastDash < 0 ? part : part.mid(lastDash + 1));
        if (first && last && *first <= *last)
            runs.push_back({*first, *last});
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return IndexSet::fromRanges(std::move(runs)); // parts may come in any order
}

} // namespace tdr
