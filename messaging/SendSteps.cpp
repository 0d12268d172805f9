// The steps both sends share.
#include "messaging/SendSteps.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/time/Clock.h"
#include "core/util/Guid.h"
#include "messaging/SendPages.h"
#include "messaging/SmsSend.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/TaskStarter.h"

namespace messaging {

bool AskYesNo(const SendPages& pages, const QString& question)
{
    shell::CShowMsgDlg box(question, false, pages.Frame().GetHwnd());
    box.DoModal();
    return box.m_nResult == 1;
}

bool ConfirmQuietPeriod(const SendPages& pages)
{
    const QString now = core::CurrentClock().Now().toString(QStringLiteral("HH:mm"));
    if (!IsQuietTime(now, shell::g_strDoNotDisturbTime.Value()))
        return true;
    return AskYesNo(pages,
                    QStringLiteral("现在是免打扰时间段，您的短信可能会延时到下一个开放时间段，请确认是否继续提交？"));
}

int StartSendTask(SendPages& pages, const char16_t* taskName)
{
    shell::CMainFrame& frame = pages.Frame();
    shell::TaskStartRequest request;
    request.name = QString::fromUtf16(taskName);
    request.owner = &frame;
    request.busy = shell::BusyDialogPort(&frame.m_dlgBusy);
    request.hasSkinWindow = [&frame] { return frame.GetSkinWindow() != nullptr; };
    frame.m_dlgBusy.m_strGifName = QStringLiteral("sending.gif");
    const shell::TaskStartOutcome outcome = shell::RunTaskStarter(frame.m_pTaskThread, request);
    return outcome == shell::TaskStartOutcome::StartFailed || outcome == shell::TaskStartOutcome::NoSkinWindow ? -1 : 0;
}

QString NewBatchNo()
{
    QString batchNo = core::GetNewGuidStr();
    if (batchNo.isEmpty())
        QLOG_ERROR("Create New Guid Failed.");
    return batchNo;
}

QString SendCountsText(const core::ApiReply& reply)
{
    return QStringLiteral("发送完成，此次成功发送%1条，失败%2条；\r\n共计费：%3")
        .arg(reply.Field(u"SuccessCount").trimmed(), reply.Field(u"FailCount").trimmed(),
             reply.Field(u"PayCount").trimmed());
}

QString UnreadableReplyText()
{
    return QStringLiteral("无法读取服务器的应答，请先查看发送记录再重新发送！");
}

QString UnreadableBlacklistText()
{
    return QStringLiteral("读取本地黑名单失败，本次未发送！");
}

} // namespace messaging
