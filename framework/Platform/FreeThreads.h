#pragma once
// Sharing one piece of work among this thread and free threads of the global pool.
#include <cstddef>
#include <functional>

namespace tdr {

// Runs work(first, end) over consecutive slices of 0 … count - 1 of at most sliceSize items each,
// on this thread and on free threads of the global pool (at most seven helpers, and none when one
// slice holds everything); returns when every slice has run. Each slice is run once, on one
// thread; a call must touch only what its slice owns.
void runOnFreeThreads(size_t count, size_t sliceSize, const std::function<void(size_t first, size_t end)>& work);

} // namespace tdr
