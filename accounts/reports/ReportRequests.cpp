/*
 * Builds a report's request text from its catalogue entry and sorts the blocking service reply
 * into a ReportReply. FetchReport sends the text from ReportRequestText and passes each file path
 * it gets back through ServiceFileUrl.
 */
#include "accounts/reports/ReportRequests.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ConnectionGlobals.h"
#include "shell/login/UserRequest.h"

#include <QUrl>

namespace accounts {

QString ReportRequestText(const ReportInfo& report, const ReportQuery& query)
{
    core::ApiRequest request = shell::UserRequest(QStringView(report.apiType));
    if (report.sendsTarget)
        request.Field(u"TargetLoginName", query.target);
    if (report.sendsDates)
        request.Field(u"BeginDate", query.beginDate).Field(u"EndDate", query.endDate);
    return request.Text(core::RequestEnding::OneBreak);
}

QString ServiceFileUrl(const QString& path)
{
    if (path.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(core::g_strServerIp.Value());
    bool numeric = false;
    // A port that is not a number is left out, so the URL uses the scheme's default port.
    const int port = core::g_strServerPort.Value().toInt(&numeric);
    if (numeric)
        url.setPort(port);
    // Only the first "?" splits the path from the query. "reports/a.png?v=2" gives the path
    // "/reports/a.png" and the query "v=2".
    const qsizetype mark = path.indexOf(u'?');
    QString filePath = mark < 0 ? path : path.left(mark);
    if (!filePath.startsWith(u'/'))
        filePath.prepend(u'/');
    url.setPath(filePath);
    if (mark >= 0)
        url.setQuery(path.mid(mark + 1));
    return url.toString(QUrl::FullyEncoded);
}

ReportReply FetchReport(const ReportInfo& report, const ReportQuery& query)
{
    ReportReply result;
    const bool monthly = report.kind == ReportKind::MonthSendAmount;
    // Monthly requests pass a log prefix, and the others pass an empty one.
    const core::ApiReply reply = core::CallApi(ReportRequestText(report, query), false, monthly ? "[SPFTranMgr] " : "");
    if (!reply.Sent())
        return result;
    // A reply that was sent but not parsed is Unreadable. A request that was never sent leaves the
    // outcome at NoReply.
    if (!reply.Parsed()) {
        result.outcome = ReportReply::Outcome::Unreadable;
        return result;
    }
    if (!reply.Ok()) {
        result.outcome = ReportReply::Outcome::Refused;
        result.errorDesc = reply.ErrorDesc().trimmed();
        result.forceQuit = reply.IsForceQuit();
        return result;
    }
    result.outcome = ReportReply::Outcome::Ok;
    // No chart file named, no chart to fetch.
    result.chartUrl = ServiceFileUrl(reply.Field(u"imgFile").trimmed());
    if (!monthly) {
        result.links << ServiceFileUrl(reply.Field(u"csvFile").trimmed());
        return result;
    }
    // The three monthly files are read as elements of the reply root so that their desc attribute
    // comes with them. A missing element still adds an empty link and an empty caption, which
    // keeps three of each.
    for (const char16_t* name : {u"csv1File", u"csv2File", u"csv3File"}) {
        const core::XmlNode* element = reply.Root()->GetChild(QStringView(name));
        const core::XmlAttr* desc = element ? element->GetAttrDesc() : nullptr;
        result.links << ServiceFileUrl(element ? element->Value().trimmed() : QString());
        result.captions << (desc ? desc->Value() : QString());
    }
    return result;
}

} // namespace accounts
