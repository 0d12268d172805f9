#include "platform/sheet/MappedArray.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace platform::sheet {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif
#else
constexpr bool kHeapOnly = false;
#endif

std::atomic<size_t> g_mappedBytes{0};

bool Mapped(size_t bytes)
{
    return !kHeapOnly && bytes >= kHugePageBytes;
}

// Whole huge pages: the system then places the mapping on a 2 MiB boundary and every page of it
// can be a huge one.
size_t Rounded(size_t bytes)
{
    const size_t rounded = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (rounded < bytes)
        throw std::bad_alloc();
    return rounded;
}

void* Map(size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    madvise(block, bytes, MADV_HUGEPAGE); // only advice: a refusal leaves small pages
    g_mappedBytes.fetch_add(bytes, std::memory_order_relaxed);
    return block;
}

} // namespace

size_t MappedArrayBytes()
{
    return g_mappedBytes.load(std::memory_order_relaxed);
}

namespace mappedarray {

void* Resize(void* old, size_t oldBytes, size_t bytes, size_t* given)
{
    if (!Mapped(bytes)) {
        void* block = std::realloc(old, bytes);
        if (!block)
            throw std::bad_alloc();
        *given = bytes;
        return block;
    }
    const size_t rounded = Rounded(bytes);
    *given = rounded;
    if (old && Mapped(oldBytes)) {
        // The pages move with their mapping: nothing is copied and nothing faults again.
        void* moved = mremap(old, oldBytes, rounded, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        g_mappedBytes.fetch_add(rounded - oldBytes, std::memory_order_relaxed);
        return moved;
    }
    void* block = Map(rounded);
    if (old) {
        std::memcpy(block, old, oldBytes);
        std::free(old);
    }
    return block;
}

void Free(void* block, size_t bytes)
{
    if (!block)
        return;
    if (Mapped(bytes)) {
        munmap(block, bytes);
        g_mappedBytes.fetch_sub(bytes, std::memory_order_relaxed);
    } else {
        std::free(block);
    }
}

} // namespace mappedarray

} // namespace platform::sheet
