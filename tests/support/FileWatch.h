#pragma once
// Tells whether anyone opened (IN_OPEN) or read (IN_ACCESS) the file at a path while it was
// watched: for code that must refuse a file without opening or reading it.
#include <QFile>
#include <QString>

#include <cstdint>

#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

class FileWatch {
public:
    FileWatch(const QString& path, std::uint32_t events) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), events) >= 0;
    }
    ~FileWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    bool Watching() const { return m_watching; }
    // Whether one of the watched events happened since the watch began (or was last asked).
    bool Seen() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
    bool m_watching = false;
};

} // namespace testsupport
