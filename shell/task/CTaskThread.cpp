#include "shell/task/CTaskThread.h"

#include "shell/task/PlatformTaskUiPort.h"

#include "core/log/Logger.h"
#include "core/util/ProcessLong.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskBusyDialog.h"
#include "shell/task/TaskUiPort.h"

#include <atomic>
#include <system_error>
#include <vector>

namespace shell {
namespace {

std::atomic<bool> g_failNextCreation{false};

// Threads of abandoned tasks, joined before the program ends.
class AbandonedThreads {
public:
    void Adopt(std::thread thread)
    {
        std::lock_guard lock(m_mutex);
        m_threads.push_back(std::move(thread));
    }

    int JoinAll()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        for (std::thread& t : threads)
            t.join();
        return static_cast<int>(threads.size());
    }

    int Count()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_threads.size());
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

void JoinAllAtExit(AbandonedThreads& threads)
{
    threads.JoinAll();
}

// A task may still be abandoned while exit() runs.
AbandonedThreads& Abandoned()
{
    return core::ProcessLong<AbandonedThreads, JoinAllAtExit>();
}

void RunWorker(std::shared_ptr<TaskThreadState> state)
{
    const int code = TaskThreadProc(state);
    state->exitCode.store(code);
    {
        std::lock_guard lock(state->mutex);
        state->finished = true;
    }
    state->changed.notify_all();
}

} // namespace

CTaskThread::CTaskThread() : m_state(std::make_shared<TaskThreadState>()) {}

CTaskThread::~CTaskThread()
{
    // Never let a joinable std::thread end the program: a running one waits for the exit join.
    if (m_thread.joinable()) {
        if (m_state->IsFinished())
            m_thread.join();
        else
            Abandoned().Adopt(std::move(m_thread));
    }
}

CTaskThread* InitTaskThread(CTaskThread* task, const QString& name, void* owner)
{
    TaskThreadState& s = *task->m_state;
    s.name = name;
    s.info = FindTaskInfo(name);
    {
        std::lock_guard lock(s.mutex);
        s.stopRequested = 0;
    }
    const bool login = name.compare(QStringView(kTaskGetClientUpdatePack), Qt::CaseInsensitive) == 0;
    s.loginOwner = login ? static_cast<CUserLoginDlg*>(owner) : nullptr;
    s.frame = login ? nullptr : static_cast<CMainFrame*>(owner);
    return task;
}

bool StartTaskThread(CTaskThread* task)
{
    std::shared_ptr<TaskThreadState> state = task->m_state;
    // An abandoned task's transfer ends at once instead of running to its time-out.
    std::weak_ptr<core::TransferAbort> abort = state->transferAbort;
    state->cancel.Subscribe([abort] {
        if (auto a = abort.lock())
            a->Abort();
    });
    try {
        if (g_failNextCreation.exchange(false))
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        task->m_thread = std::thread(RunWorker, std::move(state));
    } catch (const std::system_error&) {
        QLOG_ERROR("CreateThread is failed.");
        return false;
    }
    return true;
}

bool IsTaskThreadFinished(const CTaskThread* task)
{
    return !task->HasThread() || task->ExitCode() != kTaskStillActive || task->State()->IsFinished();
}

bool StopTaskThread(CTaskThread* task)
{
    TaskThreadState& s = *task->m_state;
    s.RequestStop();
    if (!task->m_thread.joinable())
        return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kTaskStopWait;
    TaskUiPort* port = CurrentTaskUiPort();
    for (;;) {
        {
            std::unique_lock lock(s.mutex);
            // Short slices: in between, the UI work the stopping task waits for is served.
            const Clock::time_point slice = std::min(deadline, Clock::now() + std::chrono::milliseconds(2));
            if (s.changed.wait_until(lock, slice, [&s] { return s.finished; }))
                break;
        }
        if (Clock::now() >= deadline) {
            // Not stopped in time: refuse its later UI work, abort its transfer, join it at exit.
            s.cancel.Fire();
            Abandoned().Adopt(std::move(task->m_thread));
            // Its own busy close is refused from now on, so the runner closes its run's dialog.
            if (s.busy && s.info && TaskUsesBusyDialog(*s.info) && port) {
                const TaskCancelToken never;
                port->Invoke([busy = s.busy] { busy->CloseBusy(); }, never);
            }
            return true;
        }
        if (port)
            port->ServePending();
    }
    task->m_thread.join();
    return true;
}

void DeleteTaskThread(CTaskThread* task)
{
    delete task;
}

int TaskThreadProc(const std::shared_ptr<TaskThreadState>& state)
{
    // Once the task is abandoned its transfers and database work fail and its UI work is refused.
    core::ScopedTransferAbort abortScope(state->transferAbort);
    const TaskThreadUiBinding uiBinding(state->cancel);
    TaskContext context(state);
    int code = 0;
    try {
        if (state->info) {
            if (TaskBody body = FindTaskBody(*state->info))
                code = body(context);
        }
    } catch (...) {
        // An escaping exception ends the task quietly, as its thread would end.
        code = 0;
    }
    // Whatever way the body ended, the busy dialog it was shown behind closes.
    if (state->info && TaskUsesBusyDialog(*state->info))
        context.CloseBusy();
    return code;
}

int JoinAbandonedTaskThreads()
{
    return Abandoned().JoinAll();
}

void AdoptAbandonedThread(std::thread thread)
{
    Abandoned().Adopt(std::move(thread));
}

int AbandonedTaskThreadCount()
{
    return Abandoned().Count();
}

void FailNextTaskThreadCreationForTesting()
{
    g_failNextCreation.store(true);
}

} // namespace shell
