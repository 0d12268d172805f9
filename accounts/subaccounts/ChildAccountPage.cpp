/*
 * Runs the sub-account page of the main window. The page creator builds the list control once. A
 * task body fills the list on the task thread and is started again after any command whose change
 * may have been made. Each command reads the selected row and refuses the administrator's own
 * login. It then sends one request or opens a form, reports through TellChildAccountChange and
 * ends in RefreshAfter. The task body is static and runs off the UI thread, so it reaches the page
 * only through the frame, inside RunOnUi. RegisterChildAccountPage binds all of this to the
 * frame's creator, task and entry tables.
 */
#include "accounts/subaccounts/ChildAccountPage.h"

#include "accounts/records/RecordFetch.h"
#include "accounts/records/RecordTask.h"
#include "accounts/settings/SettingsSupport.h"
#include "accounts/subaccounts/CAssignChildAccoutDlg.h"
#include "accounts/subaccounts/ChildAccountChange.h"
#include "accounts/subaccounts/ChildAccountRequests.h"
#include "core/net/ApiReply.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"
#include "shell/task/TaskStarter.h"

#include <memory>
#include <vector>

namespace accounts {

using platform::skin::SkinControl;
using shell::CMainFrame;

namespace {

const QString kPageLayout = QStringLiteral("layout_ChildAccoutMgr");
const QString kProgressLayout = QStringLiteral("layout_progress");

// Null when there is no frame or the page part was never added; the task body and every frame
// entry test for that.
ChildAccountPage* PageOf(CMainFrame* frame)
{
    return frame ? frame->Part<ChildAccountPage>() : nullptr;
}

// ChangeStatus compares the text made here ("正常", "已禁用"), not the raw code, so the two mappings
// must stay in step.
QString StatusText(const QString& blocked)
{
    if (blocked == QLatin1String("0"))
        return QStringLiteral("正常");
    if (blocked == QLatin1String("1"))
        return QStringLiteral("已禁用");
    return blocked; // another value shows as it came
}

// The list's rows from the "CpyUser" children of a ListCpyUsers answer (cells trimmed).
std::vector<shell::ListRow> ListRowsOf(const RecordReply& reply)
{
    std::vector<shell::ListRow> rows;
    for (const QStringList& user : reply.rows) {
        // LoginName, UserName, Department, UserTel, AccountInfo, Blocked, SubNumber
        shell::ListRow row;
        // The indexing relies on each user carrying the seven requested fields in Column order.
        // For example, Blocked "1" with SubNumber "0" gives the status "已禁用" and an empty
        // sub-number cell.
        row.texts.assign(user.begin(), user.end());
        row.texts[ChildAccountPage::kStatus] = StatusText(user[ChildAccountPage::kStatus]);
        if (user[ChildAccountPage::kSubNumber] == QLatin1String("0"))
            row.texts[ChildAccountPage::kSubNumber].clear();
        rows.push_back(std::move(row));
    }
    return rows;
}

// A missing control is ignored; a shown control is redrawn at once.
void SetShown(SkinControl* control, bool shown)
{
    if (control) {
        control->Show(shown);
        control->Redraw();
    }
}

} // namespace

void ChildAccountPage::CreateChildAccountList()
{
    // Without the holder no list is made, m_listChildAccount stays null, and every user of it
    // checks for that.
    SkinControl* holder = m_frame.FindControl(QStringLiteral("listview_ChildAccoutMgr"));
    if (!holder)
        return;
    auto* list = new shell::CRSListCtrl;
    list->Create(shell::LVS_SINGLESEL, QRect(), nullptr, kListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    // A list the holder did not take is deleted here, and the page keeps no list.
    if (!holder->AttachChild(list)) {
        delete list;
        return;
    }
    struct Heading {
        const char* text;
        int format;
        int width;
    };
    // The headings follow the Column enum, so kStatus is the sixth heading and kSubNumber the
    // seventh.
    const Heading headings[] = {
        {"登陆名称", shell::LVCFMT_LEFT, 100},   {"用户姓名", shell::LVCFMT_LEFT, 100},
        {"所在部门", shell::LVCFMT_CENTER, 100}, {"联系电话", shell::LVCFMT_CENTER, 100},
        {"剩余条数", shell::LVCFMT_CENTER, 250}, {"状态", shell::LVCFMT_CENTER, 50},
        {"子号码", shell::LVCFMT_CENTER, 50},
    };
    int column = 0;
    for (const Heading& heading : headings) {
        list->InsertColumn(column, QString::fromUtf8(heading.text), heading.format, heading.width);
        ++column;
    }
    // Set only once the columns exist. Being a QPointer, it reads null again if the control is
    // destroyed.
    m_listChildAccount = list;
}

int ChildAccountPage::FillChildAccountList(shell::TaskContext& ctx)
{
    // The old rows go first, before the fetch, so a failed or empty fetch leaves the list empty
    // rather than stale.
    ctx.RunOnUi([&ctx] {
        if (ChildAccountPage* page = PageOf(ctx.Frame()); page && page->m_listChildAccount)
            page->m_listChildAccount->DeleteAllItems();
    });
    // Failures leave the list empty: nothing to tell (an unreadable answer is logged by the reader).
    const RecordReply reply = FetchRecords(ListCpyUsersText(), QStringLiteral("CpyUser"),
                                           {QStringLiteral("LoginName"), QStringLiteral("UserName"),
                                            QStringLiteral("Department"), QStringLiteral("UserTel"),
                                            QStringLiteral("AccountInfo"), QStringLiteral("Blocked"),
                                            QStringLiteral("SubNumber")});
    // Rows are built on the task thread; only moving them into the control happens on the UI
    // thread.
    std::vector<shell::ListRow> rows = ListRowsOf(reply);

    bool hasWindow = false;
    // hasWindow records whether the UI step found a skin window and decides the task's result: -1
    // without one, 0 otherwise.
    ctx.RunOnUi([&ctx, &rows, &hasWindow] {
        CMainFrame* frame = ctx.Frame();
        platform::skin::SkinWindow* window = frame ? frame->GetSkinWindow() : nullptr;
        if (!window)
            return;
        hasWindow = true;
        if (ChildAccountPage* page = PageOf(frame); page && page->m_listChildAccount)
            page->m_listChildAccount->SetRows(std::move(rows));
        // The reverse of the pageSteps in RefreshChildAccounts: the page shows again and the
        // progress layout hides.
        SetShown(window->FindControl(kPageLayout), true);
        SetShown(window->FindControl(kProgressLayout), false);
    });
    // The busy dialog is closed whether or not a window was found.
    ctx.CloseBusy();
    StopCheckHidingPage(ctx, kPageLayout, true);
    return hasWindow ? 0 : -1;
}

// Starts the "GetChildAccout" task with the frame's busy dialog. Its pageSteps hide the page and
// show the progress layout until FillChildAccountList swaps them back. Only StartFailed gives -1;
// any other outcome of the starter counts as 0.
int ChildAccountPage::RefreshChildAccounts()
{
    shell::TaskStartRequest request;
    request.name = QString::fromUtf16(shell::kTaskGetChildAccout);
    request.owner = &m_frame;
    request.busy = shell::BusyDialogPort(&m_frame.m_dlgBusy);
    request.repeatWord = QString::fromUtf16(shell::kRepeatWordChildAccoutRefresh);
    request.hasSkinWindow = [this] { return m_frame.GetSkinWindow() != nullptr; };
    request.pageSteps = [this] {
        if (SkinControl* page = m_frame.FindControl(kPageLayout); page && page->IsVisible())
            page->Show(false);
        if (SkinControl* progress = m_frame.FindControl(kProgressLayout); progress && !progress->IsVisible()) {
            progress->Show(true);
            progress->Redraw();
        }
    };
    // The busy dialog is shared by the frame, so its animation is set before each start.
    m_frame.m_dlgBusy.m_strGifName = QStringLiteral("loading.gif");
    return shell::RunTaskStarter(m_frame.m_pTaskThread, request) == shell::TaskStartOutcome::StartFailed ? -1 : 0;
}

// When changed is false nothing is fetched and the list keeps its rows.
void ChildAccountPage::RefreshAfter(bool changed)
{
    // A lost session's 强制退出 inside a form closed the main window: nothing more to show.
    if (changed && !m_frame.IsClosing())
        RefreshChildAccounts();
}

std::optional<ChildAccountRow> ChildAccountPage::SelectedRow(const QString& emptyText) const
{
    // The list is single-selection, so the first selected item is the only one; -1 means none, and
    // so does a missing list.
    const int item = m_listChildAccount ? m_listChildAccount->GetNextItem(-1, shell::LVNI_SELECTED) : -1;
    if (item < 0) {
        ShowSettingsMessage(emptyText);
        return std::nullopt;
    }
    // Each cell is picked by its Column name in the order ChildAccountRow takes them, which puts
    // UserName before LoginName.
    const auto cell = [this, item](int column) { return m_listChildAccount->GetItemText(item, column).trimmed(); };
    // The cells go to the form whole: the form's limits are for typing, not for what it is given.
    return ChildAccountRow{cell(kUserName), cell(kLoginName), cell(kDepartment), cell(kUserTel), cell(kSubNumber)};
}

// Empty when nothing is selected, so ChangeStatus's comparison fails and the command does nothing.
QString ChildAccountPage::SelectedStatus() const
{
    const int item = m_listChildAccount ? m_listChildAccount->GetNextItem(-1, shell::LVNI_SELECTED) : -1;
    return item < 0 ? QString() : m_listChildAccount->GetItemText(item, kStatus).trimmed();
}

bool ChildAccountPage::IsAdministrator(const QString& loginName) const
{
    // Case-insensitive: "Admin" and "admin" both count as the logged-in administrator.
    return loginName.compare(m_frame.m_strLoginedName, Qt::CaseInsensitive) == 0;
}

int ChildAccountPage::NewChildAccount()
{
    CAddChildAccoutDlg form;
    form.DoModal();
    // A refresh follows a save, and also an unreadable reply that may have made the change.
    RefreshAfter(form.m_bSaved || form.m_bMayHaveChanged);
    return 0;
}

int ChildAccountPage::ModifyChildAccount()
{
    const std::optional<ChildAccountRow> row = SelectedRow(QStringLiteral("请选择操作行！"));
    if (!row)
        return 0;
    // The form gets a pointer to the row, which lives until DoModal returns.
    CAddChildAccoutDlg form(&*row);
    form.DoModal();
    RefreshAfter(form.m_bSaved || form.m_bMayHaveChanged);
    return 0;
}

// Checks in order: selection, current status, administrator, request. For example, blocking a row
// whose status is "已禁用" returns with no message at all.
int ChildAccountPage::ChangeStatus(bool block)
{
    const std::optional<ChildAccountRow> row =
        SelectedRow(block ? QStringLiteral("请选择操作行!") : QStringLiteral("请选择操作行！"));
    if (!row)
        return 0;
    // Blocking needs an active account, unblocking a blocked one; anything else does nothing.
    const QString needed = block ? QStringLiteral("正常") : QStringLiteral("已禁用");
    if (SelectedStatus().compare(needed, Qt::CaseInsensitive) != 0)
        return 0;
    if (IsAdministrator(row->LoginName)) {
        ShowSettingsMessage(block ? QStringLiteral("不能禁用管理员账户！") : QStringLiteral("不能解禁管理员账户！"));
        return 0;
    }
    const QString action = block ? QStringLiteral("禁用子账号") : QStringLiteral("解禁子账号");
    const core::ApiReply answer = core::CallApi(ChangeCpyUserStatusText(row->LoginName, block));
    const ChangeOutcome outcome = TellChildAccountChange(answer, action, action + QStringLiteral("请求失败"));
    // Refused and NoReply leave the list as it is; Done and Unreadable fetch it again.
    RefreshAfter(outcome == ChangeOutcome::Done || outcome == ChangeOutcome::Unreadable);
    return 0;
}

int ChildAccountPage::BlockChildAccount()
{
    return ChangeStatus(true);
}

int ChildAccountPage::UnblockChildAccount()
{
    return ChangeStatus(false);
}

int ChildAccountPage::DeleteChildAccount()
{
    const std::optional<ChildAccountRow> row = SelectedRow(QStringLiteral("请选择操作行！"));
    if (!row)
        return 0;
    if (IsAdministrator(row->LoginName)) {
        ShowSettingsMessage(QStringLiteral("不能删除管理员账户！"));
        return 0;
    }
    shell::CShowMsgDlg question(QStringLiteral("确定删除吗,点[否]取消删除?"), false);
    question.DoModal();
    // Only a result of 1 goes on to delete; any other answer cancels.
    if (question.m_nResult != 1)
        return 0;
    const QString action = QStringLiteral("删除子账号");
    const core::ApiReply answer = core::CallApi(DeleteCpyUserText(row->LoginName));
    const ChangeOutcome outcome = TellChildAccountChange(answer, action, action + QStringLiteral("请求失败"));
    RefreshAfter(outcome == ChangeOutcome::Done || outcome == ChangeOutcome::Unreadable);
    return 0;
}

int ChildAccountPage::OpenQuotaAssignment()
{
    const std::optional<ChildAccountRow> row = SelectedRow(QStringLiteral("请选择操作的用户！"));
    if (!row)
        return 0;
    if (IsAdministrator(row->LoginName)) {
        ShowSettingsMessage(QStringLiteral("不能给管理员账户分配条数！"));
        return 0;
    }
    CAssignChildAccoutDlg form(row->LoginName);
    form.DoModal();
    // A force-quit inside the form closes the main window, so neither the result text nor a
    // refresh is shown.
    if (m_frame.IsClosing())
        return 0;
    // The form closes silently on success, so the page shows its result text.
    if (form.m_bSaved)
        ShowSettingsMessage(form.m_strResultText);
    RefreshAfter(form.m_bSaved || form.m_bMayHaveChanged);
    return 0;
}

// The creator adds the part before building its list, so PageOf finds it from then on. The task
// body is registered under the same name RefreshChildAccounts starts.
void RegisterChildAccountPage()
{
    using shell::FrameOp;
    shell::SetPageCreator(shell::PageCreator::CreateChildAccountList, [](CMainFrame& f) {
        f.AddPart(std::make_unique<ChildAccountPage>(f))->CreateChildAccountList();
    });
    shell::SetTaskBody(QStringView(shell::kTaskGetChildAccout), &ChildAccountPage::FillChildAccountList);
    // Each command becomes a frame entry that ignores the control and both parameters, and returns
    // 0 while the frame has no page part.
    const auto set = [](FrameOp op, int (ChildAccountPage::*command)()) {
        shell::SetFrameEntry(op, [command](CMainFrame& f, SkinControl*, intptr_t, intptr_t) {
            ChildAccountPage* page = PageOf(&f);
            return page ? (page->*command)() : 0;
        });
    };
    set(FrameOp::RefreshChildAccounts, &ChildAccountPage::RefreshChildAccounts);
    set(FrameOp::NewChildAccount, &ChildAccountPage::NewChildAccount);
    set(FrameOp::ModifyChildAccount, &ChildAccountPage::ModifyChildAccount);
    set(FrameOp::BlockChildAccount, &ChildAccountPage::BlockChildAccount);
    set(FrameOp::UnblockChildAccount, &ChildAccountPage::UnblockChildAccount);
    set(FrameOp::DeleteChildAccount, &ChildAccountPage::DeleteChildAccount);
    set(FrameOp::OpenQuotaAssignment, &ChildAccountPage::OpenQuotaAssignment);
}

} // namespace accounts
