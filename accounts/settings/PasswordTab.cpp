// Tab 1 of the settings dialog: the login password change and the tab's Tab-key chain. The
// passwords live in their edits only: no member, log line or message holds them.
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "accounts/settings/CompanyInfoRequests.h"
#include "accounts/settings/FocusChain.h"
#include "accounts/settings/PasswordRules.h"
#include "accounts/settings/SettingsSupport.h"
#include "core/net/ApiReply.h"

namespace accounts {

using platform::skin::SkinControl;

void CSmsSystemSetDlg::ApplyPassword()
{
    if (!m_pPwdOld || !m_pPwdNew || !m_pPwdNewTrue)
        return;
    core::ApiReply answer;
    {
        const QString oldPassword = m_pPwdOld->GetText();
        const QString newPassword = m_pPwdNew->GetText();
        const QString refusal = CheckPasswordChange(oldPassword, newPassword, m_pPwdNewTrue->GetText());
        if (!refusal.isEmpty()) {
            ShowSettingsMessage(refusal);
            return;
        }
        QString request = ChangePasswordText(oldPassword, newPassword);
        answer = core::CallApi(request);
        request.fill(QChar(u'\0')); // the text held both passwords
    }
    TellChangeResult(answer, QStringLiteral("密码修改"));
}

bool CSmsSystemSetDlg::CyclePasswordFocus()
{
    if (!m_pPwdOld || !m_pPwdNew || !m_pPwdNewTrue)
        return false;
    StepFocusChain(GetSkinWindow(), {{ChainKind::Edit, m_pPwdOld, nullptr},
                                     {ChainKind::Edit, m_pPwdNew, nullptr},
                                     {ChainKind::Edit, m_pPwdNewTrue, nullptr},
                                     {ChainKind::Button, m_pBtnTrue, nullptr},
                                     {ChainKind::Button, m_pBtnCloseWin, nullptr}});
    return true;
}

} // namespace accounts
