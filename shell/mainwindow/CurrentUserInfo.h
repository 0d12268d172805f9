#pragma once
// The header's user details (request GetAccountInfo) and the end of the session (Logout).
#include <chrono>
#include <functional>

namespace shell {

class CMainFrame;
class TaskContext;

// Task body part: asks the service for the logged-in user's name, balance and its validity and
// shows them in the main window's header (also after each successful send). Runs on the task
// thread; the window is touched only through the context's hand-over. A header without its three
// links, or no reply, changes nothing; a failure Code shows the reason (force-quit for 50-53).
void FetchCurrentUserInfo(const TaskContext& ctx);

// UI thread: the same, asked at once, after a change the user has just made to the balance (a
// top-up, a quota given to a sub-account).
void RefreshCurrentUserInfo(CMainFrame& frame);

// How long quitting and the online upgrade wait for the Logout reply, which nothing reads: they
// wait on the window's thread, and the process is to end within moments of the user's 是.
inline constexpr std::chrono::milliseconds kLogoutReplyWait{1000};

// Sends Logout for the current session and waits for its reply at most kLogoutReplyWait, then
// ends the transfer; the reply is not read.
void RequestLogout();

// Fills the body of the task "GetCurLoginUserInfo".
void RegisterCurrentUserInfoTask();

// What the task "GetCurLoginUserInfo" does after the header, on the task thread (the send pages
// fetch their send types there). Empty: nothing.
void SetAfterUserInfoStep(std::function<void(const TaskContext&)> step);

} // namespace shell
