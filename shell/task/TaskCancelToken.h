#pragma once
// Fired once when a task is abandoned: UI work it asks for afterwards is refused, waits on the UI
// thread end, and its transfer in flight is aborted. Never fired by a stop request alone.
#include <functional>
#include <mutex>
#include <vector>

namespace shell {

class TaskCancelToken {
public:
    void Fire();
    bool IsFired() const;

    // Calls `fn` when the token fires, on the firing thread (at once when it already has).
    // The id removes it again.
    int Subscribe(std::function<void()> fn) const;
    void Unsubscribe(int id) const;

private:
    mutable std::mutex m_mutex;
    bool m_fired = false;
    mutable int m_nextId = 1;
    mutable std::vector<std::pair<int, std::function<void()>>> m_subscribers;
};

} // namespace shell
