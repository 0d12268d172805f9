#pragma once
// What a task record and its worker thread share. The record may be released while an abandoned
// thread still runs, so the thread keeps this state alive on its own.
#include "shell/task/TaskCancelToken.h"
#include "shell/task/TaskNames.h"

#include "core/net/TransferAbort.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace shell {

class CMainFrame;
class CUserLoginDlg;
class TaskBusyDialog;

// Exit code of a thread that has not ended.
inline constexpr int kTaskStillActive = 259;

struct TaskThreadState {
    QString name;
    const TaskInfo* info = nullptr; // null for a name outside the catalogue
    CMainFrame* frame = nullptr;
    CUserLoginDlg* loginOwner = nullptr;
    std::shared_ptr<TaskBusyDialog> busy; // the owner's busy dialog when the task shows it

    std::atomic<int> exitCode{kTaskStillActive};
    TaskCancelToken cancel;
    std::shared_ptr<core::TransferAbort> transferAbort = std::make_shared<core::TransferAbort>();

    // Guarded by `mutex`; `changed` is signalled on a stop request and when the thread ends.
    std::mutex mutex;
    std::condition_variable changed;
    int stopRequested = 0;
    bool finished = false;

    void RequestStop()
    {
        {
            std::lock_guard lock(mutex);
            stopRequested = 1;
        }
        changed.notify_all();
    }
    bool IsStopRequested()
    {
        std::lock_guard lock(mutex);
        return stopRequested != 0;
    }
    bool IsFinished()
    {
        std::lock_guard lock(mutex);
        return finished;
    }
};

} // namespace shell
