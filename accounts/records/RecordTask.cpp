/*
 * Helpers for the record tasks, which run on the task thread. Each UI step is handed to
 * ctx.RunOnUi as a lambda that captures locals by reference. These helpers therefore rely on
 * RunOnUi having finished the lambda before it returns, for example when WithSkinWindow reads
 * found afterwards.
 */
#include "accounts/records/RecordTask.h"

#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/task/TaskContext.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;

bool WithSkinWindow(shell::TaskContext& ctx, const std::function<void(shell::CMainFrame&, SkinWindow&)>& step)
{
    bool found = false;
    ctx.RunOnUi([&] {
        shell::CMainFrame* frame = ctx.Frame();
        SkinWindow* window = frame ? frame->GetSkinWindow() : nullptr;
        if (!window)
            return;
        // found is set only once both the frame and the skin window exist, so false means step
        // never ran.
        found = true;
        step(*frame, *window);
    });
    return found;
}

void ShowRecordFailure(shell::TaskContext& ctx, const RecordReply& reply, const QString& action)
{
    // The text and flag are taken before CloseBusy, and the box is shown only after the busy
    // dialog has closed.
    const QString text = reply.FailureText(action);
    const bool forceQuit = reply.forceQuit;
    ctx.CloseBusy();
    ctx.RunOnUi([&text, forceQuit] { shell::ShowMessageAndWait(text, forceQuit); });
}

bool FetchAndFill(shell::TaskContext& ctx, const QString& request, const QString& itemName,
                  const QStringList& fields, const RowsFill& fill)
{
    // The request and parsing happen on the task thread; only fill touches the frame.
    RecordReply reply = FetchRecords(request, itemName, fields);
    if (!reply.Ok()) {
        ShowRecordFailure(ctx, reply);
        return false;
    }
    ctx.RunOnUi([&] {
        if (shell::CMainFrame* frame = ctx.Frame())
            fill(*frame, reply.rows);
    });
    return true;
}

void SwapToPage(shell::TaskContext& ctx, const QString& page, bool redrawPage)
{
    WithSkinWindow(ctx, [&](shell::CMainFrame&, SkinWindow& window) {
        // Each control is shown or hidden, and redrawn, only when its visibility actually changes.
        if (SkinControl* progress = window.FindControl(QStringLiteral("layout_progress")); progress && progress->IsVisible()) {
            progress->Show(false);
            progress->Redraw();
        }
        if (SkinControl* result = window.FindControl(page); result && !result->IsVisible()) {
            result->Show(true);
            if (redrawPage)
                result->Redraw();
        }
    });
}

bool StopCheckHidingPage(shell::TaskContext& ctx, const QString& page, bool redrawPage)
{
    return ctx.StopCheck([&ctx, &page, redrawPage] {
        SkinWindow* window = ctx.Frame() ? ctx.Frame()->GetSkinWindow() : nullptr;
        SkinControl* result = window ? window->FindControl(page) : nullptr;
        if (result && result->IsVisible()) {
            result->Show(false);
            if (redrawPage)
                result->Redraw();
        }
    });
}

void FinishRecordTask(shell::TaskContext& ctx, const QString& page)
{
    SwapToPage(ctx, page, true);
    ctx.CloseBusy();
    // The stop check runs last, so a stop requested while the page was being shown hides that page
    // again.
    StopCheckHidingPage(ctx, page, true);
}

} // namespace accounts
