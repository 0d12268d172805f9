#pragma once
// What a chosen file can be that no import may open or wait on: nothing at all (gone since it
// was chosen), a FIFO (a HostileFifo, so that a wait on it ends the test instead of the run), a
// device (a node of /dev/zero's own, which only the test could open) or a folder. Made at a path,
// with what the imports say of it and whether anyone opened it since.
#include "support/FileWatch.h"
#include "support/HostileFifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace testsupport {

// What the imports say of a chosen path that names nothing (any longer), and of one that is there
// but cannot be read as a file.
inline QString GoneFileSaid(const QString& path)
{
    return QStringLiteral("文件［%1］不存在，请重新选择！").arg(path);
}
inline QString UnopenableFileSaid(const QString& path)
{
    return QStringLiteral("文件［%1］无法打开，请重新选择！").arg(path);
}

enum class NoPlainFile { Nothing, Fifo, Device, Folder };

class NoPlainFileAt {
public:
    // Replaces whatever file is at `path` (a folder stays one).
    NoPlainFileAt(const QString& path, NoPlainFile kind) : m_path(path), m_kind(kind)
    {
        if (!QFileInfo(path).isDir())
            QFile::remove(path);
        switch (kind) {
        case NoPlainFile::Nothing:
            m_made = !QFileInfo::exists(path);
            break;
        case NoPlainFile::Fifo:
            m_fifo.emplace(path);
            m_made = m_fifo->Made();
            break;
        case NoPlainFile::Device:
            m_made = ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
            break;
        case NoPlainFile::Folder:
            m_made = QDir().mkpath(path);
            break;
        }
        // A FIFO's or a device's open could wait for ever or do anything: it is watched for.
        if (m_made && (kind == NoPlainFile::Fifo || kind == NoPlainFile::Device)) {
            m_watch.emplace(path, IN_OPEN);
            m_made = m_watch->Watching();
        }
    }

    // False where it could not be made (a device node needs the right to make one).
    bool Made() const { return m_made; }
    // What the imports say when they refuse it.
    QString Refusal() const
    {
        return m_kind == NoPlainFile::Nothing ? GoneFileSaid(m_path) : UnopenableFileSaid(m_path);
    }
    // Whether it was opened since it was made (nothing and a folder are not watched).
    bool Opened() const { return m_watch && m_watch->Seen(); }

private:
    QString m_path;
    NoPlainFile m_kind;
    bool m_made = false;
    std::optional<HostileFifo> m_fifo;
    std::optional<FileWatch> m_watch;
};

} // namespace testsupport
