#include "shell/task/TaskUiPort.h"

#include "shell/task/PlatformTaskUiPort.h"

#include <atomic>

namespace shell {
namespace {
std::atomic<TaskUiPort*> g_port{nullptr};
}

void SetTaskUiPort(TaskUiPort* port)
{
    g_port.store(port);
}

TaskUiPort* CurrentTaskUiPort()
{
    // Never destroyed: a task's thread may still use it while exit() runs.
    static auto& platformPort = *new PlatformTaskUiPort;
    TaskUiPort* port = g_port.load();
    return port ? port : &platformPort;
}

} // namespace shell
