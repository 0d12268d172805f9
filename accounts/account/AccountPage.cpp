/*
 * Builds the account page's list and fills it from the balances task. Page() finds the frame's
 * AccountPage part, or adds one, so the creator, the task body, the detail command and the
 * double-click all work on the same list. CreatePayInfoList attaches the list to its skin holder
 * and passes row double-clicks to the frame's notify, which RegisterAccountPage routes to
 * ShowPayDetailDialog. FillPayInfoList touches the list only inside RunOnUi and does the blocking
 * fetch between those calls. Each row's item data holds its balance type, which the detail dialog
 * receives as text.
 */
#include "accounts/account/AccountPage.h"

#include "accounts/account/BalanceRequests.h"
#include "accounts/account/CAccoutInfoDetailDlg.h"

#include "shell/controls/CRSListCtrl.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

namespace accounts {

using platform::skin::SkinControl;
using shell::CMainFrame;

namespace {

// Returns the frame's part and adds one on first use; later calls find that same part, so every
// hook shares one list pointer.
AccountPage& Page(CMainFrame& frame)
{
    if (AccountPage* page = frame.Part<AccountPage>())
        return *page;
    return *frame.AddPart(std::make_unique<AccountPage>(frame));
}

// A missing layout, or one already in the wanted state, is left alone and is not redrawn.
void ShowLayout(platform::skin::SkinWindow* window, const QString& name, bool show)
{
    SkinControl* layout = window->FindControl(name);
    if (!layout || layout->IsVisible() == show)
        return;
    layout->Show(show);
    layout->Redraw();
}

} // namespace

void AccountPage::CreatePayInfoList()
{
    platform::skin::SkinWindow* window = m_frame.GetSkinWindow();
    SkinControl* holder = window ? window->FindControl(QStringLiteral("listview_AccoutInfo")) : nullptr;
    if (!holder)
        return;
    // The holder owns the list only once AttachChild succeeds; on failure the list is deleted here
    // and m_listAccountInfo is not set.
    auto* list = new shell::CRSListCtrl;
    list->Create(shell::LVS_SINGLESEL, QRect(), m_frame.GetHwnd(), kAccountListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    if (!holder->AttachChild(list)) {
        delete list;
        return;
    }
    m_listAccountInfo = list;
    list->InsertColumn(0, QStringLiteral("信息类型"), shell::LVCFMT_LEFT, 250);
    list->InsertColumn(1, QStringLiteral("剩余数量"), shell::LVCFMT_CENTER, 150);
    list->InsertColumn(2, QStringLiteral("购买总量"), shell::LVCFMT_CENTER, 150);
    // The list is the connection's context, so the connection ends with the list; the frame's
    // notify reaches the double-click hook set in RegisterAccountPage.
    QObject::connect(list, &shell::CRSListCtrl::listNotify, list, [this](const shell::ListNotify& notify) {
        // Only a double-click that hit a row opens the records.
        if (notify.code == shell::NM_DBLCLK && notify.item != -1)
            m_frame.OnNotify(kAccountListId, shell::FrameNotify::DblClk);
    });
}

int AccountPage::ShowPayDetailDialog()
{
    // A QPointer read, so this is null if the list was never made or has been destroyed.
    shell::CRSListCtrl* list = m_listAccountInfo;
    if (!list || list->GetSelectedCount() == 0) {
        shell::CShowMsgDlg box(QStringLiteral("请选择操作行！"));
        box.DoModal();
        return 0;
    }
    const int row = list->GetNextItem(-1, shell::LVNI_SELECTED);
    if (row < 0)
        return 0;
    // The item data is the row's balance type, set in FillPayInfoList, turned into decimal text;
    // for example, type 2 opens the dialog with "2".
    CAccoutInfoDetailDlg dialog(QString::number(static_cast<int>(list->GetItemData(row))).trimmed());
    dialog.DoModal();
    return 0;
}

int FillPayInfoList(shell::TaskContext& ctx)
{
    // The list is looked up again on each use rather than held, because the page or its list may
    // be gone between the task's UI calls.
    const auto list = [&ctx]() -> shell::CRSListCtrl* {
        AccountPage* page = ctx.Frame() ? ctx.Frame()->Part<AccountPage>() : nullptr;
        return page ? page->List() : nullptr;
    };
    // The old rows are cleared before the fetch, so they are not shown while the reply is awaited.
    ctx.RunOnUi([&] {
        if (shell::CRSListCtrl* l = list())
            l->DeleteAllItems();
    });
    // The blocking request runs outside RunOnUi; it gives an empty vector on any failure.
    const std::vector<BalanceRow> rows = FetchBalances();
    bool hasWindow = false;
    ctx.RunOnUi([&] {
        platform::skin::SkinWindow* window = ctx.Frame() ? ctx.Frame()->GetSkinWindow() : nullptr;
        if (!window)
            return;
        hasWindow = true;
        if (shell::CRSListCtrl* l = list()) {
            for (const BalanceRow& row : rows) {
                const int item = l->InsertItem(l->GetItemCount(), row.name);
                l->SetItemText(item, 1, row.count);
                l->SetItemText(item, 2, row.gross);
                // The type passes through qintptr so a negative value keeps its sign when stored
                // as item data; ShowPayDetailDialog casts it back to int.
                l->SetItemData(item, static_cast<quintptr>(static_cast<qintptr>(row.type)));
            }
        }
        // The page is shown even with no rows, so an empty or failed reply replaces the loading
        // page with an empty list.
        ShowLayout(window, QStringLiteral("layout_AccoutInfo"), true);
        ShowLayout(window, QStringLiteral("layout_progress"), false);
    });
    // No skin window ends the task with -1 before the busy dialog is closed.
    if (!hasWindow)
        return -1;
    ctx.CloseBusy();
    // The callback looks the window up again when it runs and hides the account layout only if a
    // window is still there.
    ctx.StopCheck([&ctx] {
        if (platform::skin::SkinWindow* window = ctx.Frame() ? ctx.Frame()->GetSkinWindow() : nullptr)
            ShowLayout(window, QStringLiteral("layout_AccoutInfo"), false);
    });
    return 0;
}

void RegisterAccountPage()
{
    shell::SetPageCreator(shell::PageCreator::CreatePayInfoList, [](CMainFrame& f) { Page(f).CreatePayInfoList(); });
    shell::SetTaskBody(QStringView(shell::kTaskGetAccoutInfo), FillPayInfoList);
    shell::SetFrameEntry(shell::FrameOp::OpenAccountDetail,
                         [](CMainFrame& f, SkinControl*, intptr_t, intptr_t) { return Page(f).ShowPayDetailDialog(); });
    shell::SetFrameNotify(AccountPage::kAccountListId, shell::FrameNotify::DblClk,
                          [](CMainFrame& f, int) { Page(f).ShowPayDetailDialog(); });
}

} // namespace accounts
