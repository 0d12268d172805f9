#pragma once
// The timed-send page ("layout_timingSmsInfo"): list 3009 of the batches waiting on the service
// for their time (timed and reminder messages), with the detail and delete commands of its
// context menu (menu 161). The frame's ShowTimingSmsPage opens and refreshes it.
#include <QString>

namespace shell {
class CMainFrame;
class CRSListCtrl;
class TaskContext;
}

namespace accounts {

enum TimedRecordCommand : int {
    ID_TIMED_RECORD_DETAIL = 32895,
    ID_TIMED_RECORD_DELETE = 32897,
};

// The main window's creator: the list in "listview_timingSmsInfo" with its eight columns.
void CreateTimedSmsList(shell::CMainFrame& frame);
void InsertTimedSmsColumns(shell::CRSListCtrl& list);

// Task thread: requests the waiting batches of `targetLoginName` and puts them into the list.
void FillTimedSmsList(shell::TaskContext& ctx, const QString& targetLoginName);

// "1" is a timed batch (定时), "2" a reminder (提醒); any other text stays.
QString TimedTaskKind(const QString& isTiming);

void OnTimedListDblClk(shell::CMainFrame& frame);
void OnTimedListRClick(shell::CMainFrame& frame);
void ShowTimedRecordDetail(shell::CMainFrame& frame);
void DeleteTimedRecord(shell::CMainFrame& frame);

} // namespace accounts
