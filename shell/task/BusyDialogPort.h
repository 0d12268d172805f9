#pragma once
// The runner's view of an owner's busy dialog CProgressGifDlg. One port per task: it closes the
// run it armed and nothing later, and does nothing once the dialog is gone.
#include "shell/task/TaskBusyDialog.h"

#include <memory>

namespace shell {

class CProgressGifDlg;

std::shared_ptr<TaskBusyDialog> BusyDialogPort(CProgressGifDlg* dialog);

} // namespace shell
