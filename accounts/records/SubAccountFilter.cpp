/*
 * Keeps the frame's list of sub-account login names, offers it in a popup under a filter combobox,
 * and turns the combobox text or the login state into the target account a request names.
 * FetchSubAccountList fills frame.m_vecSubAccountNames, which ShowSubAccountPicker later reads.
 * ChosenTarget reads back the text that a pick left in the combobox.
 */
#include "accounts/records/SubAccountFilter.h"

#include "accounts/records/RecordFetch.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/TaskContext.h"

namespace accounts {

void FetchSubAccountList(shell::TaskContext& ctx)
{
    const QStringList names = FetchSubAccountNames();
    ctx.RunOnUi([&ctx, &names] {
        shell::CMainFrame* frame = ctx.Frame();
        if (!frame)
            return;
        // assign replaces the whole vector, so names from an earlier fetch never stay beside the
        // new ones.
        frame->m_vecSubAccountNames.assign(names.begin(), names.end());
    });
}

QString FixedTarget()
{
    return shell::g_bIsAdmin ? QStringLiteral("0") : shell::g_strLoginName.Value();
}

QString ChosenTarget(platform::skin::SkinWindow* window, const QString& comboName)
{
    if (!shell::g_bIsAdmin)
        return shell::g_strLoginName.Value();
    platform::skin::SkinControl* combo = window ? window->FindControl(comboName) : nullptr;
    const QString text = combo ? combo->GetText().trimmed() : QString();
    // Comparing with the shared kAllSubAccounts keeps this test in step with the popup's first
    // row, which ShowSubAccountPicker adds from the same constant.
    if (text.isEmpty() || text == QStringView(kAllSubAccounts))
        return QStringLiteral("0");
    return text;
}

int SubAccountPickerHeight(int names)
{
    // "--所有--" comes first.
    return shell::PopupListHeight(names + 1, 5);
}

int ShowSubAccountPicker(shell::CMainFrame& frame, platform::skin::SkinControl* combo)
{
    shell::CNoActiveWnd popup;
    popup.m_listItems << QString::fromUtf16(kAllSubAccounts);
    for (const QString& name : frame.m_vecSubAccountNames)
        popup.m_listItems << name;
    const QRect place = shell::PopupRectUnder(combo, SubAccountPickerHeight(static_cast<int>(frame.m_vecSubAccountNames.size())));
    // With a null rectangle the popup is not shown, and the picker still returns 0.
    if (place.isNull())
        return 0;
    popup.ShowPopupList(frame.GetHwnd(), place.x(), place.y(), place.width(), place.height(), combo);
    return 0;
}

} // namespace accounts
