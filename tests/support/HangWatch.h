#pragma once
// A test none of whose threads, nor those of the programs it started, has run or been ready to
// run for half the binary's time (kTestTimeoutSeconds / 2) since it started is taken for a hang,
// whatever it waits in; a test that is slow only because the machine is crowded is waited for.
// The binary does not wait for ctest to end it: it names the test as hung and starts afresh in
// the same process (a new image of itself) on the tests it has not run yet, so their results are
// still reported; that run ends as failed, naming the hung tests again.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

namespace testsupport {

inline constexpr int kHungTestSeconds = kTestTimeoutSeconds / 2;

namespace hangwatch {

// The tests found hung by earlier images of this run, "Suite.Name" joined with ':'.
inline constexpr const char* kHungTestsVariable = "QUILLET_HUNG_TESTS";

// The time each thread of this process and of the processes it started (a test may wait on
// a program it runs) has spent on a processor or waiting for one, in ns, by thread id (the
// scheduler's own count).
inline std::map<long, long long> ThreadsAwakeNs()
{
    std::map<long, long long> awake;
    std::vector<std::string> processes{std::to_string(::getpid())};
    while (!processes.empty()) {
        const std::string process = "/proc/" + processes.back() + "/task/";
        processes.pop_back();
        DIR* tasks = ::opendir(process.c_str());
        if (!tasks)
            continue;
        while (const dirent* task = ::readdir(tasks)) {
            if (task->d_name[0] == '.')
                continue;
            const std::string thread = process + task->d_name;
            if (std::FILE* stat = std::fopen((thread + "/schedstat").c_str(), "r")) {
                long long running = 0, waiting = 0;
                if (std::fscanf(stat, "%lld %lld", &running, &waiting) == 2)
                    awake[std::atol(task->d_name)] = running + waiting;
                std::fclose(stat);
            }
            if (std::FILE* children = std::fopen((thread + "/children").c_str(), "r")) {
                char child[32];
                while (std::fscanf(children, "%31s", child) == 1)
                    processes.emplace_back(child);
                std::fclose(children);
            }
        }
        ::closedir(tasks);
    }
    return awake;
}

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
        m_startedAt = std::chrono::steady_clock::now();
        m_awakeAtStart = ThreadsAwakeNs();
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
            std::chrono::nanoseconds wait = std::chrono::seconds(kHungTestSeconds);
            while (!m_changed.wait_for(lock, wait, [&] { return m_stop || m_changes != changes; })) {
                const std::chrono::nanoseconds asleep = AsleepSinceStart();
                if (asleep >= std::chrono::seconds(kHungTestSeconds))
                    StartAfresh();
                wait = std::max<std::chrono::nanoseconds>(std::chrono::seconds(kHungTestSeconds) - asleep,
                                                          std::chrono::seconds(1));
            }
        }
    }

    // The time since the test started less the most any thread of the process, or of a program it
    // started, ran or waited to run meanwhile.
    std::chrono::nanoseconds AsleepSinceStart() const
    {
        long long awake = 0;
        for (const auto& [thread, now] : ThreadsAwakeNs()) {
            const auto before = m_awakeAtStart.find(thread);
            awake = std::max(awake, now - (before == m_awakeAtStart.end() ? 0 : before->second));
        }
        return std::chrono::steady_clock::now() - m_startedAt - std::chrono::nanoseconds(awake);
    }

    static void Say(const std::string& line)
    {
        // Written past stdio, whose lock the hung thread may hold.
        (void)!::write(STDOUT_FILENO, line.data(), line.size());
    }

    // Replaces the process's image with a run of the tests not started yet.
    void StartAfresh()
    {
        Say("[  HUNG    ] " + m_current + ": none of its threads ran for " + std::to_string(kHungTestSeconds) +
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
    std::chrono::steady_clock::time_point m_startedAt;
    std::map<long, long long> m_awakeAtStart; // ThreadsAwakeNs() when the current test started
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
