#pragma once
// What the test's process holds from the heap, for tests that weigh what a step keeps.
#include <malloc.h>

#include <cstddef>

namespace testsupport {

// The bytes the program holds from the heap, small blocks and mapped ones.
inline size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace testsupport
