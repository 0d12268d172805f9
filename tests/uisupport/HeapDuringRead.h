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
inline size_t HeapPeakWhileReading(ModalContext& busy, size_t base, int timeoutMs = 60000)
{
    QWidget* window = busy.Window();
    size_t peak = 0;
    const bool ended = WaitUntil(
        [&] {
            const size_t now = testsupport::HeapInUse();
            peak = std::max(peak, now > base ? now - base : size_t(0));
            return !window->isVisible();
        },
        timeoutMs);
    EXPECT_TRUE(ended) << "the read did not end";
    return peak;
}

// How far the heap in use has grown over `base` now.
inline size_t HeapGrowth(size_t base)
{
    const size_t now = testsupport::HeapInUse();
    return now > base ? now - base : 0;
}

} // namespace uitest
