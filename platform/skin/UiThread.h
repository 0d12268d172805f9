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
    struct State;
    explicit CancelToken(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void Cancel() const;
    bool IsCancelled() const;

    const std::shared_ptr<State>& state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

// Binds a cancel token to the calling thread for the scope (a task's thread): every hand-over
// to the UI thread made from this thread -- invokes without a token of their own, and posts --
// is refused once the token is cancelled, so an abandoned task touches no window and never
// keeps the UI thread waiting. Nesting restores the outer token.
class ScopedThreadCancelToken {
public:
    explicit ScopedThreadCancelToken(const CancelToken& token);
    ~ScopedThreadCancelToken();
    ScopedThreadCancelToken(const ScopedThreadCancelToken&) = delete;
    ScopedThreadCancelToken& operator=(const ScopedThreadCancelToken&) = delete;

private:
    std::shared_ptr<CancelToken::State> m_previous;
};

// True on the thread that runs the application's event loop. Without an application: true for
// any caller before the first one exists, afterwards only on the thread the last one ran on.
bool IsUiThread();

// Runs `fn` on the UI thread and waits until it ran. On the UI thread it runs at once. On a
// thread with a bound token (ScopedThreadCancelToken) it behaves as the overload with that token.
// With a token: the wait also ends when the token is cancelled; a closure that has not started
// by then never runs. Returns true when the closure ran to its end before the wait ended; false
// also when the application has gone (or goes while waiting): queued work is then dropped.
// A closure that may outlive a cancelled wait must own its data (capture by value).
bool InvokeOnUiThread(std::function<void()> fn);
bool InvokeOnUiThread(std::function<void()> fn, const CancelToken& token);

// For work that answers through the UI thread's event loop (which goes on meanwhile, every
// event included): runs `start` on the UI thread, handing it `finish`, and waits until `finish`
// has been called there, at once or later. True then. From a thread with a bound token the wait
// also ends when that token is cancelled: false, and a later `finish` does nothing. Worker
// threads only (false at once on the UI thread); `start` must own its data.
bool AwaitOnUiThread(std::function<void(std::function<void()> finish)> start);

// Queues `fn` for the UI thread and returns at once (also on the UI thread: it runs later,
// from the event loop). The closure must own its data. Posted from a thread with a bound token,
// it is dropped when that token is cancelled before it runs.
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
