// FreeOffThread: what the import dialogs let go is dropped on threads of their own, each joined
// once its drop is over, and all of them by JoinFreeingThreads.
#include "shell/dialogs/FreeOffThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Writes down the thread it is destroyed on.
class Freed {
public:
    explicit Freed(std::thread::id* on) : m_on(on) {}
    ~Freed() { *m_on = std::this_thread::get_id(); }

private:
    std::thread::id* m_on;
};

// Handed over one after another, as a user picks sheet after sheet: every one is freed, none on
// the thread that handed it over.
TEST(FreeOffThreadTest, WhatIsHandedOverIsFreedOffTheCallersThread)
{
    constexpr int kHandedOver = 20;
    std::vector<std::thread::id> freedOn(kHandedOver);
    for (std::thread::id& on : freedOn)
        shell::FreeOffThread(std::make_shared<const Freed>(&on));
    shell::JoinFreeingThreads();
    for (const std::thread::id& on : freedOn) {
        EXPECT_NE(on, std::thread::id()) << "not freed";
        EXPECT_NE(on, std::this_thread::get_id()) << "freed on the caller's thread";
    }
}

} // namespace
