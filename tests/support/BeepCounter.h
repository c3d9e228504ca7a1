#pragma once
// Counts the refusal beeps while it lives, in place of playing them.
#include "Platform/Agnostic.h"

namespace tdrtest {

class BeepCounter {
public:
    BeepCounter() { tdr::Agnostic::setRefuseToComplyHook([this] { ++m_count; }); }
    ~BeepCounter() { tdr::Agnostic::setRefuseToComplyHook(nullptr); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace tdrtest
