#pragma once
// Note indexes handed out in random order, each once before any comes again: a stack filled in
// shuffled order, drawn from the top (indexStack().pop(), none when empty). It does not know the
// board; its users refill it when it runs out or no longer fits the board.
#include "Extensions/MQStack.h"
#include "Platform/IndexSet.h"

namespace tdr {

class TDRRandomNotesManager {
public:
    TDRRandomNotesManager() = default;
    virtual ~TDRRandomNotesManager() = default;

    // Empties the stack, pushes the indexes in a uniformly shuffled order (the process's random
    // generator, no seed) and remembers how many there were.
    virtual void resetStack(const IndexSet& indexes);

    virtual MQStack<qint64>& indexStack() { return m_indexStack; }
    virtual void setIndexStack(MQStack<qint64> stack) { m_indexStack = std::move(stack); }
    virtual qint64 indexesCountWhenStackWasReset() const { return m_indexesCountWhenStackWasReset; }
    virtual void setIndexesCountWhenStackWasReset(qint64 count) { m_indexesCountWhenStackWasReset = count; }
    virtual bool isIndexStackEmpty() const { return m_indexStack.isEmpty(); }

private:
    MQStack<qint64> m_indexStack;
    qint64 m_indexesCountWhenStackWasReset = 0;
};

} // namespace tdr
