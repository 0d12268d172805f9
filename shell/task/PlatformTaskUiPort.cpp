#include "shell/task/PlatformTaskUiPort.h"

#include "platform/skin/UiThread.h"
#include "shell/task/TaskCancelToken.h"

namespace shell {

bool PlatformTaskUiPort::Invoke(std::function<void()> fn, const TaskCancelToken& cancel)
{
    // The window layer's token ends the wait; ours fires it when the task is abandoned.
    platform::skin::CancelToken token;
    const int id = cancel.Subscribe([token] { token.Cancel(); });
    const bool ran = platform::skin::InvokeOnUiThread(std::move(fn), token);
    cancel.Unsubscribe(id);
    return ran;
}

void PlatformTaskUiPort::Post(std::function<void()> fn)
{
    platform::skin::PostToUiThread(std::move(fn));
}

void PlatformTaskUiPort::ServePending()
{
    // A stop made away from the UI thread only waits.
    if (platform::skin::IsUiThread())
        platform::skin::DrainUiThreadQueue();
}

TaskThreadUiBinding::TaskThreadUiBinding(const TaskCancelToken& cancel) : m_cancel(cancel)
{
    // Fires at once when the task is already abandoned.
    m_subscription = m_cancel.Subscribe([token = m_token] { token.Cancel(); });
    m_scope.emplace(m_token);
}

TaskThreadUiBinding::~TaskThreadUiBinding()
{
    m_scope.reset();
    m_cancel.Unsubscribe(m_subscription);
}

} // namespace shell
