#pragma once
// The seven report tasks: each reads its inputs from the page, asks for the report, keeps its
// links, downloads its chart into the user's private "<cache>/Quillet/smsreport" and swaps the
// page's picture, then shows the page in place of the loading page.
#include "accounts/reports/ReportRequests.h"

namespace shell {
class TaskContext;
}

namespace accounts {

// Where the chart of `report` is kept; empty when the private folder cannot be made safe.
QString ReportChartPath(const ReportInfo& report);

// The report body: request, links, chart and picture; message boxes on failures. 0, or -1 for an
// unreadable reply or (monthly) a missing skin window.
int FetchReportIntoPage(shell::TaskContext& ctx, const ReportInfo& report, const ReportQuery& query);

// The frame's entries, creators and task bodies of the report pages.
void RegisterReportPages();

} // namespace accounts
