#pragma once
// The update install the login runs when the service expects another client version: the task
// "GetClientUpdatePack" downloads the package named by the Login reply's UpdateURL (address
// rule of core/download/UpdatePackageDownload.h), unpacks it into the private download folder,
// puts the package's updater "UpDate" over the installation's and starts it. The client ends
// after the task, whatever its result.
#include "shell/task/TaskContext.h"

#include <QString>

#include <functional>

namespace shell {

inline constexpr char16_t kUpdatePackFailedText[] = u"获取升级包失败，请到网站进行下载安装！";

// The task body. `clientFolder` is the folder of the client program (the installation's updater
// lives in its parent). 1 when the updater was put in place (or, when the copy failed, the old
// one kept) and started; 0 after the failure message.
int InstallUpdatePackage(TaskContext& ctx, const QString& clientFolder);

// Registers the body for "GetClientUpdatePack" with the running program's folder.
void RegisterUpdateInstallTask();

// Test seam: replaces the copy of the package's updater over the installation's (null: the
// real copy).
void SetUpdaterCopyForTesting(std::function<bool(const QString& source, const QString& target)> copy);

} // namespace shell
