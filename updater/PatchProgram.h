#pragma once
// The patch program lib/Mendrel that comes with the package: the updater starts it, waits for
// its result file and deletes it afterwards.
#include <QString>

#include <functional>

namespace updater {

// Sleeps the given milliseconds; tests record the calls instead of waiting.
using Sleeper = std::function<void(int ms)>;
Sleeper RealSleeper();

// Starts <root>/lib/Mendrel detached, without arguments, in the updater's working folder and
// environment; true when the process was created.
bool StartPatchProgram(const QString& root);

// Nine passes after sleeps of 1, 2, ... 9 seconds: lib/Sms_UpgradeSuccess.txt wins and gives
// true, else lib/Sms_UpgradeError.txt gives false; the file found is deleted. No file: false.
bool WaitPatchResult(const QString& root, const Sleeper& sleep);

// Deletes <root>/lib/Mendrel when present.
void DeletePatchProgram(const QString& root);

} // namespace updater
