#pragma once
// The road every record and report task takes (the task bodies run on the task thread):
//  - read what the page holds in one step on the UI thread (WithSkinWindow);
//  - request and read the reply here, on the task thread, into plain rows;
//  - hand the rows to the page in one UI step (FetchAndFill), or, when the request failed,
//    close the busy dialog and then show why (ShowRecordFailure);
//  - show the page in place of the loading page, close the busy dialog, and hide the page again
//    when the task was stopped meanwhile (SwapToPage, StopCheckHidingPage, FinishRecordTask).
// The frame, its lists and m_vecSubAccountNames change on the UI thread only; texts from the
// reply never act as format strings.
#include "accounts/records/RecordFetch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform::skin {
class SkinWindow;
}

namespace shell {
class CMainFrame;
class TaskContext;
}

namespace accounts {

// Runs `step` on the UI thread with the frame and its skin window. False (and `step` not run)
// when either is gone or the task was abandoned.
bool WithSkinWindow(shell::TaskContext& ctx,
                    const std::function<void(shell::CMainFrame&, platform::skin::SkinWindow&)>& step);

// The busy close, then on the UI thread the box "<action>失败，原因：..." (network failure, the
// errorDesc, or an unreadable reply), in force-quit mode for Code 50 to 53.
void ShowRecordFailure(shell::TaskContext& ctx, const RecordReply& reply,
                       const QString& action = QStringLiteral("操作"));

using RowsFill = std::function<void(shell::CMainFrame&, std::vector<QStringList>&)>;
// Sends `request` and reads `fields` of every `itemName` child. Success: `fill` runs once on the
// UI thread with the rows (not when the frame is gone); failure: ShowRecordFailure. True on
// success.
bool FetchAndFill(shell::TaskContext& ctx, const QString& request, const QString& itemName,
                  const QStringList& fields, const RowsFill& fill);

// Hides "layout_progress" (redrawn) and shows `page` when hidden (redrawn when `redrawPage`).
void SwapToPage(shell::TaskContext& ctx, const QString& page, bool redrawPage);
// The stop check: when a stop was requested, hides `page` (redrawn when `redrawPage`) and logs
// the task's stop line. True when one was requested.
bool StopCheckHidingPage(shell::TaskContext& ctx, const QString& page, bool redrawPage);
// The record pages' end: swap (page redrawn), busy close, stop check (redrawn).
void FinishRecordTask(shell::TaskContext& ctx, const QString& page);

} // namespace accounts
