#pragma once
// A report's request and what its reply holds: the chart's and the report files' addresses on
// the service's web server, made into full URLs on the configured server. Blocks the calling
// thread (the report tasks call it on their worker).
#include "accounts/reports/ReportKinds.h"

#include <QString>
#include <QStringList>

namespace accounts {

struct ReportQuery {
    QString beginDate; // "yyyy-MM-dd", for the reports that send dates
    QString endDate;
    QString target;    // TargetLoginName, for the reports that send one
};

struct ReportReply {
    enum class Outcome { NoReply, Unreadable, Refused, Ok };
    Outcome outcome = Outcome::NoReply;
    QString errorDesc;   // Refused
    bool forceQuit = false;
    QString chartUrl;    // Ok: imgFile's URL; empty when the reply names no chart file
    QStringList links;   // Ok: csvFile's URL, or those of csv1File-csv3File
    QStringList captions; // Ok, monthly: the "desc" of csv1File-csv3File, untrimmed, empty when missing
};

QString ReportRequestText(const ReportInfo& report, const ReportQuery& query);
ReportReply FetchReport(const ReportInfo& report, const ReportQuery& query);

// "http://<server>:<port>" with `path` (a "/" put in front when missing) and, after a "?", its
// query. Built from parts, so no value can change the host or the port. An empty `path` names no
// file and gives no address (the server alone would answer with its front page).
QString ServiceFileUrl(const QString& path);

} // namespace accounts
