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
// The same, this thread first running `meanwhile` while the helpers take slices, then taking
// the slices left. What `meanwhile` touches must be what no slice touches. Returns, or passes on
// what `meanwhile` throws, once every slice has run.
void runOnFreeThreads(size_t count, size_t sliceSize, const std::function<void(size_t first, size_t end)>& work,
                      const std::function<void()>& meanwhile);

} // namespace tdr
