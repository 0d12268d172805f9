// Probe run by the marshalling tests in a process of its own: the application goes away while a
// worker waits in a blocking invoke. Prints what the worker saw; exits 0 when it was woken with
// "did not run" and a later invoke from a worker is turned away instead of running off the UI thread.
#include "platform/skin/UiThread.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    auto* app = new QCoreApplication(argc, argv);
    std::atomic<bool> asking{false};
    std::atomic<bool> ran{false};
    std::atomic<bool> lateRan{false};
    bool result = true;
    bool lateResult = true;
    std::thread worker([&] {
        asking = true;
        result = platform::skin::InvokeOnUiThread([&] { ran = true; });
    });
    while (!asking)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop never ran: the worker is still waiting when the application goes.
    delete app;
    worker.join();
    std::thread late([&] { lateResult = platform::skin::InvokeOnUiThread([&] { lateRan = true; }); });
    late.join();
    std::printf("result=%d ran=%d late=%d lateRan=%d\n", result, ran.load(), lateResult, lateRan.load());
    return (!result && !ran && !lateResult && !lateRan) ? 0 : 1;
}
