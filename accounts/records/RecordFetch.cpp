/*
 * Builds the request texts of the record queries and reads their replies into RecordReply rows.
 * Each request is built by UserRequest from its API name and fields. FetchRecords calls the
 * service and hands the reply to ReadRecords. ReadRecords sorts it into Unreadable, Refused or Ok;
 * an unsent reply keeps the default outcome. For Ok, each named item becomes a row of its fields'
 * trimmed texts, in the order given. The field lists are process-wide statics, and their order is
 * the column order that callers index.
 */
#include "accounts/records/RecordFetch.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "shell/login/UserRequest.h"

namespace accounts {

// Ok gives an empty text and Refused appends the service's errorDesc; the other two give a fixed
// reason. For example, action "删除" with no reply gives "删除失败，原因：网络故障".
QString RecordReply::FailureText(const QString& action) const
{
    switch (outcome) {
    case Outcome::Ok:
        return QString();
    case Outcome::NoReply:
        return action + QStringLiteral("失败，原因：网络故障");
    case Outcome::Unreadable:
        return action + QStringLiteral("失败，原因：返回数据无法解析");
    case Outcome::Refused:
        break;
    }
    // Reached by Refused through the break above.
    return action + QStringLiteral("失败，原因：") + errorDesc;
}

// The two lists differ only in their third field: Context for Sms and Subject otherwise. Any kind
// other than Sms gets the second list.
const QStringList& SentRecordFields(SentKind kind)
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& sms = *new QStringList{QStringLiteral("SendId"),  QStringLiteral("SmsKindName"), QStringLiteral("Context"),    QStringLiteral("SendNum"),
                                              QStringLiteral("SuccNum"), QStringLiteral("FailNum"),     QStringLiteral("State"),      QStringLiteral("SendTime"),
                                              QStringLiteral("UpdateTime"), QStringLiteral("MobiNum"),  QStringLiteral("UnicNum"),    QStringLiteral("CdmaNum"),
                                              QStringLiteral("SenderName")};
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& color = *new QStringList{QStringLiteral("SendId"),  QStringLiteral("SmsKindName"), QStringLiteral("Subject"),    QStringLiteral("SendNum"),
                                                QStringLiteral("SuccNum"), QStringLiteral("FailNum"),     QStringLiteral("State"),      QStringLiteral("SendTime"),
                                                QStringLiteral("UpdateTime"), QStringLiteral("MobiNum"),  QStringLiteral("UnicNum"),    QStringLiteral("CdmaNum"),
                                                QStringLiteral("SenderName")};
    return kind == SentKind::Sms ? sms : color;
}

const QStringList& TimedRecordFields()
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& fields = *new QStringList{QStringLiteral("SendId"),   QStringLiteral("SendTime"), QStringLiteral("Context"), QStringLiteral("SmsKindName"),
                                                 QStringLiteral("IsTiming"), QStringLiteral("SendNum"),  QStringLiteral("SuccNum"), QStringLiteral("SenderName")};
    return fields;
}

QString SentReportsRequest(SentKind kind, const QString& target, const QString& startDate,
                           const QString& endDate, const QString& keyword)
{
    // Sms asks GetSendReports; any other kind asks GetSendMmsReports.
    return shell::UserRequest(kind == SentKind::Sms ? QStringLiteral("GetSendReports") : QStringLiteral("GetSendMmsReports"))
        .Field(u"TargetLoginName", target)
        .Field(u"StartDate", startDate)
        .Field(u"EndDate", endDate)
        .Field(u"Keyword", keyword)
        .Text(core::RequestEnding::OneBreak);
}

QString TimedReportsRequest(const QString& target)
{
    return shell::UserRequest(QStringLiteral("GetWaitSendReports"))
        .Field(u"TargetLoginName", target)
        .Text(core::RequestEnding::OneBreak);
}

QString DeleteRecordRequest(const QString& apiType, const QString& sendId)
{
    // The caller names the API, so one builder serves every delete that is keyed by SendId.
    return shell::UserRequest(apiType).Field(u"SendId", sendId).Text(core::RequestEnding::OneBreak);
}

QString SubAccountsRequest()
{
    return shell::UserRequest(QStringLiteral("GetCpyUserBaseInfo")).Text(core::RequestEnding::OneBreak);
}

QString ReceivedSmsRequest(const QString& target)
{
    return shell::UserRequest(QStringLiteral("ReceiveSmsMo")).Field(u"TargetLoginName", target).Text(core::RequestEnding::OneBreak);
}

QString DeleteReceivedRequest(const QString& id, bool clearAll)
{
    // The Id is sent even when empty; ClearAll goes as the text "true" or "false".
    return shell::UserRequest(QStringLiteral("DeleteSmsMo"))
        .Field(u"Id", id)
        .Field(u"ClearAll", clearAll ? QStringLiteral("true") : QStringLiteral("false"))
        .Text(core::RequestEnding::OneBreak);
}

const QStringList& ReceivedRecordFields()
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& fields = *new QStringList{QStringLiteral("Id"), QStringLiteral("Context"), QStringLiteral("Sim"),
                                                 QStringLiteral("MoTime"), QStringLiteral("ReadFlag")};
    return fields;
}

RecordReply FetchRecords(const QString& request, const QString& itemName, const QStringList& fields)
{
    return ReadRecords(core::CallApi(request), itemName, fields);
}

RecordReply ReadRecords(const core::ApiReply& reply, const QString& itemName, const QStringList& fields)
{
    RecordReply result;
    // Without a reply there are no rows, and no error text either.
    if (!reply.Sent())
        return result;
    if (!reply.Parsed()) {
        result.outcome = RecordReply::Outcome::Unreadable;
        return result;
    }
    // A refusal keeps errorDesc and forceQuit for FailureText and the callers.
    if (!reply.Ok()) {
        result.outcome = RecordReply::Outcome::Refused;
        result.errorDesc = reply.ErrorDesc();
        result.forceQuit = reply.IsForceQuit();
        return result;
    }
    result.outcome = RecordReply::Outcome::Ok;
    // One row per item named itemName, in reply order. Each row has exactly one entry per field.
    for (const core::XmlNode* item : reply.Items(itemName)) {
        QStringList row;
        row.reserve(fields.size());
        for (const QString& field : fields)
            row << item->GetChildText(field).trimmed();
        result.rows.push_back(std::move(row));
    }
    return result;
}

QStringList FetchSubAccountNames()
{
    // One field, so each row holds only the LoginName, at index 0.
    const RecordReply reply = FetchRecords(SubAccountsRequest(), QStringLiteral("CpyUser"), {QStringLiteral("LoginName")});
    QStringList names;
    // An unreadable reply was logged by the reader; a refusal passes in silence.
    if (reply.outcome == RecordReply::Outcome::NoReply)
        QLOG_ERROR("GetCpyUserBaseInfo got no reply; the sub-account list stays empty.");
    // Unreadable and Refused replies also end here with an empty list.
    if (!reply.Ok())
        return names;
    for (const QStringList& row : reply.rows)
        names << row.value(0);
    return names;
}

} // namespace accounts
