#pragma once
// The sub-account page of the main window ("layout_ChildAccoutMgr"): the company's accounts in
// m_listChildAccount, filled by the task "GetChildAccout", and the page's commands (new, modify,
// block, unblock, delete, quota, refresh). Every change that may have been made is followed by a
// refresh; the list is never changed by a command directly.
#include "accounts/subaccounts/CAddChildAccoutDlg.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace shell {
class CMainFrame;
class CRSListCtrl;
class TaskContext;
} // namespace shell

namespace accounts {

class ChildAccountPage {
public:
    static constexpr int kListId = 3010;
    // Cells of a row.
    enum Column { kLoginName = 0, kUserName, kDepartment, kUserTel, kAccountInfo, kStatus, kSubNumber };

    explicit ChildAccountPage(shell::CMainFrame& frame) : m_frame(frame) {}

    // Creation: the list in "listview_ChildAccoutMgr" with its seven columns.
    void CreateChildAccountList();
    // The body of "GetChildAccout" (task thread).
    static int FillChildAccountList(shell::TaskContext& ctx);

    int RefreshChildAccounts();
    int NewChildAccount();
    int ModifyChildAccount();
    int BlockChildAccount();
    int UnblockChildAccount();
    int DeleteChildAccount();
    int OpenQuotaAssignment();

    QPointer<shell::CRSListCtrl> m_listChildAccount;

private:
    // The cells of the first selected row; none when nothing is selected (after `emptyText`).
    std::optional<ChildAccountRow> SelectedRow(const QString& emptyText) const;
    QString SelectedStatus() const;
    bool IsAdministrator(const QString& loginName) const;
    int ChangeStatus(bool block);
    void RefreshAfter(bool changed);

    shell::CMainFrame& m_frame;
};

// Registers the page's creator, task body and commands with the main window.
void RegisterChildAccountPage();

} // namespace accounts
