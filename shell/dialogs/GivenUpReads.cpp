#include "shell/dialogs/GivenUpReads.h"

#include "core/log/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace shell {
namespace {

struct GivenUpRead {
    std::thread thread;
    std::shared_ptr<ReadEnd> end;
};

class GivenUpReads {
public:
    // A test or a program that ends without the exit's wait still never ends on a joinable thread.
    ~GivenUpReads() { Leave(kGivenUpReadExitWait); }

    void Adopt(GivenUpRead read)
    {
        std::lock_guard lock(m_mutex);
        m_reads.push_back(std::move(read));
    }

    int Leave(std::chrono::milliseconds wait)
    {
        std::vector<GivenUpRead> reads;
        {
            std::lock_guard lock(m_mutex);
            reads.swap(m_reads);
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        int left = 0;
        for (GivenUpRead& read : reads) {
            if (read.end->WaitUntil(deadline)) {
                read.thread.join();
            } else {
                read.thread.detach();
                ++left;
            }
        }
        if (left > 0)
            QLOG_INFO("%d given-up import read(s) still wait in the system: the program ends without them", left);
        return left;
    }

    int Count()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_reads.size());
    }

private:
    std::mutex m_mutex;
    std::vector<GivenUpRead> m_reads;
};

GivenUpReads& Reads()
{
    static GivenUpReads reads;
    return reads;
}

} // namespace

void ReadEnd::Mark()
{
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

bool ReadEnd::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_until(lock, deadline, [this] { return m_ended; });
}

void AdoptGivenUpRead(std::thread thread, std::shared_ptr<ReadEnd> end)
{
    Reads().Adopt({std::move(thread), std::move(end)});
}

int LeaveGivenUpReads(std::chrono::milliseconds wait)
{
    return Reads().Leave(wait);
}

int GivenUpReadCount()
{
    return Reads().Count();
}

void EndLeavingGivenUpReads(int status)
{
    std::fflush(nullptr);
    std::quick_exit(status);
}

} // namespace shell
