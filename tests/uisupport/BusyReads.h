#pragma once
// The busy dialog of an import's read, answered as a user who waits a little and then cancels:
// for a reader that hangs and writes its process id first (testsupport::WriteHangingXlsReader).
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cerrno>

#include <signal.h>

namespace uitest {

struct CancelledRead {
    qint64 readerPid = 0;      // the hanging reader, once it ran
    int ticksWhileReading = 0; // ticks of a 20 ms timer of the UI thread while the reader ran
    bool closed = false;       // the busy dialog closed after the cancel
};

// How the user gives a read up: 取消 clicked with the mouse, or the busy dialog closed as the
// window system closes it (Alt+F4).
enum class CancelBy { Button, WindowClose };

inline void CancelBusy(QWidget* busy, CancelBy by)
{
    if (by == CancelBy::Button)
        MouseClickOn(busy->findChild<QPushButton*>(QStringLiteral("btn_cancel_busy")));
    else
        WindowSystemClose(busy);
}

// Once the reader runs, three ticks of a 20 ms timer pass, then the read is given up `by` the
// user (the dialog's screenshot is written first); returns when the busy dialog has closed.
inline CancelledRead CancelHangingRead(ModalContext& busy, const QString& pidFile, CancelBy by = CancelBy::Button)
{
    CancelledRead result;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (result.readerPid == 0) {
            QFile file(pidFile);
            if (!file.open(QIODevice::ReadOnly))
                return;
            result.readerPid = file.readAll().trimmed().toLongLong();
        }
        if (++result.ticksWhileReading < 3)
            return;
        tick.stop();
        SaveScreenshot(busy.Window(), QStringLiteral("busy_read_cancel.png"));
        CancelBusy(busy.Window(), by);
    });
    tick.start(20);
    result.closed = WaitUntil([&] { return !busy.Window()->isVisible(); });
    tick.stop();
    return result;
}

// For a read whose reader is not watched: three ticks of a 20 ms timer pass while the busy dialog
// shows, then the read is given up `by` the user; returns when the busy dialog has closed.
// `readerPid` stays 0; `closed` is false when the dialog closed before 取消 (the read ended).
inline CancelledRead CancelSlowRead(ModalContext& busy, CancelBy by = CancelBy::Button)
{
    CancelledRead result;
    bool cancelled = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!busy.Window()->isVisible() || ++result.ticksWhileReading < 3)
            return;
        tick.stop();
        cancelled = true;
        CancelBusy(busy.Window(), by);
    });
    tick.start(20);
    const bool hidden = WaitUntil([&] { return !busy.Window()->isVisible(); });
    tick.stop();
    result.closed = hidden && cancelled;
    return result;
}

// For a read that ends by itself (a file refused at once): true when its busy dialog closed
// without 取消, the window's events going on meanwhile, however long the read takes.
inline bool BusyClosedByItself(ModalContext& busy)
{
    return WaitUntil([&busy] { return !busy.Window()->isVisible(); });
}

// Empty when the read ended as cancelled: the window kept ticking while the reader ran, the busy
// dialog closed and the reader process is gone (ended and reaped by the reading thread, which
// looks for the cancel every few milliseconds: waited for however long a busy machine takes);
// else what went wrong.
inline QString CancelledReadFault(const CancelledRead& read)
{
    if (read.ticksWhileReading < 3)
        return QStringLiteral("the window stood still while the reader ran");
    if (!read.closed)
        return QStringLiteral("the busy dialog stayed after 取消");
    if (read.readerPid <= 0)
        return QStringLiteral("the reader never ran");
    const auto gone = [&read] { return ::kill(pid_t(read.readerPid), 0) != 0 && errno == ESRCH; };
    if (!WaitUntil(gone))
        return QStringLiteral("the reader still runs");
    return {};
}

} // namespace uitest
