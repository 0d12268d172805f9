#pragma once
// The protocol every page follows to start its task (UI thread):
//  1. a task of the same name still running: log the repeated click and do nothing more
//     (not for the tasks without a repeat word: the login-user fetch, both sends, the update);
//  2. no skin window: do nothing;
//  3. stop a running current task and release it;
//  4. the page's own steps (tab, layouts, progress layout);
//  5. a new record, made current and started; a failed start shows no busy dialog;
//  6. the busy dialog run modally for the tasks that show one, until the task closes it.
#include "shell/task/CTaskThread.h"

#include <QString>

#include <functional>

namespace shell {

class TaskBusyDialog;

struct TaskStartRequest {
    QString name;
    void* owner = nullptr;           // CMainFrame*, or CUserLoginDlg* for the update package
    std::shared_ptr<TaskBusyDialog> busy; // the owner's busy dialog (BusyDialogPort)
    QString repeatWord;              // replaces the task's own word in the repeat-click line
    std::function<bool()> hasSkinWindow; // step 2; unset means there is one
    std::function<void()> pageSteps;     // step 4
};

enum class TaskStartOutcome {
    RepeatClick,  // step 1 returned
    NoSkinWindow, // step 2 returned
    StartFailed,  // the thread could not be created
    Started,      // running, no busy dialog shown
    BusyClosed,   // running or done; the busy dialog was shown and has been closed
};

// `current` is the owner's current task pointer.
// Step 1 alone, for starters that check more before the others: true (with the repeat line
// logged) when a task of the request's name is still running.
bool IsRepeatStart(CTaskThread* current, const TaskStartRequest& request);
TaskStartOutcome RunTaskStarter(CTaskThread*& current, const TaskStartRequest& request);

// An owner's end: stops a running current task, releases the record, clears the pointer.
// Called first in the owner's destructor: the task's last UI work (its busy close among it) may
// be served during the stop, so the busy dialog and the page must still exist.
void ReleaseCurrentTask(CTaskThread*& current);

} // namespace shell
