// Tabs 4 to 6 of the settings dialog (branding, safety reminders, number transfer) and the
// controls they handle. Their pages are not laid out yet: these entries are where they load and
// apply, and until then the tabs show nothing and applying them does nothing.
#include "accounts/settings/CSmsSystemSetDlg.h"

namespace accounts {

using platform::skin::SkinControl;

void CSmsSystemSetDlg::CreateOemEdits() {}
void CSmsSystemSetDlg::LoadOem() {}
void CSmsSystemSetDlg::LoadReminders() {}
void CSmsSystemSetDlg::ApplyOem() {}
void CSmsSystemSetDlg::ApplyRemind() {}
void CSmsSystemSetDlg::ApplyTransNum() {}

int CSmsSystemSetDlg::SelectBusiPicFile(SkinControl*, intptr_t, intptr_t)
{
    return 0;
}

int CSmsSystemSetDlg::OnBusiPicCheck(SkinControl*, intptr_t, intptr_t)
{
    return 0;
}

int CSmsSystemSetDlg::SelectLoginPicFile(SkinControl*, intptr_t, intptr_t)
{
    return 0;
}

int CSmsSystemSetDlg::OnLoginPicCheck(SkinControl*, intptr_t, intptr_t)
{
    return 0;
}

int CSmsSystemSetDlg::ShowExcessNumList(SkinControl*, intptr_t, intptr_t)
{
    return 0;
}

} // namespace accounts
