#pragma once
// What a program we start inherits of ours: only its standard input, output and error.

namespace core {

// For QProcess::setChildProcessModifier: runs in the child between fork and exec and marks every
// descriptor but the three standard ones close-on-exec (sockets of the network library, a lock
// file, whatever our own launcher passed on). Marked, not closed: QProcess's own pipe reports a
// failed exec until then. Only raw system calls, in code built without sanitizer instrumentation:
// a child made with vfork's semantics shares its parent's memory (errno and a sanitizer's records
// among it) until the exec.
void CloseInheritedDescriptorsAtExec();

} // namespace core
