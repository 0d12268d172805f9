#pragma once
// The timed-send switches of the SMS pages: the check boxes that turn timed sending on, the
// half-hour drop-downs of the time comboboxes and the five-character limit of their edits.
#include <QStringList>

#include <cstdint>

namespace platform::skin {
class SkinControl;
}

namespace messaging {

class SendPages;

// The 48 times offered: 00:00, 00:30, ... 23:30.
QStringList HalfHourTimes();

int OnTimeSendSmsCheck(SendPages& pages);
int OnUniteTimeSendSmsCheck(SendPages& pages);
int ShowSendTimePopup(SendPages& pages);
int ShowUniteTimePopup(SendPages& pages);
// `editHwnd`: the event's first value, the native edit that reported.
int OnSendTimeEditBox(SendPages& pages, intptr_t editHwnd);
int OnUniteTimeEditBox(SendPages& pages, intptr_t editHwnd);

} // namespace messaging
