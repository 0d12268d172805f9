#pragma once
// A folder whose files never answer, as on a network folder whose server stopped: a FUSE mount
// that no one serves, so every look-up, open or read under it waits for ever (killably: the
// process still ends). The mount is made in a mount namespace of the calling thread's own: the
// threads it starts afterwards see it, the machine's mounts never do, and it goes with the
// process. It needs /dev/fuse and the right to make a mount namespace (root).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// In the calling thread: a mount namespace of its own and in it a FUSE mount called `name` at
// `dir` (an existing folder; what it holds is hidden under the mount). The mount's device, or -1
// when the machine does not let it. Async-signal-safe, for a child that has just forked.
inline int MountFuseAt(const char* dir, const char* name)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return -1;
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0)
        return -1;
    char options[96];
    std::snprintf(options, sizeof options, "fd=%d,rootmode=40000,user_id=%u,group_id=%u", fuse, unsigned(::getuid()),
                  unsigned(::getgid()));
    if (::mount(name, dir, "fuse", MS_NOSUID | MS_NODEV, options) != 0) {
        ::close(fuse);
        return -1;
    }
    return fuse;
}

// Mounts the stalled folder at `dir` (MountFuseAt). False when the machine does not let it.
// `server`, when given, gets the mount's device: closing it is the server going away, and every
// request waiting on the folder then fails.
inline bool MountStalledFolderAt(const char* dir, int* server = nullptr)
{
    // Left open and never read: the mount's requests wait for an answer that never comes.
    const int fuse = MountFuseAt(dir, "stalled");
    if (fuse < 0)
        return false;
    if (server)
        *server = fuse;
    return true;
}

inline bool MountStalledFolder(const QString& dir, int* server = nullptr)
{
    return MountStalledFolderAt(QFile::encodeName(dir).constData(), server);
}

// Whether MountStalledFolder works here: tried in a child process that ends at once.
inline bool CanMountStalledFolder(const QString& dir)
{
    const QByteArray path = QFile::encodeName(dir);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(MountStalledFolderAt(path.constData()) ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
