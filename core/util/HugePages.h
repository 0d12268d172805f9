#pragma once
// Large new blocks readied for their first writes.
#include <cstddef>

namespace core {

// Asks the system to back the whole 2 MiB pages inside a large new block with huge pages where it
// can (a hint, nothing when it cannot): a list of millions of rows takes hundreds of megabytes,
// whose first writes would otherwise stop at every 4 KiB page.
void AskForHugePages(void* block, std::size_t bytes);

} // namespace core
