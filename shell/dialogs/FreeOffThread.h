#pragma once
// Large things freed off the window's thread: a sheet's rows of 65,536 rows of 256 columns take
// a few tenths of a second to free, which would hold the window that long. The import dialogs
// hand the rows they let go to a short-lived thread of their own that drops them there.
#include <memory>

namespace shell {

// Drops `held` on a thread of its own: when that was its last owner, what it owns is freed there
// (an owner left elsewhere frees it in its own time, as always). Threads that have ended by now
// are joined first; a thread that cannot be had, or memory for it, leaves `held` dropped here:
// it never throws. What is handed over must be freeable on any thread and touch nothing but
// itself as it goes.
void FreeOffThread(std::shared_ptr<const void> held);

// Waits until every thing handed over is dropped and joins its thread. The program's exit does
// this too, so no freeing thread outlives what it frees into.
void JoinFreeingThreads();

} // namespace shell
