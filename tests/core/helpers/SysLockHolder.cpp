// Test helper: one "client" of an installation. Waits for a line on stdin (so several can be
// released together), asks IsAlreadyRunningIn(argv[1]) and prints "refused" or "holding".
// A holder keeps the lock until stdin closes or it is killed.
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
    const bool running = core::IsAlreadyRunningIn(QString::fromLocal8Bit(argv[1]));
    std::printf("%s\n", running ? "refused" : "holding");
    std::fflush(stdout);
    if (running)
        return 3;
    while (std::getline(std::cin, go)) {
    }
    return 0;
}
