/*
 * Implements the start protocol of TaskStarter.h on the UI thread: the repeat test, then releasing
 * the previous record, creating, publishing and starting the new one, and finally running the busy
 * dialog modally until the task closes it.
 */
#include "shell/task/TaskStarter.h"

#include "core/log/Logger.h"
#include "shell/task/TaskBusyDialog.h"

namespace shell {

bool IsRepeatStart(CTaskThread* current, const TaskStartRequest& request)
{
    const TaskInfo* info = FindTaskInfo(request.name);
    // Only a running task of the same name, compared ignoring case, counts as a repeat; a finished
    // record falls through to be released and replaced.
    if (!info || info->repeatWord[0] == u'\0' || !current || IsTaskThreadFinished(current) ||
        current->Name().compare(request.name, Qt::CaseInsensitive) != 0)
        return false;
    const QString word = !request.repeatWord.isEmpty() ? request.repeatWord : QString::fromUtf16(info->repeatWord);
    QLOG_INFO("Repeat Click Button Of %s Before Over The Thread.", qUtf8Printable(word));
    return true;
}

TaskStartOutcome RunTaskStarter(CTaskThread*& current, const TaskStartRequest& request)
{
    const TaskInfo* info = FindTaskInfo(request.name);
    if (IsRepeatStart(current, request))
        return TaskStartOutcome::RepeatClick;
    if (request.hasSkinWindow && !request.hasSkinWindow())
        return TaskStartOutcome::NoSkinWindow;
    ReleaseCurrentTask(current);
    if (request.pageSteps)
        request.pageSteps();

    auto* task = InitTaskThread(new CTaskThread, request.name, request.owner);
    const bool showsBusy = info && TaskUsesBusyDialog(*info) && request.busy;
    if (showsBusy) {
        task->SetBusyDialog(request.busy);
        // Any earlier task has ended or been abandoned by now, so no stale close can follow.
        request.busy->ArmClose();
    }
    // The record becomes current before the start, so a failed start still leaves it owned, to be
    // released by the next start or the owner's end.
    current = task;
    if (!StartTaskThread(task))
        return TaskStartOutcome::StartFailed;
    if (!showsBusy)
        return TaskStartOutcome::Started;
    request.busy->RunModal(QString::fromUtf16(info->busyGif));
    return TaskStartOutcome::BusyClosed;
}

void ReleaseCurrentTask(CTaskThread*& current)
{
    if (!current)
        return;
    if (!IsTaskThreadFinished(current))
        StopTaskThread(current);
    DeleteTaskThread(current);
    current = nullptr;
}

} // namespace shell
