#include "shell/dialogs/GivenUpReads.h"

#include "core/log/Logger.h"
#include "core/util/ProcessLong.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace shell {

struct EndBell {
    std::mutex mutex;
    std::condition_variable rung;
    bool ringing = false;  // a read ended since the reaper last looked
    bool stopping = false; // the reaper is to end
};

namespace {

void Ring(EndBell& bell)
{
    {
        std::lock_guard lock(bell.mutex);
        bell.ringing = true;
    }
    bell.rung.notify_all();
}

struct GivenUpRead {
    std::thread thread;
    std::shared_ptr<ReadEnd> end;
};

class GivenUpReads {
public:
    void Adopt(GivenUpRead read)
    {
        const std::shared_ptr<ReadEnd> end = read.end;
        std::shared_ptr<EndBell> bell;
        {
            std::lock_guard lock(m_mutex);
            StartReaper();
            m_reads.push_back(std::move(read));
            bell = m_bell;
        }
        // Without a reaper the read is joined at the exit.
        if (bell)
            end->RingOnEnd(std::move(bell));
    }

    int Leave(std::chrono::milliseconds wait)
    {
        StopReaper();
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
            // Left as they are: waiting on their file, or not yet at a look at 取消.
            QLOG_INFO("%d given-up import read(s) have not ended within %lld ms: the program ends without them", left,
                      static_cast<long long>(wait.count()));
        return left;
    }

    int Count()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_reads.size());
    }

private:
    // With m_mutex held.
    void StartReaper()
    {
        if (m_reaper.joinable())
            return;
        auto bell = std::make_shared<EndBell>();
        try {
            m_reaper = std::thread([this, bell] { Reap(*bell); });
        } catch (const std::system_error&) {
            QLOG_ERROR("given-up import reads get no thread to let them go: they are let go at the exit");
            return;
        }
        m_bell = std::move(bell);
    }

    void StopReaper()
    {
        std::thread reaper;
        std::shared_ptr<EndBell> bell;
        {
            std::lock_guard lock(m_mutex);
            reaper = std::move(m_reaper);
            bell = std::move(m_bell);
        }
        if (!reaper.joinable())
            return;
        {
            std::lock_guard lock(bell->mutex);
            bell->stopping = true;
        }
        bell->rung.notify_all();
        reaper.join();
    }

    // The reaper: joins each read as it ends, until stopped.
    void Reap(EndBell& bell)
    {
        for (;;) {
            {
                std::unique_lock lock(bell.mutex);
                bell.rung.wait(lock, [&bell] { return bell.ringing || bell.stopping; });
                if (bell.stopping)
                    return;
                bell.ringing = false;
            }
            std::vector<GivenUpRead> ended;
            {
                std::lock_guard lock(m_mutex);
                const auto first = std::stable_partition(m_reads.begin(), m_reads.end(),
                                                         [](const GivenUpRead& read) { return !read.end->Ended(); });
                std::move(first, m_reads.end(), std::back_inserter(ended));
                m_reads.erase(first, m_reads.end());
            }
            // A read marks its end as its very last step: each join returns at once.
            for (GivenUpRead& read : ended)
                read.thread.join();
        }
    }

    std::mutex m_mutex;
    std::vector<GivenUpRead> m_reads;
    std::thread m_reaper;
    std::shared_ptr<EndBell> m_bell; // the running reaper's
};

void LeaveAtExit(GivenUpReads& reads)
{
    reads.Leave(kGivenUpReadExitWait);
}

// A read's thread, or a late give-up, may still reach it while exit() runs; a test or a program
// that ends without the exit's wait never ends on a joinable thread.
GivenUpReads& Reads()
{
    return core::ProcessLong<GivenUpReads, LeaveAtExit>();
}

} // namespace

void ReadEnd::Mark()
{
    std::shared_ptr<EndBell> bell;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        bell = m_bell;
    }
    m_changed.notify_all();
    if (bell)
        Ring(*bell);
}

bool ReadEnd::Ended()
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

void ReadEnd::RingOnEnd(std::shared_ptr<EndBell> bell)
{
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        m_bell = bell;
        ended = m_ended;
    }
    if (ended)
        Ring(*bell);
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
