#pragma once
// Handing over to the updater program "UpDate", which lives in the parent of the client's folder.
#include <QString>

#include <functional>

namespace core {

inline constexpr const char16_t* kStartUpdaterFailedText = u"启动升级程序失败！";
inline constexpr const char16_t* kStartUpdaterFailedTitle = u"提示";

// Shows a plain message (text, title); the UI supplies it.
using UpdaterFailureNotice = std::function<void(const QString& text, const QString& title)>;

// "<parent of clientFolder>/UpDate".
QString UpdaterProgramPath(const QString& clientFolder);

// Starts the updater of the running client's installation as a detached process with no
// arguments in the client's working folder; nothing is kept of it. When it cannot be started,
// `onFailure` gets "启动升级程序失败！" titled "提示".
void StartUpdater(const UpdaterFailureNotice& onFailure);

// The same for the client folder given; true when the process started.
bool StartUpdaterFrom(const QString& clientFolder, const UpdaterFailureNotice& onFailure);

} // namespace core
