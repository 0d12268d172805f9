/*
 * Runs the after-login notice on a thread owned by the main window. The thread waits on a
 * condition variable for the configured delay, then reads either the news or the balance and
 * received-message notes from the login globals, and hands one modal box to the UI thread. Stop
 * sets the flag under the mutex, wakes the wait, cancels a pending hand-over and joins.
 */
#include "shell/mainwindow/LoginNotice.h"

#include "platform/ui/Marshal.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"

#include <QPointer>
#include <QWidget>

#include <atomic>

namespace shell {

namespace {

// Held in milliseconds and atomic, because tests may set it from any thread while a notice thread
// reads it.
std::atomic<long long> g_waitMs{1000};

// What the thread shows; built from the login's globals on the thread.
struct Notice {
    QString text;
    QString caption;
    QString link;
    bool news = false;
};

bool ReadNotice(Notice& notice)
{
    const QString title = g_strNewsMsgTitle.Value();
    const QString content = g_strNewsMsgContext.Value();
    // News wins only when both title and content are set; a title alone falls back to the balance
    // notes.
    if (!title.isEmpty() && !content.isEmpty()) {
        notice = {content, title, g_strNewsLink.Value(), true};
        return true;
    }
    const QString balance = g_strBalanceMsg.Value();
    const QString mo = g_strMoMsg.Value();
    if (balance.isEmpty() && mo.isEmpty())
        return false;
    // The two notes are joined by a line break even when one is empty: a balance note "B" with no
    // message note gives "B\r\n".
    notice.text = balance + QStringLiteral("\r\n") + mo;
    return true;
}

void ShowNotice(const Notice& notice, QWidget* mainWindow)
{
    if (notice.news) {
        const bool details = !notice.link.isEmpty();
        CShowMsgDlg box(notice.text, !details, mainWindow, false, QString(), 0, false, details, notice.link);
        box.SetCaption(notice.caption);
        box.DoModal();
    } else {
        CShowMsgDlg box(notice.text);
        box.DoModal();
    }
}

} // namespace

void SetLoginNoticeWait(std::chrono::milliseconds wait)
{
    g_waitMs = wait.count();
}

std::chrono::milliseconds LoginNoticeWait()
{
    return std::chrono::milliseconds(g_waitMs.load());
}

void LoginNotice::Start()
{
    // A second Start while the thread object exists does nothing, even after that thread has
    // ended.
    if (m_thread.joinable())
        return;
    // The guard is made here, on the UI thread; the thread only hands it back to it.
    auto guard = std::make_shared<QPointer<QWidget>>(m_frame.GetHwnd());
    m_thread = std::thread([this, guard] {
        {
            std::unique_lock lock(m_mutex);
            // wait_for returns true when m_stop was set during the wait, so a window closed within
            // the delay shows nothing.
            if (m_wake.wait_for(lock, LoginNoticeWait(), [this] { return m_stop; }))
                return;
        }
        Notice notice;
        if (!ReadNotice(notice))
            return;
        // guard->data() is read on the UI thread, so a main window destroyed in the meantime gives
        // a null parent rather than a stale one. m_cancel lets Stop drop this call.
        platform::ui::Invoke([notice, guard] { ShowNotice(notice, guard->data()); }, m_cancel);
    });
}

void LoginNotice::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Cancelling the token drops a box handed over but not yet shown, and the join then waits for
    // the thread to return.
    m_cancel.Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace shell
