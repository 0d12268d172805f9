#pragma once
// The .xls reader program parses hostile bytes with a C library. Before it parses, it gives up
// every right that reading a file and answering on its pipe do not need, so that a workbook which
// takes over the parser can neither reach the network nor change the user's files.
#include <QString>

namespace xls_reader {

// Installs a seccomp filter on the calling process (every thread of it) and its future children.
// Afterwards the process may still:
//  - open files and folders for reading only (no write, no create, no truncate) and read them,
//    as FreeXL opens the workbook and glibc's iconv its converters by path;
//  - write to its standard output and standard error only;
//  - map memory (executable only from a file: the converters glibc loads), and exit.
// Everything else (sockets, exec, fork, ptrace, signals to other processes, renames, links,
// deletions, changes of owner or mode) fails with EPERM. A sanitizer build allows what the
// sanitizers' runtime needs besides: clone and ptrace of this process's own id (the leak check's
// tracer thread), pipes of its own and writing to any open descriptor (its check whether memory
// is readable).
// False with `error` set when the filter cannot be installed; the caller must then not parse.
bool ConfineToReading(QString* error);

} // namespace xls_reader
