#pragma once
// How UpDate ends when it is not its window that ends it: a termination signal (SIGTERM, SIGHUP,
// SIGINT), or an exit(), as Qt's window-system connection makes when the display goes away. The
// patch program it started and the programs that one started end with it either way.

namespace updater {

// Called once, first thing in main. A signal in the set is handled by a thread of its own, which
// ends the running patch program's group and then ends UpDate by the same signal, as if it had
// not been handled; a signal UpDate was started with ignored stays ignored. An exit() ends the
// group on its way out, waiting for an end of it under way; after an ending signal it ends UpDate
// by that signal, not by its status.
void EndPatchProgramWithUpdater();

} // namespace updater
