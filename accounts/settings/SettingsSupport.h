#pragma once
// What the settings dialog's tabs share: their messages and the colour of the native edits.
#include <QString>

#include <functional>

class QWidget;

namespace platform::skin {
class SkinControl;
}

namespace core {
class ApiReply;
}

namespace accounts {

// Tells the user how a change sent to the service ended, `action` naming it ("密码修改"): no
// reply, an unreadable one (the change may have been made), done (after `onDone` ran), or
// refused with the service's reason (force-quit for the codes of a lost session).
void TellChangeResult(const core::ApiReply& answer, const QString& action, const std::function<void()>& onDone = {});

// A one-button CShowMsgDlg; `forceQuit` opens it in its force-quit mode.
void ShowSettingsMessage(const QString& text, bool forceQuit = false);

// Sets a control's text; a control the layout lacks is left alone.
void SetTextOf(platform::skin::SkinControl* control, const QString& text);

// The native edits' text colour (80,80,80), kept over the skin's style sheet.
void SetEditTextColour(QWidget* edit);

} // namespace accounts
