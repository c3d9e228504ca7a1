#pragma once
// Backing a large buffer that is about to be filled with the system's large pages.
#include <cstddef>

namespace tdr {

// Asks the system to back the whole two-megabyte pages inside [start, start + size) with large
// pages as they are first written: one page fault for two megabytes instead of one for every
// four kilobytes, which on a large file's bytes is most of the cost of writing them. A hint: it
// changes no content, and does nothing where the system has no large pages or the buffer holds no
// whole one.
void adviseLargePages(void* start, size_t size);

} // namespace tdr
