#pragma once
// The reader's second wall, beside its seccomp filter: the files it may open at all. seccomp cannot
// look at a path, so the filter lets every file be opened for reading; Landlock confines opens to
// the paths given.
#include <QByteArray>
#include <QString>

#include <vector>

namespace xls_reader {

// "cannot confine the reader: <step> failed (<errnum's text>)", the error of every confinement step.
QString ConfinementFailure(const char* step, int errnum);

// The Landlock ABI the kernel offers; 0 where it has none (too old, or Landlock not enabled).
int LandlockAbi();

enum class PathConfinement {
    Confined, // only the given paths open from now on
    Unavailable, // the kernel has no Landlock: nothing changed
    Failed, // `error` says why
};

// Where the kernel has Landlock, lets the calling thread (and the threads and processes it starts
// later) open files only beneath `readable` (a folder with what lies beneath it, or one file), and
// only for reading; nothing may be written, made, removed, linked or renamed anywhere. A path that
// does not exist is left out. Sets no_new_privs, as Landlock requires.
PathConfinement ConfineOpensTo(const std::vector<QByteArray>& readable, QString* error);

} // namespace xls_reader
