#pragma once
// What a file swap placed at a path, told apart from anything written there since: a file by its
// size and SHA-256, a folder by one SHA-256 over the names, kinds, sizes and hashes of everything
// below it. Nothing is followed: a symbolic link counts as what it is, never as its target.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace updater {

struct PlacedFingerprint {
    enum class Kind { Missing, File, Folder, Other }; // Other: a link or a special file
    Kind kind = Kind::Missing;
    qint64 size = 0;   // a file's
    QByteArray sha256; // hex; a file's or a folder's
    bool operator==(const PlacedFingerprint&) const = default;
};

// The fingerprint of what is at `path` now (Missing when nothing is; Other for a link or a
// special file, or a file that cannot be read).
PlacedFingerprint FingerprintOf(const QString& path);

} // namespace updater
