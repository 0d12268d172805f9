#include "accounts/settings/SettingsSupport.h"

#include "core/net/ApiReply.h"
#include "platform/skin/SkinControl.h"
#include "shell/dialogs/CShowMsgDlg.h"

#include <QWidget>

namespace accounts {

void ShowSettingsMessage(const QString& text, bool forceQuit)
{
    shell::ShowMessageAndWait(text, forceQuit);
}

void SetTextOf(platform::skin::SkinControl* control, const QString& text)
{
    if (control)
        control->SetText(text);
}

void TellChangeResult(const core::ApiReply& answer, const QString& action, const std::function<void()>& onDone)
{
    if (!answer.Sent()) {
        ShowSettingsMessage(action + QStringLiteral("请求失败！"));
    } else if (!answer.Parsed()) {
        // Logged by the reader; the user must not think nothing happened.
        ShowSettingsMessage(QStringLiteral("无法读取服务器的应答，请稍后查看修改是否已生效！"));
    } else if (answer.Ok()) {
        if (onDone)
            onDone();
        ShowSettingsMessage(action + QStringLiteral("成功！"));
    } else {
        ShowSettingsMessage(answer.FailureText(action), answer.IsForceQuit());
    }
}

void SetEditTextColour(QWidget* edit)
{
    // A widget's own style sheet outranks the window's, which sets every widget's colour.
    if (edit)
        edit->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80);"));
}

} // namespace accounts
