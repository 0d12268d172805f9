#pragma once
// The four report pages of the main window (success rate, monthly, daily, per sub-account):
// opening a page or pressing its query button checks the inputs and starts the report's task
// behind the busy dialog; the link buttons open the report files of the last successful run.
// Owned by the frame (a part); UI thread.
#include "accounts/reports/ReportKinds.h"

#include "platform/ui/DatePicker.h"
#include "shell/task/TaskStarter.h"

#include <QString>
#include <QStringList>

#include <array>

namespace shell {
class CMainFrame;
}

namespace accounts {

class ReportPages {
public:
    static constexpr int kChildSendAmountBeginId = 8016;
    static constexpr int kChildSendAmountEndId = 8017;
    static constexpr int kSendSuccRateBeginId = 8018;
    static constexpr int kSendSuccRateEndId = 8019;

    explicit ReportPages(shell::CMainFrame& frame);

    // The creators of the four date pickers.
    void CreateSendSuccRateDatePickers();
    void CreateChildSendAmountDatePickers();

    // The navigation items 11-14 (and the monthly query button).
    int ShowReportPage(ReportKind kind);
    int OnQuerySendSuccRate();
    int OnQueryChildSendAmount();
    int OnQueryDaySendAmount();
    // Link `index` of `kind` (0, or 0-2 for the monthly files); an empty link does nothing.
    int OpenReportLink(ReportKind kind, int index);

    // The links of the last successful run of each report (the body sets them).
    void SetLinks(ReportKind kind, const QStringList& links) { m_links[static_cast<size_t>(kind)] = links; }
    QStringList Links(ReportKind kind) const { return m_links[static_cast<size_t>(kind)]; }

    platform::ui::DatePicker m_dtSendSuccRateBegin;
    platform::ui::DatePicker m_dtSendSuccRateEnd;
    platform::ui::DatePicker m_dtChildSendAmountBegin;
    platform::ui::DatePicker m_dtChildSendAmountEnd;

private:
    // A start of `task` behind the frame's busy dialog, while the frame has its skin window.
    shell::TaskStartRequest TaskRequest(const char16_t* task);
    // The query's task still runs (the repeated click is logged).
    bool RepeatedQuery(const ReportInfo& report) const;
    void CreateDatePicker(platform::ui::DatePicker& picker, const QString& placeholder, int id);
    int QueryByPickers(ReportKind kind, const platform::ui::DatePicker& begin, const platform::ui::DatePicker& end);
    // The start of a task whose checks have passed: the report's layout gives way to the loading
    // page. -1 without a skin window or when the task cannot start.
    int StartQuery(const ReportInfo& report);

    shell::CMainFrame& m_frame;
    std::array<QStringList, 4> m_links;
};

// "只能提供近3个月的数据查询，请调整！" unless `date` lies in this month or one of the two before.
bool IsWithinLastThreeMonths(const QDate& date, const QDate& today);

// The page's part of `frame`, made when missing.
ReportPages& ReportPagesOf(shell::CMainFrame& frame);

} // namespace accounts
