#pragma once
#include <QByteArray>
#include <QString>

namespace core {

// Replaces the file at `path` with `data` in one step: the bytes go to a temporary file in the
// same folder, are flushed to disk and renamed over the target, so readers see the old or the
// new file, never a part. A symbolic link is followed and its target replaced. On failure the
// old file is untouched, the temporary file is removed and `*error` (when given) holds errno.
bool WriteFileAtomically(const QString& path, const QByteArray& data, int* error = nullptr);

} // namespace core
