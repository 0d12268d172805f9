// The message edits' text colour.
#include "shell/frame/CMainFrame.h"

#include "platform/ui/EditTextColour.h"

namespace shell {

void CMainFrame::OnCtlColor(QWidget* edit)
{
    platform::ui::SetEditTextColour(edit, QColor(80, 80, 80));
}

} // namespace shell
