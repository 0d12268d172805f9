/*
 * Computes what lies at a path without following links, since lstat is used throughout. A file
 * gets its size and SHA-256. A folder gets one SHA-256 that HashTree feeds recursively with each
 * entry's name, a kind marker, a file's size and hash, and markers where a subfolder begins and
 * ends. A link, a special file or an unreadable entry anywhere below makes the whole result Other,
 * with no size or hash.
 */
#include "updater/PlacedFingerprint.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace updater {
namespace {

using Kind = PlacedFingerprint::Kind;

// `st` is filled for the caller, which takes a file's size from it; any lstat failure counts as
// Missing.
Kind KindOf(const QString& path, struct stat& st)
{
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

bool HashFile(const QString& path, QByteArray& hex)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return false;
    hex = hash.result().toHex();
    return true;
}

// Feeds every entry below `folder`, in name order, into `hash`; false when something there is
// not a plain file or folder, or cannot be read.
bool HashTree(const QString& folder, QCryptographicHash& hash)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Sorting gives a fixed order, so an unchanged tree always yields the same hash.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        hash.addData(name.toUtf8());
        switch (KindOf(path, st)) {
        case Kind::File: {
            QByteArray hex;
            if (!HashFile(path, hex))
                return false;
            // A name cannot contain a NUL byte, so the markers after it never read as part of the
            // name.
            hash.addData(QByteArray("\0f", 2) + QByteArray::number(qint64(st.st_size)) + ':' + hex + '\n');
            break;
        }
        case Kind::Folder:
            hash.addData(QByteArray("\0d\n", 3));
            if (!HashTree(path, hash))
                return false;
            hash.addData(QByteArray("\0e\n", 3));
            break;
        // An entry that vanished after listing fails the whole tree, as a link does.
        case Kind::Missing:
        case Kind::Other:
            return false;
        }
    }
    return true;
}

} // namespace

PlacedFingerprint FingerprintOf(const QString& path)
{
    PlacedFingerprint print;
    struct stat st {};
    print.kind = KindOf(path, st);
    if (print.kind == Kind::File) {
        print.size = st.st_size;
        if (!HashFile(path, print.sha256))
            print = PlacedFingerprint{Kind::Other, 0, {}};
    } else if (print.kind == Kind::Folder) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (HashTree(path, hash))
            print.sha256 = hash.result().toHex();
        else
            print = PlacedFingerprint{Kind::Other, 0, {}};
    }
    return print;
}

} // namespace updater
