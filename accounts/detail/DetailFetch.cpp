/*
 * Builds the page request, turns the service's reply into a DetailPage, and tells the user why a
 * fetch failed. FetchDetailPage checks the reply in order (sent, parsed, accepted); the first
 * failing step sets the outcome and returns with empty page texts and rows. ShowDetailFetchFailure
 * maps that outcome to a message.
 */
#include "accounts/detail/DetailFetch.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/login/UserRequest.h"

namespace accounts {

QString DetailPageRequest(const QString& apiType, const QString& sendId, const QString& page,
                          const QString& pageSize)
{
    return shell::UserRequest(apiType)
        .Field(u"SendId", sendId)
        .Field(u"CurPage", page)
        .Field(u"PageSize", pageSize)
        .Text(core::RequestEnding::OneBreak);
}

DetailPage FetchDetailPage(const QString& apiType, const QString& sendId, const QString& page,
                           const QString& pageSize, const QStringList& itemFields)
{
    DetailPage result;
    const core::ApiReply reply = core::CallApi(DetailPageRequest(apiType, sendId, page, pageSize));
    if (!reply.Sent()) {
        result.outcome = DetailPage::Outcome::NoReply;
        return result;
    }
    if (!reply.Parsed()) {
        result.outcome = DetailPage::Outcome::Unreadable;
        return result;
    }
    if (!reply.Ok()) {
        result.outcome = DetailPage::Outcome::Refused;
        // The refusal text and the force-quit flag come from the reply; only this outcome sets
        // them.
        result.failureText = reply.FailureText(u"获取");
        result.forceQuit = reply.IsForceQuit();
        return result;
    }
    result.outcome = DetailPage::Outcome::Ok;
    result.curPage = reply.Field(u"CurPage").trimmed();
    result.totalPages = reply.Field(u"TotalPage").trimmed();
    result.pageSize = reply.Field(u"PageSize").trimmed();
    result.subject = reply.Field(u"Subject").trimmed();
    result.sendTime = reply.Field(u"SendTime").trimmed();
    // Each Batch item becomes one row holding the asked fields in the asked order, so RowCells can
    // index by position.
    for (const core::XmlNode* batch : reply.Items(u"Batch")) {
        QStringList row;
        row.reserve(itemFields.size());
        for (const QString& field : itemFields)
            row << batch->GetChildText(field).trimmed();
        result.rows.push_back(std::move(row));
    }
    return result;
}

void ShowDetailFetchFailure(const DetailPage& page)
{
    QString text;
    switch (page.outcome) {
    case DetailPage::Outcome::Refused:
        text = page.failureText;
        break;
    case DetailPage::Outcome::Unreadable:
        text = QStringLiteral("获取失败，原因：无法读取服务器的应答");
        break;
    case DetailPage::Outcome::NoReply:
    // Ok shares the network text so that every outcome yields a message; LoadPage calls this only
    // after a failure.
    case DetailPage::Outcome::Ok:
        text = QStringLiteral("获取失败，原因：网络故障");
        break;
    }
    shell::ShowMessageAndWait(text, page.forceQuit);
}

} // namespace accounts
