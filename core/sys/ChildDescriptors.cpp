#include "core/sys/ChildDescriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace core {

void CloseInheritedDescriptorsAtExec()
{
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    rlimit open{};
    if (getrlimit(RLIMIT_NOFILE, &open) != 0 || open.rlim_cur == RLIM_INFINITY)
        open.rlim_cur = 65536;
    for (int fd = STDERR_FILENO + 1; fd < int(open.rlim_cur); ++fd)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace core
