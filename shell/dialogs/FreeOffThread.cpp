#include "shell/dialogs/FreeOffThread.h"
#include "core/util/ProcessLong.h"

#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace shell {
namespace {

struct FreeingThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

class FreeingThreads {
public:
    void Start(std::shared_ptr<const void> held)
    {
        std::lock_guard lock(m_mutex);
        JoinEnded();
        try {
            // Room for the thread's entry before it starts: a started thread must be kept.
            m_threads.reserve(m_threads.size() + 1);
            auto done = std::make_shared<std::atomic<bool>>(false);
            // On a failure to start, the lambda (and `held` with it) is dropped here.
            std::thread thread([held = std::move(held), done]() mutable {
                held.reset();
                done->store(true, std::memory_order_release);
            });
            m_threads.push_back({std::move(thread), std::move(done)});
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
            // No memory for the bookkeeping or the thread: `held` is dropped here, as it goes.
        }
    }

    void JoinAll()
    {
        std::vector<FreeingThread> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        for (FreeingThread& freeing : threads)
            freeing.thread.join();
    }

private:
    // Joins the threads whose drop is over: each has only its own end left, so none waits.
    void JoinEnded()
    {
        std::erase_if(m_threads, [](FreeingThread& freeing) {
            if (!freeing.done->load(std::memory_order_acquire))
                return false;
            freeing.thread.join();
            return true;
        });
    }

    std::mutex m_mutex;
    std::vector<FreeingThread> m_threads;
};

void JoinAllAtExit(FreeingThreads& threads)
{
    threads.JoinAll();
}

// A thread may still hand something over while exit() runs; a program (or a test) that ends
// without joining them never ends on a joinable thread.
FreeingThreads& Threads()
{
    return core::ProcessLong<FreeingThreads, JoinAllAtExit>();
}

} // namespace

void FreeOffThread(std::shared_ptr<const void> held)
{
    if (!held)
        return;
    Threads().Start(std::move(held));
}

void JoinFreeingThreads()
{
    Threads().JoinAll();
}

} // namespace shell
