#pragma once
// The account page of the main window ("layout_AccoutInfo"): one row per kind of message with
// what is left and what was bought, filled by the task "GetAccoutInfo", and the balance-record
// dialog of the chosen row ("查看明细" or a double-click on a row). Owned by the frame (a part);
// UI thread, except FillPayInfoList, which is the task's body.
#include "shell/controls/CRSListCtrl.h"

#include <QPointer>

namespace shell {
class CMainFrame;
class TaskContext;
} // namespace shell

namespace accounts {

class AccountPage {
public:
    static constexpr int kAccountListId = 3011;

    explicit AccountPage(shell::CMainFrame& frame) : m_frame(frame) {}

    // The creator: the list in "listview_AccoutInfo" with its three columns.
    void CreatePayInfoList();
    // Opens the balance records of the first selected row; without one says "请选择操作行！".
    int ShowPayDetailDialog();

    shell::CRSListCtrl* List() const { return m_listAccountInfo; }

private:
    shell::CMainFrame& m_frame;
    QPointer<shell::CRSListCtrl> m_listAccountInfo;
};

// The body of "GetAccoutInfo": empties the list, asks for the balances, fills the list and
// shows the page in place of the loading page, closes the busy dialog, then the stop check.
// Failures leave the list empty and say nothing.
int FillPayInfoList(shell::TaskContext& ctx);

// The page's creator, body, detail command and double-click.
void RegisterAccountPage();

} // namespace accounts
