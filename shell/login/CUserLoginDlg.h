#pragma once
// The login window ("loginwin_win"): company, user, password, carrier, the proxy panel and the
// links of the installation. Its login button runs the whole Login exchange on the UI thread,
// fills the login globals (LoginGlobals.h) and ends the dialog with m_bLoginOk = 1, or, when the
// service expects another client version, installs the update package and ends with 0.
#include "platform/ui/Marshal.h"
#include "platform/ui/SkinDialog.h"
#include "shell/config/LocalConfig.h"
#include "shell/dialogs/CProgressGifDlg.h"

#include <QString>

#include <mutex>

namespace shell {

class CTaskThread;

class CUserLoginDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CUserLoginDlg)
public:
    // Every edit of the window takes at most this many typed characters.
    static constexpr int kEditLimit = 20;

    CUserLoginDlg();
    ~CUserLoginDlg() override;

    int OnBtnLogin(platform::skin::SkinControl* control = nullptr, intptr_t first = 0, intptr_t second = 0);
    int OnBtnProxySet(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int SaveLoginProxyPanel(platform::skin::SkinControl* control = nullptr, intptr_t first = 0, intptr_t second = 0);
    int ShowCarrierList(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBtnReg(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBtnUserActive(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBtnWeb(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
    int OnBtnFindPwd(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    // Shows the picture at `path` as the banner (any thread).
    void ShowLoginBanner(const QString& path);

    // Branding switch and the addresses of the two branding pictures, handed over by the start-up
    // thread from its version reply (on the UI thread); read and written under m_bannerMutex.
    std::mutex m_bannerMutex;
    QString m_strStartBanner;
    QString m_strTopRightBanner;
    QString m_strLoginBanner;

    int m_bLoginOk = 0; // 1 once a Login reply had Code "0"; 0 again when the update takes over

    platform::skin::SkinControl* m_pRememberPwd = nullptr;
    platform::skin::SkinControl* m_pProxyRememberPwd = nullptr;
    platform::skin::SkinControl* m_pProxyNeedAuth = nullptr;
    platform::skin::SkinControl* m_pProxyPwd = nullptr;
    platform::skin::SkinControl* m_pProxyIp = nullptr;
    platform::skin::SkinControl* m_pProxyPort = nullptr;
    platform::skin::SkinControl* m_pProxyUser = nullptr;
    platform::skin::SkinControl* m_pServer = nullptr;
    platform::skin::SkinControl* m_pCpyName = nullptr;
    platform::skin::SkinControl* m_pUserName = nullptr;
    platform::skin::SkinControl* m_pPwd = nullptr;
    platform::skin::SkinControl* m_pBtnLogin = nullptr;
    platform::skin::SkinControl* m_pBtnProxySet = nullptr;
    platform::skin::SkinControl* m_pBtnReg = nullptr;
    platform::skin::SkinControl* m_pBtnUserActive = nullptr;
    platform::skin::SkinControl* m_pBtnFindPwd = nullptr;
    platform::skin::SkinControl* m_pBtnWeb = nullptr;

    QString m_strFreeRegUrl;
    QString m_strActiveUrl;
    QString m_strFindPwdUrl;

    CProgressGifDlg m_dlgBusy;           // busy dialog of the update install
    CTaskThread* m_pTaskThread = nullptr; // the update-install task
    // Cancelled when the window goes: the start-up thread's hand-overs are dropped from then on.
    platform::ui::CancelToken m_windowGone;

    // The maker's web site, opened by "btn_loginwin_web".
    static QString MakerWebSite();

protected:
    int OnCreate() override;
    void OnDestroy() override;
    bool PreTranslateKey(QKeyEvent* event) override;

private:
    // Step 13 of the creation: the start-up thread (version check, carrier servers, banners).
    void StartVersionCheckThread();
    // Step 20 of the login: the service expects another version; the update package installs.
    void InstallUpdatePackage();
    // The proxy panel shows the configuration's proxy and `password` (its box ticked when remembered).
    void ShowProxyPanel(const ConfigValues& cfg, const QString& password, bool remembered);
    void MoveTabFocus();
    void PressEnter();
    QString Text(platform::skin::SkinControl* control) const;
};

} // namespace shell
