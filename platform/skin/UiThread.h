#pragma once
// Handing work to the UI thread. Worker threads never touch a widget: they queue a closure and
// either wait for it (Invoke) or go on (Post). The hand-over itself runs through our own
// mutex and condition variables; Qt is only used to wake the UI thread, so the data passed
// between threads is ordered by primitives a thread sanitizer can see.
#include <functional>
#include <memory>

namespace platform::skin {

// A cancel token shared between the code that may give up waiting and the waiters.
// Copies share one state; a default-constructed token can be cancelled too.
class CancelToken {
public:
    CancelToken();
    void Cancel() const;
    bool IsCancelled() const;

    struct State;
    const std::shared_ptr<State>& state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

// True on the thread that runs the application's event loop. Without an application: true for
// any caller before the first one exists, afterwards only on the thread the last one ran on.
bool IsUiThread();

// Runs `fn` on the UI thread and waits until it ran. On the UI thread it runs at once.
// With a token: the wait also ends when the token is cancelled; a closure that has not started
// by then never runs. Returns true when the closure ran to its end before the wait ended; false
// also when the application has gone (or goes while waiting): queued work is then dropped.
// A closure that may outlive a cancelled wait must own its data (capture by value).
bool InvokeOnUiThread(std::function<void()> fn);
bool InvokeOnUiThread(std::function<void()> fn, const CancelToken& token);

// Queues `fn` for the UI thread and returns at once (also on the UI thread: it runs later,
// from the event loop). The closure must own its data.
void PostToUiThread(std::function<void()> fn);

// Runs every closure queued so far (UI thread only). The event loop does this by itself; tests
// that spin their own loop may call it.
void DrainUiThreadQueue();

// Runs `f` on the UI thread and returns its result; the caller waits (no cancellation).
template <class F>
auto RunOnUi(F&& f) -> decltype(f())
{
    using R = decltype(f());
    if (IsUiThread())
        return f();
    if constexpr (std::is_void_v<R>) {
        InvokeOnUiThread(std::function<void()>([&f] { f(); }));
    } else {
        R result{};
        InvokeOnUiThread(std::function<void()>([&f, &result] { result = f(); }));
        return result;
    }
}

} // namespace platform::skin
