#pragma once
// The updater program: it shows its window until the user ends it or an update succeeds. It reads
// no command line. A second updater of the same installation says that one runs and ends.
#include "updater/UpgradeRun.h"

namespace updater {

class UpdaterApp {
public:
    // Runs the window modally over the installation at options.root (the program folder when
    // empty) and returns when it has ended; the result is ignored and 0 returned.
    int InitInstance(UpgradeOptions options = {});
};

} // namespace updater
