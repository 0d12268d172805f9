#pragma once
// How task threads hand work to the UI thread. Task threads never touch a widget: they run
// their apply steps through this port, which the window layer provides.
#include <functional>

namespace shell {

class TaskCancelToken;

class TaskUiPort {
public:
    virtual ~TaskUiPort() = default;
    // Runs `fn` on the UI thread and waits for it. The wait ends early when `cancel` fires; a
    // closure that has not begun by then never runs. True when `fn` ran.
    virtual bool Invoke(std::function<void()> fn, const TaskCancelToken& cancel) = 0;
    // Queues `fn` for the UI thread and returns at once.
    virtual void Post(std::function<void()> fn) = 0;
    // UI thread only: runs the closures queued so far. The stop wait serves them, so a task that
    // stops in time can still apply its last UI work.
    virtual void ServePending() = 0;
};

// The process's port: the window layer's marshalling (PlatformTaskUiPort) unless another was set;
// null restores it.
void SetTaskUiPort(TaskUiPort* port);
TaskUiPort* CurrentTaskUiPort();

} // namespace shell
