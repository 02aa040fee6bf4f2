#include "platform/base/LargeBuffers.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

void AdviseLargePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    // Below this, the faults saved are too few to be worth a call.
    constexpr std::size_t kWorthAdvising = 2 * kLargePage;
    if (!data || bytes < kWorthAdvising)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (end <= first)
        return;
#ifdef MADV_HUGEPAGE
    // Only advice: where the kernel has no large pages for it the buffer stays on small ones.
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

} // namespace platform
