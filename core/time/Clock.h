#pragma once
// "Now" for everything that depends on the date: the system clock in the programs, a fixed or
// stepped clock in tests.
#include <QDate>
#include <QDateTime>

#include <mutex>

namespace core {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
    QDate Today() const { return Now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// A clock that shows a set time until it is set again; safe to read from several threads.
class ManualClock final : public Clock {
public:
    explicit ManualClock(const QDateTime& now) : m_now(now) {}
    QDateTime Now() const override;
    void Set(const QDateTime& now);
    void AddSecs(qint64 seconds);

private:
    mutable std::mutex m_mutex;
    QDateTime m_now;
};

// The process-wide clock: the system clock unless one was installed.
const Clock& CurrentClock();

// Installs `clock` as the process-wide clock (nullptr: the system clock again) and returns the
// one it replaces. The caller keeps the clock alive while it is installed.
const Clock* SetCurrentClock(const Clock* clock);

// Installs a clock for one scope and restores the previous one at its end.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) : m_previous(SetCurrentClock(&clock)) {}
    ~ScopedClock() { SetCurrentClock(m_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* m_previous;
};

} // namespace core
