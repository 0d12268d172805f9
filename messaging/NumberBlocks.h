#pragma once
// Numbers packed into blocks of 64 KiB that their strings share, each string holding its block.
// A string of its own for each of millions of numbers would be as many small allocations, which
// the allocator of the thread that made them keeps (for the process's life) once they are freed.
// A block is freed once the last of its numbers goes; a string changed later is copied out of it
// first, as any shared string is. Each number is followed by a zero, as a string's text is.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <new>

namespace messaging {

// Fixes the allocator's threshold for giving back the free top of its heaps at glibc's first
// value (128 KiB). glibc raises it, up to 64 MiB, each time it frees a large allocation of
// memory of its own (a file's bytes, a list's rows), and a thread's heap is given back only above
// it: the blocks a piece's thread freed would stay with that thread's heap. Called before the
// first block is made; later calls do nothing.
void KeepTheTrimThresholdFixed();

class NumberBlocks {
public:
    NumberBlocks() { KeepTheTrimThresholdFixed(); }

    QString Take(QLatin1StringView number)
    {
        char16_t* const at = Room(number.size());
        std::transform(number.begin(), number.end(), at, [](char c) { return char16_t(uchar(c)); });
        return Taken(at, number.size());
    }
    QString Take(QStringView number)
    {
        char16_t* const at = Room(number.size());
        std::copy(number.utf16(), number.utf16() + number.size(), at);
        return Taken(at, number.size());
    }

private:
    static constexpr qsizetype kBlockUnits = 32768;

    char16_t* Room(qsizetype size)
    {
        if (m_left < size + 1) {
            m_block = QStringPrivate(QTypedArrayData<char16_t>::allocate(std::max(kBlockUnits, size + 1)));
            if (!m_block.d_ptr())
                throw std::bad_alloc();
            m_next = m_block.data();
            m_left = std::max(kBlockUnits, size + 1);
        }
        return m_next;
    }
    QString Taken(char16_t* at, qsizetype size)
    {
        at[size] = u'\0';
        m_next += size + 1;
        m_left -= size + 1;
        m_block.d_ptr()->ref();
        return QString(QStringPrivate(m_block.d_ptr(), at, size));
    }

    QStringPrivate m_block; // the block numbers go into, held until the next
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;
};

// Gives the system back the memory freed blocks left free among blocks still held: a block is
// below the allocator's threshold for memory of its own, so the allocator keeps a freed one below
// any block still in use in its arena (a list made since, a number kept elsewhere) for the
// process's life. Called once a list was let go, off the window's thread.
void GiveBackFreedBlocks();

} // namespace messaging
