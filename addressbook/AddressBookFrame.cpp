#include "addressbook/AddressBookFrame.h"

#include "addressbook/area/CSearchAreaInfo.h"
#include "addressbook/blacklist/CAddrBlackMgrDlg.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"

namespace addressbook {

void RegisterFramePages()
{
    shell::SetFrameHook(shell::FrameHook::RunBlacklistManager, [](shell::CMainFrame& frame, intptr_t) {
        CAddrBlackMgrDlg dialog(frame.GetHwnd());
        dialog.DoModal();
    });
    // Without a parent; its result means nothing.
    shell::SetFrameHook(shell::FrameHook::RunAreaLookup, [](shell::CMainFrame&, intptr_t) {
        CSearchAreaInfo dialog;
        dialog.DoModal();
    });
}

} // namespace addressbook
