/*
 * Runs the report pages' tasks on the task thread and registers those tasks, the picker creators
 * and the frame's report entries. RunReportTask reads the query on the UI thread and calls
 * FetchReportIntoPage. It may refresh the sub-account names, then closes the busy dialog and swaps
 * the loading page for the report's layout. FetchReportIntoPage stores the reply's links,
 * downloads the chart into a private cache file and rebuilds the report's skin image from it. A
 * failed request drops that image and shows a message.
 */
#include "accounts/reports/ReportTasks.h"

#include "accounts/records/RecordDates.h"
#include "accounts/records/RecordFetch.h"
#include "accounts/records/SubAccountFilter.h"
#include "accounts/reports/ReportPages.h"

#include "core/download/DownloadUrlToFile.h"
#include "core/log/Logger.h"
#include "core/sys/DownloadFolder.h"
#include "core/time/Clock.h"
#include "platform/skin/SkinResources.h"
#include "platform/skin/SkinStyle.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/FrameExtensions.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"

#include <QFile>

namespace accounts {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;
using shell::CMainFrame;
using shell::TaskContext;

namespace {

SkinWindow* WindowOf(const TaskContext& ctx)
{
    return ctx.Frame() ? ctx.Frame()->GetSkinWindow() : nullptr;
}

void ShowBox(const TaskContext& ctx, const QString& text, bool forceQuit = false)
{
    ctx.CloseBusy();
    ctx.RunOnUi([text, forceQuit] { shell::ShowMessageAndWait(text, forceQuit); });
}

// The chart of the last run goes with its picture (no reply, or a refusal).
void DropChart(const TaskContext& ctx, const ReportInfo& report, const QString& chartPath)
{
    if (!chartPath.isEmpty())
        QFile::remove(chartPath);
    // report refers into the static catalogue, so the queued call may hold it by reference.
    ctx.RunOnUi([&report] {
        if (platform::skin::SkinStyle* skin = platform::ui::CurrentSkin())
            if (platform::skin::SkinResourceStore* store = skin->GetResourceStore())
                store->RemoveResource(ReportImageName(report), platform::skin::SKIN_RESOURCE_IMAGE);
    });
}

// The picture made afresh from the chart file (from nothing when the download failed).
void SwapPicture(const TaskContext& ctx, const ReportInfo& report, const QString& chartPath)
{
    ctx.RunOnUi([&report, chartPath] {
        platform::skin::SkinStyle* skin = platform::ui::CurrentSkin();
        platform::skin::SkinResourceStore* store = skin ? skin->GetResourceStore() : nullptr;
        if (!store)
            return;
        const QString name = ReportImageName(report);
        store->RemoveResource(name, platform::skin::SKIN_RESOURCE_IMAGE);
        platform::skin::SkinImage* image = store->CreateImage(name, platform::skin::SKIN_RESOURCE_IMAGE);
        // With no chart path the image is still created and added, empty, so the resource keeps
        // its name.
        if (!chartPath.isEmpty())
            image->LoadFile(chartPath);
        store->AddResource(image);
    });
}

QString MonthStart()
{
    // Gives "yyyy-MM-01", the first day of today's month.
    return core::CurrentClock().Today().toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-01");
}

QString DateText(const platform::ui::DatePicker& picker)
{
    return picker.GetDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The success-rate query's filter: as every page's, except that an administrator's empty text is
// sent as it is.
QString SuccRateTarget(SkinWindow* window)
{
    const QString combo = QStringLiteral("combobox_subAccountInfo_SendSuccRate");
    SkinControl* control = window ? window->FindControl(combo) : nullptr;
    // An administrator's blank combobox gives an empty target, where ChosenTarget would give "0".
    // A missing combobox still falls through to ChosenTarget.
    if (shell::g_bIsAdmin && control && control->GetText().trimmed().isEmpty())
        return QString();
    return ChosenTarget(window, combo);
}

struct ReportTask {
    ReportKind kind;
    bool query;               // the query button's task
    bool refreshSubAccounts;  // the first runs of the filtered pages
    bool windowAfterBusyClose; // the others look for the skin window before the request
    // RunReportTask calls this on the UI thread to read the request's inputs from the frame.
    ReportQuery (*inputs)(CMainFrame& frame);
};

ReportQuery FirstRunDates(CMainFrame&)
{
    // The day page's first run uses this month up to today and the fixed target, not the combobox.
    return {MonthStart(), TodayDate(), FixedTarget()};
}

ReportQuery ChildSendAmountDates(CMainFrame& f)
{
    const ReportPages& pages = ReportPagesOf(f);
    // The per-sub-account report sends no target, because its entry has sendsTarget false.
    return ReportQuery{DateText(pages.m_dtChildSendAmountBegin), DateText(pages.m_dtChildSendAmountEnd), {}};
}

// The pages with date pickers send what their pickers show: opening the page set them to this
// month's first day and today.
const ReportTask kReportTasks[] = {
    {ReportKind::SendSuccRate, false, true, true,
     [](CMainFrame& f) {
         // The first success-rate run reads the pickers that ShowReportPage has just preset, and
         // it uses FixedTarget instead of the combobox.
         const ReportPages& pages = ReportPagesOf(f);
         return ReportQuery{DateText(pages.m_dtSendSuccRateBegin), DateText(pages.m_dtSendSuccRateEnd), FixedTarget()};
     }},
    {ReportKind::SendSuccRate, true, false, false,
     [](CMainFrame& f) {
         const ReportPages& pages = ReportPagesOf(f);
         return ReportQuery{DateText(pages.m_dtSendSuccRateBegin), DateText(pages.m_dtSendSuccRateEnd),
                            SuccRateTarget(f.GetSkinWindow())};
     }},
    {ReportKind::MonthSendAmount, false, true, false,
     [](CMainFrame& f) {
         // The monthly report sends no dates. Its only input is the combobox's target.
         return ReportQuery{{}, {}, ChosenTarget(f.GetSkinWindow(), QStringLiteral("combobox_subAccountInfo_MonthSendAmount"))};
     }},
    {ReportKind::DaySendAmount, false, true, false, FirstRunDates},
    {ReportKind::DaySendAmount, true, false, false,
     [](CMainFrame& f) {
         SkinWindow* window = f.GetSkinWindow();
         const auto text = [window](const char* name) {
             SkinControl* control = window ? window->FindControl(QString::fromLatin1(name)) : nullptr;
             return control ? control->GetText() : QString();
         };
         // The trimmed year-month text is joined by QueryDate with each untrimmed day field.
         const QString yearMonth = text("combobox_DaySendAmount_sendyear").trimmed();
         return ReportQuery{QueryDate(yearMonth, text("edit_DaySendAmount_sendBday")),
                            QueryDate(yearMonth, text("edit_DaySendAmount_sendEday")),
                            ChosenTarget(window, QStringLiteral("combobox_subAccountInfo_DaySendAmount"))};
     }},
    {ReportKind::ChildSendAmount, false, false, true, ChildSendAmountDates},
    {ReportKind::ChildSendAmount, true, false, true, ChildSendAmountDates},
};

// The page in place of the loading page once the report is there.
void ShowReportLayout(const TaskContext& ctx, const ReportInfo& report)
{
    ctx.RunOnUi([&ctx, &report] {
        SkinWindow* window = WindowOf(ctx);
        if (!window)
            return;
        // The loading page is hidden only while it is visible, and the report page is shown only
        // while it is hidden, so a repeated call changes nothing.
        if (SkinControl* loading = window->FindControl(QStringLiteral("layout_progress")); loading && loading->IsVisible()) {
            loading->Show(false);
            loading->Redraw();
        }
        if (SkinControl* page = window->FindControl(ReportLayout(report))) {
            if (!page->IsVisible())
                page->Show(true);
            // Only the per-sub-account page is redrawn as a whole. The chart layout is redrawn for
            // every report.
            if (report.kind == ReportKind::ChildSendAmount)
                page->Redraw();
        }
        if (SkinControl* chart = window->FindControl(ReportShowLayout(report)))
            chart->Redraw();
    });
}

int RunReportTask(TaskContext& ctx, const ReportTask& task)
{
    const ReportInfo& report = Report(task.kind);
    bool hasWindow = false;
    ReportQuery query;
    // The window check and the inputs are read in one UI-thread call, because the pickers and
    // comboboxes live on that thread.
    ctx.RunOnUi([&] {
        hasWindow = WindowOf(ctx) != nullptr;
        if (CMainFrame* frame = ctx.Frame())
            query = task.inputs(*frame);
    });
    // Tasks whose window is checked after the busy dialog closes go on to the request even without
    // a window now.
    if (!hasWindow && !task.windowAfterBusyClose)
        return -1;
    const int result = FetchReportIntoPage(ctx, report, query);
    // Only administrators fetch the names, and only on the first runs of the three filtered pages.
    if (task.refreshSubAccounts && shell::g_bIsAdmin)
        FetchSubAccountList(ctx);
    ctx.CloseBusy();
    // For these tasks the window is looked up again after the request. Without it, -1 is returned
    // and the layouts are left alone.
    if (task.windowAfterBusyClose) {
        ctx.RunOnUi([&] { hasWindow = WindowOf(ctx) != nullptr; });
        if (!hasWindow)
            return -1;
    }
    ShowReportLayout(ctx, report);
    // The callback given to StopCheck hides and redraws the report's layout while it is visible.
    ctx.StopCheck([&ctx, &report] {
        if (SkinWindow* window = WindowOf(ctx))
            if (SkinControl* page = window->FindControl(ReportLayout(report)); page && page->IsVisible()) {
                page->Show(false);
                page->Redraw();
            }
    });
    // The result is FetchReportIntoPage's: 0 even after a failure message, and -1 for an
    // unreadable reply or a missing window.
    return result;
}

void SetEntry(shell::FrameOp op, std::function<int(ReportPages&, SkinControl*)> handler)
{
    // The entry's two integer arguments are ignored. Each handler receives the frame's ReportPages
    // part and the control.
    shell::SetFrameEntry(op, [handler](CMainFrame& frame, SkinControl* control, intptr_t, intptr_t) {
        return handler(ReportPagesOf(frame), control);
    });
}

} // namespace

QString ReportChartPath(const ReportInfo& report)
{
    const QString folder = core::PrivateCacheFolder(QStringLiteral("smsreport"));
    // An empty path here makes the download be skipped later and leaves the picture empty.
    if (folder.isEmpty()) {
        QLOG_ERROR("No private folder for the report charts");
        return {};
    }
    return folder + QLatin1Char('/') + ReportChartFileName(report);
}

int FetchReportIntoPage(TaskContext& ctx, const ReportInfo& report, const ReportQuery& query)
{
    // The path is found before the request so that a failure can delete the previous chart file.
    const QString chartPath = ReportChartPath(report);
    const ReportReply reply = FetchReport(report, query);
    switch (reply.outcome) {
    case ReportReply::Outcome::NoReply:
        DropChart(ctx, report, chartPath);
        ShowBox(ctx, QStringLiteral("获取失败，原因：网络故障"));
        return 0;
    case ReportReply::Outcome::Unreadable:
        // An unreadable reply returns -1 with no message and keeps the previous chart and links.
        return -1;
    case ReportReply::Outcome::Refused:
        DropChart(ctx, report, chartPath);
        ShowBox(ctx, QStringLiteral("获取失败，原因：%1").arg(reply.errorDesc), reply.forceQuit);
        return 0;
    case ReportReply::Outcome::Ok:
        break;
    }
    bool hasWindow = true;
    ctx.RunOnUi([&] {
        CMainFrame* frame = ctx.Frame();
        if (!frame)
            return;
        // Links are stored only after an Ok reply, so OpenReportLink opens the files of the last
        // successful run.
        ReportPagesOf(*frame).SetLinks(report.kind, reply.links);
        if (report.kind != ReportKind::MonthSendAmount)
            return;
        SkinWindow* window = frame->GetSkinWindow();
        hasWindow = window != nullptr;
        // Captions go to btn_MonthSendAmount_month1 through month3 in reply order, and a monthly
        // Ok reply always carries three.
        for (int i = 0; window && i < reply.captions.size(); ++i)
            if (SkinControl* button = window->FindControl(QStringLiteral("btn_MonthSendAmount_month%1").arg(i + 1)))
                button->SetText(reply.captions[i]);
    });
    if (!hasWindow)
        return -1;
    if (!chartPath.isEmpty()) {
        // The old file is removed first, so a failed download leaves no stale chart for
        // SwapPicture to load.
        QFile::remove(chartPath);
        if (!reply.chartUrl.isEmpty())
            core::DownloadUrlToFile(reply.chartUrl, chartPath);
    }
    SwapPicture(ctx, report, chartPath);
    return 0;
}

void RegisterReportPages()
{
    for (const ReportTask& task : kReportTasks) {
        const ReportInfo& report = Report(task.kind);
        // The lambda holds the static kReportTasks entry by reference. The monthly report has only
        // a page entry, and its page task also serves as its query task.
        shell::SetTaskBody(QStringView(task.query ? report.queryTask : report.pageTask),
                           [&task](TaskContext& ctx) { return RunReportTask(ctx, task); });
    }
    shell::SetPageCreator(shell::PageCreator::CreateSendSuccRateDatePickers,
                          [](CMainFrame& f) { ReportPagesOf(f).CreateSendSuccRateDatePickers(); });
    shell::SetPageCreator(shell::PageCreator::CreateChildSendAmountDatePickers,
                          [](CMainFrame& f) { ReportPagesOf(f).CreateChildSendAmountDatePickers(); });
    using shell::FrameOp;
    const auto page = [](ReportKind kind) {
        return [kind](ReportPages& p, SkinControl*) { return p.ShowReportPage(kind); };
    };
    const auto link = [](ReportKind kind) {
        return [kind](ReportPages& p, SkinControl*) { return p.OpenReportLink(kind, 0); };
    };
    SetEntry(FrameOp::ShowSendSuccRatePage, page(ReportKind::SendSuccRate));
    SetEntry(FrameOp::ShowMonthSendAmountPage, page(ReportKind::MonthSendAmount));
    // The monthly query button reopens the page, so it gets the page's own handler.
    SetEntry(FrameOp::QueryMonthSendAmount, page(ReportKind::MonthSendAmount));
    SetEntry(FrameOp::ShowDaySendAmountPage, page(ReportKind::DaySendAmount));
    SetEntry(FrameOp::ShowChildSendAmountPage, page(ReportKind::ChildSendAmount));
    SetEntry(FrameOp::QuerySendSuccRate, [](ReportPages& p, SkinControl*) { return p.OnQuerySendSuccRate(); });
    SetEntry(FrameOp::QueryDaySendAmount, [](ReportPages& p, SkinControl*) { return p.OnQueryDaySendAmount(); });
    SetEntry(FrameOp::QueryChildSendAmount, [](ReportPages& p, SkinControl*) { return p.OnQueryChildSendAmount(); });
    SetEntry(FrameOp::OpenSendSuccRateCsv, link(ReportKind::SendSuccRate));
    SetEntry(FrameOp::OpenDaySendAmountCsv, link(ReportKind::DaySendAmount));
    SetEntry(FrameOp::OpenChildSendAmountCsv, link(ReportKind::ChildSendAmount));
    // The three monthly buttons share the entry; the button's last digit names its month.
    SetEntry(FrameOp::OpenMonthSendAmountCsv, [](ReportPages& p, SkinControl* button) {
        const QString name = button ? button->GetName() : QString();
        // The last character's digit picks the file, so "…month2" opens link 1. A non-digit gives
        // -1, which does nothing.
        const int month = name.isEmpty() ? 0 : name.back().digitValue();
        return month >= 1 && month <= 3 ? p.OpenReportLink(ReportKind::MonthSendAmount, month - 1) : 0;
    });
}

} // namespace accounts
