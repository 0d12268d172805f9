#include "shell/task/TaskUiPort.h"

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
    return g_port.load();
}

} // namespace shell
