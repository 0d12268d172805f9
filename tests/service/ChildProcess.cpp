/*
 * Runs a helper program whose standard input and output are pipes and whose standard error is a
 * temporary file. Start spawns it; WriteLine sends it newline-ended lines and ReadLine hands back
 * its output one line at a time, keeping any extra bytes in m_buffer for the next call. The
 * destructor closes the input, drains the output for up to 3 s, then reaps the child or kills it.
 */
#include "service/ChildProcess.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Waits until `fd` is readable (or closed); false on timeout.
bool WaitReadable(int fd, QDeadlineTimer deadline)
{
    // poll is retried after a signal with what is left of the deadline; a remaining time of -1
    // waits without end. A closed pipe also counts as readable, and the read that follows returns
    // 0.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, int(deadline.remainingTime()));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

ChildProcess::~ChildProcess()
{
    CloseFd(m_input);
    if (m_pid > 0) {
        // It ends when its input closes; its output then closes too.
        const QDeadlineTimer deadline(3000);
        char chunk[4096];
        // Discarding output until end-of-file lets a child blocked on a full pipe go on and exit.
        while (m_output >= 0 && WaitReadable(m_output, deadline) && ::read(m_output, chunk, sizeof chunk) > 0) {
        }
        // Zero means it is still running after the drain, so it is killed and waited for;
        // otherwise this call has already reaped it.
        if (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CloseFd(m_output);
}

bool ChildProcess::Start(const QString& program, const QStringList& arguments, QString* error)
{
    // A write to a child that has gone must fail, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    if (!m_errors.open()) {
        *error = m_errors.errorString();
        return false;
    }
    int input[2], output[2];
    // Close-on-exec keeps all four pipe ends out of the exec'd child; the dup2 copies on
    // descriptors 0, 1 and 2 do not carry the flag, so those survive.
    if (::pipe2(input, O_CLOEXEC) != 0)
        return *error = QString::fromLocal8Bit(std::strerror(errno)), false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, m_errors.handle(), STDERR_FILENO);

    // The byte arrays own the argument text and argv only points into them, so they must live
    // until posix_spawn returns.
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // posix_spawn does not search PATH, so `program` must be a path; it returns an error number
    // rather than setting errno.
    const int result = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // The child's ends were closed above so that its exit brings end-of-file on m_output, and
    // closing m_input brings it end of input.
    m_input = input[1];
    m_output = output[0];
    if (result != 0) {
        m_pid = -1;
        *error = QString::fromLocal8Bit(std::strerror(result));
        return false;
    }
    return true;
}

// Loops over short writes; with SIGPIPE ignored, writing to a child that is gone returns an error
// and gives false.
bool ChildProcess::WriteLine(const QByteArray& line)
{
    const QByteArray data = line + '\n';
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_input, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A line already buffered is returned without waiting. The deadline covers the whole call, not
// each read; a last line with no "\n" before end-of-file is never returned.
bool ChildProcess::ReadLine(int timeoutMs, QByteArray* line)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            *line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            return true;
        }
        if (m_output < 0 || !WaitReadable(m_output, deadline))
            return false;
        char chunk[65536];
        const ssize_t n = ::read(m_output, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_buffer.append(chunk, n);
    }
}

// Opens the file again by name and reads from its start, whatever the child has written so far;
// empty when it cannot be opened.
QByteArray ChildProcess::ErrorOutput() const
{
    QFile file(m_errors.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
