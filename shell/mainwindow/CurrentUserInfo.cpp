/*
 * Asks the service for the logged-in account's name, expiry and balance, and writes them into the
 * main window's three header links. The task path works from the task thread through the context's
 * UI hand-over, and the refresh path works directly on the UI thread. Both share the link lookup,
 * the reply reading and the header update. Both give up quietly when a link is missing or the
 * reply was not sent or parsed, and show a message box for a failure reply. Logout is sent from a
 * separate thread bounded by kLogoutReplyWait.
 */
#include "shell/mainwindow/CurrentUserInfo.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTransport.h"
#include "core/net/ApiTypes.h"
#include "core/net/TransferAbort.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/login/UserRequest.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace shell {

using platform::skin::SkinControl;

namespace {

// The three header links. Complete is false when any of them is missing from the skin, and each
// display step checks it before writing.
struct HeaderLinks {
    SkinControl* userName = nullptr;
    SkinControl* surplus = nullptr;
    SkinControl* valid = nullptr;
    bool Complete() const { return userName && surplus && valid; }
};

HeaderLinks FindHeaderLinks(const CMainFrame* frame)
{
    if (!frame)
        return {};
    return {frame->FindControl(QStringLiteral("link_username")), frame->FindControl(QStringLiteral("link_surplus")),
            frame->FindControl(QStringLiteral("link_valid"))};
}

// A function-local static holding the step set by SetAfterUserInfoStep, shared by every run of the
// task. An empty function means there is no step.
std::function<void(const TaskContext&)>& AfterUserInfoStep()
{
    static std::function<void(const TaskContext&)> step;
    return step;
}

void SetAndRedraw(SkinControl* control, const QString& text)
{
    control->SetText(text);
    control->Redraw();
}

// What a GetAccountInfo reply brings for the header.
struct UserInfo {
    QString loginedName, expireTime, balance;
};

UserInfo ReadUserInfo(const core::ApiReply& reply)
{
    return {reply.Field(u"LoginedName"), reply.Field(u"ExpireTime"), reply.Field(u"BalanceCount")};
}

// UI thread.
void ShowUserInfo(CMainFrame* frame, const UserInfo& info)
{
    const HeaderLinks links = FindHeaderLinks(frame);
    if (!frame || !links.Complete())
        return;
    frame->m_strLoginedName = info.loginedName;
    // The first link combines the company nickname with the reply's LoginedName: for example,
    // nickname "A" and name "u1" give 当前用户:A[u1].
    SetAndRedraw(links.userName, QStringLiteral("当前用户:%1[%2]").arg(g_strCpyNickname.Value(), info.loginedName));
    SetAndRedraw(links.valid, QStringLiteral("余额有效期:%1").arg(info.expireTime));
    SetAndRedraw(links.surplus, QStringLiteral("账户余额:%1").arg(info.balance));
}

core::ApiReply AskUserInfo()
{
    return core::CallApi(UserRequest(core::ApiType::GetAccountInfo).Text());
}

} // namespace

void FetchCurrentUserInfo(const TaskContext& ctx)
{
    bool complete = false;
    // The links are checked on the UI thread before any request, so nothing is sent for a header
    // that cannot show it. A false return from RunOnUi also ends the call here.
    if (!ctx.RunOnUi([&ctx, &complete] { complete = FindHeaderLinks(ctx.Frame()).Complete(); }) || !complete)
        return;

    const core::ApiReply reply = AskUserInfo();
    if (!reply.Sent() || !reply.Parsed())
        return;

    if (!reply.Ok()) {
        const QString text = reply.FailureText(u"获取当前用户信息");
        const bool forceQuit = reply.IsForceQuit();
        // The text and flag are captured by value, so the hand-over does not depend on the reply
        // object.
        ctx.RunOnUi([text, forceQuit] { ShowMessageAndWait(text, forceQuit); });
        return;
    }
    const UserInfo info = ReadUserInfo(reply);
    // ShowUserInfo looks the links up again on the UI thread, so a header that has lost a link
    // since the first check is left alone.
    ctx.RunOnUi([&ctx, info] { ShowUserInfo(ctx.Frame(), info); });
}

void RefreshCurrentUserInfo(CMainFrame& frame)
{
    // This follows the same order as the task path without the hand-overs: links, request, send
    // and parse checks, then either the failure box or the header.
    if (!FindHeaderLinks(&frame).Complete())
        return;
    const core::ApiReply reply = AskUserInfo();
    if (!reply.Sent() || !reply.Parsed())
        return;
    if (!reply.Ok()) {
        ShowMessageAndWait(reply.FailureText(u"获取当前用户信息"), reply.IsForceQuit());
        return;
    }
    ShowUserInfo(&frame, ReadUserInfo(reply));
}

void RequestLogout()
{
    const QString text = UserRequest(core::ApiType::Logout).Text();
    const core::ApiSession session = core::ApiSession::FromGlobals();
    // Sent on a thread of its own, so that a service holding its answer holds the window no longer
    // than the bound: then the transfer is aborted (which also skips the fallback server).
    auto abort = std::make_shared<core::TransferAbort>();
    std::promise<void> answered;
    std::future<void> answer = answered.get_future();
    try {
        // The promise is moved into the thread, which sets it once SendApiRequest returns. The
        // abort handle is shared so that this thread can end the transfer.
        std::thread sender([text, session, abort, answered = std::move(answered)]() mutable {
            const core::ScopedTransferAbort scope(abort);
            core::SendApiRequest(text, false, session);
            answered.set_value();
        });
        // With kLogoutReplyWait at 1000 ms, a reply that would take 3 s is aborted after 1 s. The
        // join still waits for the sender to come back from the aborted transfer.
        if (answer.wait_for(kLogoutReplyWait) != std::future_status::ready)
            abort->Abort();
        sender.join();
    } catch (const std::system_error&) {
        QLOG_ERROR("CreateThread is failed.");
    }
}

void RegisterCurrentUserInfoTask()
{
    SetTaskBody(kTaskGetCurLoginUserInfo, [](TaskContext& ctx) {
        bool hasWindow = false;
        // Without a main frame or skin window the body returns -1 and sends nothing. Otherwise it
        // runs the header fetch, then the registered step, and returns 0.
        ctx.RunOnUi([&ctx, &hasWindow] { hasWindow = ctx.Frame() && ctx.Frame()->GetSkinWindow(); });
        if (!hasWindow)
            return -1;
        FetchCurrentUserInfo(ctx);
        if (const auto& after = AfterUserInfoStep())
            after(ctx);
        return 0;
    });
}

void SetAfterUserInfoStep(std::function<void(const TaskContext&)> step)
{
    AfterUserInfoStep() = std::move(step);
}

} // namespace shell
