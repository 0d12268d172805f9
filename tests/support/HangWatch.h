#pragma once
// A test still running after half the binary's time (kTestTimeoutSeconds / 2) is taken for a hang,
// whatever it waits in. The binary does not wait for ctest to end it: it names the test as hung
// and starts afresh in the same process (a new image of itself) on the tests it has not run yet,
// so their results are still reported; that run ends as failed, naming the hung tests again.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace testsupport {

inline constexpr int kHungTestSeconds = kTestTimeoutSeconds / 2;

namespace hangwatch {

// The tests found hung by earlier images of this run, "Suite.Name" joined with ':'.
inline constexpr const char* kHungTestsVariable = "QUILLET_HUNG_TESTS";

class Watch : public ::testing::EmptyTestEventListener {
public:
    explicit Watch(std::vector<std::string> arguments)
        : m_arguments(std::move(arguments)), m_thread([this] { Run(); })
    {
    }
    ~Watch() override { Stop(); }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::lock_guard lock(m_mutex);
        m_current = std::string(test.test_suite_name()) + '.' + test.name();
        m_started.push_back(m_current);
        ++m_changes;
        m_changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard lock(m_mutex);
        m_current.clear();
        ++m_changes;
        m_changed.notify_all();
    }
    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Run()
    {
        ::pthread_setname_np(::pthread_self(), "hang watch"); // not counted among a test's own threads
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (m_current.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const long long changes = m_changes;
            if (!m_changed.wait_for(lock, std::chrono::seconds(kHungTestSeconds),
                                    [&] { return m_stop || m_changes != changes; }))
                StartAfresh();
        }
    }

    static void Say(const std::string& line)
    {
        // Written past stdio, whose lock the hung thread may hold.
        (void)!::write(STDOUT_FILENO, line.data(), line.size());
    }

    // Replaces the process's image with a run of the tests not started yet.
    void StartAfresh()
    {
        Say("[  HUNG    ] " + m_current + ": still running after " + std::to_string(kHungTestSeconds) +
            " s, taken for a hang; the binary goes on with the tests it has not run\n");
        const char* before = std::getenv(kHungTestsVariable);
        std::string hung = before && *before ? std::string(before) + ':' + m_current : m_current;
        ::setenv(kHungTestsVariable, hung.c_str(), 1);

        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? '-' : ':';
        for (size_t i = 0; i < m_started.size(); ++i)
            filter += (i ? ":" : "") + m_started[i];
        std::vector<std::string> arguments = m_arguments;
        arguments.push_back("--gtest_filter=" + filter);
        if (GTEST_FLAG_GET(brief))
            arguments.emplace_back("--gtest_brief=1");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        Say("[  HUNG    ] the binary could not start afresh\n");
        std::_Exit(1);
    }

    const std::vector<std::string> m_arguments;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_current;
    std::vector<std::string> m_started;
    long long m_changes = 0;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace hangwatch

// RUN_ALL_TESTS() with the hang watch; after InitGoogleTest, with the arguments it left.
inline int RunAllTestsWatchedForHangs(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    auto* watch = new hangwatch::Watch(std::move(arguments));
    ::testing::UnitTest::GetInstance()->listeners().Append(watch); // owned by GoogleTest
    int result = RUN_ALL_TESTS();
    watch->Stop();
    if (const char* hung = std::getenv(hangwatch::kHungTestsVariable); hung && *hung) {
        std::printf("[  HUNG    ] taken for hangs, their binary started afresh without them: %s\n", hung);
        result = 1;
    }
    return result;
}

} // namespace testsupport
