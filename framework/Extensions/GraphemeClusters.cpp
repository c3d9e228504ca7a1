/*
 * Collects boundaries from Qt's grapheme finder; 0 is seeded because the finder's first step
 * already moves past it, and the count is one less than the boundaries.
 */
#include "Extensions/GraphemeClusters.h"

#include <QTextBoundaryFinder>

namespace tdr {

QList<qsizetype> graphemeBoundaries(QStringView text)
{
    QList<qsizetype> boundaries{0};
    if (text.isEmpty())
        return boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (finder.toNextBoundary() != -1)
        boundaries.append(finder.position());
    return boundaries;
}

qsizetype graphemeCount(QStringView text)
{
    return graphemeBoundaries(text).size() - 1;
}

} // namespace tdr
