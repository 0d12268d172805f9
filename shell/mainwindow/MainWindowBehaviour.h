#pragma once
// The main window's behaviour around its pages: the tray and the minimise, the branding, the
// header's user details, the login notices, the user manual, the online upgrade, the maximise
// box and the exit. One call at start-up, before the main window is made, fills the frame's
// hooks and entries and the body of the task "GetCurLoginUserInfo".
namespace shell {

void RegisterMainWindowBehaviour();

} // namespace shell
