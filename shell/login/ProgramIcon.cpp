/*
 * Builds the program icon from the current skin's logo picture, or returns an empty icon when
 * there is no skin.
 */
#include "shell/login/ProgramIcon.h"

#include "platform/ui/CurrentSkin.h"

namespace shell {

QIcon ProgramIcon()
{
    platform::skin::SkinStyle* skin = platform::ui::CurrentSkin();
    return skin ? QIcon(skin->GetSkinFolder() + QStringLiteral("images/logo.png")) : QIcon();
}

} // namespace shell
