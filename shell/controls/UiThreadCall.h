#pragma once
// Runs a piece of widget work on the thread that owns the widget and waits for it, so a worker
// thread (a task closing its busy dialog) never touches the widget itself.
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace shell {

template <class F>
void RunOnObjectThread(QObject* object, F&& fn)
{
    if (QThread::currentThread() == object->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(object, std::forward<F>(fn), Qt::BlockingQueuedConnection);
}

} // namespace shell
