#pragma once
// The sub-account filter of the record and report pages: the company's login names fetched for
// an administrator after a page's task, the combobox's popup that offers them, and the target
// account a page's request names.
#include <QString>

namespace platform::skin {
class SkinControl;
class SkinWindow;
}

namespace shell {
class CMainFrame;
class TaskContext;
}

namespace accounts {

// The filter's entry meaning every account.
inline constexpr char16_t kAllSubAccounts[] = u"--所有--";

// Task thread: fetches the company's login names ("GetCpyUserBaseInfo") and puts them, in reply
// order, into the frame's m_vecSubAccountNames on the UI thread; the list is emptied first, so
// a failure (only logged) leaves it empty. The task bodies call it for administrators only.
void FetchSubAccountList(shell::TaskContext& ctx);

// UI thread: the account a first run asks for: "0" (every account) for an administrator, else
// the user's own login name.
QString FixedTarget();
// UI thread: the account chosen in the filter combobox `comboName` of `window`: its trimmed
// text; "--所有--", an empty text or a missing combobox mean "0". A user who is not an
// administrator always gets his own login name.
QString ChosenTarget(platform::skin::SkinWindow* window, const QString& comboName);

// The popup's height for `names` login names (the "--所有--" row besides): 20 + 18 per name,
// 92 once there are more than three (the list scrolls).
int SubAccountPickerHeight(int names);
// UI thread: the filter combobox's popup under `combo`, owned by the frame: "--所有--" and the
// frame's names. A pick writes the text into the combobox; the pages read it when they query.
int ShowSubAccountPicker(shell::CMainFrame& frame, platform::skin::SkinControl* combo);

} // namespace accounts
