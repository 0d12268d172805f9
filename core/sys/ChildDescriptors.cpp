#include "core/sys/ChildDescriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace core {

// Raw system calls only: the child may share its parent's memory until the exec (see the header).
void CloseInheritedDescriptorsAtExec()
{
    if (::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    rlimit open{};
    if (::syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &open) != 0 || open.rlim_cur == RLIM_INFINITY)
        open.rlim_cur = 65536;
    for (int fd = STDERR_FILENO + 1; fd < int(open.rlim_cur); ++fd)
        ::syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
}

} // namespace core
