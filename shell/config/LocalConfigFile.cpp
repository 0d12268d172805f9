#include "shell/config/LocalConfigFile.h"

namespace shell {

QString g_strLocalConfFile;

} // namespace shell
