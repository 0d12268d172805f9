#pragma once
// How the page subsystems (messaging/, addressbook/, accounts/) and the rest of the shell fill
// the main window without touching its core. Each subsystem has one registration function that
// the program calls at start-up, before the main window is made, on the UI thread:
//
//   void messaging::RegisterFramePages()
//   {
//       shell::SetPageCreator(shell::PageCreator::CreateSmsRecipientList, [](shell::CMainFrame& f) {
//           f.AddPart(std::make_unique<SendPages>(f));            // the page's own state
//       });
//       shell::SetFrameEntry(shell::FrameOp::OnAddNumber,
//                            [](shell::CMainFrame& f, SkinControl*, intptr_t, intptr_t) {
//                                return f.Part<SendPages>()->OnAddNumber();
//                            });
//       shell::SetFrameCommand(32856, [](shell::CMainFrame& f, int) { ... });
//       shell::SetFrameNotify(3001, shell::FrameNotify::RClick, [](shell::CMainFrame& f, int) { ... });
//   }
//
// - Creators: the window's creation runs the fifteen in their fixed order; one not
//   set is skipped, as a missing placeholder is.
// - Entries: the skin-event rows and menu commands of operations other subsystems build
//   (FrameOperations.h). Until an entry is set, its row writes an INFO line naming it.
// - Commands: menu command ids (recipient, group, contact and record menus, the group range
//   42000-52000) that the frame's own menu table does not hold. Pages show their context menus
//   through the modal runner and hand the picked id to CMainFrame::OnCommand.
// - Notifications: what the native lists, trees and edits of the pages report, by control id.
//   The page that makes the control connects its signals to CMainFrame::OnNotify.
// - Hooks: the frame's other calls into other parts (branding, tray, notices, the dialogs of
//   the pane and menus, the address book's refresh after a restore, popup-list picks).
#include "shell/frame/FrameOperations.h"

#include "platform/skin/SkinControl.h"

#include <cstdint>
#include <functional>

namespace shell {

class CMainFrame;

// The creators of the pages' native controls, in the order they run.
enum class PageCreator {
    CreateSmsRecipientList,
    CreateSmsContentEdit,
    CreateColorRecipientList,
    CreateColorContentEdit,
    CreateContactList,
    CreateGroupTree,
    CreateSendDatePicker,
    CreateChildSendAmountDatePickers,
    CreateSendSuccRateDatePickers,
    CreateSentReportList,
    CreateReceivedSmsList,
    CreateTimedSmsList,
    CreateChildAccountList,
    CreatePayInfoList,
    CreateOnlineHelpLists,
    Count
};
const char* PageCreatorName(PageCreator creator);

// Native notifications (the list, tree and edit messages of the pages).
enum class FrameNotify { Click, RClick, DblClk, Change, SetFocus };

enum class FrameHook {
    ApplyOemBranding,    // at creation, after the pages' controls
    AddTrayIcon,         // at creation, after the first page opened
    StartLoginNotice,    // last at creation, when the layout has "view_ProgressGif"
    RemoveTrayIcon,      // the destructor
    UpdateTrayTip,       // after the settings dialog
    RunBlacklistManager, // CAddrBlackMgrDlg, modal
    RunAreaLookup,       // CSearchAreaInfo, modal
    RunSystemSettings,   // CSmsSystemSetDlg, modal; arg = its first tab (1 pane, 0 menu)
    RunPhraseLibrary,    // CSmsWordsMgrDlg, modal
    FillSystemNotices,   // the notice page's list
    RefreshAfterRestore, // the address book after a restored database
    PopupListPick,       // OnFramePopupPick; arg = the combobox (SkinControl*)
    MinimizeWindow,      // the minimise box or the window manager's minimise (SC_MINIMIZE)
    Count
};
const char* FrameHookName(FrameHook hook);

using FrameEntry = std::function<int(CMainFrame& frame, platform::skin::SkinControl* control, intptr_t first,
                                     intptr_t second)>;
using FrameCreatorFn = std::function<void(CMainFrame& frame)>;
using FrameCommandFn = std::function<void(CMainFrame& frame, int id)>;
using FrameNotifyFn = std::function<void(CMainFrame& frame, int controlId)>;
using FrameHookFn = std::function<void(CMainFrame& frame, intptr_t arg)>;

// Each setter replaces what was set before; an empty function clears it.
void SetFrameEntry(FrameOp op, FrameEntry entry);
void SetPageCreator(PageCreator creator, FrameCreatorFn fn);
void SetFrameCommand(int id, FrameCommandFn fn);
void SetFrameCommandRange(int first, int last, FrameCommandFn fn);
void SetFrameNotify(int controlId, FrameNotify code, FrameNotifyFn fn);
void SetFrameHook(FrameHook hook, FrameHookFn fn);
// Forgets everything set (tests).
void ClearFrameExtensions();

// The frame's side.
const FrameEntry& FindFrameEntry(FrameOp op);
const FrameCreatorFn& FindPageCreator(PageCreator creator);
// The command of `id`: a single id first, then the ranges. Null when none.
const FrameCommandFn* FindFrameCommand(int id);
const FrameNotifyFn* FindFrameNotify(int controlId, FrameNotify code);
const FrameHookFn& FindFrameHook(FrameHook hook);

} // namespace shell
