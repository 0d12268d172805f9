#pragma once
// The lists of the record pages, kept by the main window, and what their pages share: making a
// list in its placeholder, the row a click named, the first selected row, the context menus and
// the delete of a batch on the service.
#include <QPointer>
#include <QString>

#include <cstddef>

#include <functional>
#include <initializer_list>
#include <utility>

namespace shell {
class CMainFrame;
class CRSListCtrl;
}

namespace accounts {

// Control ids of the lists.
inline constexpr int kSentReportListId = 3006;
inline constexpr int kReceivedSmsListId = 3008;
inline constexpr int kTimedSmsListId = 3009;

struct RecordLists {
    QPointer<shell::CRSListCtrl> sent;     // 3006
    QPointer<shell::CRSListCtrl> received; // 3008
    QPointer<shell::CRSListCtrl> timed;    // 3009
    int notifiedRow = -1; // the row the last click or double-click was on, -1 for none
};

// One column of a record list.
struct RecordColumn {
    const char16_t* heading;
    int format; // LVCFMT_*
    int width;
};
// Appends `columns` to `list` in order.
template <size_t N>
void InsertRecordColumns(shell::CRSListCtrl& list, const RecordColumn (&columns)[N]);
void InsertRecordColumn(shell::CRSListCtrl& list, int index, const RecordColumn& column);

// The pages' one-button box (force-quit mode on request) and yes/no question.
void ShowRecordMessage(const QString& text, bool forceQuit = false);
bool ConfirmRecordAction(const QString& question);

// The frame's record lists (made on first use).
RecordLists& RecordListsOf(shell::CMainFrame& frame);

// A list with full-row select in the placeholder `placeholder` of the frame's skin window; its
// clicks go to the frame as notifications of `id`, the row noted in notifiedRow. Null when the
// skin window or the placeholder is missing.
shell::CRSListCtrl* CreateRecordList(shell::CMainFrame& frame, const QString& placeholder, int id, bool singleSelection);

// The lowest selected row, or -1.
int FirstSelectedRow(const shell::CRSListCtrl* list);

// A page's context menu at the cursor: its one popup `title` with the commands; the pick goes
// to the frame's OnCommand.
void RunRecordMenu(shell::CMainFrame& frame, const QString& title, std::initializer_list<std::pair<int, QString>> commands);

// The delete command of a record list: asks, sends `apiType` with the SendId of the first
// selected row, and on success runs `refresh` and then says "删除成功"; failures are said.
void DeleteSelectedBatch(shell::CRSListCtrl* list, const QString& apiType,
                         const std::function<void()>& refresh);

// "请选择操作行！" when `list` has no selected row; true when it has one.
bool HasSelectedRow(const shell::CRSListCtrl* list);

template <size_t N>
void InsertRecordColumns(shell::CRSListCtrl& list, const RecordColumn (&columns)[N])
{
    for (size_t i = 0; i < N; ++i)
        InsertRecordColumn(list, static_cast<int>(i), columns[i]);
}

} // namespace accounts
