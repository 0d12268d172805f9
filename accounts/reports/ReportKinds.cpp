/*
 * Holds the fixed table of the four reports and builds each report's layout, picture and chart
 * file names from the entry's name.
 */
#include "accounts/reports/ReportKinds.h"

#include "core/net/ApiTypes.h"
#include "shell/task/TaskNames.h"

namespace accounts {

const std::array<ReportInfo, 4>& ReportCatalogue()
{
    // The entries stand in ReportKind's order because Report indexes the array by the enum's
    // value. The monthly entry uses its page task as its query task as well.
    static const std::array<ReportInfo, 4> reports = {{
        {ReportKind::SendSuccRate, u"SendSuccRate", shell::kTaskGetSendSuccRate, shell::kTaskGetSendSuccRateByCheck,
         core::ApiType::GetSendSuccRateReport, true, true, 1},
        {ReportKind::MonthSendAmount, u"MonthSendAmount", shell::kTaskGetMonthSendAmount, shell::kTaskGetMonthSendAmount,
         core::ApiType::GetSendMonthReport, true, false, 3},
        {ReportKind::DaySendAmount, u"DaySendAmount", shell::kTaskGetDaySendAmount, shell::kTaskGetDaySendAmountByCheck,
         core::ApiType::GetSendDailyReport, true, true, 1},
        {ReportKind::ChildSendAmount, u"ChildSendAmount", shell::kTaskGetChildSendAmount,
         shell::kTaskGetChildSendAmountByCheck, core::ApiType::GetSendUsersReport, false, true, 1},
    }};
    return reports;
}

const ReportInfo& Report(ReportKind kind)
{
    // kind must be one of the four enumerators. SendSuccRate is 0, so it reads reports[0].
    return ReportCatalogue()[static_cast<size_t>(kind)];
}

QString ReportLayout(const ReportInfo& report)
{
    return QStringLiteral("layout_report_") + QString::fromUtf16(report.name);
}

QString ReportShowLayout(const ReportInfo& report)
{
    return ReportLayout(report) + QStringLiteral("_show");
}

QString ReportImageName(const ReportInfo& report)
{
    return QStringLiteral("sms_report_") + QString::fromUtf16(report.name);
}

QString ReportChartFileName(const ReportInfo& report)
{
    return ReportImageName(report) + QStringLiteral(".png");
}

} // namespace accounts
