/*
 * Tracks the open budget in a per-thread pointer that the outermost scope sets and clears, while
 * nested scopes only borrow it.
 */
#include "Platform/PictureBudget.h"

namespace tdr {

namespace {
thread_local PictureBudget* currentBudget = nullptr;
} // namespace

PictureBudget::Scope::Scope(qint64 limitBytes)
{
    // The limit asked for is dropped here: a 10-byte scope inside a 100-byte one may still spend
    // 100.
    if (currentBudget) {
        m_budget = currentBudget;
        return;
    }
    m_own.emplace(limitBytes);
    m_budget = &*m_own;
    m_isOutermost = true;
    currentBudget = m_budget;
}

PictureBudget::Scope::Scope(PictureBudget& budget)
{
    if (currentBudget) {
        m_budget = currentBudget;
        return;
    }
    m_budget = &budget;
    m_isOutermost = true;
    currentBudget = m_budget;
}

PictureBudget::Scope::~Scope()
{
    if (m_isOutermost)
        currentBudget = nullptr;
}

PictureBudget* PictureBudget::current()
{
    return currentBudget;
}

bool PictureBudget::charge(qint64 bytes)
{
    // A negative size fails too, so m_spent never shrinks.
    if (!canAfford(bytes)) {
        holdBack();
        return false;
    }
    m_spent += bytes;
    return true;
}

} // namespace tdr
