#pragma once
// What a task body gets: its name and owner, the stop flag, and the way to the UI thread.
// A body does its work on the task thread and its apply steps through RunOnUi / PostToUi; once
// the task has been abandoned every apply step is refused.
#include "shell/task/TaskThreadState.h"

#include <chrono>
#include <functional>
#include <memory>

namespace shell {

class TaskContext {
public:
    explicit TaskContext(std::shared_ptr<TaskThreadState> state) : m_state(std::move(state)) {}

    const QString& Name() const { return m_state->name; }
    const TaskInfo* Info() const { return m_state->info; }
    // Owners: only to be used inside apply steps (they run on the UI thread).
    CMainFrame* Frame() const { return m_state->frame; }
    CUserLoginDlg* LoginOwner() const { return m_state->loginOwner; }

    bool StopRequested() const { return m_state->IsStopRequested(); }
    // Waits until a stop is requested or `timeout` passes; true when one was requested.
    bool WaitForStopRequest(std::chrono::milliseconds timeout) const;
    bool IsAbandoned() const { return m_state->cancel.IsFired(); }

    // Runs `apply` on the UI thread and waits. False when it did not run: the task was
    // abandoned (before or during the wait).
    bool RunOnUi(std::function<void()> apply) const;
    // Queues `apply` for the UI thread; it is dropped when the task is abandoned by then.
    void PostToUi(std::function<void()> apply) const;

    // The busy close of the owner's busy dialog (nothing when the task shows none). Safe to call
    // more than once: the runner calls it again when the body has ended.
    bool CloseBusy() const;

    // The stop check: when a stop was requested, runs `hideResult` on the UI thread (when given)
    // and writes the INFO line "The <word> thread had execute the stop thread fun." with the
    // task's stop word. True when a stop was requested.
    bool StopCheck(std::function<void()> hideResult = {}) const;

    const std::shared_ptr<TaskThreadState>& State() const { return m_state; }

private:
    std::shared_ptr<TaskThreadState> m_state;
};

} // namespace shell
