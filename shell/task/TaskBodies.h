#pragma once
// The dispatch table of the thread procedure: the body that does each task's work. The pages
// that own the tasks fill it at start-up; a task without a body does nothing.
//
// A body returns the thread's exit code: 0 normally, -1 when its owner's skin window is gone.
#include "shell/task/TaskContext.h"

#include <QStringView>

#include <functional>

namespace shell {

using TaskBody = std::function<int(TaskContext&)>;

// Sets (or, with an empty body, removes) the body of a task of the catalogue. False for a name
// outside it.
bool SetTaskBody(QStringView name, TaskBody body);
// The body of the task `info`, or an empty function.
TaskBody FindTaskBody(const TaskInfo& info);

} // namespace shell
