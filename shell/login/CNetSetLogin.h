#pragma once
// The proxy settings dialog ("netSet_win") opened from the login window: shows the proxy keys of
// the configuration and writes them back. The login reads them at its next attempt.
#include "platform/ui/SkinDialog.h"

namespace shell {

class CNetSetLogin : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CNetSetLogin)
public:
    static constexpr int kEditLimit = 20;

    CNetSetLogin() = default;

    // The OK button: 0, or -1 when the configuration cannot be read (the dialog stays open).
    int SaveProxySettings(platform::skin::SkinControl* control = nullptr, intptr_t first = 0, intptr_t second = 0);

    platform::skin::SkinControl* m_pRememberPwd = nullptr;
    platform::skin::SkinControl* m_pNeedAuth = nullptr;
    platform::skin::SkinControl* m_pPwd = nullptr;
    platform::skin::SkinControl* m_pIp = nullptr;
    platform::skin::SkinControl* m_pPort = nullptr;
    platform::skin::SkinControl* m_pUser = nullptr;
    platform::skin::SkinControl* m_pBtnOk = nullptr;
    platform::skin::SkinControl* m_pBtnCancel = nullptr;
    bool m_bSaved = false; // the settings were written (the login window then shows them)

protected:
    int OnCreate() override;
    void OnOK() override;
    bool PreTranslateKey(QKeyEvent* event) override;
};

} // namespace shell
