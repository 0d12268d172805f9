#pragma once
// Base of the small picker windows (the group pickers of the send pages and of the contact form):
// each keeps one result member, set by its own confirm or pick action. The one close handler
// they share ("btn_winclose" and the system close) withdraws the result and closes the window.
#include "platform/ui/SkinDialog.h"

namespace shell {

class CPickerDialog : public platform::ui::SkinDialog {
public:
    using SkinDialog::SkinDialog;

    // The shared "btn_winclose" click: the result becomes 0 and the window closes. Returns 0.
    int CancelGroupPicker(platform::skin::SkinControl* control, intptr_t first, intptr_t second);

protected:
    // The picker's result member (m_bConfirmed, m_bPicked ...).
    virtual int& PickerResult() = 0;
    // The system close ends the dialog the same way.
    void OnClose() override;
};

} // namespace shell
