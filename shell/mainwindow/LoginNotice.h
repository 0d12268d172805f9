#pragma once
// The notices after the login, shown by a thread the main window owns: a second after the
// window was made, the news of the login reply (with a details link when it has one), or else
// the balance and received-message notes. The thread ends with the window: its wait is cut
// short, a box not yet shown never is, and the window's end waits for the thread.
#include "platform/skin/UiThread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace shell {

class CMainFrame;

class LoginNotice {
public:
    explicit LoginNotice(CMainFrame& frame) : m_frame(frame) {}
    ~LoginNotice() { Stop(); }
    LoginNotice(const LoginNotice&) = delete;
    LoginNotice& operator=(const LoginNotice&) = delete;

    // Starts the thread (once; UI thread).
    void Start();
    // Ends the wait, drops a box not yet shown and joins the thread (UI thread).
    void Stop();

private:
    CMainFrame& m_frame;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    platform::skin::CancelToken m_cancel;
    std::thread m_thread;
};

// The wait before the notice (one second); tests set their own. Any thread.
void SetLoginNoticeWait(std::chrono::milliseconds wait);
std::chrono::milliseconds LoginNoticeWait();

} // namespace shell
