#include "shell/config/LocalConfigFile.h"

namespace shell {

// Never destroyed: a thread may still use it while exit() runs.
QString& g_strLocalConfFile = *new QString;

} // namespace shell
