/*
 * Trims the link, tries the current shell, and otherwise shows the address for copying.
 */
#include "shell/dialogs/OpenLink.h"

#include "platform/ui/Shell.h"
#include "shell/dialogs/CShowMsgDlg.h"

namespace shell {

bool OpenLink(const QString& url, QWidget* owner)
{
    if (url.trimmed().isEmpty())
        return false;
    if (platform::ui::CurrentShell().OpenUrl(url))
        return true;
    // Returns false even after this modal box closes.
    CShowMsgDlg box(QStringLiteral("无法打开浏览器，请复制以下地址到浏览器中打开：\n%1").arg(url.trimmed()), true, owner);
    box.DoModal();
    return false;
}

} // namespace shell
