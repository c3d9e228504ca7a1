/*
 * Scopes on a thread form a stack linked through m_outer; asks and layoutWasCut reach only the
 * innermost.
 */
#include "Classes/Views/TDRThoughtGroupView/Layout/WholeLayoutStop.h"

#include <utility>

namespace tdr {

namespace {
thread_local WholeLayoutStop* innermost = nullptr;
} // namespace

WholeLayoutStop::WholeLayoutStop(std::function<bool()> stop) : m_stop(std::move(stop)), m_outer(innermost)
{
    innermost = this;
}

// Scopes must end in reverse order of opening, on their own thread.
WholeLayoutStop::~WholeLayoutStop() { innermost = m_outer; }

bool WholeLayoutStop::asks() { return innermost && innermost->m_stop && innermost->m_stop(); }

void WholeLayoutStop::layoutWasCut()
{
    if (innermost)
        innermost->m_cutShort = true;
}

} // namespace tdr
