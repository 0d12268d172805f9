/*
 * A one-shot flag with a subscriber list under one mutex: Fire swaps the list out and calls the
 * callbacks after unlocking, so a callback may call Subscribe or Unsubscribe on the same token.
 */
#include "shell/task/TaskCancelToken.h"

#include <algorithm>

namespace shell {

void TaskCancelToken::Fire()
{
    std::vector<std::pair<int, std::function<void()>>> subscribers;
    {
        std::lock_guard lock(m_mutex);
        // A second Fire returns here; the list was already emptied, so each subscriber runs at
        // most once.
        if (m_fired)
            return;
        m_fired = true;
        subscribers.swap(m_subscribers);
    }
    for (auto& [id, fn] : subscribers)
        fn();
}

bool TaskCancelToken::IsFired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

int TaskCancelToken::Subscribe(std::function<void()> fn) const
{
    std::unique_lock lock(m_mutex);
    const int id = m_nextId++;
    // Subscribing after the fire runs fn at once, unlocked, and stores nothing, so Unsubscribe
    // with that id finds no entry.
    if (m_fired) {
        lock.unlock();
        fn();
        return id;
    }
    m_subscribers.emplace_back(id, std::move(fn));
    return id;
}

void TaskCancelToken::Unsubscribe(int id) const
{
    std::lock_guard lock(m_mutex);
    m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                       [id](const auto& s) { return s.first == id; }),
                        m_subscribers.end());
}

} // namespace shell
