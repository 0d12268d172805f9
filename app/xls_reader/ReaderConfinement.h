#pragma once
// The .xls reader program parses hostile bytes with a C library. Before it parses, it gives up
// every right that reading the workbook and answering on its pipe do not need, so that a workbook
// which takes over the parser can neither reach the network, nor change or read the user's files,
// nor reach another process.
#include <QString>

namespace xls_reader {

// Confines the calling process, in four steps:
//  - every converter FreeXL may ask glibc's iconv for is loaded, and kept loaded, beforehand;
//  - limits of its own: processor time (as long as the client waits for an answer) and, but in a
//    sanitizer build (whose shadow memory needs terabytes), address space (1 GiB and 32 bytes for
//    each byte of the workbook);
//  - where the kernel has Landlock (ReadablePaths.h), files open only for reading and only the
//    workbook, locale data and the program's own files (with its libraries),
//    and in a sanitizer build the process's own /proc folder; elsewhere this step is left out;
//  - a seccomp filter on every thread of the process and its future children.
// Landlock confines the calling thread and those it starts later: the reader has one thread.
// Afterwards the process may still:
//  - open files and folders for reading only (no write, no create, no truncate) and read them,
//    as FreeXL opens the workbook;
//  - ask for and set a descriptor's flags (fcntl F_GETFD, F_SETFD, F_GETFL, F_SETFL but O_ASYNC);
//  - write to its standard output and standard error only;
//  - map memory and change its protection, never to executable, and exit.
// Everything else (executable memory, sockets, exec, fork, ptrace, signals to other processes,
// other fcntl commands, renames, links, deletions, changes of owner or mode, raising its limits)
// fails with EPERM (an open that Landlock refuses, with EACCES). A sanitizer build allows what the
// sanitizers' runtime needs besides: clone and ptrace of this process's own id (the leak check's
// tracer thread), pipes of its own and writing to any open descriptor (its check whether memory is
// readable).
// False with `error` set when a step the kernel offers cannot be taken; the caller must then not
// parse.
bool ConfineToReading(const QString& workbook, QString* error);

} // namespace xls_reader
