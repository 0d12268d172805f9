/*
 * Stores the keyring entries still to delete, one key a line, in a file of the private cache
 * folder. A missing folder or file reads as an empty list, and each write replaces the whole list.
 */
#include "shell/config/KeyringEntriesToDelete.h"

#include "core/log/Logger.h"
#include "core/sys/DownloadFolder.h"

#include <QFile>
#include <QSaveFile>

namespace shell {

QString KeyringEntriesToDeletePath()
{
    const QString folder = core::PrivateCacheFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/keyring-entries-to-delete");
}

QStringList KeyringEntriesToDelete()
{
    QFile file(KeyringEntriesToDeletePath());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty part after the trailing newline, so a file of two keys, each
    // ending with a newline, gives two keys and not three.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void SetKeyringEntriesToDelete(const QStringList& keys)
{
    const QString path = KeyringEntriesToDeletePath();
    if (path.isEmpty())
        return;
    if (keys.isEmpty()) {
        QFile::remove(path);
        return;
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous list in
    // place.
    QSaveFile file(path);
    const QByteArray text = keys.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        QLOG_ERROR("Failed to save the keyring entries still to delete in %s", qUtf8Printable(path));
}

} // namespace shell
