/*
 * Runs the report pages on the UI thread. It creates and presets their date pickers, checks query
 * input, and starts each report's task through RunTaskStarter behind the frame's busy dialog.
 * ShowReportPage and the query handlers build a request with TaskRequest and add page steps that
 * switch layouts. The query handlers first drop a repeated click and release the current task.
 * ReportPagesOf makes the single part on first use, and the report tasks read the pickers and
 * store the links through it.
 */
#include "accounts/reports/ReportPages.h"

#include "accounts/records/RecordDates.h"

#include "core/time/Clock.h"
#include "shell/dialogs/OpenLink.h"
#include "shell/controls/CGifPicture.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/TaskStarter.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;

namespace {

QString ControlText(SkinWindow* window, const char* name)
{
    // A null window and a missing control both give an empty string.
    SkinControl* control = window ? window->FindControl(QString::fromLatin1(name)) : nullptr;
    return control ? control->GetText() : QString();
}

void SetControlText(SkinWindow* window, const char* name, const QString& text)
{
    if (SkinControl* control = window->FindControl(QString::fromLatin1(name)))
        control->SetText(text);
}

// The daily page's query row: this month, from the 1st to today.
void PresetDailyQuery(SkinWindow* window)
{
    // The year combobox gets "yyyy-MM" and the month combobox the bare month number with no
    // leading zero. The days run from 1 to today's day.
    const QDate today = core::CurrentClock().Today();
    SetControlText(window, "combobox_DaySendAmount_sendyear", today.toString(QStringLiteral("yyyy-MM")));
    SetControlText(window, "combobox_DaySendAmount_sendmonth", QString::number(today.month()));
    SetControlText(window, "edit_DaySendAmount_sendBday", QStringLiteral("1"));
    SetControlText(window, "edit_DaySendAmount_sendEday", QString::number(today.day()));
}

// A page's first report covers this month up to today; its pickers show that range.
void PresetMonthToToday(platform::ui::DatePicker& begin, platform::ui::DatePicker& end)
{
    const QDate today = core::CurrentClock().Today();
    // Begin is day 1 of today's month, so on the first day of a month both pickers show the same
    // date.
    begin.SetDate(QDate(today.year(), today.month(), 1));
    end.SetDate(today);
}

} // namespace

bool IsWithinLastThreeMonths(const QDate& date, const QDate& today)
{
    // Months are counted as year*12+month so that a year boundary works. Seen from the first month
    // of a year, a date in the eleventh month of the year before gives 2 and passes. A future
    // month gives a negative count and fails.
    const int monthsBack = (today.year() * 12 + today.month()) - (date.year() * 12 + date.month());
    return monthsBack >= 0 && monthsBack <= 2;
}

ReportPages& ReportPagesOf(shell::CMainFrame& frame)
{
    // Only the first call adds a part, so all callers share the same pickers and links.
    if (ReportPages* pages = frame.Part<ReportPages>())
        return *pages;
    return *frame.AddPart(std::make_unique<ReportPages>(frame));
}

ReportPages::ReportPages(shell::CMainFrame& frame) : m_frame(frame)
{
    // Each report starts with linkCount empty links, three for the monthly report and one for the
    // others.
    for (const ReportInfo& report : ReportCatalogue())
        m_links[static_cast<size_t>(report.kind)] = QStringList(report.linkCount, QString());
}

void ReportPages::CreateDatePicker(platform::ui::DatePicker& picker, const QString& placeholder, int id)
{
    SkinWindow* window = m_frame.GetSkinWindow();
    SkinControl* holder = window ? window->FindControl(placeholder) : nullptr;
    // Without the placeholder control, or when Create fails, the picker gets no widget. The
    // Create…DatePickers callers test that widget before they make the end picker.
    if (!holder || !picker.Create(m_frame.GetHwnd(), id))
        return;
    holder->AttachChild(picker.Widget());
    picker.SetFormat(QStringLiteral("yyyy-MM-dd"));
    picker.SetDate(core::CurrentClock().Today());
    picker.Enable(true);
}

void ReportPages::CreateSendSuccRateDatePickers()
{
    CreateDatePicker(m_dtSendSuccRateBegin, QStringLiteral("datatimectrl_SendSuccRate_begin"), kSendSuccRateBeginId);
    if (m_dtSendSuccRateBegin.Widget())
        CreateDatePicker(m_dtSendSuccRateEnd, QStringLiteral("datatimectrl_SendSuccRate_end"), kSendSuccRateEndId);
}

void ReportPages::CreateChildSendAmountDatePickers()
{
    CreateDatePicker(m_dtChildSendAmountBegin, QStringLiteral("datatimectrl_ChildSendAmount_begin"),
                     kChildSendAmountBeginId);
    if (m_dtChildSendAmountBegin.Widget())
        CreateDatePicker(m_dtChildSendAmountEnd, QStringLiteral("datatimectrl_ChildSendAmount_end"),
                         kChildSendAmountEndId);
}

shell::TaskStartRequest ReportPages::TaskRequest(const char16_t* task)
{
    shell::TaskStartRequest request;
    request.name = QString::fromUtf16(task);
    request.owner = &m_frame;
    request.busy = shell::BusyDialogPort(&m_frame.m_dlgBusy);
    // This is a lambda, so it is evaluated whenever the starter calls it, not now. It captures
    // this, so the request must not outlive the part.
    request.hasSkinWindow = [this] { return m_frame.GetSkinWindow() != nullptr; };
    m_frame.m_dlgBusy.m_strGifName = QStringLiteral("loading.gif");
    return request;
}

