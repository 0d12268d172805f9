#include "messaging/SendTime.h"

#include "core/time/Clock.h"
#include "messaging/SendPages.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/dialogs/PopupPlacement.h"

#include <QLineEdit>

namespace messaging {

using platform::skin::SkinControl;

namespace {

// The time combobox follows its check box; ticked, it starts at the minute of `now` (the page
// may have been built long before).
void CoupleTimeCombo(SkinControl* check, SkinControl* combo, const QDateTime& now)
{
    if (!combo)
        return;
    combo->SetChecked(check->IsChecked());
    if (check->IsChecked())
        combo->SetText(now.toString(QStringLiteral("HH:mm")));
    combo->Redraw();
}

int ShowTimePopup(SendPages& pages, const char16_t* comboName)
{
    SkinControl* combo = pages.FindControl(comboName);
    if (!combo || !combo->IsChecked())
        return 0;
    shell::ShowPopupListUnder(combo, HalfHourTimes(), shell::PopupListHeight(6));
    return 0;
}

int LimitTimeEdit(SendPages& pages, const char16_t* comboName, intptr_t editHwnd)
{
    // The value is only trusted once it is known to be this combobox's own edit.
    SkinControl* combo = pages.FindControl(comboName);
    QWidget* own = combo ? combo->GetEditHwnd() : nullptr;
    if (!own || reinterpret_cast<intptr_t>(own) != editHwnd || platform::skin::ControlIdOf(own) != combo->GetEditId())
        return 0;
    if (auto* edit = qobject_cast<QLineEdit*>(own))
        edit->setMaxLength(5);
    return 0;
}

} // namespace

QStringList HalfHourTimes()
{
    QStringList times;
    for (int hour = 0; hour < 24; ++hour)
        for (const char* minutes : {"00", "30"})
            times << QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(QLatin1String(minutes));
    return times;
}

int OnTimeSendSmsCheck(SendPages& pages)
{
    SkinControl* check = pages.FindControl(u"checkbox_TimeSendSms");
    if (!check)
        return 0;
    // Date and time from one reading of the clock: a tick at midnight gives no day-late time.
    const QDateTime now = core::CurrentClock().Now();
    pages.m_dtSendDate.Enable(check->IsChecked());
    if (check->IsChecked())
        pages.m_dtSendDate.SetDate(now.date());
    CoupleTimeCombo(check, pages.FindControl(u"combobox_sendtime"), now);
    if (pages.m_nSendPageMode == kModeReminderSms)
        pages.m_dtSendDate.Enable(false);
    return 0;
}

int OnUniteTimeSendSmsCheck(SendPages& pages)
{
    if (SkinControl* check = pages.FindControl(u"checkbox_UniteTimeSendSms"))
        CoupleTimeCombo(check, pages.FindControl(u"combobox_unitesendtime"), core::CurrentClock().Now());
    return 0;
}

int ShowSendTimePopup(SendPages& pages)
{
    return ShowTimePopup(pages, u"combobox_sendtime");
}

int ShowUniteTimePopup(SendPages& pages)
{
    return ShowTimePopup(pages, u"combobox_unitesendtime");
}

int OnSendTimeEditBox(SendPages& pages, intptr_t editHwnd)
{
    return LimitTimeEdit(pages, u"combobox_sendtime", editHwnd);
}

int OnUniteTimeEditBox(SendPages& pages, intptr_t editHwnd)
{
    return LimitTimeEdit(pages, u"combobox_unitesendtime", editHwnd);
}

} // namespace messaging
