#pragma once
// The background task of an owner window: a record with its own worker thread, whose procedure
// picks the work by the task's name (see TaskNames.h and TaskBodies.h).
//
// Stopping is cooperative: StopTaskThread sets the stop flag and waits up to 1000 ms, serving the
// UI work the stopping task asks for meanwhile. A task still running then is abandoned: its
// cancel token fires (its later UI work is refused, its transfer in flight is aborted), the busy
// dialog of its run is closed for it, and its thread is joined before the program ends
// (JoinAbandonedTaskThreads).
#include "shell/task/TaskThreadState.h"

#include <QString>

#include <chrono>
#include <memory>
#include <thread>

namespace shell {

class TaskBusyDialog;

// How long the UI thread waits for a stopping task before abandoning it.
inline constexpr std::chrono::milliseconds kTaskStopWait{1000};

class CTaskThread {
public:
    CTaskThread();
    ~CTaskThread();
    CTaskThread(const CTaskThread&) = delete;
    CTaskThread& operator=(const CTaskThread&) = delete;

    // The stop flag (the address book's starter sets it itself).
    void SetStopRequested() { m_state->RequestStop(); }
    bool IsStopRequested() const { return m_state->IsStopRequested(); }

    bool HasThread() const { return m_thread.joinable(); }
    const QString& Name() const { return m_state->name; }
    CMainFrame* Frame() const { return m_state->frame; }
    CUserLoginDlg* LoginOwner() const { return m_state->loginOwner; }
    // The busy dialog the task closes; set by the starter before the start.
    void SetBusyDialog(std::shared_ptr<TaskBusyDialog> busy) { m_state->busy = std::move(busy); }
    // kTaskStillActive while the thread runs, then the procedure's result.
    int ExitCode() const { return m_state->exitCode.load(); }

    const std::shared_ptr<TaskThreadState>& State() const { return m_state; }

private:
    friend CTaskThread* InitTaskThread(CTaskThread*, const QString&, void*);
    friend bool StartTaskThread(CTaskThread*);
    friend bool StopTaskThread(CTaskThread*);
    friend void DeleteTaskThread(CTaskThread*);

    std::shared_ptr<TaskThreadState> m_state;
    std::thread m_thread;
};

// Fills a new record: stop flag 0, no thread, the name; `owner` is the login window
// (CUserLoginDlg*) for "GetClientUpdatePack" and the main window (CMainFrame*) otherwise.
CTaskThread* InitTaskThread(CTaskThread* task, const QString& name, void* owner);
// Starts the worker thread. False (with the ERROR line "CreateThread is failed.") when the thread
// cannot be created; the record then has no thread and counts as finished.
bool StartTaskThread(CTaskThread* task);
// True when the record has no thread or its procedure has returned.
bool IsTaskThreadFinished(const CTaskThread* task);
// Sets the stop flag and waits up to kTaskStopWait; a task still running then is abandoned.
// Always true.
bool StopTaskThread(CTaskThread* task);
// Joins a finished thread (a running one is handed to the abandoned threads, joined at exit,
// without firing its token) and frees the record.
void DeleteTaskThread(CTaskThread* task);
// The worker's procedure: runs the task's body with every exception caught, then closes the
// busy dialog for the tasks that show one (refused once abandoned). 0, or the body's result.
int TaskThreadProc(const std::shared_ptr<TaskThreadState>& state);

// Joins every abandoned task thread; called before the program ends (and once more by a
// static guard at exit). Returns how many were joined.
int JoinAbandonedTaskThreads();
int AbandonedTaskThreadCount();
// Hands another thread that was given up while it still runs to the same join.
void AdoptAbandonedThread(std::thread thread);

// Test seam: the next StartTaskThread fails as if the system refused a new thread.
void FailNextTaskThreadCreationForTesting();

} // namespace shell
