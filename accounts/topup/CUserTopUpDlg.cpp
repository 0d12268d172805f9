/*
 * A prepaid-card top-up dialog. OnCreate attaches the skin and limits both edits. The confirm
 * button and Enter both run TopUpByCard, which checks the two texts, sends one Mobicarte request
 * and tells the answer. m_onToppedUp, set by OpenTopUpDialog, asks for the window's balances again
 * after an accepted or unreadable answer.
 */
#include "accounts/topup/CUserTopUpDlg.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "messaging/SendTypes.h"
#include "platform/ui/TypedTextLimit.h"
#include "accounts/settings/SettingsSupport.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/login/UserRequest.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// Rows map a control name and event to a handler; the null row ends the table.
const platform::ui::SkinEventRow<CUserTopUpDlg> CUserTopUpDlg::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CUserTopUpDlg::TopUpByCard},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CUserTopUpDlg::OnBtnCloseWin},
    {nullptr, 0, nullptr},
};

namespace {

// The card may have been spent although the reply cannot be read: the user is told to look.
const QString kUnreadableReply = QStringLiteral("无法读取服务器的应答，请稍后查看余额确认是否充值成功！");

} // namespace

int CUserTopUpDlg::OnCreate()
{
    AttachSkin(QStringLiteral("usertopup_win"));
    // A missing edit is simply left without a limit.
    if (SkinControl* card = FindControl(QStringLiteral("edit_usertopup_cardid")))
        platform::ui::LimitTypedText(card->GetEditHwnd(), kCardTextLimit);
    if (SkinControl* password = FindControl(QStringLiteral("edit_usertopup_cardpwd"))) {
        platform::ui::LimitTypedText(password->GetEditHwnd(), kCardTextLimit);
        platform::ui::ShowAsPassword(password->GetEditHwnd());
    }
    return 0;
}

int CUserTopUpDlg::TopUpByCard(SkinControl*, intptr_t, intptr_t)
{
    const auto trimmedText = [this](const char* name) {
        SkinControl* control = FindControl(QString::fromLatin1(name));
        return control ? control->GetText().trimmed() : QString();
    };
    const QString card = trimmedText("edit_usertopup_cardid");
    // Held only for the request: never kept, logged or shown.
    const QString password = trimmedText("edit_usertopup_cardpwd");
    // The texts are trimmed first, so one made only of spaces counts as empty and nothing is sent.
    if (card.isEmpty() || password.isEmpty()) {
        ShowSettingsMessage(QStringLiteral("充值卡信息不全，请调整！"));
        return 0;
    }
    const core::ApiReply reply = core::CallApi(shell::UserRequest(core::ApiType::Mobicarte)
                                                   .Field(u"PrepaidCard", card)
                                                   .Field(u"PrepaidCardPWD", password)
                                                   .Text(core::RequestEnding::OneBreak));
    // A reply that never came changes nothing, so the balances are not asked for.
    if (!reply.Sent())
        ShowSettingsMessage(QStringLiteral("充值请求失败，请重试！"));
    else if (!reply.Parsed()) {
        ShowSettingsMessage(kUnreadableReply);
        // The card may have been spent: the balances the window shows are asked for again.
        if (m_onToppedUp)
            m_onToppedUp();
    } else if (reply.Ok()) {
        ShowSettingsMessage(QStringLiteral("充值成功"));
        if (m_onToppedUp)
            m_onToppedUp();
    } else
        ShowSettingsMessage(QStringLiteral("充值失败，原因：%1").arg(reply.ErrorDesc().trimmed()), reply.IsForceQuit());
    return 0;
}

int OpenTopUpDialog(shell::CMainFrame& frame)
{
    CUserTopUpDlg dialog;
    // The callback holds the frame by reference, which lasts as long as the dialog runs modally
    // inside this call.
    dialog.m_onToppedUp = [&frame] { messaging::ShowNewBalances(frame); };
    dialog.DoModal();
    return 0;
}

} // namespace accounts
