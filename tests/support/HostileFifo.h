#pragma once
// A FIFO made where the user picks a spreadsheet (named .csv or .xlsx): opening it for reading
// waits for a writer for ever. So that code which does wait on it fails its test instead of
// hanging the run, a watcher opens the FIFO as a writer every 2 s until the FIFO goes out of
// scope, releasing whatever waits in open() (it then reads an empty file). Code that leaves the
// FIFO alone never meets the watcher.
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class HostileFifo {
public:
    explicit HostileFifo(const QString& path) : m_path(QFile::encodeName(path))
    {
        QFile::remove(path);
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watcher = std::thread([this] {
            std::unique_lock lock(m_mutex);
            while (!m_changed.wait_for(lock, std::chrono::seconds(2), [this] { return m_done; })) {
                // O_RDWR never waits on a FIFO; as a writer it ends a reader's wait in open().
                const int fd = ::open(m_path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    ~HostileFifo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_watcher.join();
    }
    HostileFifo(const HostileFifo&) = delete;
    HostileFifo& operator=(const HostileFifo&) = delete;

    bool Made() const { return m_made; }

private:
    const QByteArray m_path;
    bool m_made = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_watcher;
};

} // namespace testsupport
