#pragma once
// The busy dialog an owner window shows while its task runs, as the runner uses it. Every call is
// made on the UI thread.
#include <QString>

namespace shell {

class TaskBusyDialog {
public:
    virtual ~TaskBusyDialog() = default;
    // Before a task starts: forgets a close requested during an earlier run.
    virtual void ArmClose() = 0;
    // Runs the dialog modally with the animation `gifName` of the skin folder. Returns when the
    // dialog is closed, at once when a close was requested since ArmClose.
    virtual void RunModal(const QString& gifName) = 0;
    // The busy close: stop and reset the animation and close the dialog; remembered when the
    // dialog's loop has not started yet.
    virtual void CloseBusy() = 0;
};

} // namespace shell
