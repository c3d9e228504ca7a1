/*
 * Rounds a buffer's start up and its end down to two-megabyte boundaries and passes what lies
 * between to madvise.
 */
#include "Platform/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tdr {

void adviseLargePages(void* start, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    // A 3 MB buffer starting at 1 MB gives begin 2 MB and end 4 MB.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(start) + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(largePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint: failure changes nothing
#else
    (void)start;
    (void)size;
#endif
}

} // namespace tdr
