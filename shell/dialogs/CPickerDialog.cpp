/*
 * Both close paths of a picker set its result to 0 before the window closes.
 */
#include "shell/dialogs/CPickerDialog.h"

namespace shell {

int CPickerDialog::CancelGroupPicker(platform::skin::SkinControl*, intptr_t, intptr_t)
{
    PickerResult() = 0;
    CloseSkinWindow();
    return 0;
}

void CPickerDialog::OnClose()
{
    PickerResult() = 0;
    OnCloseDialog();
}

} // namespace shell
