#pragma once
// What a program we start inherits of ours: only its standard input, output and error.

namespace core {

// For QProcess::setChildProcessModifier: runs in the child between fork and exec and marks every
// descriptor but the three standard ones close-on-exec (sockets of the network library, a lock
// file, whatever our own launcher passed on). Marked, not closed: QProcess's own pipe reports a
// failed exec until then. Only async-signal-safe calls.
void CloseInheritedDescriptorsAtExec();

} // namespace core
