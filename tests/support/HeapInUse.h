#pragma once
// The bytes the program holds from the heap, small blocks and mapped ones, and the sheet rows'
// arrays that are mapped by themselves: what a test compares before and after a step to bound
// what the step keeps (glibc's count; 0 under a sanitizer's allocator, where such a bound holds
// trivially).
#include "platform/sheet/MappedArray.h"

#include <cstddef>

#include <malloc.h>

namespace testsupport {

inline size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + platform::sheet::MappedArrayBytes();
}

} // namespace testsupport
