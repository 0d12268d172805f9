#include "platform/skin/UiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::skin {

struct CancelToken::State {
    std::mutex mutex;
    bool cancelled = false;
    int nextWaker = 0;
    std::vector<std::pair<int, std::function<void()>>> wakers;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::Cancel() const
{
    std::vector<std::pair<int, std::function<void()>>> wakers;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        wakers = m_state->wakers;
    }
    // Called without the token's lock: a waker takes its task's lock.
    for (auto& waker : wakers)
        waker.second();
}

bool CancelToken::IsCancelled() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->cancelled;
}

namespace {

// The token bound to this thread by ScopedThreadCancelToken (null: none).
thread_local std::shared_ptr<CancelToken::State> t_threadToken;

bool InvokeCancellable(std::function<void()> fn, const CancelToken& token, bool waitIfRunning);

// Calls `wake` when the token is cancelled, while the object lives (the token's lock is not held
// then: a waker may take its waiter's lock).
class CancelWaker {
public:
    CancelWaker(std::shared_ptr<CancelToken::State> state, std::function<void()> wake) : m_state(std::move(state))
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_id = ++m_state->nextWaker;
        m_state->wakers.emplace_back(m_id, std::move(wake));
    }
    ~CancelWaker()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        auto& wakers = m_state->wakers;
        for (auto it = wakers.begin(); it != wakers.end(); ++it) {
            if (it->first == m_id) {
                wakers.erase(it);
                break;
            }
        }
    }
    CancelWaker(const CancelWaker&) = delete;
    CancelWaker& operator=(const CancelWaker&) = delete;

private:
    std::shared_ptr<CancelToken::State> m_state;
    int m_id = 0;
};

} // namespace

ScopedThreadCancelToken::ScopedThreadCancelToken(const CancelToken& token) : m_previous(t_threadToken)
{
    t_threadToken = token.state();
}

ScopedThreadCancelToken::~ScopedThreadCancelToken()
{
    t_threadToken = std::move(m_previous);
}

namespace {

// One queued closure and the state its waiter (if any) watches.
struct Task {
    enum class Phase { Queued, Running, Done, Abandoned };
    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable cv;
    Phase phase = Phase::Queued;
};

// The queue and its lock live as long as the process: exit() runs while workers may still queue
// work (Qt ends the program so when its display goes), and its static destructors must not free
// what they push onto.
struct UiQueue {
    std::mutex mutex;
    std::deque<std::shared_ptr<Task>> tasks;
};
UiQueue& Queue()
{
    static UiQueue& queue = *new UiQueue;
    return queue;
}

// Lives on the UI thread. Workers wake it by writing to an eventfd: nothing of Qt's crosses
// threads, so every hand-over stays visible to a thread sanitizer. The notifier only posts a
// drain to its own thread; the drain then runs from whatever loop the UI thread is in, nested
// modal loops included.
class Dispatcher : public QObject {
public:
    explicit Dispatcher(QObject* app) : QObject(app)
    {
        m_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_fd < 0)
            return;
        auto* notifier = new QSocketNotifier(static_cast<qintptr>(m_fd), QSocketNotifier::Read, this);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this] {
            uint64_t count = 0;
            while (::read(m_fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
            }
            QMetaObject::invokeMethod(this, [] { DrainUiThreadQueue(); }, Qt::QueuedConnection);
        });
    }
    ~Dispatcher() override;
    bool Wake()
    {
        if (m_fd < 0)
            return false;
        const uint64_t one = 1;
        return ::write(m_fd, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
    }

private:
    int m_fd = -1;
};

std::atomic<Dispatcher*> g_dispatcher{nullptr};
// Set while no event loop can run queued work any more (the application is gone): workers are
// turned away instead of waiting for a loop that never comes.
bool g_closed = false; // guarded by Queue().mutex
// The thread of the last application made (null before the first).
std::atomic<Qt::HANDLE> g_lastUiThread{nullptr};

// Marks a queued task as never to run and wakes its waiter.
void Abandon(const std::shared_ptr<Task>& task)
{
    {
        std::lock_guard<std::mutex> lock(task->mutex);
        if (task->phase != Task::Phase::Queued)
            return;
        task->phase = Task::Phase::Abandoned;
    }
    task->cv.notify_all();
}

// Made on the UI thread as the application starts, and freed with it.
void CreateDispatcher()
{
    auto* app = QCoreApplication::instance();
    g_lastUiThread.store(QThread::currentThreadId());
    {
        std::lock_guard<std::mutex> lock(Queue().mutex);
        g_closed = false;
    }
    if (!g_dispatcher.load())
        g_dispatcher.store(new Dispatcher(app));
}
Q_COREAPP_STARTUP_FUNCTION(CreateDispatcher)

Dispatcher::~Dispatcher()
{
    // The application is going: what is still queued will never run. Its waiters (workers
    // blocked in an invoke) are woken with "did not run" rather than left hanging. Workers wake
    // the dispatcher under the queue's lock, so none is still using it once this lock is held.
    std::deque<std::shared_ptr<Task>> pending;
    {
        std::lock_guard<std::mutex> lock(Queue().mutex);
        g_dispatcher.store(nullptr);
        g_closed = true;
        pending.swap(Queue().tasks);
    }
    for (const auto& task : pending)
        Abandon(task);
    if (m_fd >= 0)
        ::close(m_fd);
}

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x188);

// Used only when the eventfd is not available: a posted event.
class FallbackWaker : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == kWakeEvent) {
            DrainUiThreadQueue();
            return true;
        }
        return QObject::event(e);
    }
};

