/*
 * Runs the proxy settings dialog. OnCreate finds the skin's controls and fills them from the local
 * configuration. SaveProxySettings writes the trimmed texts and both boxes back through
 * SaveProxyConfig, and OnOK and PreTranslateKey route Enter and Tab among the controls. A
 * successful save also stores the typed password in g_strProxyPwdOfThisRun and sets m_bSaved,
 * which the opener reads once DoModal returns. A control pointer stays null when the skin lacks
 * that control, so each use checks it first.
 */
#include "shell/login/CNetSetLogin.h"

#include "core/log/Logger.h"
#include "platform/ui/TypedTextLimit.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/config/RememberedPasswords.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/login/LoginGlobals.h"
#include "shell/login/ProxySettingsSave.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include <array>

namespace shell {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

// Clicks on the OK and cancel buttons, matched by control name; the all-null row ends the table.
const platform::ui::SkinEventRow<CNetSetLogin> CNetSetLogin::kSkinEventMap[] = {
    {u"btn_netSet_True", SKIN_EVENT_CLICK, &CNetSetLogin::SaveProxySettings},
    {u"btn_netSet_Cancle", SKIN_EVENT_CLICK, &CNetSetLogin::OnBtnCloseWin},
    {nullptr, 0, nullptr},
};

int CNetSetLogin::OnCreate()
{
    AttachSkin(QStringLiteral("netSet_win"));
    if (!GetSkinWindow())
        return 0;
    m_pRememberPwd = FindControl(QStringLiteral("checkbox_netSet_proxyset_remeberpwd"));
    m_pNeedAuth = FindControl(QStringLiteral("checkbox_netSet_proxyset_needauth"));
    m_pPwd = FindControl(QStringLiteral("edit_netSet_proxyset_pwd"));
    m_pIp = FindControl(QStringLiteral("edit_netSet_proxyset_ip"));
    m_pPort = FindControl(QStringLiteral("edit_netSet_proxyset_port"));
    m_pUser = FindControl(QStringLiteral("edit_netSet_proxyset_user"));
    m_pBtnOk = FindControl(QStringLiteral("btn_netSet_True"));
    m_pBtnCancel = FindControl(QStringLiteral("btn_netSet_Cancle"));
    // Each edit that was found gets the typing limit kEditLimit (20); a missing edit is skipped.
    for (SkinControl* edit : {m_pPwd, m_pIp, m_pPort, m_pUser}) {
        if (edit)
            platform::ui::LimitTypedText(edit->GetEditHwnd(), kEditLimit);
    }
    if (auto* line = m_pPwd ? qobject_cast<QLineEdit*>(m_pPwd->GetEditHwnd()) : nullptr)
        line->setEchoMode(QLineEdit::Password);
    // Both buttons are required; without them creation fails with -1 before the configuration is
    // read.
    if (!m_pBtnOk || !m_pBtnCancel)
        return -1;

    if (!QFileInfo::exists(g_strLocalConfFile)) {
        CShowMsgDlg box(QStringLiteral("登录失败，原因：本地配置文件不存在，请与供应商联系！"));
        box.DoModal();
        return -1;
    }
    ConfigValues cfg;
    // An unreadable configuration fails creation with no message, unlike a missing file.
    if (!ReadLocalConfig(g_strLocalConfFile, cfg))
        return -1;
    const auto fill = [](SkinControl* control, const QString& text) {
        if (control)
            control->SetText(text);
    };
    fill(m_pIp, cfg.Text(ConfigKey::ProxyIp));
    fill(m_pPort, cfg.Text(ConfigKey::ProxyPort));
    fill(m_pUser, cfg.Text(ConfigKey::ProxyUserName));
    // The password saved earlier in this run, else the remembered one; only a remembered one
    // ticks the box.
    const QString remembered = RememberedProxyPassword(cfg);
    const QString ofThisRun = g_strProxyPwdOfThisRun.Value();
    // For example, with nothing saved this run and "abc" remembered, the edit shows "abc" and the
    // box is ticked. With "x" saved this run and nothing remembered, it shows "x" and the box
    // stays as the skin drew it.
    if (!ofThisRun.isEmpty() || !remembered.isEmpty())
        fill(m_pPwd, ofThisRun.isEmpty() ? remembered : ofThisRun);
    if (m_pRememberPwd && !remembered.isEmpty())
        m_pRememberPwd->SetChecked(true);
    if (m_pNeedAuth && cfg.Flag(ConfigKey::NeedProxyCert))
        m_pNeedAuth->SetChecked(true);
    return 0;
}

int CNetSetLogin::SaveProxySettings(SkinControl*, intptr_t, intptr_t)
{
    // Without a skin window there are no texts to read, so the dialog closes and m_bSaved stays
    // false.
    if (!GetSkinWindow()) {
        CloseSkinWindow();
        return 0;
    }
    const auto text = [](SkinControl* control) { return control ? control->GetText().trimmed() : QString(); };
    ProxySettings settings;
    settings.ip = text(m_pIp);
    settings.port = text(m_pPort);
    settings.user = text(m_pUser);
    settings.password = text(m_pPwd);
    // A checkbox counts as ticked only when it exists and is checked.
    settings.rememberPassword = m_pRememberPwd && m_pRememberPwd->IsChecked();
    settings.needAuth = m_pNeedAuth && m_pNeedAuth->IsChecked();
    QLOG_INFO("g_strLocalConfFile is %s", qUtf8Printable(g_strLocalConfFile));
    ConfigValues cfg;
    // Returns -1 with no message when the configuration cannot be read; the dialog stays open with
    // the typed values.
    if (!ReadLocalConfig(g_strLocalConfFile, cfg))
        return -1;
    if (SaveProxyConfig(g_strLocalConfFile, cfg, settings) != ConfigWriteResult::Saved) {
        // Said plainly, and the dialog stays open with what was typed.
        CShowMsgDlg box(QStringLiteral("代理设置保存失败，请重试！"));
        box.DoModal();
        return 0;
    }
    // Remembered or not, the logins of this run use it.
    g_strProxyPwdOfThisRun = settings.password;
    // m_bSaved is set only here, after the write succeeded, so a cancel or a failed save leaves it
    // false.
    m_bSaved = true;
    CloseSkinWindow();
    return 0;
}

void CNetSetLogin::OnOK()
{
    platform::skin::SkinWindow* window = GetSkinWindow();
    if (!window)
        return;
    SkinControl* frame = window->GetFocusControl();
    // Enter on a framed checkbox toggles it instead of saving. On the cancel button it closes
    // without saving. Anywhere else, an edit included, it saves.
    if (frame && (frame == m_pRememberPwd || frame == m_pNeedAuth)) {
        frame->SetChecked(!frame->IsChecked());
        frame->Redraw();
    } else if (frame && frame == m_pBtnCancel) {
        CloseSkinWindow();
    } else {
        SaveProxySettings();
    }
}

bool CNetSetLogin::PreTranslateKey(QKeyEvent* event)
{
    // Only Tab presses are taken; every other key goes on to the default handling.
    if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_Tab)
        return false;
    platform::skin::SkinWindow* window = GetSkinWindow();
    // If any ring control is missing, the Tab is swallowed and the focus does not move.
    if (!window || !m_pIp || !m_pPort || !m_pUser || !m_pPwd || !m_pNeedAuth || !m_pRememberPwd)
        return true;
    const std::array<SkinControl*, 8> ring = {m_pIp, m_pPort, m_pUser, m_pPwd,
                                              m_pNeedAuth, m_pRememberPwd, m_pBtnOk, m_pBtnCancel};
    // Where the focus is: the control with the frame, else the edit with the keyboard focus.
    SkinControl* current = window->GetFocusControl();
    if (std::find(ring.begin(), ring.end(), current) == ring.end()) {
        current = nullptr;
        QWidget* native = GetHwnd()->focusWidget();
        for (SkinControl* edit : {m_pIp, m_pPort, m_pUser, m_pPwd})
            if (native && native == edit->GetEditHwnd())
                current = edit;
    }
    // With no current control the focus starts at the IP edit. Otherwise it moves one step along
    // the ring and wraps: from the password edit (index 3) it goes to the need-auth box, and from
    // cancel (index 7) back to the IP edit.
    SkinControl* next = m_pIp;
    if (current) {
        const auto at = std::find(ring.begin(), ring.end(), current);
        next = (at + 1 == ring.end()) ? ring.front() : *(at + 1);
        current->SetFocusState(false);
    }
    next->SetFocusState(true);
    // Only controls with a native edit take the window's focus control; checkboxes and buttons get
    // just the frame.
    if (next->GetEditHwnd())
        window->SetFocusControl(next);
    return true;
}

} // namespace shell
