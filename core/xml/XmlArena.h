#pragma once
// Bump allocation for the nodes and attributes of one parsed tree. A parsed reply has hundreds of
// thousands of small objects; taking them from a few large blocks and giving the blocks back
// at once is far cheaper than one heap allocation each. Internal to the XML code.
#include <cstddef>
#include <memory>
#include <vector>

namespace core {

class XmlArena {
public:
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

    void Grow(size_t size)
    {
        size_t block = m_blocks.empty() ? kFirstBlock : std::min(m_lastBlock * 2, kLargestBlock);
        if (block < size)
            block = size;
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(block));
        m_lastBlock = block;
        m_next = m_blocks.back().get();
        m_left = block;
    }

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr;
    size_t m_left = 0;
    size_t m_lastBlock = 0;
};

} // namespace core
