#pragma once
// What the patch program's child does between its creation and its exec. QProcess creates it with
// vfork's semantics: until the exec it runs on the updater's memory (the starting thread's stack and
// thread-local data, the heap, a sanitizer's records), so it changes none of it. It makes only raw
// system calls, through no C library wrapper that sets errno or that a sanitizer intercepts, and
// its code is built without sanitizer instrumentation.
#include <csignal>
#include <functional>

#include <sys/types.h>

namespace updater {

// The modifier for QProcess::setChildProcessModifier. In the child: a process group of its own;
// the default action for every signal the updater handles, then the signal mask `before` (it is
// created with every signal blocked, so one that comes meanwhile takes the default action);
// every descriptor but the standard ones marked close-on-exec; killed when the thread that
// started it ends (and ended at once when `updater` is no longer its parent); last, its process
// id written to `reportEnd`. It ends when that write fails.
std::function<void()> PatchStartChildSteps(pid_t updater, int reportEnd, const sigset_t& before);

} // namespace updater
