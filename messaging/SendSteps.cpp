// The steps both sends share.
#include "messaging/SendSteps.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/time/Clock.h"
#include "core/util/Guid.h"
#include "messaging/SendPages.h"
#include "messaging/SendTypes.h"
#include "messaging/SmsSend.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/mainwindow/CurrentUserInfo.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskStarter.h"

namespace messaging {

// Any result of the box other than 1 counts as "no", including closing it.
bool AskYesNo(const SendPages& pages, const QString& question)
{
    shell::CShowMsgDlg box(question, false, pages.Frame().GetHwnd());
    box.DoModal();
    return box.m_nResult == 1;
}

bool ConfirmQuietPeriod(const SendPages& pages)
{
    const QString now = core::CurrentClock().Now().toString(QStringLiteral("HH:mm"));
    // Outside the period nothing is asked and the send goes on. The period text itself is read by
    // IsQuietTime.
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
    // Only these two outcomes count as a failure. Any other outcome of the starter gives 0.
    return outcome == shell::TaskStartOutcome::StartFailed || outcome == shell::TaskStartOutcome::NoSkinWindow ? -1 : 0;
}

void CloseBusyAndShow(const shell::TaskContext& ctx, const std::function<void(SendPages&)>& show)
{
    // The busy dialog is closed before `show` is queued, so any message box that `show` opens does
    // not appear behind it.
    ctx.CloseBusy();
    ctx.RunOnUi([&] {
        if (shell::CMainFrame* frame = ctx.Frame())
            show(SendPagesOf(*frame));
    });
}

void SetSendTaskBody(QStringView name, SendTaskWork send, bool showTypes)
{
    shell::SetTaskBody(name, [send, showTypes](shell::TaskContext& ctx) {
        int sent = 0;
        const int result = send(ctx, &sent);
        // The header and the send types are only fetched again when `send` set its flag. For
        // example, a send that returned -1 with `sent` still 0 refreshes nothing. The result of
        // `send` is returned either way.
        if (sent) {
            shell::FetchCurrentUserInfo(ctx);
            if (showTypes)
                FetchAndShowSendTypes(ctx);
            else
                FetchSendTypes(ctx);
        }
        return result;
    });
}

QString NewBatchNo()
{
    QString batchNo = core::GetNewGuidStr();
    if (batchNo.isEmpty())
        QLOG_ERROR("Create New Guid Failed.");
    return batchNo;
}

SendOutcome JudgeSendReply(const core::ApiReply& reply)
{
    SendOutcome outcome;
    // If the request was never sent, the outcome stays NotSent, with ok false and no text.
    if (!reply.Sent())
        return outcome;
    if (!reply.Parsed()) {
        outcome.kind = SendOutcome::Kind::Unreadable;
        outcome.text = QStringLiteral("无法读取服务器的应答，请先查看发送记录再重新发送！");
        return outcome;
    }
    outcome.kind = SendOutcome::Kind::Answered;
    outcome.ok = reply.Ok();
    // Force-quit is only reported for a failed reply. The failure text is left to the sender.
    outcome.forceQuit = !outcome.ok && reply.IsForceQuit();
    if (outcome.ok)
        outcome.text = QStringLiteral("发送完成，此次成功发送%1条，失败%2条；\r\n共计费：%3")
                           .arg(reply.Field(u"SuccessCount").trimmed(), reply.Field(u"FailCount").trimmed(),
                                reply.Field(u"PayCount").trimmed());
    return outcome;
}

void WriteSentFlag(const SendOutcome& outcome, int* sent)
{
    // NotSent writes 0 and Answered writes 1. An unreadable reply leaves the caller's value
    // untouched, because the send may have been taken.
    if (outcome.kind != SendOutcome::Kind::Unreadable)
        *sent = outcome.kind == SendOutcome::Kind::Answered ? 1 : 0;
}

QString UnreadableBlacklistText()
{
    return QStringLiteral("读取本地黑名单失败，本次未发送！");
}

} // namespace messaging
