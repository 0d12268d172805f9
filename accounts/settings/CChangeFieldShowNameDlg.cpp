/*
 * Shows a field's current display name in one edit that takes at most kMaxNameLength typed
 * characters. On confirm it stores the trimmed text in m_strNewName and sets m_bChanged only when
 * that text is non-empty and differs from the old name. The window closes after confirm whether or
 * not anything changed, and the opener reads both members afterwards.
 */
#include "accounts/settings/CChangeFieldShowNameDlg.h"

#include "platform/ui/TypedTextLimit.h"
#include "shell/db/SqlFilter.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

const platform::ui::SkinEventRow<CChangeFieldShowNameDlg> CChangeFieldShowNameDlg::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CChangeFieldShowNameDlg::ConfirmFieldName},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CChangeFieldShowNameDlg::OnBtnCloseWin},
    {nullptr, 0, nullptr},
};

CChangeFieldShowNameDlg::CChangeFieldShowNameDlg(const QString& oldName, QWidget* parent)
    : SkinDialog(parent), m_strOldName(oldName)
{
}

// Returns -1 when either the layout's window or the name edit is missing, so no window opens
// without its edit.
int CChangeFieldShowNameDlg::OnCreate()
{
    AttachSkin(QStringLiteral("changeFieldShowName_win"));
    SkinControl* edit = FindControl(QStringLiteral("edit_changeFieldShowName"));
    if (!GetSkinWindow() || !edit)
        return -1;
    platform::ui::LimitTypedText(edit->GetEditHwnd(), kMaxNameLength);
    edit->SetText(m_strOldName);
    return 0;
}

int CChangeFieldShowNameDlg::ConfirmFieldName(SkinControl*, intptr_t, intptr_t)
{
    SkinControl* edit = FindControl(QStringLiteral("edit_changeFieldShowName"));
    if (GetSkinWindow() && edit) {
        m_strNewName = shell::ToStoredText(edit->GetText().trimmed());
        // The comparison ignores case, so renaming "Phone" to "PHONE" leaves m_bChanged at 0,
        // while m_strNewName still holds the typed text.
        if (!m_strNewName.isEmpty() && m_strNewName.compare(m_strOldName, Qt::CaseInsensitive) != 0)
            m_bChanged = 1;
    }
    // Runs even when the window or the edit was missing; m_bChanged then stays 0.
    CloseSkinWindow();
    return 0;
}

} // namespace accounts
