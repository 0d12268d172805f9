#pragma once
// The heap an import's read takes at its highest, seen from the window's thread while the read's
// busy dialog shows: sampled over and over until the read closes the dialog (support/HeapInUse.h).
#include "support/HeapInUse.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace uitest {

// How far the heap in use grew over `base` at most while `busy` showed (0 under a sanitizer's
// allocator, as HeapInUse).
inline size_t HeapPeakWhileReading(ModalContext& busy, size_t base)
{
    QWidget* window = busy.Window();
    size_t peak = 0;
    WaitUntil([&] {
        const size_t now = testsupport::HeapInUse();
        peak = std::max(peak, now > base ? now - base : size_t(0));
        return !window->isVisible();
    });
    return peak;
}

// How far the heap in use has grown over `base` now.
inline size_t HeapGrowth(size_t base)
{
    const size_t now = testsupport::HeapInUse();
    return now > base ? now - base : 0;
}

// A second read of a sheet whose rows before were let go as it began: its peak and what it keeps
// stay about what the first read took, where the rows before held on would add all of
// `firstKept`. The peaks are sampled while the reads run, so the first's may fall short of what it
// kept: that is the least it took.
inline void ExpectSecondReadAboutTheFirst(size_t firstPeak, size_t firstKept, size_t secondPeak, size_t secondKept)
{
    const size_t firstTook = std::max(firstPeak, firstKept);
    EXPECT_LE(secondPeak, firstTook + firstKept / 2 + (size_t(2) << 20))
        << "first read's peak " << firstPeak << ", its rows " << firstKept;
    EXPECT_LE(secondKept, firstKept + firstKept / 4 + (size_t(2) << 20))
        << "the second pick keeps " << secondKept << ", the first " << firstKept;
}

} // namespace uitest
