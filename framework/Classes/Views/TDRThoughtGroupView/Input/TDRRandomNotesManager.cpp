/*
 * Refills the random pass: the old stack is emptied before the shuffled indexes go in, and their
 * number is kept for comparison with the board's later note count.
 */
#include "Classes/Views/TDRThoughtGroupView/Input/TDRRandomNotesManager.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tdr {

void TDRRandomNotesManager::resetStack(const IndexSet& indexes)
{
    m_indexStack.removeAllElements();
    std::vector<IndexSet::Index> shuffled = indexes.toVector();
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    for (IndexSet::Index index : shuffled)
        m_indexStack.push(qint64(index));
    m_indexesCountWhenStackWasReset = qint64(shuffled.size());
}

} // namespace tdr