bool ReportPages::RepeatedQuery(const ReportInfo& report) const
{
    shell::TaskStartRequest request;
    request.name = QString::fromUtf16(report.queryTask);
    return shell::IsRepeatStart(m_frame.m_pTaskThread, request);
}

int ReportPages::ShowReportPage(ReportKind kind)
{
    const ReportInfo& report = Report(kind);
    shell::TaskStartRequest request = TaskRequest(report.pageTask);
    // report refers into the static catalogue, so capturing it by reference stays valid after this
    // call returns.
    request.pageSteps = [this, &report] {
        m_frame.HideAllPagesBut(ReportLayout(report), true);
        if (report.kind == ReportKind::DaySendAmount)
            PresetDailyQuery(m_frame.GetSkinWindow());
        if (report.kind == ReportKind::SendSuccRate)
            PresetMonthToToday(m_dtSendSuccRateBegin, m_dtSendSuccRateEnd);
        if (report.kind == ReportKind::ChildSendAmount)
            PresetMonthToToday(m_dtChildSendAmountBegin, m_dtChildSendAmountEnd);
        // Only the per-sub-account page shows the GIF picture. The other pages clear the frame's
        // sub-account names, which their first run fetches again for an administrator.
        if (report.kind == ReportKind::ChildSendAmount) {
            if (auto* picture = m_frame.GetHwnd()->findChild<shell::CGifPicture*>()) {
                picture->show();
                picture->repaint();
            }
        } else {
            m_frame.m_vecSubAccountNames.clear();
        }
    };
    // Every outcome except StartFailed gives 0, so a missing skin window is not an error here as
    // it is in StartQuery.
    return shell::RunTaskStarter(m_frame.m_pTaskThread, request) == shell::TaskStartOutcome::StartFailed ? -1 : 0;
}

int ReportPages::StartQuery(const ReportInfo& report)
{
    shell::TaskStartRequest request = TaskRequest(report.queryTask);
    request.pageSteps = [this, &report] {
        SkinWindow* window = m_frame.GetSkinWindow();
        // The report's own layout is hidden and the shared layout_progress page is shown.
        // ShowReportLayout swaps them back when the task ends.
        if (SkinControl* layout = window->FindControl(ReportLayout(report)); layout && layout->IsVisible())
            layout->Show(false);
        if (SkinControl* loading = window->FindControl(QStringLiteral("layout_progress")); loading && !loading->IsVisible()) {
            loading->Show(true);
            loading->Redraw();
        }
    };
    switch (shell::RunTaskStarter(m_frame.m_pTaskThread, request)) {
    case shell::TaskStartOutcome::NoSkinWindow:
    case shell::TaskStartOutcome::StartFailed:
        return -1;
    default:
        return 0;
    }
}

int ReportPages::QueryByPickers(ReportKind kind, const platform::ui::DatePicker& begin, const platform::ui::DatePicker& end)
{
    const ReportInfo& report = Report(kind);
    // A click while the same query task still runs returns 0 without releasing the current task or
    // showing a message.
    if (RepeatedQuery(report))
        return 0;
    shell::ReleaseCurrentTask(m_frame.m_pTaskThread);
    const QDate today = core::CurrentClock().Today();
    const QDate first = begin.GetDate();
    const QDate last = end.GetDate();
    // Each date must lie in today's month or one of the two before. Both are checked before their
    // order.
    if (!IsWithinLastThreeMonths(first, today) || !IsWithinLastThreeMonths(last, today)) {
        shell::ShowMessageAndWait(QStringLiteral("只能提供近3个月的数据查询，请调整！"));
        return 0;
    }
    // Equal dates pass and give a one-day range.
    if (first > last) {
        shell::ShowMessageAndWait(QStringLiteral("开始日期不应晚于结束日期，请调整！"));
        return 0;
    }
    return StartQuery(report);
}

int ReportPages::OnQuerySendSuccRate()
{
    return QueryByPickers(ReportKind::SendSuccRate, m_dtSendSuccRateBegin, m_dtSendSuccRateEnd);
}

int ReportPages::OnQueryChildSendAmount()
{
    return QueryByPickers(ReportKind::ChildSendAmount, m_dtChildSendAmountBegin, m_dtChildSendAmountEnd);
}

int ReportPages::OnQueryDaySendAmount()
{
    const ReportInfo& report = Report(ReportKind::DaySendAmount);
    if (RepeatedQuery(report))
        return 0;
    shell::ReleaseCurrentTask(m_frame.m_pTaskThread);
    SkinWindow* window = m_frame.GetSkinWindow();
    if (!window)
        return 0;
    // The day fields are passed untrimmed. The year-month combobox is read only later, by the
    // query task.
    if (!AcceptQueryDays(ControlText(window, "edit_DaySendAmount_sendBday"), ControlText(window, "edit_DaySendAmount_sendEday")))
        return 0;
    return StartQuery(report);
}

int ReportPages::OpenReportLink(ReportKind kind, int index)
{
    // value gives an empty string for an index past the list, so an out-of-range link and an unset
    // link both end in the message.
    const QString url = Links(kind).value(index);
    if (url.isEmpty()) {
        shell::CShowMsgDlg box(QStringLiteral("没有可导出的报表！"), true, m_frame.GetHwnd());
        box.DoModal();
        return 0;
    }
    shell::OpenLink(url);
    return 0;
}

} // namespace accounts
