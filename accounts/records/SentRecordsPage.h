#pragma once
// The sent-records page ("layout_hadSendSmsFirst"): list 3006 of the SMS or colour batches the
// service reports as sent (the frame's m_nCheckSmsType says which), its query bar, and the
// detail and delete commands of its context menu (menu 155).
#include "accounts/records/RecordFetch.h"
#include "shell/controls/ListRowsModel.h"

#include <QString>

#include <vector>

namespace shell {
class CMainFrame;
class CRSListCtrl;
class TaskContext;
}

namespace accounts {

enum SentRecordCommand : int {
    ID_SENT_RECORD_DETAIL = 32888,
    ID_SENT_RECORD_DELETE = 32890,
};

// The main window's creator: the list in "listview_hadSendSmsFirst", without columns.
void CreateSentReportList(shell::CMainFrame& frame);
// The 13 columns; column 2 is "信息内容" for SMS (1) and "彩信标题" otherwise.
void ResetSentReportColumns(shell::CRSListCtrl& list, int checkSmsType);

// The list's rows of a reply's SendRecord fields (a colour batch has no per-carrier counts).
std::vector<shell::ListRow> SentRows(SentKind kind, std::vector<QStringList>& replyRows);

// Task thread: with `resetColumns` the columns are rebuilt first; then the kind's report for the
// range and account is requested and its rows put into the list.
void FillSentReportList(shell::TaskContext& ctx, bool resetColumns, const QString& keyword,
                        const QString& startDate, const QString& endDate, const QString& targetLoginName);

// The query button: checks the days and runs "GetAfterSendSmsByCheck" behind the busy dialog.
// 0, or -1 without the skin window or when the task cannot start.
int QuerySentRecords(shell::CMainFrame& frame);

void OnSentListDblClk(shell::CMainFrame& frame);
void OnSentListRClick(shell::CMainFrame& frame);
void ShowSentRecordDetail(shell::CMainFrame& frame);
void DeleteSentRecord(shell::CMainFrame& frame);

} // namespace accounts
