#pragma once
// The four report pages and what tells them apart: the page's and the query button's task, the
// request, which fields it sends, and the name their layouts, picture and chart file are made of
// ("SendSuccRate" gives "layout_report_SendSuccRate", "sms_report_SendSuccRate" and
// "sms_report_SendSuccRate.png").
#include <QString>

#include <array>

namespace accounts {

enum class ReportKind { SendSuccRate, MonthSendAmount, DaySendAmount, ChildSendAmount };

struct ReportInfo {
    ReportKind kind;
    const char16_t* name;
    const char16_t* pageTask;
    const char16_t* queryTask; // the monthly query button reopens the page
    const char16_t* apiType;
    bool sendsTarget;  // TargetLoginName
    bool sendsDates;   // BeginDate, EndDate
    int linkCount;     // csvFile, or csv1File-csv3File
};

const std::array<ReportInfo, 4>& ReportCatalogue();
const ReportInfo& Report(ReportKind kind);

QString ReportLayout(const ReportInfo& report);      // "layout_report_<name>"
QString ReportShowLayout(const ReportInfo& report);  // "layout_report_<name>_show"
QString ReportImageName(const ReportInfo& report);   // "sms_report_<name>"
QString ReportChartFileName(const ReportInfo& report); // "sms_report_<name>.png"

} // namespace accounts
