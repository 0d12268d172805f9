#pragma once
// The send side's two uses of the skinned message box: a message with one button, and a yes/no
// question (true for yes).
#include "shell/dialogs/CShowMsgDlg.h"

namespace messaging {

inline void ShowOneButtonMessage(QWidget* owner, const QString& text)
{
    shell::CShowMsgDlg box(text, true, owner);
    box.DoModal();
}

inline bool AskYesNo(QWidget* owner, const QString& text)
{
    shell::CShowMsgDlg box(text, false, owner);
    box.DoModal();
    return box.m_nResult == 1;
}

} // namespace messaging
