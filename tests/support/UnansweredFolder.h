#pragma once
// A network folder whose server takes every request and answers none: a FUSE mount served by a
// process of its own that answers the kernel's FUSE_INIT and then reads every further request
// and never answers it. Unlike StalledFolder.h (whose requests are never read and stay
// killable), a request the server has read waits in the kernel uninterruptibly: a thread
// waiting there outlives even SIGKILL, and its process stays a zombie holding its descriptors,
// until the server ends. Killing the server closes the last descriptor of the mount's device,
// the kernel aborts the mount and every waiting request fails. The server also ends by itself
// after kUnansweredServerLife, so nothing stays stuck should whoever mounted never end it.
//
// The mount is made in a mount namespace of the calling thread's own (as StalledFolder.h's):
// the threads it starts afterwards see it. It needs /dev/fuse and the right to make a mount
// namespace (root); testsupport::CanMountStalledFolder tells whether the machine allows it.
#include "support/StalledFolder.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <linux/fuse.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

// As long as ctest lets the test that mounted run, however slow the machine.
inline constexpr unsigned kUnansweredServerLife = kTestTimeoutSeconds; // seconds

namespace unanswered {

// The minor version answered: the kernel's, up to one whose FUSE_INIT answer this one knows.
inline constexpr std::uint32_t kMaxMinor = 31;

// Room for any request the kernel sends with the max_write answered (it refuses a smaller read).
inline constexpr std::uint32_t kMaxWrite = 4096;
inline constexpr size_t kRequestRoom = 1 << 17;

inline bool WriteAll(int fd, const void* bytes, size_t size)
{
    return ::write(fd, bytes, size) == static_cast<ssize_t>(size);
}

// Reads the kernel's first request, FUSE_INIT, and answers it; false when that fails.
inline bool AnswerInit(int fuse, char* buffer)
{
    ssize_t got = -1;
    do
        got = ::read(fuse, buffer, kRequestRoom);
    while (got < 0 && errno == EINTR);
    if (got < static_cast<ssize_t>(sizeof(fuse_in_header) + sizeof(fuse_init_in)))
        return false;
    fuse_in_header head {};
    fuse_init_in init {};
    std::copy_n(buffer, sizeof head, reinterpret_cast<char*>(&head));
    std::copy_n(buffer + sizeof head, sizeof init, reinterpret_cast<char*>(&init));
    if (head.opcode != FUSE_INIT || init.major != FUSE_KERNEL_VERSION)
        return false;
    struct {
        fuse_out_header head;
        fuse_init_out init;
    } reply {};
    reply.head.len = sizeof reply;
    reply.head.unique = head.unique;
    reply.init.major = FUSE_KERNEL_VERSION;
    reply.init.minor = std::min(init.minor, kMaxMinor);
    reply.init.max_readahead = init.max_readahead;
    reply.init.max_background = 16;
    reply.init.congestion_threshold = 12;
    reply.init.max_write = kMaxWrite;
    reply.init.time_gran = 1;
    return WriteAll(fuse, &reply, sizeof reply);
}

// The server's process: alone with the mount's device (nothing else of the process that mounted
// stays open here, its lock files among them), it answers FUSE_INIT and then takes every request
// without answering it, until it is killed, the mount goes or kUnansweredServerLife passes.
[[noreturn]] inline void Serve(int fuse)
{
    ::close_range(0, static_cast<unsigned>(fuse) - 1, 0);
    ::close_range(static_cast<unsigned>(fuse) + 1, ~0U, 0);
    ::alarm(kUnansweredServerLife);
    static char buffer[kRequestRoom];
    if (!AnswerInit(fuse, buffer))
        ::_exit(1);
    for (;;) {
        if (::read(fuse, buffer, sizeof buffer) < 0 && errno != EINTR)
            ::_exit(errno == ENODEV ? 0 : 1); // ENODEV: the mount went
    }
}

} // namespace unanswered

// In the calling thread: mounts the unanswered folder at `dir` (an existing folder; what it holds
// is hidden under the mount) and starts its server, whose process id goes to `server`. For a
// process that starts no thread before (it forks). False when the machine does not let it.
inline bool MountUnansweredFolderAt(const char* dir, pid_t* server)
{
    const int fuse = MountFuseAt(dir, "unanswered");
    if (fuse < 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0)
        unanswered::Serve(fuse);
    // The server holds the only descriptor of the device from here on: its end is the mount's.
    ::close(fuse);
    if (pid < 0)
        return false;
    *server = pid;
    return true;
}

inline bool MountUnansweredFolder(const QString& dir, pid_t* server)
{
    return MountUnansweredFolderAt(QFile::encodeName(dir).constData(), server);
}

} // namespace testsupport
