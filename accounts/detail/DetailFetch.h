#pragma once
// One page of a sent or timed batch, asked of the service: the request every detail dialog
// sends (GetSendDetails, GetSendMmsDetails, GetWaitSendDetail) and what its reply holds.
// Runs on the calling thread and blocks it for the request.
#include <QString>
#include <QStringList>

#include <vector>

namespace accounts {

struct DetailPage {
    enum class Outcome { Ok, NoReply, Unreadable, Refused };
    Outcome outcome = Outcome::NoReply;
    bool forceQuit = false;   // Refused with a Code of 50 to 53
    QString failureText;      // Refused: "获取失败，原因：<errorDesc>"
    // Ok: the page texts, the root's Subject and SendTime, and per "Batch" child (name in any
    // letter case; other children skipped) the asked fields, in the order asked. Values are
    // trimmed; a missing one is empty.
    QString curPage, totalPages, pageSize;
    QString subject, sendTime;
    std::vector<QStringList> rows;

    bool Ok() const { return outcome == Outcome::Ok; }
};

// <Request><accessToken/><APIType/><LoginedUid/><SendId/><CurPage/><PageSize/></Request>\r\n
QString DetailPageRequest(const QString& apiType, const QString& sendId, const QString& page,
                          const QString& pageSize);

// Sends the request uncompressed and reads the reply, taking `itemFields` of every Batch child.
DetailPage FetchDetailPage(const QString& apiType, const QString& sendId, const QString& page,
                           const QString& pageSize, const QStringList& itemFields);

// What the user is told when a page could not be fetched: "获取失败，原因：网络故障" without a
// reply, "获取失败，原因：无法读取服务器的应答" for a reply that does not parse,
// "获取失败，原因：<errorDesc>" when the service refused (force-quit for 50-53).
void ShowDetailFetchFailure(const DetailPage& page);

} // namespace accounts
