#pragma once
// The program's icon (the windows' big icon): the skin's logo picture.
#include <QIcon>

namespace shell {

QIcon ProgramIcon();

} // namespace shell
