/*
 * Carries a task body's requests to its shared state: the stop wait on the state's condition
 * variable, apply steps sent through the current UI port wrapped so they are dropped once the
 * cancel token fires, the busy close, and the logged stop check.
 */
#include "shell/task/TaskContext.h"

#include "core/log/Logger.h"
#include "shell/task/TaskBusyDialog.h"
#include "shell/task/TaskUiPort.h"

namespace shell {
namespace {

// Wraps an apply step so that it is refused once the task is abandoned. Abandoning happens on
// the UI thread, where the step runs too, so the check cannot race with it.
std::function<void()> Guarded(const std::shared_ptr<TaskThreadState>& state, std::function<void()> apply,
                              std::shared_ptr<std::atomic<bool>> ran)
{
    return [state, apply = std::move(apply), ran = std::move(ran)] {
        if (state->cancel.IsFired())
            return;
        apply();
        ran->store(true);
    };
}

} // namespace

bool TaskContext::WaitForStopRequest(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    // The predicate also catches a stop requested before the wait began; the result is the
    // predicate's value at the end, so a timeout with no request returns false.
    return m_state->changed.wait_for(lock, timeout, [this] { return m_state->stopRequested != 0; });
}

bool TaskContext::RunOnUi(std::function<void()> apply) const
{
    TaskUiPort* port = CurrentTaskUiPort();
    if (!port || m_state->cancel.IsFired())
        return false;
    // Invoke's own result is not used: the flag is set only after apply has returned, so a step
    // refused by the guard or never begun reads false.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    port->Invoke(Guarded(m_state, std::move(apply), ran), m_state->cancel);
    return ran->load();
}

void TaskContext::PostToUi(std::function<void()> apply) const
{
    TaskUiPort* port = CurrentTaskUiPort();
    if (!port || m_state->cancel.IsFired())
        return;
    port->Post(Guarded(m_state, std::move(apply), std::make_shared<std::atomic<bool>>(false)));
}

bool TaskContext::CloseBusy() const
{
    std::shared_ptr<TaskBusyDialog> busy = m_state->busy;
    if (!busy)
        return false;
    return RunOnUi([busy] { busy->CloseBusy(); });
}

bool TaskContext::StopCheck(std::function<void()> hideResult) const
{
    if (!StopRequested())
        return false;
    if (hideResult)
        RunOnUi(std::move(hideResult));
    // With no catalogue entry or an empty stop word, the task's name stands in the log line.
    QString word = m_state->info ? QString::fromUtf16(m_state->info->stopWord) : QString();
    if (word.isEmpty())
        word = m_state->name;
    QLOG_INFO("The %s thread had execute the stop thread fun.", qUtf8Printable(word));
    return true;
}

} // namespace shell
