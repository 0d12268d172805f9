/*
 * Turns the reply to one sub-account change into a single message box and an outcome for the
 * caller. The checks run in a fixed order (sent, parsed, accepted), so each later test only sees
 * replies that passed the earlier ones.
 */
#include "accounts/subaccounts/ChildAccountChange.h"

#include "accounts/settings/SettingsSupport.h"
#include "core/net/ApiReply.h"

namespace accounts {

QString UnreadableChangeText()
{
    return QStringLiteral("无法读取服务器的应答，请刷新后查看是否已生效！");
}

ChangeOutcome TellChildAccountChange(const core::ApiReply& answer, const QString& action, const QString& noReplyText,
                                     bool quietDone)
{
    if (!answer.Sent()) {
        ShowSettingsMessage(noReplyText);
        return ChangeOutcome::NoReply;
    }
    if (!answer.Parsed()) {
        ShowSettingsMessage(UnreadableChangeText()); // the reader logged it
        return ChangeOutcome::Unreadable;
    }
    if (!answer.Ok()) {
        ShowSettingsMessage(answer.FailureText(action), answer.IsForceQuit());
        return ChangeOutcome::Refused;
    }
    // With quietDone, a Done outcome shows nothing and the caller tells of the success itself.
    if (!quietDone)
        ShowSettingsMessage(action + QStringLiteral("成功"));
    return ChangeOutcome::Done;
}

} // namespace accounts
