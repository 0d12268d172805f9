#pragma once
// Bump allocation for the nodes and attributes of one parsed tree. A parsed reply has hundreds of
// thousands of small objects; taking them from a few large blocks and giving the blocks back
// at once is far cheaper than one heap allocation each. Internal to the XML code.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace core {

class XmlArena {
public:
    XmlArena() = default;
    ~XmlArena() { KeepLargeBlocks(); }
    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    void* Allocate(size_t size)
    {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (m_left < size)
            Grow(size);
        void* p = m_next;
        m_next += size;
        m_left -= size;
        return p;
    }

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kFirstBlock = 4096;
    static constexpr size_t kLargestBlock = 1 << 20;

    struct Block {
        std::unique_ptr<std::byte[]> data;
        size_t size = 0;
    };

    // Blocks of trees that are gone, kept for the next parse on the same thread (up to a limit):
    // the allocator hands blocks of this size back to the system at once, and the next large
    // reply would again wait for the kernel to give out and zero fresh pages, which costs about
    // as much as the parse itself. Small blocks come from the heap cheaply and are not kept.
    static constexpr size_t kSpareFrom = 64 << 10;
    static constexpr size_t kSpareLimit = 8 << 20;
    struct Spare {
        ~Spare() { s_spareGone = true; }
        std::vector<Block> blocks;
        size_t bytes = 0;
    };
    // Set when this thread's list is destroyed: a tree freed after that (at the thread's or the
    // program's end) gives its blocks back to the allocator.
    static inline thread_local bool s_spareGone = false;
    static Spare* SpareBlocks()
    {
        if (s_spareGone)
            return nullptr;
        thread_local Spare spare;
        return &spare;
    }

    void Grow(size_t size)
    {
        size_t block = m_blocks.empty() ? kFirstBlock : std::min(m_lastBlock * 2, kLargestBlock);
        if (block < size)
            block = size;
        Block taken = block >= kSpareFrom ? TakeSpare(block) : Block{};
        if (!taken.data)
            taken = {std::make_unique_for_overwrite<std::byte[]>(block), block};
        m_blocks.push_back(std::move(taken));
        m_lastBlock = m_blocks.back().size;
        m_next = m_blocks.back().data.get();
        m_left = m_lastBlock;
    }

    // A kept block of at least `size` bytes, or an empty one.
    static Block TakeSpare(size_t size)
    {
        Spare* spare = SpareBlocks();
        if (!spare)
            return {};
        const auto fits = std::find_if(spare->blocks.begin(), spare->blocks.end(),
                                       [size](const Block& b) { return b.size >= size; });
        if (fits == spare->blocks.end())
            return {};
        Block taken = std::move(*fits);
        spare->blocks.erase(fits);
        spare->bytes -= taken.size;
        return taken;
    }

    void KeepLargeBlocks()
    {
        Spare* spare = SpareBlocks();
        for (Block& b : m_blocks) {
            if (spare && b.size >= kSpareFrom && spare->bytes + b.size <= kSpareLimit) {
                spare->bytes += b.size;
                spare->blocks.push_back(std::move(b));
            }
        }
    }

    std::vector<Block> m_blocks;
    std::byte* m_next = nullptr;
    size_t m_left = 0;
    size_t m_lastBlock = 0;
};

} // namespace core