void Enqueue(const std::shared_ptr<Task>& task)
{
    {
        std::lock_guard<std::mutex> lock(Queue().mutex);
        if (g_closed) {
            std::lock_guard<std::mutex> taskLock(task->mutex);
            task->phase = Task::Phase::Abandoned;
            return;
        }
        Queue().tasks.push_back(task);
        Dispatcher* dispatcher = g_dispatcher.load();
        if (dispatcher && dispatcher->Wake())
            return;
    }
    static FallbackWaker* fallback = [] {
        auto* w = new FallbackWaker;
        if (auto* app = QCoreApplication::instance())
            w->moveToThread(app->thread());
        return w;
    }();
    QCoreApplication::postEvent(fallback, new QEvent(kWakeEvent));
}

std::shared_ptr<Task> PopTask()
{
    std::lock_guard<std::mutex> lock(Queue().mutex);
    auto& tasks = Queue().tasks;
    if (tasks.empty())
        return nullptr;
    auto task = tasks.front();
    tasks.pop_front();
    return task;
}

} // namespace

bool IsUiThread()
{
    if (auto* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    // No application: before the first one any caller counts (nothing else runs a loop yet);
    // after one has gone only its thread does, so a late worker is turned away, not run inline.
    const Qt::HANDLE last = g_lastUiThread.load();
    return !last || QThread::currentThreadId() == last;
}

void DrainUiThreadQueue()
{
    while (auto task = PopTask()) {
        {
            std::lock_guard<std::mutex> lock(task->mutex);
            if (task->phase == Task::Phase::Abandoned)
                continue;
            task->phase = Task::Phase::Running;
        }
        task->fn();
        {
            std::lock_guard<std::mutex> lock(task->mutex);
            task->phase = Task::Phase::Done;
            // The closure's captures go with the closure, on this thread.
            task->fn = nullptr;
        }
        task->cv.notify_all();
    }
}

bool InvokeOnUiThread(std::function<void()> fn)
{
    if (IsUiThread()) {
        fn();
        return true;
    }
    if (t_threadToken)
        return InvokeCancellable(std::move(fn), CancelToken(t_threadToken), /*waitIfRunning=*/true);
    auto task = std::make_shared<Task>();
    task->fn = std::move(fn);
    Enqueue(task);
    std::unique_lock<std::mutex> lock(task->mutex);
    task->cv.wait(lock, [&] { return task->phase == Task::Phase::Done || task->phase == Task::Phase::Abandoned; });
    return task->phase == Task::Phase::Done;
}

bool InvokeOnUiThread(std::function<void()> fn, const CancelToken& token)
{
    return InvokeCancellable(std::move(fn), token, /*waitIfRunning=*/false);
}

namespace {

// A cancelled token drops a closure that has not started. `waitIfRunning`: one that has started
// is still waited for, since its caller's data may live on the caller's stack.
bool InvokeCancellable(std::function<void()> fn, const CancelToken& token, bool waitIfRunning)
{
    auto state = token.state();
    if (IsUiThread()) {
        if (token.IsCancelled())
            return false;
        fn();
        return true;
    }
    auto task = std::make_shared<Task>();
    task->fn = std::move(fn);

    std::weak_ptr<Task> weak = task;
    const CancelWaker waker(state, [weak] {
        if (auto t = weak.lock()) {
            { std::lock_guard<std::mutex> taskLock(t->mutex); }
            t->cv.notify_all();
        }
    });
    if (token.IsCancelled())
        return false;
    Enqueue(task);

    bool ran = false;
    {
        std::unique_lock<std::mutex> lock(task->mutex);
        task->cv.wait(lock, [&] {
            return task->phase == Task::Phase::Done || task->phase == Task::Phase::Abandoned ||
                   (token.IsCancelled() && (!waitIfRunning || task->phase == Task::Phase::Queued));
        });
        ran = task->phase == Task::Phase::Done;
        if (task->phase == Task::Phase::Queued)
            task->phase = Task::Phase::Abandoned;
    }
    return ran;
}

} // namespace

bool AwaitOnUiThread(std::function<void(std::function<void()> finish)> start)
{
    if (IsUiThread())
        return false; // its loop would have to wait for itself
    struct Completion {
        std::mutex mutex;
        std::condition_variable cv;
        bool finished = false;
    };
    auto completion = std::make_shared<Completion>();
    const auto wakeWaiter = [completion] {
        { std::lock_guard<std::mutex> lock(completion->mutex); }
        completion->cv.notify_all();
    };
    std::function<void()> finish = [completion] {
        {
            std::lock_guard<std::mutex> lock(completion->mutex);
            completion->finished = true;
        }
        completion->cv.notify_all();
    };
    const std::shared_ptr<CancelToken::State> state = t_threadToken;
    std::optional<CancelWaker> waker;
    if (state)
        waker.emplace(state, wakeWaiter);
    if (!InvokeOnUiThread([start = std::move(start), finish = std::move(finish)] { start(finish); }))
        return false;
    std::unique_lock<std::mutex> lock(completion->mutex);
    completion->cv.wait(lock, [&] { return completion->finished || (state && CancelToken(state).IsCancelled()); });
    return completion->finished;
}

void PostToUiThread(std::function<void()> fn)
{
    auto task = std::make_shared<Task>();
    if (t_threadToken && !IsUiThread()) {
        const CancelToken token(t_threadToken);
        if (token.IsCancelled())
            return;
        fn = [token, fn = std::move(fn)] {
            if (!token.IsCancelled())
                fn();
        };
    }
    task->fn = std::move(fn);
    Enqueue(task);
}

} // namespace platform::skin
