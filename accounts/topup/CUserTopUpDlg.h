#pragma once
// Tops the company account up with a prepaid card (skin window "usertopup_win"): the card's
// number and password go to the service, whose answer is shown; the dialog stays open with both
// texts after every answer. Enter sends like "充值"; Esc does nothing. UI thread.
#include "platform/ui/SkinDialog.h"

#include <functional>

namespace shell {
class CMainFrame;
}

namespace accounts {

class CUserTopUpDlg : public platform::ui::SkinDialog {
    QUILLET_SKIN_EVENT_MAP(CUserTopUpDlg)
public:
    // Both edits take at most this many typed characters.
    static constexpr int kCardTextLimit = 30;

    explicit CUserTopUpDlg(QWidget* parent = nullptr) : SkinDialog(parent) {}


    int TopUpByCard(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

    // Run after each top-up the service took (the balances shown are asked for anew).
    std::function<void()> m_onToppedUp;

protected:
    int OnCreate() override;
    void OnOK() override { TopUpByCard(nullptr, 0, 0); }
};

// "addmenoy": runs the dialog once; each top-up it makes shows in the window's balances.
int OpenTopUpDialog(shell::CMainFrame& frame);

} // namespace accounts
