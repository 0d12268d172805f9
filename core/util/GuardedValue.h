#pragma once
// A process-wide setting read and replaced from any thread (limits, time-outs that tests lower):
// each read returns a consistent copy.
#include <mutex>

namespace core {

template <class T>
class GuardedValue {
public:
    T Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void Set(const T& value)
    {
        std::lock_guard lock(m_mutex);
        m_value = value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

} // namespace core
