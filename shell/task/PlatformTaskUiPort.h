#pragma once
// The task UI port over the window layer's UI-thread marshalling; the port task threads use
// unless another is set.
#include "shell/task/TaskUiPort.h"

#include "platform/skin/UiThread.h"

#include <optional>

namespace shell {

class PlatformTaskUiPort : public TaskUiPort {
public:
    bool Invoke(std::function<void()> fn, const TaskCancelToken& cancel) override;
    void Post(std::function<void()> fn) override;
    void ServePending() override;
};

// Binds every hand-over to the UI thread made on the calling (task) thread -- skin calls, message
// boxes, dialogs, not only the task's own apply steps -- to the task's cancel token for the
// scope: once the task is abandoned they are refused instead of run or waited for.
class TaskThreadUiBinding {
public:
    explicit TaskThreadUiBinding(const TaskCancelToken& cancel);
    ~TaskThreadUiBinding();
    TaskThreadUiBinding(const TaskThreadUiBinding&) = delete;
    TaskThreadUiBinding& operator=(const TaskThreadUiBinding&) = delete;

private:
    const TaskCancelToken& m_cancel;
    platform::skin::CancelToken m_token;
    int m_subscription = 0;
    std::optional<platform::skin::ScopedThreadCancelToken> m_scope;
};

} // namespace shell
