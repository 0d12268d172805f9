#pragma once
// The busy dialog of an import's read, answered as a user who waits a little and then cancels:
// for a reader that hangs and writes its process id first (testsupport::WriteHangingXlsReader).
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace uitest {

struct CancelledRead {
    qint64 readerPid = 0;      // the hanging reader, once it ran
    int ticksWhileReading = 0; // ticks of a 20 ms timer of the UI thread while the reader ran
    bool closed = false;       // the busy dialog closed after the cancel
};

// Once the reader runs, three ticks of a 20 ms timer pass, then 取消 is clicked with the mouse
// (the dialog's screenshot is written first); returns when the busy dialog has closed.
inline CancelledRead CancelHangingRead(ModalContext& busy, const QString& pidFile)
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
        MouseClickOn(busy.Window()->findChild<QPushButton*>(QStringLiteral("btn_cancel_busy")));
    });
    tick.start(20);
    result.closed = WaitUntil([&] { return !busy.Window()->isVisible(); }, 30000);
    tick.stop();
    return result;
}

} // namespace uitest
