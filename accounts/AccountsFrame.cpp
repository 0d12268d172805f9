#include "accounts/AccountsFrame.h"

#include "accounts/account/AccountPage.h"
#include "accounts/reports/ReportTasks.h"
#include "accounts/help/OnlineHelp.h"
#include "accounts/help/SystemNotices.h"
#include "accounts/records/RecordsFrame.h"
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "accounts/subaccounts/ChildAccountPage.h"
#include "accounts/topup/CUserTopUpDlg.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"

namespace accounts {

void RegisterFramePages()
{
    RegisterRecordPages();
    RegisterChildAccountPage();
    shell::SetPageCreator(shell::PageCreator::CreateOnlineHelpLists, CreateOnlineHelpLists);
    shell::SetFrameHook(shell::FrameHook::FillSystemNotices, [](shell::CMainFrame& f, intptr_t) { FillSystemNotices(f); });
    // Opened without a parent on its first tab; the frame then refreshes the tray tip and the
    // contact fields, whatever the dialog did.
    shell::SetFrameHook(shell::FrameHook::RunSystemSettings, [](shell::CMainFrame&, intptr_t firstTab) {
        CSmsSystemSetDlg dialog{static_cast<int>(firstTab)};
        dialog.DoModal();
    });
    RegisterAccountPage();
    RegisterReportPages();
    shell::SetFrameEntry(shell::FrameOp::OpenTopUp,
                         [](shell::CMainFrame& frame, platform::skin::SkinControl*, intptr_t, intptr_t) { return OpenTopUpDialog(frame); });
}

} // namespace accounts
