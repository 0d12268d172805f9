/*
 * Hints the kernel to use huge pages for the whole 2 MiB pages of a block.
 */
#include "core/util/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace core {

void AskForHugePages(void* block, std::size_t bytes)
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Start is rounded up and end down: a 5 MiB block at 1 MiB advises 2 MiB to 6 MiB, which is 4
    // MiB.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace core
