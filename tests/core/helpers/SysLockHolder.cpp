// Test helper: one "client" of an installation. Waits for a line on stdin (so several can be
// released together), takes the client's lock in argv[1] and prints what it got: "holding",
// "refused" (another process holds it), "blocked" (something in the lock file's place) or
// "failed" (no lock file can be made there). A holder keeps the lock until stdin closes or it
// is killed.
#include "core/sys/SingleInstance.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string go;
    std::getline(std::cin, go);
    const char* answer = "failed";
    switch (core::TakeClientLock(QString::fromLocal8Bit(argv[1]))) {
    case core::LockState::Held: answer = "holding"; break;
    case core::LockState::HeldElsewhere: answer = "refused"; break;
    case core::LockState::Blocked: answer = "blocked"; break;
    case core::LockState::Failed: break;
    }
    std::printf("%s\n", answer);
    std::fflush(stdout);
    if (std::string(answer) != "holding")
        return 3;
    while (std::getline(std::cin, go)) {
    }
    return 0;
}
