#pragma once
// Stand-ins for the window layer while the runner is tested on its own: a UI port that queues
// closures for the test's main thread, and a busy dialog that runs a local event loop with a
// latched close. Both keep the contracts of TaskUiPort and TaskBusyDialog.
#include "shell/task/TaskBusyDialog.h"
#include "shell/task/TaskCancelToken.h"
#include "shell/task/TaskUiPort.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace tasktest {

class QueueUiPort : public shell::TaskUiPort {
public:
    bool Invoke(std::function<void()> fn, const shell::TaskCancelToken& cancel) override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            fn();
            return true;
        }
        auto item = std::make_shared<Item>();
        item->fn = std::move(fn);
        Enqueue(item);
        const shell::TaskCancelToken& token = cancel;
        const int id = token.Subscribe([this] {
            std::lock_guard lock(m_mutex);
            m_done.notify_all();
        });
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return item->state == Item::Done || token.IsFired(); });
        const bool ran = item->state == Item::Done;
        if (item->state == Item::Pending)
            item->state = Item::Dropped;
        lock.unlock();
        token.Unsubscribe(id);
        return ran;
    }

    void Post(std::function<void()> fn) override
    {
        auto item = std::make_shared<Item>();
        item->fn = std::move(fn);
        Enqueue(item);
    }

    void ServePending() override
    {
        for (;;) {
            std::shared_ptr<Item> item;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty())
                    return;
                item = m_queue.front();
                m_queue.pop_front();
                if (item->state == Item::Dropped)
                    continue;
                item->state = Item::Running;
            }
            item->fn();
            std::lock_guard lock(m_mutex);
            item->state = Item::Done;
            m_done.notify_all();
        }
    }

private:
    struct Item {
        enum State { Pending, Running, Done, Dropped };
        std::function<void()> fn;
        State state = Pending;
    };

    void Enqueue(const std::shared_ptr<Item>& item)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(item);
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { ServePending(); }, Qt::QueuedConnection);
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Item>> m_queue;
};

class LoopBusyDialog : public shell::TaskBusyDialog {
public:
    void ArmClose() override { m_closeRequested = false; }
    void RunModal(const QString& gifName) override
    {
        ++runs;
        lastGif = gifName;
        if (beforeLoop)
            beforeLoop();
        if (m_closeRequested) {
            ++closedBeforeLoop;
            return;
        }
        m_running = true;
        m_loop.exec();
        m_running = false;
    }
    void CloseBusy() override
    {
        ++closeCalls;
        m_closeRequested = true;
        if (m_running)
            m_loop.quit();
    }

    std::function<void()> beforeLoop; // stands for a dialog slow to come up
    int runs = 0;
    int closedBeforeLoop = 0;
    int closeCalls = 0;
    QString lastGif;

private:
    QEventLoop m_loop;
    bool m_closeRequested = false;
    bool m_running = false;
};

} // namespace tasktest
