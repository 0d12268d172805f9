#pragma once
// The requests of the record pages (sent reports, timed batches, their deletes, the company's
// sub-accounts) and what their replies hold. Each call sends the request uncompressed and
// blocks the calling thread (the record tasks call them on their worker).
#include <QString>
#include <QStringList>

#include <vector>

namespace core {
class ApiReply;
}

namespace accounts {

struct RecordReply {
    enum class Outcome { Ok, NoReply, Unreadable, Refused };
    Outcome outcome = Outcome::NoReply;
    bool forceQuit = false;  // Refused with a Code of 50 to 53
    QString errorDesc;       // Refused: the service's errorDesc, as it came
    // Ok: per item child (name in any letter case; other children skipped) the asked fields, in
    // the order asked, trimmed. A missing one is empty.
    std::vector<QStringList> rows;

    bool Ok() const { return outcome == Outcome::Ok; }
    // "<action>失败，原因：<why>": the errorDesc, "网络故障" without a reply, "返回数据无法解析"
    // for a reply that does not parse. Empty when Ok.
    QString FailureText(const QString& action) const;
};

// Which sent reports: SMS ("GetSendReports") or colour messages ("GetSendMmsReports").
enum class SentKind { Sms, Color };

// The fields of one "SendRecord" of each list, in the order the pages read them.
const QStringList& SentRecordFields(SentKind kind);
const QStringList& TimedRecordFields();

// Request texts. Every value is escaped by the request builder.
QString SentReportsRequest(SentKind kind, const QString& target, const QString& startDate,
                           const QString& endDate, const QString& keyword);
QString TimedReportsRequest(const QString& target);
QString DeleteRecordRequest(const QString& apiType, const QString& sendId);
QString SubAccountsRequest();
// "ReceiveSmsMo" of `target`; "DeleteSmsMo" of one message (ClearAll "false") or, with an empty
// id and `clearAll`, of all (ClearAll "true").
QString ReceivedSmsRequest(const QString& target);
QString DeleteReceivedRequest(const QString& id, bool clearAll);
// The fields of one received "Record", in the order the page reads them.
const QStringList& ReceivedRecordFields();

// Sends `request` and takes `fields` of every `itemName` child.
RecordReply FetchRecords(const QString& request, const QString& itemName, const QStringList& fields);
// The same for a reply already read.
RecordReply ReadRecords(const core::ApiReply& reply, const QString& itemName, const QStringList& fields);

// The login names of the company's accounts ("CpyUser" children); failures give an empty list
// and are logged.
QStringList FetchSubAccountNames();

} // namespace accounts
