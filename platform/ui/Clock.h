#pragma once
// "Now", as the program sees it. Code that depends on the time asks the current clock, so tests
// can set the time.
#include <QDateTime>

namespace platform::ui {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0; // local time
};

class SystemClock : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// A clock that says what it is told (tests).
class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& now) : m_now(now) {}
    QDateTime Now() const override { return m_now; }
    void Set(const QDateTime& now) { m_now = now; }
    void Advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

// The clock in use (the system's unless one was set; null puts the system's back).
const Clock& CurrentClock();
void SetClock(const Clock* clock);

} // namespace platform::ui
