#pragma once
// The patch program lib/Mendrel that comes with the package: the updater starts it, waits for
// its result file, ends it when it still runs and deletes it afterwards. It is the updater's
// child and leads a process group of its own, so that neither it nor a program it started
// outlives the run that started it, nor an updater that ends before its run does (ended by a
// signal, or left by its window system: EndRunningPatchProgram). An updater killed outright takes
// the patch program with it (its parent-death signal); what that program started is then left.
#include <QProcess>
#include <QString>

#include <functional>

namespace updater {

// The patch program's process and its process group, which the programs it starts are in too.
struct PatchProcess {
    QProcess process;
    qint64 group = 0; // 0: no group to end (never started, or ended already)
};

// Sleeps the given milliseconds; tests record the calls instead of waiting.
using Sleeper = std::function<void(int ms)>;
Sleeper RealSleeper();

// Starts <root>/lib/Mendrel in `patch`, without arguments, in the updater's working folder,
// environment and standard channels, in a new process group; true when the process was created.
// Once the updater has begun to end (EndRunningPatchProgram) nothing is started: false. An end
// that comes while the start is under way ends the program created, exec'd or not: false too.
bool StartPatchProgram(PatchProcess& patch, const QString& root);

// How long a patch program asked to end has before it is killed.
inline constexpr int kPatchProgramGraceMs = 2000;

// Ends the patch program's group: asks every process still in it to end (SIGTERM), kills those
// left after the grace (SIGKILL) and reaps the patch program; also when the program itself has
// ended already but left programs it started. It only merges the configuration, each write of it
// whole (the swap of the files ended before it started), so ending it midway leaves the old
// configuration or the merged one, never a part. An end of the group under way (the updater's
// own) is waited for. A second call does nothing.
void EndPatchProgram(PatchProcess& patch);

// For an updater that is ending while a run may still wait for the patch program: ends the group
// of the patch program that runs, as EndPatchProgram does, from any thread; when the run is
// ending it already, returns once that end is done. A program being started is killed (SIGKILL,
// no grace) as soon as it is created, without waiting for its exec, however long that takes.
// Nothing when none runs. No patch program starts after it.
void EndRunningPatchProgram();

// True once EndRunningPatchProgram has begun: the updater is ending.
bool UpdaterIsEnding();

// Removes lib/Sms_UpgradeSuccess.txt and lib/Sms_UpgradeError.txt before the patch program
// starts, so that only a result it writes is read; false when one is still there (a folder of the
// name, a file that would not go).
bool ClearPatchResults(const QString& root);

// Nine passes after sleeps of 1, 2, ... 9 seconds: lib/Sms_UpgradeSuccess.txt wins and gives
// true, else lib/Sms_UpgradeError.txt gives false; the file found is deleted. No file: false.
bool WaitPatchResult(const QString& root, const Sleeper& sleep);

// Deletes <root>/lib/Mendrel when present.
void DeletePatchProgram(const QString& root);

} // namespace updater
