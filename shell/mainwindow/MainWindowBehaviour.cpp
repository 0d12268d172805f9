/*
 * Connects the main window's hooks and command entries to this folder's tray, branding,
 * login-notice and command functions, and registers the user-info task body. Each hook and entry
 * only receives its handler here; the frame decides when to call it.
 */
#include "shell/mainwindow/MainWindowBehaviour.h"

#include "core/util/ProgramPaths.h"
#include "shell/frame/CMainFrame.h"
#include "shell/mainwindow/CurrentUserInfo.h"
#include "shell/mainwindow/FrameCommands.h"
#include "shell/mainwindow/FrameTray.h"
#include "shell/mainwindow/LoginNotice.h"
#include "shell/mainwindow/OemBranding.h"

namespace shell {

namespace {

// An entry that runs `fn` on the frame and reports the event handled.
template <class Fn>
FrameEntry Entry(Fn fn)
{
    // The control and both integer arguments are ignored, and 0 is returned whatever fn did.
    return [fn](CMainFrame& frame, platform::skin::SkinControl*, intptr_t, intptr_t) {
        fn(frame);
        return 0;
    };
}

} // namespace

void RegisterMainWindowBehaviour()
{
    SetFrameHook(FrameHook::ApplyOemBranding, [](CMainFrame& frame, intptr_t) { ApplyOemBranding(frame); });
    SetFrameHook(FrameHook::AddTrayIcon, [](CMainFrame& frame, intptr_t) { TrayOf(frame).Add(); });
    // Unlike the other tray hooks, this one does not create the part: with no tray there is
    // nothing to remove.
    SetFrameHook(FrameHook::RemoveTrayIcon, [](CMainFrame& frame, intptr_t) {
        if (FrameTray* tray = frame.Part<FrameTray>())
            tray->Remove();
    });
    SetFrameHook(FrameHook::UpdateTrayTip, [](CMainFrame& frame, intptr_t) { UpdateTrayTip(frame); });
    SetFrameHook(FrameHook::MinimizeWindow, [](CMainFrame& frame, intptr_t) { TrayOf(frame).Minimize(); });
    // The notice part is created on first use and Start is called on every hook call; Start itself
    // ignores a second call.
    SetFrameHook(FrameHook::StartLoginNotice, [](CMainFrame& frame, intptr_t) {
        LoginNotice* notice = frame.Part<LoginNotice>();
        if (!notice)
            notice = frame.AddPart(std::make_unique<LoginNotice>(frame));
        notice->Start();
    });

    SetFrameEntry(FrameOp::ConfirmExit, Entry([](CMainFrame& frame) { ConfirmExit(frame); }));
    SetFrameEntry(FrameOp::OpenUserManual, Entry([](CMainFrame&) { OpenUserManual(); }));
    SetFrameEntry(FrameOp::CheckOnlineUpgrade,
                  Entry([](CMainFrame& frame) { CheckOnlineUpgrade(frame, core::ProgramFolder()); }));
    SetFrameEntry(FrameOp::ToggleMaximize, Entry([](CMainFrame& frame) { ToggleMaximize(frame); }));
    SetFrameEntry(FrameOp::ShowTestMessage, Entry([](CMainFrame&) { ShowTestMessage(); }));

    RegisterCurrentUserInfoTask();
}

} // namespace shell
