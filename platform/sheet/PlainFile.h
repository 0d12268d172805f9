#pragma once
// Opening a chosen spreadsheet for reading. A path may name a FIFO or a device by the time it is
// read (swapped in after it was chosen): a plain open() of a FIFO waits for a writer for ever, so
// the file is opened without waiting and kept only when it is a plain file.
#include <QString>

namespace platform::sheet {

// A descriptor of `path` opened for reading (close-on-exec, blocking reads), or -1 with errno
// set: ENOENT when nothing is there, EINVAL when it is no plain file.
int OpenPlainFile(const QString& path);

} // namespace platform::sheet
