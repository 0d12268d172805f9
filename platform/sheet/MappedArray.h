#pragma once
// The large arrays of a sheet's rows (SheetRows): a dense sheet's cells, text places and text are
// hundreds of megabytes, written once. Taken from the system a 4 KiB page at a time, faulting
// them in cost more than writing them (on a virtual machine, most of a read), and a vector's
// growth copied them again. An array of kHugePageBytes or more is mapped by itself in whole
// 2 MiB pages that ask for transparent huge pages before anything touches them, and grows by
// remapping: its elements never move in memory, whatever its growth. Smaller arrays live on the
// heap. Under AddressSanitizer every array lives on the heap, where the sanitizer watches it.
//
// Elements are trivially copyable; those a resize adds are left unset.
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform::sheet {

inline constexpr size_t kHugePageBytes = size_t(2) << 20;

// The bytes all such arrays hold mapped by themselves (the heap's own figures do not count them).
size_t MappedArrayBytes();

namespace mappedarray {
// A block of at least `bytes` for an array, taken over from `old` (of `oldBytes`, its contents
// kept; may be null): on the heap or mapped, as its size calls for. Gives the block's real size
// in `*given`. Throws std::bad_alloc when the system refuses.
void* Resize(void* old, size_t oldBytes, size_t bytes, size_t* given);
void Free(void* block, size_t bytes);
} // namespace mappedarray

template<typename T>
class MappedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    MappedArray() = default;
    MappedArray(const MappedArray& other) { *this = other; }
    MappedArray(MappedArray&& other) noexcept { Swap(other); }
    MappedArray& operator=(const MappedArray& other)
    {
        if (this != &other) {
            clear();
            reserve(other.m_size);
            if (other.m_size)
                std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
            m_size = other.m_size;
        }
        return *this;
    }
    MappedArray& operator=(MappedArray&& other) noexcept
    {
        MappedArray gone(static_cast<MappedArray&&>(*this));
        Swap(other);
        return *this;
    }
    ~MappedArray() { mappedarray::Free(m_data, m_capacity * sizeof(T)); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    const T& at(size_t i) const
    {
        if (i >= m_size)
            throw std::out_of_range("MappedArray::at");
        return m_data[i];
    }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

    // Room for `count` elements in all; never shrinks.
    void reserve(size_t count)
    {
        if (count <= m_capacity)
            return;
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        size_t given = 0;
        m_data = static_cast<T*>(mappedarray::Resize(m_data, m_capacity * sizeof(T), count * sizeof(T), &given));
        m_capacity = given / sizeof(T);
    }
    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            reserve(m_capacity < 16 ? 16 : m_capacity * 2);
        m_data[m_size++] = value;
    }
    // Added elements are left unset.
    void resize(size_t count)
    {
        reserve(count);
        m_size = count;
    }
    void resize(size_t count, const T& value)
    {
        reserve(count);
        for (size_t i = m_size; i < count; ++i)
            m_data[i] = value;
        m_size = count;
    }
    void clear()
    {
        mappedarray::Free(m_data, m_capacity * sizeof(T));
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    void Swap(MappedArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace platform::sheet
