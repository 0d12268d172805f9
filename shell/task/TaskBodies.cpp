#include "shell/task/TaskBodies.h"

#include <array>
#include <mutex>

namespace shell {
namespace {

struct BodyTable {
    std::mutex mutex;
    std::array<TaskBody, kTaskCount> bodies;
};

BodyTable& Table()
{
    // Never destroyed: a task's thread may still look its body up while exit() runs.
    static auto& table = *new BodyTable;
    return table;
}

size_t IndexOf(const TaskInfo& info)
{
    return static_cast<size_t>(&info - TaskCatalogue().data());
}

} // namespace

bool SetTaskBody(QStringView name, TaskBody body)
{
    const TaskInfo* info = FindTaskInfo(name);
    if (!info)
        return false;
    std::lock_guard lock(Table().mutex);
    Table().bodies[IndexOf(*info)] = std::move(body);
    return true;
}

TaskBody FindTaskBody(const TaskInfo& info)
{
    std::lock_guard lock(Table().mutex);
    return Table().bodies[IndexOf(info)];
}

} // namespace shell
