#pragma once
// The patch program lib/Mendrel that comes with the package: the updater starts it, waits for
// its result file, ends it when it still runs and deletes it afterwards. It is the updater's
// child, so that no patch program outlives the run that started it.
#include <QString>

#include <functional>

class QProcess;

namespace updater {

// Sleeps the given milliseconds; tests record the calls instead of waiting.
using Sleeper = std::function<void(int ms)>;
Sleeper RealSleeper();

// Starts <root>/lib/Mendrel in `process`, without arguments, in the updater's working folder,
// environment and standard channels; true when the process was created.
bool StartPatchProgram(QProcess& process, const QString& root);

// How long a patch program asked to end has before it is killed.
inline constexpr int kPatchProgramGraceMs = 2000;

// When the patch program still runs: asks it to end (SIGTERM), kills it after the grace, and
// waits until it has gone. It only merges the configuration, each write of it whole (the swap
// of the files ended before it started), so ending it midway leaves the old configuration or
// the merged one, never a part.
void EndPatchProgram(QProcess& process);

// Nine passes after sleeps of 1, 2, ... 9 seconds: lib/Sms_UpgradeSuccess.txt wins and gives
// true, else lib/Sms_UpgradeError.txt gives false; the file found is deleted. No file: false.
bool WaitPatchResult(const QString& root, const Sleeper& sleep);

// Deletes <root>/lib/Mendrel when present.
void DeletePatchProgram(const QString& root);

} // namespace updater
