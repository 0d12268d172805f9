#include "platform/sheet/ReaderPipe.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform::sheet {

namespace {

// A megabyte of pipe: a dense sheet's answer then passes in a few hundred reads, not thousands.
constexpr int kPipeBytes = 1 << 20;

// `fd` moved above the standard descriptors (a client started with one of them closed gets it
// from pipe2), close-on-exec.
int AboveStandard(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

void Close(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

ReaderPipe::ReaderPipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_read = AboveStandard(ends[0]);
    m_write = AboveStandard(ends[1]);
    if (!IsOpen()) {
        Close(m_read);
        Close(m_write);
        return;
    }
    fcntl(m_read, F_SETPIPE_SZ, kPipeBytes); // a smaller pipe only costs more reads
    fcntl(m_read, F_SETFL, fcntl(m_read, F_GETFL) | O_NONBLOCK);
}

ReaderPipe::~ReaderPipe()
{
    Close(m_read);
    Close(m_write);
}

void ReaderPipe::BecomeStandardOutputInChild() const
{
    // dup2 clears close-on-exec on the copy; the original end is closed by the exec.
    dup2(m_write, STDOUT_FILENO);
}

void ReaderPipe::CloseWritingEnd()
{
    Close(m_write);
}

void ReaderPipe::Wait(int milliseconds) const
{
    if (m_ended)
        return;
    pollfd readable{m_read, POLLIN, 0};
    while (poll(&readable, 1, milliseconds) < 0 && errno == EINTR) {
    }
}

qint64 ReaderPipe::ReadSome(char* to, qint64 most)
{
    while (!m_ended && most > 0) {
        const ssize_t got = read(m_read, to, size_t(most));
        if (got > 0)
            return got;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        m_ended = true; // its end, or an error no later read mends
    }
    return 0;
}

} // namespace platform::sheet
