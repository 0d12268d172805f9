#pragma once
// The task UI port over the window layer's UI-thread marshalling; the port task threads use
// unless another is set.
#include "shell/task/TaskUiPort.h"

namespace shell {

class PlatformTaskUiPort : public TaskUiPort {
public:
    bool Invoke(std::function<void()> fn, const TaskCancelToken& cancel) override;
    void Post(std::function<void()> fn) override;
    void ServePending() override;
};

} // namespace shell
