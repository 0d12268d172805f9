// Test helper: the patch program <argv[1]>/lib/Mendrel started on one thread, as a run starts it,
// while the main thread ends the updater's patch program after argv[2] microseconds, as a signal
// or an exit() ends it. A start that went through is given until the program has started a child
// of its own (it writes <argv[1]>/lib/Mendrel.child) or has ended; then the helper ends, and the
// program with it by its parent-death signal. Prints "started" or "refused".
#include "updater/PatchProgram.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Ended(pid_t pid)
{
    siginfo_t info{};
    // Not reaped: whoever reaps it (the end, or the program's QProcess) may still look for it.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const auto delay = std::chrono::microseconds(std::atoi(argv[2]));
    std::promise<pid_t> started;
    // The thread stays as a run's does until the helper ends: the program dies with it.
    std::thread([&root, &started] {
        auto* patch = new updater::PatchProcess;
        const bool ok = updater::StartPatchProgram(*patch, root);
        started.set_value(ok ? static_cast<pid_t>(patch->process.processId()) : 0);
        for (;;)
            ::pause();
    }).detach();
    std::this_thread::sleep_for(delay);
    updater::EndRunningPatchProgram();
    const pid_t program = started.get_future().get();
    std::printf("%s\n", program > 0 ? "started" : "refused");
    std::fflush(stdout);
    const QString child = root + QStringLiteral("/lib/Mendrel.child");
    const QDeadlineTimer deadline(20000);
    while (program > 0 && !QFile::exists(child) && !Ended(program) && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::_Exit(0);
}
